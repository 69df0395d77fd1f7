#include "core/CommaText.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

bool IsSeparatorBlank(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return c >= 1 && c <= ' ';
}

bool EndsUnquotedItem(char ch) {
    return static_cast<unsigned char>(ch) <= ' ' || ch == ',';
}

// Where the unquoted item at `p` ends: at the first blank, control character or comma, or
// at `n`. This scan is most of the work of opening a Bible's word list of thousands of
// short words, so it tests eight bytes at a time where it can.
size_t EndOfUnquotedItem(const char* data, size_t p, size_t n) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
        for (; p + 8 <= n; p += 8) {
            uint64_t x;
            std::memcpy(&x, data + p, 8);
            // The high bit of each byte below 0x21 and of each comma. Borrows can only flag
            // bytes after a true one, so the lowest flag is exact.
            const uint64_t commas = x ^ (kOnes * ',');
            const uint64_t flags =
                ((x - kOnes * 0x21) & ~x & kHighBits) | ((commas - kOnes) & ~commas & kHighBits);
            if (flags) return p + std::countr_zero(flags) / 8;
        }
    }
    while (p < n && !EndsUnquotedItem(data[p]))
        ++p;
    return p;
}

} // namespace

std::vector<std::string_view> SplitCommaTextInPlace(std::span<char> text, size_t expectedItems) {
    std::vector<std::string_view> items;
    items.reserve(expectedItems);
    char* const data = text.data();
    const size_t n = text.size();
    size_t p = 0;
    auto at = [&](size_t i) { return i < n ? data[i] : '\0'; };
    while (p < n && IsSeparatorBlank(data[p]))
        ++p;
    while (p < n && data[p] != '\0') {
        if (data[p] == '"') {
            // Unquoted where it stands: a doubled quote shortens the item, so the write
            // position never passes the read one.
            const size_t start = ++p;
            size_t w = start;
            while (p < n) {
                if (data[p] == '"') {
                    if (at(p + 1) == '"') {
                        data[w++] = '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                data[w++] = data[p++];
            }
            items.emplace_back(data + start, w - start);
        } else {
            const size_t start = p;
            p = EndOfUnquotedItem(data, p, n);
            items.emplace_back(data + start, p - start);
        }
        while (p < n && IsSeparatorBlank(data[p]))
            ++p;
        if (at(p) == ',') {
            if (p + 1 >= n) items.emplace_back(data + n, 0);
            do {
                ++p;
            } while (p < n && IsSeparatorBlank(data[p]));
        }
    }
    return items;
}

bool IsPlainCommaList(std::string_view text) {
    // Every Bible open asks this of thousands of words, so eight bytes at a time.
    const char* data = text.data();
    const size_t n = text.size();
    size_t p = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr uint64_t kOnes = 0x0101010101010101ull, kHighBits = 0x8080808080808080ull;
        uint64_t flags = 0;
        for (; p + 8 <= n; p += 8) {
            uint64_t x;
            std::memcpy(&x, data + p, 8);
            // Nonzero exactly when some byte is below 0x21 or a quote (see EndOfUnquotedItem).
            const uint64_t quotes = x ^ (kOnes * '"');
            flags |= ((x - kOnes * 0x21) & ~x & kHighBits) | ((quotes - kOnes) & ~quotes & kHighBits);
        }
        if (flags) return false;
    }
    for (; p < n; ++p)
        if (static_cast<unsigned char>(data[p]) <= ' ' || data[p] == '"') return false;
    return n > 0;
}

std::vector<std::string> ParseCommaText(std::string_view text) {
    std::string copy(text);
    const std::vector<std::string_view> views = SplitCommaTextInPlace(copy);
    return {views.begin(), views.end()};
}

std::string QuoteCommaItem(std::string_view item) {
    bool needsQuotes = false;
    for (char ch : item) {
        if (static_cast<unsigned char>(ch) <= ' ' || ch == '"' || ch == ',') {
            needsQuotes = true;
            break;
        }
    }
    if (!needsQuotes) return std::string(item);
    std::string out = "\"";
    for (char ch : item) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
    return out;
}

std::string FormatCommaText(const std::vector<std::string>& items) {
    if (items.size() == 1 && items[0].empty()) return "\"\"";
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += ',';
        out += QuoteCommaItem(items[i]);
    }
    return out;
}
