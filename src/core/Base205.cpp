#include "core/Base205.h"

std::string EncodeNumber(uint32_t x) {
    std::string out;
    do {
        out.insert(out.begin(), static_cast<char>(48 + x % 205));
        x /= 205;
    } while (x != 0);
    return out;
}

int64_t DecodeNumber(std::string_view s) {
    // Unsigned arithmetic: a long run of digits from a damaged file wraps instead of
    // overflowing; callers check the range of what they get.
    uint64_t value = 0;
    const size_t n = s.size() < 255 ? s.size() : 255;
    for (size_t i = 0; i < n; ++i)
        value = value * 205 + static_cast<uint64_t>(static_cast<int>(static_cast<unsigned char>(s[i])) - 48);
    return static_cast<int64_t>(value);
}
