#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The comma text of string lists stored in modules and settings: items separated by
// commas; an item holding a blank, a control character, a comma or a double quote is
// quoted with inner quotes doubled; unquoted blanks also separate items.
std::vector<std::string> ParseCommaText(std::string_view text);
// The same parse without a string per item: the items are views into `text`, valid while
// `text` is left alone; quoted items are unquoted where they stand.
// `expectedItems` only sizes the result ahead.
std::vector<std::string_view> SplitCommaTextInPlace(std::span<char> text, size_t expectedItems = 0);
// True when `text` is not empty and holds no quote, blank or control character: its items
// are then exactly the pieces between its commas, and can be read without a parse.
bool IsPlainCommaList(std::string_view text);
std::string FormatCommaText(const std::vector<std::string>& items);
// One item as the formatter writes it (quoted only when needed).
std::string QuoteCommaItem(std::string_view item);
