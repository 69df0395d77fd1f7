#pragma once
#include <string>

#include "modules/BibleWriter.h"

// A full-size stand-in for a Strong's-tagged KJV, for benchmarks and tool checks where
// the real library is not at hand: 31102 verses in the KJV verse table, about 25 words
// each drawn from a vocabulary of 13000 words with a Zipf-like frequency, Strong's codes
// after most words (Hebrew in the Old Testament, Greek in the New), bracketed words,
// footnotes in about one verse in twelve, "LORD" in capitals through the Old Testament
// and "in the beginning" planted in a few verses. The same seed gives the same Bible.
BibleModuleSource SyntheticKjvSource(unsigned seed = 1611);
