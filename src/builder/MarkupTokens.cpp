/*
 * Splits markup into a flat list of text and tag tokens without building a tree, and reads
 * attributes and entities out of tokens on demand. Each token's text and name are views into the
 * string given to TokenizeMarkup, so that string must outlive the tokens. AttributeValue works on
 * a tag token's raw text, and DecodeEntities is a separate step on any text.
 */
#include "builder/MarkupTokens.h"

#include <cstdlib>

#include "core/Cp1252.h"

namespace {

// A '<' followed by anything outside this set, as in "a < b" or "<!--", does not start a tag.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ':' ||
           c == '_' || c == '-' || c == '.';
}

} // namespace

// textStart marks where pending text began, and flushText emits it when a tag is found or the
// input ends. Plain characters between tags therefore become one Text token, and an empty run
// emits none.
std::vector<MarkupToken> TokenizeMarkup(std::string_view markup) {
    std::vector<MarkupToken> tokens;
    size_t textStart = 0, i = 0;
    auto flushText = [&](size_t end) {
        if (end > textStart)
            tokens.push_back({MarkupToken::Text, markup.substr(textStart, end - textStart), {}});
    };
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        const bool closing = i + 1 < markup.size() && markup[i + 1] == '/';
        size_t nameStart = i + (closing ? 2 : 1), nameEnd = nameStart;
        while (nameEnd < markup.size() && IsNameChar(markup[nameEnd]))
            ++nameEnd;
        // The first '>' after the name ends the tag. A tag is Empty when the character before that
        // '>' is '/', so "<br/>" is Empty named "br" and "</p>" is Close named "p".
        const size_t end = markup.find('>', nameEnd);
        // With no name or no later '>', only the '<' is passed over, and it stays part of the
        // pending text.
        if (nameEnd == nameStart || end == std::string_view::npos) {
            ++i; // a lone "<" stays text
            continue;
        }
        flushText(i);
        MarkupToken tag;
        tag.text = markup.substr(i, end + 1 - i);
        tag.name = markup.substr(nameStart, nameEnd - nameStart);
        tag.kind =
            closing ? MarkupToken::Close : (markup[end - 1] == '/' ? MarkupToken::Empty : MarkupToken::Open);
        tokens.push_back(tag);
        i = textStart = end + 1;
    }
    flushText(markup.size());
    return tokens;
}

// The search starts after the element name so the name cannot match itself. A hit needs whitespace
// before it, '=' right after it and a quote right after that: in <w lemma="x"> the value is "x".
// lemma = "x", an unquoted value or a missing closing quote gives empty.
std::string_view AttributeValue(const MarkupToken& tag, std::string_view name) {
    size_t at = tag.name.size() + 1;
    while ((at = tag.text.find(name, at)) != std::string_view::npos) {
        const bool startsWord =
            tag.text[at - 1] == ' ' || tag.text[at - 1] == '\t' || tag.text[at - 1] == '\n';
        const size_t eq = at + name.size();
        if (startsWord && eq + 1 < tag.text.size() && tag.text[eq] == '=' &&
            (tag.text[eq + 1] == '"' || tag.text[eq + 1] == '\'')) {
            const char quote = tag.text[eq + 1];
            const size_t close = tag.text.find(quote, eq + 2);
            if (close == std::string_view::npos) return {};
            return tag.text.substr(eq + 2, close - eq - 2);
        }
        at = eq;
    }
    return {};
}

// An absent attribute reads as empty, so asking for value "" is true whether the attribute is
// empty or missing.
bool HasAttribute(const MarkupToken& tag, std::string_view name, std::string_view value) {
    return AttributeValue(tag, name) == value;
}

// An '&' that cannot be decoded is written as it stands, and the characters after it are copied as
// ordinary text. This covers unknown names, no ';' within ten characters and bad numbers. "&#65;"
// gives "A", and "&#x3B1;" gives U+03B1 as two UTF-8 bytes.
std::string DecodeEntities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const size_t semi = text.find(';', i);
        if (semi == std::string_view::npos || semi - i > 10) {
            out += '&';
            continue;
        }
        const std::string_view entity = text.substr(i + 1, semi - i - 1);
        if (entity == "amp")
            out += '&';
        else if (entity == "lt")
            out += '<';
        else if (entity == "gt")
            out += '>';
        else if (entity == "quot")
            out += '"';
        else if (entity == "apos")
            out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const std::string digits(entity.substr(hex ? 2 : 1));
            char* endPtr = nullptr;
            const unsigned long cp = std::strtoul(digits.c_str(), &endPtr, hex ? 16 : 10);
            // Rejects an empty digit string, trailing non-digits, zero and anything above
            // U+10FFFF.
            if (digits.empty() || *endPtr != '\0' || cp == 0 || cp > 0x10FFFF) {
                out += '&';
                continue;
            }
            cp1252::AppendUtf8(out, static_cast<char32_t>(cp));
        } else {
            out += '&';
            continue;
        }
        // Moves past the ';' so the entity's characters are not copied again.
        i = semi;
    }
    return out;
}
