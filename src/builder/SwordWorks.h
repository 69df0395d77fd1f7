#pragma once
#include <string>
#include <string_view>
#include <vector>

// The works of an installed SWORD library, as their mods.d/*.conf files describe them.
enum class SwordWorkKind { Bible, Commentary, Dictionary, GeneralBook, Unknown };

struct SwordWork {
    std::string name;         // the conf's [section], which is also mod2imp's argument
    std::string description;  // UTF-8
    std::string abbreviation; // "Abbreviation=", empty when the conf has none
    SwordWorkKind kind = SwordWorkKind::Unknown;
    std::string driver;         // "ModDrv="
    std::string dataPath;       // "DataPath=", relative to the library folder
    std::string language;       // "Lang=", "en" when absent
    std::string versification;  // "Versification=", "KJV" when absent
    std::string encoding;       // "Encoding=", "Latin-1" when absent
    bool strongs = false;       // Strong's numbers in the text (Feature or GlobalOptionFilter)
    bool hebrewLexicon = false; // Feature=HebrewDef: entries keyed by Strong's Hebrew numbers
    bool greekLexicon = false;  // Feature=GreekDef
    std::string libraryFolder;  // the folder holding mods.d/ and modules/
    std::string confPath;
    std::string confText; // the whole file, for a private copy
};

// Reads one conf file's text; `name` is empty when it has no [section].
SwordWork ParseSwordConf(std::string_view text);

const char* SwordWorkKindName(SwordWorkKind kind); // "Bible", "commentary", ...

// The library folders to look in, in order: each folder of SWORD_PATH (":"-separated),
// ~/.sword, /usr/share/sword. Either argument may be null.
std::vector<std::string> SwordLibraryFolders(const char* swordPath, const char* home);

// Every work of the folders (a conf without a driver, such as globals.conf, is none); when
// two folders hold a work of the same name, the first wins.
// Works are listed in name order, ignoring case.
std::vector<SwordWork> FindSwordWorks(const std::vector<std::string>& libraryFolders);

// A work's name as a file name: letters, digits, "_", "-" and "." (not first), at most
// 64 characters. False for anything else, so a conf cannot name a path.
bool IsSafeWorkName(std::string_view name);

// The folder or file prefix the work's DataPath names, resolved through links; false with
// `error` set when it lies outside the library's modules/ folder or does not exist.
bool ResolveDataPath(const SwordWork& work, std::string& resolved, std::string* error);
