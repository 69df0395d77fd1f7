#pragma once
#include <string>
#include <string_view>
#include <vector>

// The title and abbreviation of a loaded module, as the name checks compare them.
struct TModuleName {
    std::string Title;
    std::string Abbreviation;
};

inline constexpr int kMaxUserTitleLength = 45;
inline constexpr int kMaxUserAbbreviationLength = 7;

// Blanks (and other characters up to the space) removed from both ends.
std::string TrimBlanks(std::string_view text);

// A name a file may not take on any of the systems module files are shared between
// ("CON", "nul", "Com1" ...), with or without an extension.
bool IsReservedFileName(std::string_view name);

// The checks of a user module's new title and abbreviation against every other loaded
// module (`others` leaves out the module being renamed): the messages for the user, each
// followed by an empty line, without the final line breaks; empty when the names are good.
// The abbreviation names the module's file, so it may never hold a path separator, "..",
// a control character or a reserved device name.
// True when the title alone passes those checks, so that what is left to mend is the abbreviation.
bool UserModuleTitleAccepted(const std::string& title, const std::vector<TModuleName>& others);
std::string CheckUserModuleName(const std::string& title, const std::string& abbreviation,
                                const std::vector<TModuleName>& others);
