#pragma once
#include <string>
#include <string_view>

// The display encodings of original-language text in modules: Hebrew as Windows-1255
// letters, Greek in the Symbol font's letter layout (a = alpha ... V = final sigma,
// w = omega). Vowel points, cantillation, accents and breathings are dropped; blanks and
// ASCII punctuation stay; anything else becomes "?" and is counted in `replaced`.
std::string HebrewToCp1255(std::string_view utf8, int* replaced = nullptr);
std::string GreekToSymbol(std::string_view utf8, int* replaced = nullptr);

enum class Script { Other, Hebrew, Greek };
Script ScriptOf(char32_t cp);
// Decodes the UTF-8 character at `at`, moving `at` past it (an invalid byte counts as
// one character U+FFFD).
char32_t NextCodePoint(std::string_view utf8, size_t& at);
