/*
 * String helpers for the page builders. They replace or delete text in place, read link numbers as
 * decimal or "$"-prefixed hexadecimal with a digit cap, and write hexadecimal numbers and verse
 * names.
 */
#include "render/PageText.h"

#include <algorithm>
#include <cstdio>

#include "core/Base205.h"

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
    if (from.empty()) return;
    size_t at = text.find(from);
    if (at == std::string::npos) return;
    // The result is built in a new string and swapped in, so inserted text is never searched
    // again: "a" by "aa" in "aXa" gives "aaXaa" and does not loop.
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    while (at != std::string::npos) {
        out.append(text, done, at - done).append(to);
        done = at + from.size();
        at = text.find(from, done);
    }
    out.append(text, done, std::string::npos);
    text.swap(out);
}

void DeleteAll(std::string& text, char ch) {
    text.erase(std::remove(text.begin(), text.end(), ch), text.end());
}

int64_t ParseHexNumber(std::string_view digits) {
    // The digit cap keeps the value at most 0xFFFFFFFF, so -1 never collides with a real number:
    // "1F" gives 31.
    if (digits.empty() || digits.size() > 8) return -1;
    int64_t n = 0;
    for (char ch : digits) {
        int d;
        if (ch >= '0' && ch <= '9')
            d = ch - '0';
        else if (ch >= 'a' && ch <= 'f')
            d = ch - 'a' + 10;
        else if (ch >= 'A' && ch <= 'F')
            d = ch - 'A' + 10;
        else
            return -1;
        n = n * 16 + d;
    }
    return n;
}

int64_t ParseDecimalNumber(std::string_view digits) {
    // At most 9 digits, so the largest value is 999999999.
    if (digits.empty() || digits.size() > 9) return -1;
    int64_t n = 0;
    for (char ch : digits) {
        if (!IsDigit(ch)) return -1;
        n = n * 10 + (ch - '0');
    }
    return n;
}

int64_t ParseLinkNumber(std::string_view text) {
    // A lone "$" leaves an empty digit string, which gives -1.
    if (!text.empty() && text[0] == '$') return ParseHexNumber(text.substr(1));
    return ParseDecimalNumber(text);
}

std::string UpperHex(uint32_t value) {
    char buffer[16];
    // A uint32_t needs at most 8 digits plus the terminator, well within the 16 bytes.
    std::snprintf(buffer, sizeof buffer, "%X", value);
    return buffer;
}

std::string ChapterVerse(const VerseLocation& location) {
    return std::to_string(location.chapter) + ":" + std::to_string(location.verse);
}

std::string LongVerseName(const TQMBibleModule& bible, int verse) {
    const VerseLocation at = bible.GetVerseLocation(verse);
    return bible.GetLongBookTitle(at.book) + " " + ChapterVerse(at);
}
