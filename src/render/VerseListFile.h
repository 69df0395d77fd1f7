#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"

class TQMBibleModule;

// A verse list kept as a plain UTF-8 text file: the query or title on the first line, then one
// reference per line ("Gen 1:1", "John 3:16-17"), read with a Bible's book names.
struct TVerseListFile {
    struct Problem {
        int Line = 0;     // from 1
        std::string Text; // the line as it stands (Windows-1252)
    };
    std::string Title; // Windows-1252
    TVerseList Verses; // in the order of the file, ranges expanded
    std::vector<Problem> Problems;
    bool TooManyVerses = false; // more than kMaxReferenceVerses: refused, Verses empty
};

// A verse list file is at most this large: a line per verse at the verse limit fits well.
constexpr std::size_t kMaxVerseListFileBytes = 16u << 20;

// The file's text: the title, then a line per run of consecutive verses of one chapter, with
// the Bible's short book names; lines end in LF.
std::string VerseListFileText(const std::string& title, const TVerseList& verses,
                              const TQMBibleModule& bible);

// Reads a file's text. Blank lines are skipped; a line that is not wholly a reference is
// recorded as a problem and the rest is still read.
TVerseListFile ReadVerseListText(std::string_view utf8, const TQMBibleModule& bible);

// Reads the file at `path` (a regular file of at most kMaxVerseListFileBytes); false with
// `error` set when it cannot be read at all.
bool ReadVerseListFile(const std::string& path, const TQMBibleModule& bible, TVerseListFile& list,
                       std::string& error);

// What the user is told about the problems of a read list, one line each ("Line 4 is not a
// reference: ..."); empty when there were none.
std::string DescribeVerseListProblems(const TVerseListFile& list);
