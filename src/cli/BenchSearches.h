#pragma once
#include <chrono>
#include <string>

#include "tools/SearchBible.h"
#include "tools/SearchQuery.h"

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

// Queries typed into the search dialog with "Search as I type" in its query mode: the
// engine runs at every keystroke on what has been typed so far.
inline constexpr const char* kTypedQueries[] = {"love -hate", "\"in the beginning\" God", "love NEAR/3 God",
                                                "lov* OR *ness"};

// The search that one keystroke starts; a prefix that cannot be read yet finds nothing
// and costs only its parsing.
inline TVerseList RunTypedQuery(const TQMBibleModule& bible, const std::string& typed) {
    TVerseList verses;
    TKeyArray keys;
    const TSearchQuery query(typed);
    query.FindVerses(bible, false, false, true, 1, bible.VerseCount(), verses, keys);
    return verses;
}

// The prefix of `typed` whose search takes longest (each timed a few times, the fastest run
// counting), so that a benchmark can time the slowest keystroke of typing it.
inline std::string SlowestKeystroke(const TQMBibleModule& bible, const std::string& typed) {
    std::string slowest;
    auto longest = std::chrono::steady_clock::duration::zero();
    for (size_t length = 1; length <= typed.size(); ++length) {
        const std::string prefix = typed.substr(0, length);
        auto fastest = std::chrono::steady_clock::duration::max();
        for (int run = 0; run < 3; ++run) {
            const auto start = std::chrono::steady_clock::now();
            RunTypedQuery(bible, prefix);
            fastest = std::min(fastest, std::chrono::steady_clock::now() - start);
        }
        if (fastest > longest) {
            longest = fastest;
            slowest = prefix;
        }
    }
    return slowest;
}
