#include "render/EditorText.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "render/EntryPage.h"
#include "render/VerseFormat.h"

namespace {

// A "#...|" longer than this is not read as a reference. Without a bound a text full of
// "#" would be searched and parsed once per mark over its whole length.
constexpr size_t kMaxCandidateLength = 1024;

std::string Format(const char* format, int a, int b) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, a, b);
    return buffer;
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    std::string result;
    size_t done = 0;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + from.size())) {
        result.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    if (done == 0) return;
    text = result.append(text, done, std::string::npos);
}

// ReplaceAll ignoring ASCII case; `from` is given in lower case.
void ReplaceAllNoCase(std::string& text, std::string_view from, std::string_view to) {
    std::string lower = cp1252::AsciiLower(text);
    std::string result;
    size_t done = 0;
    for (size_t at = lower.find(from); at != std::string::npos; at = lower.find(from, at + from.size())) {
        result.append(text, done, at - done).append(to);
        done = at + from.size();
    }
    text = result.append(text, done, std::string::npos);
}

// The items of one scripture reference as the editor shows them: "John 3:16-18,20; 4:1".
std::string ReferenceText(std::string_view content, const TQMBibleModule& bible) {
    std::string text;
    int book = 0, chapter = 0;
    for (const ScriptureItem& item : SplitScriptureItems(content)) {
        if (item.start < 1 || item.start > kStandardVerseCount) continue;
        const int64_t end = item.end > kStandardVerseCount || item.end < item.start ? item.start : item.end;
        const VerseLocation at = bible.GetVerseLocation(int(item.start));
        if (book == at.book && chapter == at.chapter) {
            text += "," + std::to_string(at.verse);
        } else if (book == at.book) {
            text += "; " + Format("%d:%d", at.chapter, at.verse);
        } else {
            if (book != 0) text += "; ";
            text += bible.GetLongBookTitle(at.book) + " " + Format("%d:%d", at.chapter, at.verse);
        }
        book = at.book;
        chapter = at.chapter;
        if (end == item.start) continue;
        const VerseLocation last = bible.GetVerseLocation(int(end));
        text += "-";
        if (last.book == at.book && last.chapter == at.chapter)
            text += std::to_string(last.verse);
        else if (last.book == at.book)
            text += Format("%d:%d", last.chapter, last.verse);
        else
            text += bible.GetLongBookTitle(last.book) + " " + Format("%d:%d", last.chapter, last.verse);
    }
    return text;
}

// Removes the style element that carries the editor's marker, and processing
// instructions ("<?...>") that pasted office documents leave.
void RemoveEditorParts(std::string& text) {
    const std::string lower = cp1252::AsciiLower(text);
    const size_t marker = lower.find("qm-line-clr");
    if (marker != std::string::npos) {
        const size_t close = lower.find("</style>", marker);
        const size_t open = lower.rfind("<style>", marker);
        if (close != std::string::npos && open != std::string::npos) {
            size_t from = open;
            while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\r' || text[from - 1] == '\n'))
                --from;
            size_t to = close + 8;
            while (to < text.size() && (text[to] == '\r' || text[to] == '\n'))
                ++to;
            text.replace(from, to - from, "\n");
        }
    }
    std::string kept;
    size_t done = 0;
    for (size_t at = text.find("<?"); at != std::string::npos; at = text.find("<?", done)) {
        const size_t end = text.find("/>", at);
        if (end == std::string::npos) break;
        kept.append(text, done, at - done);
        done = end + 2;
    }
    if (done == 0) return;
    text = std::move(kept.append(text, done, std::string::npos));
}

// The "#" of the text that may start a reference: those outside tags (a "#" in a tag is a
// colour or an anchor). Tags are read as a candidate's are: "<" through the next ">".
std::vector<size_t> ReferenceMarks(const std::string& text) {
    std::vector<size_t> marks;
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '<') {
            const size_t close = text.find('>', at);
            if (close != std::string::npos) {
                at = close;
                continue;
            }
        }
        if (text[at] == '#') marks.push_back(at);
    }
    return marks;
}

// A candidate between "#" and "|" as the parser is to read it; its tags are moved to `tags`.
std::string CleanCandidate(std::string candidate, std::string& tags) {
    ReplaceAllNoCase(candidate, "&nbsp;", " ");
    for (char& ch : candidate)
        if (ch == '\n' || ch == '\r') ch = ' ';
    std::string text;
    for (size_t i = 0; i < candidate.size(); ++i) {
        const size_t close = candidate[i] == '<' ? candidate.find('>', i) : std::string::npos;
        if (close == std::string::npos) {
            text += candidate[i];
            continue;
        }
        tags.append(candidate, i, close + 1 - i);
        i = close;
    }
    for (int round = 0; round < 4; ++round) {
        ReplaceAll(text, ": ", ":");
        ReplaceAll(text, " :", ":");
        ReplaceAll(text, "; ", ";");
        ReplaceAll(text, " ;", ";");
        ReplaceAll(text, "- ", "-");
        ReplaceAll(text, " -", "-");
        ReplaceAll(text, "  ", " ");
    }
    return text;
}

} // namespace

std::string EntryToEditorText(std::string_view markup, const TQMBibleModule& bible) {
    std::string text;
    size_t done = 0;
    for (size_t code = markup.find(entrycode::ScriptureRef); code != std::string_view::npos;
         code = markup.find(entrycode::ScriptureRef, done)) {
        const size_t end = markup.find(entrycode::CodeEnd, code + 1);
        if (end == std::string_view::npos) break;
        text.append(markup.substr(done, code - done));
        text += "#" + ReferenceText(markup.substr(code + 1, end - code - 1), bible) + "|";
        done = end + 1;
    }
    text.append(markup.substr(done));
    return text;
}

std::string EditorTextToEntry(std::string_view html, const TQMBibleModule& bible, bool rawMode) {
    std::string text(html);
    ReplaceAllNoCase(text, "<br/>", "<br />");
    if (!rawMode) RemoveEditorParts(text);

    // Only the "#" of the text are candidates: other bytes (such as the code that opens
    // a Greek span) are never taken for one. A candidate that holds another mark is not
    // read (the later mark starts its own), so no text is read for more than one
    // candidate and the work stays linear in the length of the text.
    const std::vector<size_t> marks = ReferenceMarks(text);
    std::string result;
    size_t done = 0;
    size_t bar = 0; // the first "|" after the current mark; found again only once passed
    for (size_t k = 0; k < marks.size(); ++k) {
        const size_t mark = marks[k];
        if (mark < done) continue; // inside a reference already made
        result.append(text, done, mark - done);
        done = mark + 1;
        if (bar != std::string::npos && bar <= mark) bar = text.find('|', mark + 1);
        const size_t length = bar != std::string::npos  ? bar - mark - 1
                              : mark + 2 <= text.size() ? text.size() - mark - 2
                                                        : 0;
        const bool holdsMark = k + 1 < marks.size() && marks[k + 1] <= mark + length;
        bool accepted = false;
        std::string tags;
        TVerseRangeList ranges;
        if (length <= kMaxCandidateLength && !holdsMark) {
            std::string candidate = text.substr(mark + 1, length);
            if (bar != std::string::npos) candidate = CleanCandidate(std::move(candidate), tags);
            const int consumed = ParseReferences(candidate, bible, ranges);
            accepted = consumed >= 2 && !ranges.empty() &&
                       (!tags.empty() || std::abs(int64_t(candidate.size()) - consumed) < 10);
        }
        if (!accepted) {
            result += '#';
            continue;
        }
        result += tags + entrycode::ScriptureRef + EncodeVerseRanges(ranges) + entrycode::CodeEnd;
        done = mark + 1 + length + (bar != std::string::npos ? 1 : 0);
    }
    result.append(text, done, std::string::npos);
    return result;
}
