/*
 * Reads SWORD confs into SwordWork records and checks where a work's data lies. FindSwordWorks
 * walks each library folder's mods.d in the order given, parses every .conf with ParseSwordConf
 * and keeps the first work of each name, ignoring case, with its conf text. ResolveDataPath relies
 * on the libraryFolder and dataPath set by those steps, resolving links before confining the data
 * folder to the library's modules folder. IsSafeWorkName is a separate check on a name before it
 * is used as a file name.
 */
#include "builder/SwordWorks.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/Cp1252.h"

namespace fs = std::filesystem;

namespace {

std::string Trimmed(std::string_view text) {
    // Only space, tab and CR count as blanks, so the CR that CRLF confs leave after getline goes;
    // text of blanks alone gives an empty string.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return std::string(text.substr(first, last - first + 1));
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // The cast to unsigned char keeps bytes above 0x7F from reaching std::tolower as negative
    // values.
    for (size_t k = 0; k < prefix.size(); ++k)
        if (std::tolower(static_cast<unsigned char>(text[k])) !=
            std::tolower(static_cast<unsigned char>(prefix[k])))
            return false;
    return true;
}

// Matching ignores case; a driver in none of the lists gives Unknown, which FindSwordWorks still
// keeps because it only requires a non-empty driver.
SwordWorkKind KindOfDriver(std::string_view driver) {
    // Drivers of verse-keyed texts and commentaries, of keyed dictionaries and of trees.
    for (const char* text : {"zText", "zText4", "RawText", "RawText4"})
        if (cp1252::SameText(driver, text)) return SwordWorkKind::Bible;
    for (const char* commentary : {"zCom", "zCom4", "RawCom", "RawCom4", "HREFCom", "RawFiles"})
        if (cp1252::SameText(driver, commentary)) return SwordWorkKind::Commentary;
    for (const char* dictionary : {"zLD", "RawLD", "RawLD4"})
        if (cp1252::SameText(driver, dictionary)) return SwordWorkKind::Dictionary;
    if (cp1252::SameText(driver, "RawGenBook")) return SwordWorkKind::GeneralBook;
    return SwordWorkKind::Unknown;
}

std::string ReadSmallFile(const fs::path& path, size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    // At most `limit` bytes are read and a longer file is cut there; an unopenable file gives
    // empty text, which parses to a nameless work that callers skip.
    std::string text(limit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(limit));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

// Component by component, `folder` must be a prefix of `path`: /lib/modules/texts is inside
// /lib/modules, /lib/modules2 is not ("modules2" is not "modules"), and a path equal to the folder
// is inside too.
bool Inside(const fs::path& path, const fs::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue; // a trailing separator
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

} // namespace

SwordWork ParseSwordConf(std::string_view text) {
    SwordWork work;
    // Defaults set first, so a conf without Lang, Versification or Encoding keeps them.
    work.language = "en";
    work.versification = "KJV";
    work.encoding = "Latin-1";
    bool sectionSeen = false;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        const std::string trimmed = Trimmed(line);
        if (trimmed.empty() || trimmed[0] == '#') continue;
        if (trimmed.front() == '[' && trimmed.back() == ']') {
            // A second [section] ends parsing, so keys after it are never read.
            if (sectionSeen) break; // one work per conf
            sectionSeen = true;
            work.name = Trimmed(trimmed.substr(1, trimmed.size() - 2));
            continue;
        }
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos) continue; // a continued value or noise
        const std::string key = Trimmed(std::string_view(trimmed).substr(0, equals));
        const std::string value = Trimmed(std::string_view(trimmed).substr(equals + 1));
        // A repeated key overwrites the earlier value, but each Feature line only sets its own
        // flag, so several Feature lines add up.
        if (cp1252::SameText(key, "Description"))
            work.description = value;
        else if (cp1252::SameText(key, "Abbreviation"))
            work.abbreviation = value;
        else if (cp1252::SameText(key, "ModDrv"))
            work.driver = value;
        else if (cp1252::SameText(key, "DataPath"))
            work.dataPath = value;
        else if (cp1252::SameText(key, "Lang"))
            work.language = value;
        else if (cp1252::SameText(key, "Versification"))
            work.versification = value;
        else if (cp1252::SameText(key, "Encoding"))
            work.encoding = value;
        else if (cp1252::SameText(key, "Feature")) {
            if (cp1252::SameText(value, "StrongsNumbers")) work.strongs = true;
            if (cp1252::SameText(value, "HebrewDef")) work.hebrewLexicon = true;
            if (cp1252::SameText(value, "GreekDef")) work.greekLexicon = true;
        } else if (cp1252::SameText(key, "GlobalOptionFilter")) {
            // Prefix matches, so any filter name that begins with one of these marks the work as
            // having Strong's numbers.
            if (StartsWithNoCase(value, "OSISStrongs") || StartsWithNoCase(value, "ThMLStrongs") ||
                StartsWithNoCase(value, "GBFStrongs"))
                work.strongs = true;
        }
    }
    // The kind is derived after all lines, so a ModDrv line may appear anywhere in the section.
    work.kind = KindOfDriver(work.driver);
    if (work.description.empty()) work.description = work.name;
    return work;
}

const char* SwordWorkKindName(SwordWorkKind kind) {
    switch (kind) {
    case SwordWorkKind::Bible:
        return "Bible";
    case SwordWorkKind::Commentary:
        return "commentary";
    case SwordWorkKind::Dictionary:
        return "dictionary";
    case SwordWorkKind::GeneralBook:
        return "general book";
    case SwordWorkKind::Unknown:
        break;
    }
    return "unknown kind";
}

std::vector<std::string> SwordLibraryFolders(const char* swordPath, const char* home) {
    std::vector<std::string> folders;
    if (swordPath != nullptr) {
        std::string_view rest = swordPath;
        while (!rest.empty()) {
            const size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            // Empty pieces are skipped: "a::b:" gives "a" and "b".
            if (!folder.empty()) folders.emplace_back(folder);
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    // An empty home adds nothing; /usr/share/sword is always the last folder.
    if (home != nullptr && *home != '\0') folders.push_back(std::string(home) + "/.sword");
    folders.emplace_back("/usr/share/sword");
    return folders;
}

std::vector<SwordWork> FindSwordWorks(const std::vector<std::string>& libraryFolders) {
    constexpr size_t kConfLimit = 1 << 20; // far above any real conf
    std::vector<SwordWork> works;
    std::set<std::string> seen;
    for (const std::string& folder : libraryFolders) {
        std::error_code error;
        const fs::path confFolder = fs::path(folder) / "mods.d";
        // The error_code overloads make a missing or unreadable folder yield no confs instead of
        // throwing.
        if (!fs::is_directory(confFolder, error)) continue;
        std::vector<fs::path> confs;
        for (const fs::directory_entry& entry : fs::directory_iterator(confFolder, error))
            if (entry.path().extension() == ".conf" && entry.is_regular_file(error))
                confs.push_back(entry.path());
        // Sorted paths make the winner among same-named confs in one folder independent of
        // directory order.
        std::sort(confs.begin(), confs.end());
        for (const fs::path& conf : confs) {
            std::string text = ReadSmallFile(conf, kConfLimit);
            SwordWork work = ParseSwordConf(text);
            if (work.name.empty() || work.driver.empty()) continue; // globals.conf and the like
            std::string key = work.name;
            std::transform(key.begin(), key.end(), key.begin(),
                           [](unsigned char c) { return std::tolower(c); });
            // Folders are taken in the order given, so the first folder that holds a name wins.
            if (!seen.insert(key).second) continue;
            work.libraryFolder = folder;
            work.confPath = conf.string();
            work.confText = std::move(text);
            works.push_back(std::move(work));
        }
    }
    std::sort(works.begin(), works.end(),
              [](const SwordWork& a, const SwordWork& b) { return cp1252::CompareText(a.name, b.name) < 0; });
    return works;
}

bool IsSafeWorkName(std::string_view name) {
    // The leading-dot rule shuts out "." and "..", which the character check alone would let
    // through.
    if (name.empty() || name.size() > 64 || name[0] == '.') return false;
    for (char ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_' && ch != '-' && ch != '.')
            return false;
    return true;
}

bool ResolveDataPath(const SwordWork& work, std::string& resolved, std::string* error) {
    std::error_code failure;
    // Canonical fails when modules/ does not exist, and the error code reports it.
    const fs::path modules = fs::canonical(fs::path(work.libraryFolder) / "modules", failure);
    if (failure) {
        if (error) *error = "the library folder " + work.libraryFolder + " has no modules folder";
        return false;
    }
    std::string dataPath = work.dataPath;
    // An empty or absolute DataPath is refused before the disk is touched.
    if (dataPath.empty() || dataPath[0] == '/') {
        if (error)
            *error =
                "its DataPath \"" + dataPath + "\" does not name a place in the library's modules folder";
        return false;
    }
    // A dictionary's DataPath ends in a file prefix; its folder is what must exist.
    fs::path target = fs::path(work.libraryFolder) / dataPath;
    // For a dictionary, a DataPath such as ./modules/lexdict/rawld/name/name names no folder, so
    // its parent is checked.
    if (!fs::is_directory(target, failure)) target = target.parent_path();
    const fs::path canonical = fs::canonical(target, failure);
    // Equal to modules also fails, since Inside accepts a path equal to the folder and a work must
    // not claim the whole modules folder.
    if (failure || !Inside(canonical, modules) || canonical == modules) {
        if (error)
            *error = failure
                         ? "its data folder " + target.string() + " does not exist"
                         : "its DataPath \"" + dataPath + "\" points outside the library's modules folder";
        return false;
    }
    // The result is always a canonical folder: for a file prefix, the folder that holds it.
    resolved = canonical.string();
    return true;
}
