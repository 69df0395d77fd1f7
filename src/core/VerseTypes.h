#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One numbering for every verse of every module: the position in the 66 books of the
// KJV versification, Genesis 1:1 = 1 .. Revelation 22:21 = 31102.
constexpr int kStandardVerseCount = 31102;
constexpr int kLastOldTestamentVerse = 23145;
constexpr int kFirstNewTestamentVerse = 23146;
constexpr int kJohn1v1 = 26046;
// Passed to the entry renderer when there is no verse to highlight.
constexpr int NoVerse = 60000;

constexpr int kHebrewStrongsCount = 8674;
constexpr int kGreekStrongsCount = 5624;

using TVerseList = std::vector<uint16_t>;

struct TVerseRange {
    int32_t start = 0;
    int32_t end = 0;
    bool operator==(const TVerseRange&) const = default;
};
using TVerseRangeList = std::vector<TVerseRange>;

// The entries of one module that refer to one verse, and one such list per verse.
using TVerseLinksList = std::vector<uint16_t>;
using TVerseLinksArray = std::vector<TVerseLinksList>;

// Search keys to highlight in shown verses: words, or Strong's codes as the Bible text
// gives them (byte 2 or 3, "$" and four hexadecimal digits).
using TKeyArray = std::vector<std::string>;
