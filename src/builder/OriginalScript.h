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
// Where a run of one script that starts at `at` ends: its letters, combining marks and the
// blanks between its words (not the blanks after its last word).
size_t ScriptRunEnd(std::string_view utf8, size_t at, Script script);
// Decodes the UTF-8 character at `at`, moving `at` past it (an invalid byte counts as
// one character U+FFFD).
char32_t NextCodePoint(std::string_view utf8, size_t& at);

// Greek and Hebrew in Latin letters, for text that has no place for another script;
// characters of neither script pass through. Greek letter by letter: rough breathing as "h", theta "th", phi
// "ph", chi "ch", psi "ps", eta "e", omega "o", upsilon "y" except in diphthongs, gamma before a velar "n".
// Pointed Hebrew with its vowels: a dagesh after a vowel doubles its consonant, a consonant without dagesh
// after a vowel is soft (v, kh, f), yod after i or e and vav as u or o are vowel letters, alef and ayin
// inside a word are "'". A Hebrew word of one bare letter is a letter standing for itself and is written as
// its name ("Aleph").
std::string TransliterateGreek(std::string_view utf8);
std::string TransliterateHebrew(std::string_view utf8);
