/*
 * Writes a verse list as a text file of a title line and one reference per run of verses, and
 * reads such text back into a TVerseListFile. Writing joins consecutive verses of one chapter into
 * "Book c:v-w" lines. Reading takes the first line as the title, parses each later nonblank line
 * with ParseReferences and expands its ranges verse by verse. Each line is converted between the
 * program's Windows-1252 strings and the file's UTF-8. One verse budget of kMaxReferenceVerses is
 * shared by all lines, and the whole list is refused once it runs out.
 */
#include "render/VerseListFile.h"

#include <algorithm>

#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "core/RegularFile.h"
#include "modules/TQMBible.h"
#include "render/VerseFormat.h"

namespace {

// Problems listed in a message beyond this many are counted, not shown: a file of anything
// but references would otherwise fill the screen.
constexpr size_t kShownProblems = 10;

// Strips blanks, tabs and CR from both ends, so CR LF line ends read like LF ones; an all-blank
// line gives an empty view.
std::string_view Trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

std::string VerseListFileText(const std::string& title, const TVerseList& verses,
                              const TQMBibleModule& bible) {
    std::string text = cp1252::ToUtf8(title) + '\n';
    for (size_t i = 0; i < verses.size();) {
        // A run of consecutive verses of one chapter becomes one range.
        const VerseLocation start = bible.GetVerseLocation(verses[i]);
        size_t end = i;
        // Verse numbers run on across chapter ends, so a run is also cut where the book or chapter
        // changes: a line shows only its last verse number, and "3:36-1" would be wrong.
        while (end + 1 < verses.size() && verses[end + 1] == verses[end] + 1) {
            const VerseLocation next = bible.GetVerseLocation(verses[end + 1]);
            if (next.book != start.book || next.chapter != start.chapter) break;
            ++end;
        }
        const VerseLocation last = bible.GetVerseLocation(verses[end]);
        std::string reference = bible.GetShortBookTitle(start.book) + ' ' + std::to_string(start.chapter) +
                                ':' + std::to_string(start.verse);
        // A single verse gets no "-" part, e.g. "John 3:16"; a run of three from there gives "John
        // 3:16-18".
        if (end > i) reference += '-' + std::to_string(last.verse);
        text += cp1252::ToUtf8(reference) + '\n';
        i = end + 1;
    }
    return text;
}

TVerseListFile ReadVerseListText(std::string_view utf8, const TQMBibleModule& bible) {
    TVerseListFile list;
    // Without this, a leading byte order mark would become part of the title.
    if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3); // a byte order mark
    // The budget is shared by every line, so many modest lines are limited just like one huge one.
    std::int64_t budget = kMaxReferenceVerses;
    int lineNumber = 0;
    for (size_t at = 0; at < utf8.size();) {
        // With no LF left, find gives npos and the line runs to the end; at then passes the size
        // and the loop ends.
        const size_t end = std::min(utf8.find('\n', at), utf8.size());
        const std::string line = cp1252::FromUtf8(Trimmed(utf8.substr(at, end - at)));
        at = end + 1;
        // The first line is always the title, even when blank. Blank lines still count, so problem
        // line numbers match the file's own lines.
        if (++lineNumber == 1) {
            list.Title = line;
            continue;
        }
        if (line.empty()) continue;
        TVerseRangeList ranges;
        const int consumed = ParseReferences(line, bible, ranges);
        // The whole line must be understood: "Gen 1:1 and more" is not a reference.
        if (ranges.empty() || consumed < int(line.size())) {
            list.Problems.push_back({lineNumber, line});
            continue;
        }
        // Counting before expanding means an oversized line is refused before any memory goes to
        // its verses.
        budget -= CountRangeVerses(ranges);
        if (budget < 0) {
            // Refused whole, as a typed reference of as many verses is.
            list.TooManyVerses = true;
            list.Verses.clear();
            break;
        }
        for (const TVerseRange& range : ranges)
            for (int verse = range.start; verse <= range.end; ++verse)
                list.Verses.push_back(static_cast<uint16_t>(verse));
    }
    return list;
}

bool ReadVerseListFile(const std::string& path, const TQMBibleModule& bible, TVerseListFile& list,
                       std::string& error) {
    const std::optional<RegularFileHead> file = ReadRegularFile(path, kMaxVerseListFileBytes, true);
    if (!file) {
        error = "\"" + path + "\" is not a file that can be read.";
        return false;
    }
    // Reading stops at kMaxVerseListFileBytes; a file cut there is refused rather than read as a
    // shorter list.
    if (!file->complete) {
        error = "\"" + path + "\" is larger than a verse list can be (" +
                std::to_string(kMaxVerseListFileBytes >> 20) + " MB).";
        return false;
    }
    list = ReadVerseListText(file->bytes, bible);
    return true;
}

// Shows at most kShownProblems lines, then a count: with 13 problems, 10 lines and then "and 3
// more lines that are not references".
std::string DescribeVerseListProblems(const TVerseListFile& list) {
    std::string text;
    for (size_t i = 0; i < list.Problems.size() && i < kShownProblems; ++i)
        text += "Line " + std::to_string(list.Problems[i].Line) + " is not a reference: \"" +
                list.Problems[i].Text + "\"\n";
    if (list.Problems.size() > kShownProblems)
        text += "and " + std::to_string(list.Problems.size() - kShownProblems) +
                " more lines that are not references\n";
    return text;
}
