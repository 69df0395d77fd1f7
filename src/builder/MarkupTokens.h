#pragma once
#include <string>
#include <string_view>
#include <vector>

// A lenient reader of the XML-like markup in text exports (OSIS, TEI, ThML). It never
// fails: a "<" that does not open a tag is text, and unbalanced tags are the
// converters' business.
struct MarkupToken {
    enum Kind { Text, Open, Close, Empty } kind = Text;
    std::string_view text; // Text: the characters; tags: the whole tag
    std::string_view name; // tags: the element name
};

std::vector<MarkupToken> TokenizeMarkup(std::string_view markup);

// The value of attribute `name` inside a tag, entities not decoded; empty when absent.
std::string_view AttributeValue(const MarkupToken& tag, std::string_view name);
bool HasAttribute(const MarkupToken& tag, std::string_view name, std::string_view value);

// Decodes the five XML entities and numeric character references to UTF-8.
std::string DecodeEntities(std::string_view text);
