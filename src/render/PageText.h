#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "modules/TQMBible.h"

// Small text helpers shared by the page builders and the link schemes.

// Replaces every occurrence of `from` (not empty) by `to`, left to right.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
// Deletes every occurrence of the byte.
void DeleteAll(std::string& text, char ch);

// Hexadecimal digits only (either case), at most 8; -1 when the text is not such a number.
int64_t ParseHexNumber(std::string_view digits);
// Decimal digits only, at most 9; -1 when the text is not such a number.
int64_t ParseDecimalNumber(std::string_view digits);
// Decimal digits, or "$" and hexadecimal digits; -1 for anything else. Link arguments are
// read this way.
int64_t ParseLinkNumber(std::string_view text);
// Upper-case hexadecimal without leading zeros.
std::string UpperHex(uint32_t value);

// "c:v" of a location, and "Long title c:v" of a verse named by `bible`.
std::string ChapterVerse(const VerseLocation& location);
std::string LongVerseName(const TQMBibleModule& bible, int verse);
