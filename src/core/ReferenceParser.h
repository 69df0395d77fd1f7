#pragma once
#include <string_view>

#include "core/VerseTypes.h"

class TQMBibleModule;

// Reads free-text Bible references ("John 3:16-18; 4:1", "Gen 1, 3", "1 Kgs 2") with the
// book titles of `bible`. Replaces `ranges` and returns how much of the text was
// understood (callers use it to decide whether a whole text is a reference).
int ParseReferences(std::string_view text, const TQMBibleModule& bible, TVerseRangeList& ranges);
