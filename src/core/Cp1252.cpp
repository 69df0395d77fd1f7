/*
 * Converts text between Windows-1252 bytes and Unicode, and gives that code page's case mapping,
 * letter test and case-insensitive order. The case and letter answers come from three 256-entry
 * tables that CaseTables builds once, on first use, and that every caller then shares read-only
 * through Tables(). FromUtf8 decodes each UTF-8 sequence to a code point and tries, in turn,
 * dropping it, keeping it as the same byte, finding it in kHigh, and NearestFor. ToUtf8 goes the
 * other way through kHigh and AppendUtf8.
 */
#include "core/Cp1252.h"

#include <array>
#include <cstdint>

namespace cp1252 {
namespace {

// Unicode code points of the bytes 0x80..0x9F (0 where the code page has no character).
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Indexed by byte value: upper and lower send a byte to its other case or to itself, and letter
// holds the answer IsWordLetter gives.
struct CaseTables {
    std::array<unsigned char, 256> upper{};
    std::array<unsigned char, 256> lower{};
    std::array<bool, 256> letter{};
    CaseTables() {
        // Both maps start as identity, so every byte without a pair, digits and punctuation
        // included, maps to itself in both directions.
        for (int c = 0; c < 256; ++c) upper[c] = lower[c] = static_cast<unsigned char>(c);
        // Each pair is set in both directions and marks both bytes as letters.
        auto pair = [this](int lo, int up) {
            upper[lo] = static_cast<unsigned char>(up);
            lower[up] = static_cast<unsigned char>(lo);
            letter[lo] = letter[up] = true;
        };
        for (int c = 'a'; c <= 'z'; ++c) pair(c, c - 32);
        // 0xF7 is skipped, so it and 0xD7 stay uncased and are not letters; 0xE9, for example,
        // upper-cases to 0xC9.
        for (int c = 0xE0; c <= 0xFE; ++c)
            if (c != 0xF7) pair(c, c - 32);
        pair(0x9A, 0x8A); // s caron
        pair(0x9C, 0x8C); // oe
        pair(0x9E, 0x8E); // z caron
        pair(0xFF, 0x9F); // y diaeresis
        // These bytes count as letters but have no case partner, so ToUpper and ToLower leave them
        // unchanged.
        for (int c : {0x83, 0xAA, 0xB5, 0xBA, 0xDF}) letter[c] = true;
    }
};

const CaseTables& Tables() {
    // A function-local static is initialised once, on the first call, even when several threads
    // make that call together.
    static const CaseTables tables;
    return tables;
}

// Nearest forms for characters the code page lacks. Letters lose their marks,
// typographic punctuation becomes its plain form.
char NearestFor(char32_t cp) {
    // Latin Extended-A is looked up by offset: code point 0x0100 is index 0 of the string and
    // 0x017F is its last index.
    if (cp >= 0x0100 && cp <= 0x017F) {
        static const char* latinExtA = "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIiJjJjKkkLlLlLlLlLlNnNnNnnNnOoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";
        return latinExtA[cp - 0x0100];
    }
    // Other code points are matched one by one; any not listed becomes '?', the only result
    // FromUtf8 counts as replaced.
    switch (cp) {
    case 0x2010: case 0x2011: case 0x2012: case 0x2015: case 0x2212: return '-';
    case 0x2032: case 0x02BC: case 0x02B9: return '\'';
    case 0x2033: return '"';
    case 0x00A0: case 0x2002: case 0x2003: case 0x2009: case 0x200A: case 0x202F: return ' ';
    case 0x0180: return 'b';
    case 0x01CD: return 'A'; case 0x01CE: return 'a';
    case 0x01CF: return 'I'; case 0x01D0: return 'i';
    case 0x01D1: return 'O'; case 0x01D2: return 'o';
    case 0x01D3: return 'U'; case 0x01D4: return 'u';
    case 0x1E0C: return 'D'; case 0x1E0D: return 'd';
    case 0x1E24: return 'H'; case 0x1E25: return 'h';
    case 0x1E92: return 'Z'; case 0x1E93: return 'z';
    case 0x1E6C: return 'T'; case 0x1E6D: return 't';
    case 0x1E62: return 'S'; case 0x1E63: return 's';
    case 0x1E96: return 'h';
    case 0x0259: return 'e';
    case 0x02BE: case 0x02BF: case 0x02C1: return '\'';
    default: return '?';
    }
}

} // namespace

char ToUpper(char ch) { return static_cast<char>(Tables().upper[static_cast<unsigned char>(ch)]); }
char ToLower(char ch) { return static_cast<char>(Tables().lower[static_cast<unsigned char>(ch)]); }

// Each byte is mapped on its own, so the result is as long as the input.
std::string ToUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToUpper(c);
    return out;
}

std::string ToLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = ToLower(c);
    return out;
}

// Unlike ToLower, this leaves accented capitals such as 0xC9 as they are.
std::string AsciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

bool IsWordLetter(char ch) { return Tables().letter[static_cast<unsigned char>(ch)]; }

// Both sides are upper-cased through the table before comparing, so 0xE9 and 0xC9 compare equal.
// The first differing pair decides: "abc" against "ABD" gives 'C' minus 'D', which is -1.
int CompareText(std::string_view a, std::string_view b) {
    const auto& up = Tables().upper;
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int x = up[static_cast<unsigned char>(a[i])];
        const int y = up[static_cast<unsigned char>(b[i])];
        if (x != y) return x - y;
    }
    // When one side is a prefix of the other, the shorter sorts first: "ab" against "ABC" gives
    // -1.
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string FromUtf8(std::string_view utf8, int* replaced) {
    std::string out;
    out.reserve(utf8.size());
    int questionMarks = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        size_t len;
        // The lead byte sets the length: below 0x80 one byte, 110xxxxx two, 1110xxxx three,
        // 11110xxx four. Its payload bits start cp.
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            // A byte that cannot start a sequence becomes one '?', and only that byte is consumed,
            // so decoding resumes at the next one.
            out += '?';
            ++questionMarks;
            ++i;
            continue;
        }
        // Each continuation byte must be 10xxxxxx and adds six bits: for 0xC3 0xA9, cp becomes 3
        // << 6 | 0x29 = 0xE9. A sequence cut off by the end of the input, or with a bad
        // continuation, gives '?' and advances one byte, so the bytes after it are decoded afresh.
        bool valid = i + len <= utf8.size();
        for (size_t k = 1; valid && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80) valid = false;
            else cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out += '?';
            ++questionMarks;
            ++i;
            continue;
        }
        i += len;
        if (cp == 0xFEFF || (cp >= 0x0300 && cp <= 0x036F) || cp == 0x200B || cp == 0x200C || cp == 0x200D ||
            cp == 0x200E || cp == 0x200F)
            continue; // byte-order mark, combining marks and invisible joiners carry no text
        // ASCII and 0xA0..0xFF have the same value in both encodings, so cp is stored as its own
        // byte; 0xE9 stays 0xE9.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        // The five bytes the code page leaves undefined come back from the viewer as the C1
        // controls of the same value; Base205 digits in link addresses use them.
        if (cp >= 0x80 && cp < 0xA0 && kHigh[cp - 0x80] == 0) {
            out += static_cast<char>(cp);
            continue;
        }
        bool found = false;
        // The code page's characters at 0x80..0x9F are found by a linear search of kHigh; U+20AC,
        // at index 0, becomes byte 0x80.
        for (int k = 0; k < 32; ++k) {
            if (kHigh[k] != 0 && kHigh[k] == cp) {
                out += static_cast<char>(0x80 + k);
                found = true;
                break;
            }
        }
        if (found) continue;
        // Only a '?' from NearestFor counts as replaced; a character turned into a plain letter or
        // dash is not counted.
        const char nearest = NearestFor(cp);
        if (nearest == '?') ++questionMarks;
        out += nearest;
    }
    // replaced may be null, and then the count is simply not reported.
    if (replaced) *replaced = questionMarks;
    return out;
}

// Writes the shortest UTF-8 form for the code point's range: U+20AC lies below 0x10000 and becomes
// E2 82 AC, its bits split 4, 6 and 6.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string ToUtf8(std::string_view text) {
    std::string out;
    // The reserve allows one extra byte for every eight input bytes, room for text with some
    // accented letters before the string must grow.
    out.reserve(text.size() + text.size() / 8);
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        char32_t cp = c;
        // Bytes below 0x80 and from 0xA0 up keep their value as the code point; 0x80..0x9F go
        // through kHigh, and the five with no character become '?'.
        if (c >= 0x80 && c < 0xA0) cp = kHigh[c - 0x80] ? kHigh[c - 0x80] : U'?';
        AppendUtf8(out, cp);
    }
    return out;
}

} // namespace cp1252
