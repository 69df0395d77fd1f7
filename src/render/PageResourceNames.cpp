/*
 * Maps a page's resource name to a relative path below the pictures folder, or to nothing. A
 * leading scheme is accepted only when it is "qmimage:" in any case, and then stripped. The rest
 * is split at "/" and "\", where empty and "." parts are dropped, while a ".." part or a NUL byte
 * refuses the whole name.
 */
#include "render/PageResourceNames.h"

#include <cctype>

namespace {

// The length of a leading "scheme:", 0 when there is none.
size_t SchemeLength(std::string_view name) {
    // The scheme starts with a letter, followed by letters, digits, '+', '-' or '.'.
    // "qmimage:a.png" gives 8, "a/b:c" gives 0, and "C:\x.png" gives 2, whose scheme is then
    // refused.
    if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return 0;
    for (size_t i = 1; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == ':') return i + 1;
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return 0;
    }
    return 0;
}

bool IsImageScheme(std::string_view scheme) {
    constexpr std::string_view kImage = "qmimage:";
    if (scheme.size() != kImage.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(scheme[i])) != kImage[i]) return false;
    return true;
}

} // namespace

std::optional<std::string> PictureBelowImages(std::string_view name) {
    const size_t schemeLength = SchemeLength(name);
    if (schemeLength > 0) {
        if (!IsImageScheme(name.substr(0, schemeLength))) return std::nullopt;
        name.remove_prefix(schemeLength);
    }
    if (name.empty() || name[0] == '/' || name[0] == '\\') return std::nullopt;
    std::string path;
    size_t start = 0;
    // With "<=", the part after the last separator is read too. "a//./b" yields the parts "a", "",
    // "." and "b", and so the path "a/b".
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == ".." || part.find('\0') != std::string_view::npos) return std::nullopt;
        if (!path.empty()) path += '/';
        path += part;
    }
    // A name of only dots and separators, such as "./", leaves no path and is refused.
    if (path.empty()) return std::nullopt;
    return path;
}
