/*
 * Reads the quick-jump box's text into a verse number. NormalizeQuickJumpText tidies the text
 * first. ResolveQuickJump then hands any text with a letter to the reference parser, and reads
 * digits alone as a chapter and verse, or a verse, of the book and chapter at the current verse in
 * the reference Bible. The local helpers trim, replace and read integers for both steps.
 */
#include "app/QuickJump.h"

#include <charconv>
#include <cstdlib>

#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"

namespace {

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a blank left by a replacement is not matched
    // again in the same pass.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A whole text read as a (signed) integer; blanks around it are allowed.
bool ReadInteger(const std::string& text, int& value) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return false;
    const char* begin = trimmed.data();
    // std::from_chars takes a leading minus but not a plus, so a plus is skipped here; a lone "+"
    // still fails because nothing is left to read.
    if (*begin == '+') ++begin;
    const auto [end, error] = std::from_chars(begin, trimmed.data() + trimmed.size(), value);
    return error == std::errc() && end == trimmed.data() + trimmed.size();
}

} // namespace

std::string NormalizeQuickJumpText(const std::string& text) {
    std::string result = Trim(text);
    ReplaceAll(result, ": ", ":");
    // Each pass roughly halves a run of blanks: four blanks become two, then one.
    for (int pass = 0; pass < 2; ++pass)
        ReplaceAll(result, "  ", " ");
    if (result.size() >= 3 && result[1] == ' ' && IsAsciiDigit(result[0]) && IsAsciiLetter(result[2]))
        result.erase(1, 1);
    return result;
}

TQuickJumpResult ResolveQuickJump(const std::string& rawText, int currentVerse,
                                  const TQMBibleModule& currentBible, const TQMBibleModule& referenceBible) {
    const std::string text = NormalizeQuickJumpText(rawText);
    if (text.empty()) return {};

    bool hasLetter = false;
    for (char c : text)
        hasLetter = hasLetter || IsAsciiLetter(c);
    if (hasLetter) {
        TVerseRangeList ranges;
        ParseReferences(text, currentBible, ranges);
        // A parse that yields no range is unrecognized; otherwise only the first verse of the
        // first range is used.
        if (ranges.empty()) return {0, true};
        return {int(ranges.front().start), false};
    }

    const VerseLocation here = referenceBible.GetVerseLocation(currentVerse);
    size_t separator = text.find(':');
    if (separator == std::string::npos) separator = text.find('.');
    if (separator == std::string::npos) {
        int verse = 0;
        if (!ReadInteger(text, verse)) return {0, true};
        // Without a separator the number is a verse of the current chapter; its sign is dropped,
        // so "-7" goes to verse 7.
        return {referenceBible.GetVerseNumber(here.book, here.chapter, std::abs(verse)), false};
    }
    int chapter = 0;
    if (!ReadInteger(text.substr(0, separator), chapter)) return {0, true};
    int verse = 0;
    // At most four characters after the separator are read; an empty or unreadable verse, as in
    // "12:", becomes verse 1.
    if (!ReadInteger(text.substr(separator + 1, 4), verse)) verse = 1;
    return {referenceBible.GetVerseNumber(here.book, chapter, verse), false};
}
