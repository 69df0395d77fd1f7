#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

// Text helpers the study tools share.
namespace tooltext {

// Without leading and trailing blanks and control characters, as the input lines trim.
inline std::string Trimmed(std::string_view s) {
    size_t first = 0, last = s.size();
    while (first < last && static_cast<unsigned char>(s[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(s[last - 1]) <= ' ')
        --last;
    return std::string(s.substr(first, last - first));
}

// printf-style formatting into a string, for the captions the windows define that way.
template <typename... Args> std::string Format(const char* format, Args... args) {
    const int size = std::snprintf(nullptr, 0, format, args...);
    std::string out(size_t(std::max(size, 0)), '\0');
    std::snprintf(out.data(), out.size() + 1, format, args...);
    return out;
}

} // namespace tooltext
