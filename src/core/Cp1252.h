#pragma once
#include <string>
#include <string_view>

// Module text and generated pages are single-byte Windows-1252. These helpers
// give the case mapping and letter classes of that code page without any locale.
namespace cp1252 {

char ToUpper(char ch);
char ToLower(char ch);
std::string ToUpper(std::string_view s);
std::string ToLower(std::string_view s);
// Lower-cases A-Z only, leaving every other byte alone.
std::string AsciiLower(std::string_view s);

// A letter of the code page: ASCII letters and the accented and foreign letters.
bool IsWordLetter(char ch);

// The one case-insensitive order of word lists: the writer sorts by it and the
// search's binary search looks words up by it. Returns <0, 0 or >0.
int CompareText(std::string_view a, std::string_view b);
inline bool SameText(std::string_view a, std::string_view b) { return CompareText(a, b) == 0; }

// Converts UTF-8 to Windows-1252; characters the code page lacks become their nearest
// form (quotes, dashes, letters without accents) or "?". `replaced` counts those that
// could only become "?".
std::string FromUtf8(std::string_view utf8, int* replaced = nullptr);
// Appends one Unicode code point in UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);

// Windows-1252 to UTF-8, for terminal output and the window boundary.
std::string ToUtf8(std::string_view text);

} // namespace cp1252
