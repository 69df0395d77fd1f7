/*
 * Checks the title and abbreviation a user gives a module, and holds the trimming and device-name
 * tests those checks use. CheckUserModuleName runs every rule in a fixed order and collects one
 * message per failed rule instead of stopping at the first. UserModuleTitleAccepted applies only
 * the title's share of the same rules. Both compare against every entry of `others` through
 * Clashes.
 */
#include "usermodules/UserModuleNames.h"

#include "core/Cp1252.h"

namespace {

// Bytes 0-31 and 127 count as control characters. The unsigned cast keeps bytes from 128 up, such
// as CP1252 letters, out of the first test.
bool HasControlCharacter(std::string_view text) {
    for (const char ch : text)
        if (static_cast<unsigned char>(ch) < 32 || ch == 127) return true;
    return false;
}

// A name clashes when cp1252::SameText matches it to either the title or the abbreviation of any
// module in `others`, so titles and abbreviations share one namespace.
bool Clashes(const std::string& name, const std::vector<TModuleName>& others) {
    for (const TModuleName& other : others)
        if (cp1252::SameText(name, other.Title) || cp1252::SameText(name, other.Abbreviation)) return true;
    return false;
}

} // namespace

std::string TrimBlanks(std::string_view text) {
    // Every byte up to the space counts as blank, so tabs, CR and LF go too; for example "\t Notes
    // \r\n" becomes "Notes". Bytes from 128 up are kept.
    const auto blank = [](char ch) { return static_cast<unsigned char>(ch) <= ' '; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

bool IsReservedFileName(std::string_view name) {
    // The stem is the lowercased text before the first dot, or the whole name when there is none,
    // so "Com1.txt" gives "com1" and matches. COM and LPT need exactly one digit from 1 to 9, so
    // "com0" and "com10" pass.
    const std::string stem = cp1252::AsciiLower(name.substr(0, name.find('.')));
    for (const char* reserved : {"con", "prn", "aux", "nul"})
        if (stem == reserved) return true;
    return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) && stem[3] >= '1' &&
           stem[3] <= '9';
}

bool UserModuleTitleAccepted(const std::string& title, const std::vector<TModuleName>& others) {
    return !title.empty() && !Clashes(title, others) && title.size() <= size_t(kMaxUserTitleLength) &&
           !HasControlCharacter(title);
}

std::string CheckUserModuleName(const std::string& title, const std::string& abbreviation,
                                const std::vector<TModuleName>& others) {
    std::string messages;
    const auto add = [&](const std::string& message) { messages += message + "\n\n"; };
    if (Clashes(title, others))
        add("A module with the title or abbreviation " + title +
            " already exists. Please specify a different title.");
    if (title.empty()) add("Please specify a title.");
    if (abbreviation.empty()) add("Please specify an abbreviation.");
    if (Clashes(abbreviation, others))
        add("A module with the title or abbreviation " + abbreviation +
            " already exists. Please specify a different abbreviation.");
    if (abbreviation.find_first_of(" <>:\"/\\|.,&*?") != std::string::npos)
        add("Abbreviations may not contain spaces or the following characters: ?*<>:\"/\\|.,&&");
    // The dialog's edits keep to these lengths; other callers are held to them here.
    if (title.size() > size_t(kMaxUserTitleLength))
        add("Titles may not be longer than " + std::to_string(kMaxUserTitleLength) + " characters.");
    if (abbreviation.size() > size_t(kMaxUserAbbreviationLength))
        add("Abbreviations may not be longer than " + std::to_string(kMaxUserAbbreviationLength) +
            " characters.");
    if (HasControlCharacter(title) || HasControlCharacter(abbreviation))
        add("Titles and abbreviations may not contain control characters.");
    if (IsReservedFileName(abbreviation))
        add("The abbreviation " + abbreviation +
            " is a name reserved for devices. Please specify a "
            "different abbreviation.");
    // Each message ended with two line breaks. Stripping them after the last message leaves empty
    // lines only between messages, and an empty string when no rule failed.
    while (!messages.empty() && messages.back() == '\n')
        messages.pop_back();
    return messages;
}
