#pragma once
#include <string>

#include "core/VerseTypes.h"

class TQMBibleModule;
class TQMCommentaryModule;
class TQMDictionaryModule;

// No entry in any of the commentary's verse slots.
bool CommentaryIsEmpty(const TQMCommentaryModule& commentary);

// The export file of a user module: a header of "; " lines, then per entry a heading line,
// the entry as one line of HTML whose references read <scripref>John 3:16</scripref>, and
// an empty line; every line ended by CR LF. `version` is the program's version; verse
// headings and references are named with `bible`.
std::string ExportUserCommentaryText(const TQMCommentaryModule& commentary, const TQMBibleModule& bible,
                                     const std::string& version);
std::string ExportUserBookText(const TQMDictionaryModule& book, const TQMBibleModule& bible,
                               const std::string& version);

// The commentary's entries on every verse of the ranges, each under a heading naming the
// commentary and the verse (with `bible`'s book names), as plain text or HTML.
std::string FormatCommentaryRange(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                  const TQMCommentaryModule& commentary, bool plainText);
// The book's entries first..last (indexes, both included) under headings of their titles.
std::string FormatBookEntryRange(int first, int last, const TQMBibleModule& bible, bool plainText,
                                 const TQMDictionaryModule& book);
