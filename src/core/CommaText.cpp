#include "core/CommaText.h"

namespace {

bool IsSeparatorBlank(char ch) {
    const unsigned char c = static_cast<unsigned char>(ch);
    return c >= 1 && c <= ' ';
}

} // namespace

std::vector<std::string> ParseCommaText(std::string_view text) {
    std::vector<std::string> items;
    size_t p = 0;
    const size_t n = text.size();
    auto at = [&](size_t i) { return i < n ? text[i] : '\0'; };
    while (p < n && IsSeparatorBlank(text[p])) ++p;
    while (p < n && text[p] != '\0') {
        std::string item;
        if (text[p] == '"') {
            ++p;
            while (p < n) {
                if (text[p] == '"') {
                    if (at(p + 1) == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            const size_t start = p;
            while (p < n && static_cast<unsigned char>(text[p]) > ' ' && text[p] != ',') ++p;
            item.assign(text.substr(start, p - start));
        }
        items.push_back(std::move(item));
        while (p < n && IsSeparatorBlank(text[p])) ++p;
        if (at(p) == ',') {
            if (p + 1 >= n) items.emplace_back();
            do {
                ++p;
            } while (p < n && IsSeparatorBlank(text[p]));
        }
    }
    return items;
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
