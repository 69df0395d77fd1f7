#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Numbers inside module text are written in base 205: digit d is the byte 48 + d,
// most significant first. Zero is the single byte "0".
std::string EncodeNumber(uint32_t x);
// No byte is validated; at most the first 255 bytes are read.
int64_t DecodeNumber(std::string_view s);

// ASCII only: the reference parser and the search rely on exactly these sets.
inline bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
inline bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
