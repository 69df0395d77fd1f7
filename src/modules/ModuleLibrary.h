#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"

// A module of any kind, as the lookup lists hold them.
using ModuleRef = std::variant<std::monostate, TQMBibleModule*, TQMDictionaryModule*, TQMCommentaryModule*>;

// A sorted list of names that ignores letter case; adding a name already present
// keeps the first entry, so the first module with a title or abbreviation wins.
class LookupList {
public:
    struct Item {
        std::string name;
        ModuleRef module;
    };
    bool Add(std::string_view name, ModuleRef module = {});
    bool Contains(std::string_view name) const { return Find(name) >= 0; }
    // Position of the name, or -1.
    int Find(std::string_view name) const;
    ModuleRef Module(std::string_view name) const;
    // Removes the name, or every name of the module.
    void Remove(std::string_view name);
    void RemoveModule(ModuleRef module);
    const std::vector<Item>& Items() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<Item> items_;
};

// What the start-up takes from the settings to load the library.
struct LibraryLoadOptions {
    std::vector<std::string> hiddenTabs;
    std::vector<std::string> excludeFromLinking;
    // Called with each splash status text ("Initializing Bibles", ...).
    std::function<void(const std::string&)> status;
    // Where rebuilt verse links are kept for modules whose files cannot be written; empty:
    // they serve from memory for the run only.
    std::string linkCacheFolder;
    // The user's own folder for user commentaries and books. Where the program folder
    // cannot be written (an installed program), it is read after the program folder's
    // "User/" and new user modules go into it. Empty: the program folder's "User/" only.
    std::string userDataFolder;
    // A second folder with Bibles/, Books/ and Commentaries/, read after the program
    // folder's: where imported works go when the program folder cannot be written. Empty: none.
    std::string importedWorksFolder;
    // The program folder is never written, even where the file system would let this user
    // write it (an installed program started by the administrator).
    bool programFolderReadOnly = false;
};

// A module file the library left out, and why.
struct ModuleLoadProblem {
    std::string path;
    std::string reason;
    // A damaged user module whose backup (path + ".bak") opens.
    bool restorable = false;
};

enum class LibraryLoadResult {
    Loaded,
    ParagraphMapMissing, // the program closes
    StrongsDataMissing,  // the program terminates
    StrongsDataDamaged,  // the program terminates with the module's own error text
    KjvMissing,          // the program terminates
    KjvDamaged,          // the program terminates, naming the file and the damage
};

// A module whose file changed on disk while the library was open.
struct ModuleFileChange {
    std::string fileName;  // the module file's name, without its folder
    bool reopened = false; // false: the module is closed and reads as empty for now
    std::string reason;    // why it could not be opened again
};

// The program's module library: every Bible, book and commentary of the program folder,
// the canon Bible, the Strong's data, the special books and the paragraph map, opened
// and ordered the way the start-up does it. Owns every module it opened.
class ModuleLibrary {
public:
    ModuleLibrary();
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    // Loads the library of `programFolder`. On failure, `LoadMessage` holds the text to
    // show the user and the library holds what was opened before the failure.
    LibraryLoadResult Load(const std::string& programFolder, const LibraryLoadOptions& options);
    std::string LoadMessage;

    std::string ProgramFolder; // ends with "/"
    // Where new user modules are written: the program folder's "User/", or the user data
    // folder when the program folder cannot be written. Ends with "/".
    std::string UserFolder;
    // The folders whose user modules were read, in scan order.
    std::vector<std::string> UserFolders;
    TQMBibleModuleArray Bibles;
    TQMDictionaryModuleArray Books;
    TQMCommentaryModuleArray Commentaries;
    TQMCommentaryModuleArray UserCommentaries;
    TQMBibleModule* ReferenceBible = nullptr;
    TQMBibleModule* StrongsBible = nullptr;
    std::unique_ptr<TQMStrongsDataModule> StrongsData;
    TQMDictionaryModule* HebrewLexicon = nullptr;
    TQMDictionaryModule* GreekLexicon = nullptr;
    TQMDictionaryModule* WebsterAJ = nullptr;
    TQMDictionaryModule* WebsterKZ = nullptr;
    std::vector<uint8_t> ParagraphMap;     // kStandardVerseCount bytes, non-zero where a paragraph begins
    std::vector<std::string> DevotionDays; // sorted
    LookupList LoadedFileNames;
    LookupList ResourceNames;
    LookupList BibleAbbreviations;
    LookupList BookTitles;
    LookupList BookAbbreviations;
    LookupList CommentaryTitles;
    LookupList CommentaryAbbreviations;

    // True when verse number v (1-based) begins a paragraph.
    bool StartsParagraph(int verse) const {
        return verse >= 1 && verse <= static_cast<int>(ParagraphMap.size()) &&
               ParagraphMap[size_t(verse - 1)] != 0;
    }

    // --- User modules, changed while the program runs ---------------------------------
    // Opens the module files of `folder` that are not loaded yet, as the start-up does, and
    // sorts the array again; every module's LinkingEnabled follows `excludeFromLinking`.
    // Returns how many were added.
    int AddCommentaries(const std::string& folder, const std::vector<std::string>& excludeFromLinking);
    int AddBooks(const std::string& folder, const std::vector<std::string>& excludeFromLinking);
    // The same for Bibles, which are then ordered as the start-up orders them.
    int AddBibles(const std::string& folder);
    // After a module changed its names and file (`oldFileName`): the lookup lists name it
    // anew and its array is sorted again.
    void ModuleRenamed(TQMCommentaryModule* commentary, const std::string& oldFileName);
    void ModuleRenamed(TQMDictionaryModule* book, const std::string& oldFileName);
    // Takes the module out of the lookup lists and arrays and hands it over, to be freed
    // once nothing points at it any more.
    std::unique_ptr<TQMCommentaryModule> RemoveModule(TQMCommentaryModule* commentary);
    std::unique_ptr<TQMDictionaryModule> RemoveModule(TQMDictionaryModule* book);

    // Module files that could not be opened, and books or commentaries left out because
    // a module with their abbreviation was loaded before them.
    std::vector<ModuleLoadProblem> LoadProblems;
    // Verse-link rebuilds that could be stored neither in the file nor in the cache folder
    // (the links then serve from memory for this run); one line per module.
    // Opens again every module whose file was replaced, rewritten, cut short or removed
    // since it was opened; one that no longer opens as the same module is closed until
    // its file opens again. One item per changed file. Costs a stat per module file.
    std::vector<ModuleFileChange> ReopenChangedModules();

    // Errors of verse-link rebuilds that could not be stored (the links then serve from
    // memory for this run); one line per module.
    std::vector<std::string> RebuildProblems;

    // Replaces a damaged module file by its backup. Load the library again to open it.
    static bool RestoreFromBackup(const std::string& path, std::string* error);

private:
    void Status(const std::string& text) const;
    template <typename Module>
    std::unique_ptr<Module> Open(const std::string& folder, const std::string& name);
    template <typename Module> void RebuildLinks(Module* module);
    // False for files of a program folder that is not to be written.
    bool MayWrite(const std::string& path) const;
    void ScanBibles(const std::string& folder);
    void ScanBooks(const std::string& folder);
    void ScanCommentaries(const std::string& folder);
    void SortBibles();
    void ApplyFlags(const LibraryLoadOptions& options);
    // The names of every loaded module again in the lookup lists that lack them.
    void AddAllNames();
    void Free();

    LibraryLoadOptions options_;
    std::vector<std::unique_ptr<TQMBibleModule>> ownedBibles_;
    std::vector<std::unique_ptr<TQMDictionaryModule>> ownedBooks_;
    std::vector<std::unique_ptr<TQMCommentaryModule>> ownedCommentaries_;
};

// True when this user may and should write into the program folder's "User/" folder (or
// into the program folder, to make it).
bool ProgramFolderWritable(const std::string& programFolder);

// The names of a folder's files whose extension is `extension` (".qmb"; letter case
// ignored, as module files often come from systems that ignore it), sorted.
std::vector<std::string> ModuleFileNames(const std::string& folder, const std::string& extension);
