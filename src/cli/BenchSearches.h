#pragma once
#include "tools/SearchBible.h"

// The searches that `qmtool bench` times and the benchmark programs measure, with the
// search dialog's toggles (footnotes included unless said otherwise).
struct BenchSearch {
    const char* name;
    const char* query;
    int type;
    bool caseSensitive;
    bool includeFootnotes;
};

inline constexpr BenchSearch kBenchSearches[] = {
    {"word \"love\"", "love", kMatchAllWords, false, true},
    {"word \"love\", footnotes excluded", "love", kMatchAllWords, false, false},
    {"phrase \"in the beginning\"", "in the beginning", kMatchExactPhrase, false, true},
    {"Strong's G26", "G26", kMatchAllWords, false, true},
    {"wildcard \"*ness\"", "*ness", kMatchAllWords, false, true},
    {"case-sensitive \"LORD\"", "LORD", kMatchAllWords, true, true},
};

// Runs one of them over the whole Bible.
inline TVerseList RunBenchSearch(const TQMBibleModule& bible, const BenchSearch& s) {
    TVerseList verses;
    TKeyArray keys;
    FindVerses(bible, s.query, s.type, false, s.caseSensitive, s.includeFootnotes, 1, bible.VerseCount(),
               verses, keys);
    return verses;
}

// The About box's timing test: 11 passes over every verse but the last, Strong's numbers expanded.
inline size_t ReadAllVersesElevenTimes(const TQMBibleModule& bible) {
    size_t characters = 0;
    for (int pass = 0; pass < 11; ++pass)
        for (int n = 1; n < bible.VerseCount(); ++n)
            characters += bible.GetVerseText(n, true, false).size();
    return characters;
}
