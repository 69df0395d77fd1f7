/*
 * Loads and keeps the program's Bible, book and commentary modules. Load resets everything and
 * settles the user folders. It then removes leftover temp files and opens the paragraph map,
 * devotion days and Strong's data before scanning Bibles, books and commentaries folder by folder;
 * a missing or damaged required file stops it with a message. Each scan opens files through Open,
 * which records failures in LoadProblems, and registers names in case-insensitive LookupLists
 * where the first module with a name keeps it. The owning vectors hold the modules while Bibles,
 * Books and Commentaries hold raw pointers into them, so removals go through Release and
 * AddAllNames hands freed names on.
 */
#include "modules/ModuleLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Cp1252.h"
#include "core/DevotionDays.h"
#include "core/SafeFileWriter.h"

namespace fs = std::filesystem;

// Binary-searches the case-insensitive sorted position. An equal name already there makes it
// return false and keep the existing entry, so adding "kjv" after "KJV" changes nothing. Otherwise
// the item is inserted at that position, which keeps items_ sorted for Find.
bool LookupList::Add(std::string_view name, ModuleRef module) {
    const auto at =
        std::lower_bound(items_.begin(), items_.end(), name, [](const Item& item, std::string_view n) {
            return cp1252::CompareText(item.name, n) < 0;
        });
    if (at != items_.end() && cp1252::SameText(at->name, name)) return false;
    items_.insert(at, Item{std::string(name), module});
    return true;
}

// Same search as Add; returns the index of the entry matching ignoring case, or -1 when the search
// lands past the end or on a different name.
int LookupList::Find(std::string_view name) const {
    const auto at =
        std::lower_bound(items_.begin(), items_.end(), name, [](const Item& item, std::string_view n) {
            return cp1252::CompareText(item.name, n) < 0;
        });
    if (at == items_.end() || !cp1252::SameText(at->name, name)) return -1;
    return static_cast<int>(at - items_.begin());
}

ModuleRef LookupList::Module(std::string_view name) const {
    const int i = Find(name);
    // An absent name gives an empty ModuleRef (std::monostate).
    return i < 0 ? ModuleRef{} : items_[size_t(i)].module;
}

void LookupList::Remove(std::string_view name) {
    const int i = Find(name);
    if (i >= 0) items_.erase(items_.begin() + i);
}

void LookupList::RemoveModule(ModuleRef module) {
    // Removes every entry pointing at the module, so its title and abbreviation both go in one
    // call.
    std::erase_if(items_, [&](const Item& item) { return item.module == module; });
}

namespace {

// Mode bits count as well as access(): the administrator may write anywhere, but a folder
// without write permission is meant to stay as it is.
bool WritableFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 0222) != 0 &&
           ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

bool ProgramFolderWritable(const std::string& programFolder) {
    // Appends a slash unless present, so "/opt/q" and "/opt/q/" both check "/opt/q/User".
    const std::string folder =
        programFolder.empty() || programFolder.back() == '/' ? programFolder : programFolder + "/";
    std::error_code ec;
    // Where "User/" is missing, it is made when the first user module is created.
    return fs::is_directory(folder + "User", ec) ? WritableFolder(folder + "User") : WritableFolder(folder);
}

std::vector<std::string> ModuleFileNames(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error opening or advancing the iterator ends the loop; names found so far are still
    // returned, and a missing folder gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        // The name must be longer than the extension, so a file named just ".qmb" is skipped; the
        // suffix compare ignores case, so "Kjv.QMB" matches ".qmb".
        if (name.size() > extension.size() &&
            cp1252::SameText(std::string_view(name).substr(name.size() - extension.size()), extension))
            names.push_back(name);
    }
    // Sorts ignoring case, with a byte-wise tie-break so names differing only in case keep a fixed
    // order: "A.qmb" before "a.qmb".
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = cp1252::CompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

ModuleLibrary::ModuleLibrary() = default;

ModuleLibrary::~ModuleLibrary() {
    // Free empties the pointer arrays before the owning vectors release the modules.
    Free();
}

std::vector<ModuleFileChange> ModuleLibrary::ReopenChangedModules() {
    std::vector<ModuleFileChange> changes;
    // Only modules whose FileChanged() reports a change are reopened; Reopen's result and reason
    // go into the report.
    auto reopen = [&changes](auto& module) {
        if (!module.FileChanged()) return;
        ModuleFileChange change;
        change.fileName = fs::path(module.FileName()).filename().string();
        change.reopened = module.Reopen(&change.reason);
        // The Strong's-links twin shares its Bible's file: one report for both.
        if (changes.empty() || changes.back().fileName != change.fileName) changes.push_back(change);
    };
    // Order: Strong's data, then Bibles, books, commentaries. A twin sits right after its Bible in
    // ownedBibles_, so their two reports are adjacent and the back() check merges them.
    if (StrongsData) reopen(*StrongsData);
    for (auto& bible : ownedBibles_)
        reopen(*bible);
    for (auto& book : ownedBooks_)
        reopen(*book);
    for (auto& commentary : ownedCommentaries_)
        reopen(*commentary);
    return changes;
}

void ModuleLibrary::Free() {
    // The order the program frees them in: Strong's data, Bibles, books, commentaries.
    StrongsData.reset();
    // Each pointer array is cleared before its owning vector, so no array holds a freed module.
    // The lookup lists are left for Load to clear.
    Bibles.clear();
    ownedBibles_.clear();
    Books.clear();
    ownedBooks_.clear();
    Commentaries.clear();
    UserCommentaries.clear();
    ownedCommentaries_.clear();
}

void ModuleLibrary::Status(const std::string& text) const {
    // Without a status callback the text is dropped.
    if (options_.status) options_.status(text);
}

namespace {

// The reason a module did not open, as the user reads it: a header that is not the
// module's own is not quoted, since its bytes mean nothing to anyone.
std::string ReadableReason(const std::string& what) {
    const std::string header = "File header invalid";
    // Any message beginning with the header text is cut to that text, so "File header invalid: bad
    // magic" becomes "File header invalid". Leading spaces are then stripped from whatever
    // remains.
    std::string reason = what.rfind(header, 0) == 0 ? header : what;
    while (!reason.empty() && reason.front() == ' ')
        reason.erase(0, 1);
    return reason;
}

// The abbreviation a Bible file's header names, read without trusting the file.
std::string HeaderAbbreviation(const std::string& path) {
    char header[48] = {};
    std::ifstream file(path, std::ios::binary);
    // Files shorter than 48 bytes give an empty abbreviation.
    if (!file.read(header, sizeof header)) return {};
    // The byte at offset 41 is the length and the text starts at 42. A length of 3 reads bytes 42
    // to 44. Lengths above 6 would run past the buffer and give an empty string.
    const size_t length = static_cast<unsigned char>(header[41]);
    return length <= 6 ? std::string(header + 42, length) : std::string();
}

bool IsKjvFile(const std::string& path) {
    // The file stem is compared ignoring case and the header abbreviation exactly, so "kjv.qmb"
    // counts, as does any file whose header reads KJV.
    return cp1252::SameText(fs::path(path).stem().string(), "KJV") || HeaderAbbreviation(path) == "KJV";
}

template <typename Module> bool BackupOpens(const std::string& path) {
    std::error_code ec;
    // Without a .bak file there is nothing to restore. Otherwise the backup counts only if
    // constructing the module from it does not throw, and that instance is discarded at once.
    if (!fs::exists(path + ".bak", ec)) return false;
    try {
        Module backup(path + ".bak");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// A second file of a module already loaded (a copy, or what a rename cut short used to
// leave) is left out, so that the module loads once.
template <typename Module>
bool IsSecondFile(const LookupList& abbreviations, const Module& module,
                  std::vector<ModuleLoadProblem>& problems) {
    // Only an entry holding a non-null pointer of the same module type counts as the first file;
    // an absent name or another kind of module lets this one load. The problem names both files.
    const ModuleRef loaded = abbreviations.Module(module.GetAbbreviation());
    const auto* first = std::get_if<Module*>(&loaded);
    if (!first || !*first) return false;
    problems.push_back({module.FileName(), "The abbreviation " + module.GetAbbreviation() +
                                               " is already loaded from " + (*first)->FileName()});
    return true;
}

} // namespace

// Opens one module file; one that does not open is recorded and left out.
template <typename Module>
std::unique_ptr<Module> ModuleLibrary::Open(const std::string& folder, const std::string& name) {
    try {
        // Only std::exception is caught; the failure goes to LoadProblems and the caller gets
        // nullptr.
        return std::make_unique<Module>(folder + name);
    } catch (const std::exception& e) {
        ModuleLoadProblem problem{folder + name, ReadableReason(e.what())};
        // Restorable needs all three: the folder is one of UserFolders by exact string, the file
        // may be written, and its backup opens. The && order opens the backup only when the first
        // two hold.
        problem.restorable = std::find(UserFolders.begin(), UserFolders.end(), folder) != UserFolders.end() &&
                             MayWrite(folder + name) && BackupOpens<Module>(folder + name);
        LoadProblems.push_back(std::move(problem));
        return nullptr;
    }
}

bool ModuleLibrary::RestoreFromBackup(const std::string& path, std::string* error) {
    std::ifstream backup(path + ".bak", std::ios::binary);
    // Reads the whole backup into memory.
    std::string bytes((std::istreambuf_iterator<char>(backup)), std::istreambuf_iterator<char>());
    // A .bak that cannot be opened leaves failbit set without eofbit, so it is reported here
    // instead of writing an empty file.
    if (!backup.good() && !backup.eof()) {
        if (error) *error = "Cannot read " + path + ".bak";
        return false;
    }
    // The backup bytes are handed to WriteFileSafely, whose result and error text are returned.
    return WriteFileSafely(path, bytes, {}, error);
}

void ModuleLibrary::ScanBibles(const std::string& folder) {
    for (const std::string& name : ModuleFileNames(folder, ".qmb")) {
        // LoadedFileNames ignores case, so a file name already taken from an earlier folder is
        // skipped in later ones.
        if (LoadedFileNames.Contains(name)) continue;
        std::unique_ptr<TQMBibleModule> bible = Open<TQMBibleModule>(folder, name);
        if (!bible) continue;
        LoadedFileNames.Add(name);
        TQMBibleModule* module = bible.get();
        // Bibles are not checked with IsSecondFile. With a repeated abbreviation both Bibles load,
        // but the lookup lists keep the first.
        BibleAbbreviations.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetTitle(), module);
        Bibles.push_back(module);
        ownedBibles_.push_back(std::move(bible));
        // Only Bibles with Strong's numbers get a twin.
        if (!module->HasStrongs()) continue;
        // The twin that shows Strong's numbers as links; it shares the file's mapping.
        std::unique_ptr<TQMBibleModule> twin;
        try {
            // A second instance of the same file; if it throws, the Bible stays loaded without a
            // twin and nothing is recorded.
            twin = std::make_unique<TQMBibleModule>(folder + name);
        } catch (const std::exception&) {
            continue;
        }
        twin->StrongsLinks = true;
        twin->TitleOverride = module->GetTitle() + " with Strong's Links";
        twin->AbbreviationOverride = module->GetAbbreviation() + "SL";
        // Each twin made replaces StrongsBible, so after a scan it points at the last twin. The
        // twin goes into Bibles but into no lookup list and not into LoadedFileNames.
        StrongsBible = twin.get();
        Bibles.push_back(twin.get());
        ownedBibles_.push_back(std::move(twin));
    }
}

void ModuleLibrary::ScanBooks(const std::string& folder) {
    for (const std::string& name : ModuleFileNames(folder, ".qmk")) {
        if (LoadedFileNames.Contains(name)) continue;
        std::unique_ptr<TQMDictionaryModule> book = Open<TQMDictionaryModule>(folder, name);
        if (!book) continue;
        // A book whose abbreviation is already loaded is recorded and freed at the continue,
        // without marking its file name loaded.
        if (IsSecondFile(BookAbbreviations, *book, LoadProblems)) continue;
        LoadedFileNames.Add(name);
        TQMDictionaryModule* module = book.get();
        BookTitles.Add(module->GetTitle(), module);
        BookAbbreviations.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetTitle(), module);
        Books.push_back(module);
        ownedBooks_.push_back(std::move(book));
    }
}

void ModuleLibrary::ScanCommentaries(const std::string& folder) {
    for (const std::string& name : ModuleFileNames(folder, ".qmc")) {
        if (LoadedFileNames.Contains(name)) continue;
        std::unique_ptr<TQMCommentaryModule> commentary = Open<TQMCommentaryModule>(folder, name);
        if (!commentary) continue;
        // As with books, a repeated abbreviation leaves the commentary out.
        if (IsSecondFile(CommentaryAbbreviations, *commentary, LoadProblems)) continue;
        LoadedFileNames.Add(name);
        TQMCommentaryModule* module = commentary.get();
        CommentaryTitles.Add(module->GetTitle(), module);
        CommentaryAbbreviations.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetTitle(), module);
        Commentaries.push_back(module);
        ownedCommentaries_.push_back(std::move(commentary));
    }
}

namespace {

bool ListHas(const std::vector<std::string>& list, const std::string& name) {
    // Membership ignoring case, used for the settings' abbreviation lists.
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return cp1252::SameText(item, name); });
}

template <typename Module> void SortByLowerCaseAbbreviation(std::vector<Module*>& modules) {
    // Stable, so modules with the same lower-cased abbreviation keep scan order: program folder,
    // imported folder, then user folders.
    std::stable_sort(modules.begin(), modules.end(), [](const Module* a, const Module* b) {
        return cp1252::AsciiLower(a->GetAbbreviation()) < cp1252::AsciiLower(b->GetAbbreviation());
    });
}

template <typename Module>
void ApplyResourceFlags(std::vector<Module*>& modules, const LibraryLoadOptions& options) {
    bool anyVisible = false;
    for (Module* m : modules) {
        m->LinkingEnabled = !ListHas(options.excludeFromLinking, m->GetAbbreviation());
        m->TabVisible = !ListHas(options.hiddenTabs, m->GetAbbreviation());
        anyVisible = anyVisible || m->TabVisible;
    }
    // If the settings hide every tab, the first module after sorting is shown anyway, so a kind
    // that has modules always shows at least one tab.
    if (!anyVisible && !modules.empty()) modules.front()->TabVisible = true;
}

} // namespace

bool ModuleLibrary::MayWrite(const std::string& path) const {
    // Anything under UserFolder may be written. Elsewhere writing needs the program folder not
    // marked read-only and the file's own folder to pass WritableFolder.
    if (!UserFolder.empty() && path.rfind(UserFolder, 0) == 0) return true;
    return !options_.programFolderReadOnly && WritableFolder(fs::path(path).parent_path().string());
}

// Brings a module's verse links up to date: in its file, or, where that cannot be written,
// in the cache folder, from which later starts take them while the file stays as it is.
template <typename Module> void ModuleLibrary::RebuildLinks(Module* module) {
    const std::string& cache = options_.linkCacheFolder;
    // Nothing to do when the links are current or the cache folder supplies them.
    if (module->LinksCurrent() || (!cache.empty() && module->LoadVerseLinkCache(cache))) return;
    Status("Updating Verse Links: " + module->GetAbbreviation());
    std::string error;
    try {
        // The second argument says whether the module may write its file, and a true result ends
        // the work. An exception is recorded and the cache is not tried.
        if (module->RebuildVerseLinks(&error, MayWrite(module->FileName()))) return;
    } catch (const std::exception& e) {
        RebuildProblems.push_back(module->FileName() + ": " + e.what());
        return;
    }
    std::string cacheError;
    // When the rebuild returns false, its links go to the cache folder if one is set. Only when
    // that also fails is a line recorded, joining both errors with "; ".
    if (!cache.empty() && module->StoreVerseLinkCache(cache, &cacheError)) return;
    RebuildProblems.push_back(module->FileName() + ": " + error +
                              (cacheError.empty() ? "" : "; " + cacheError));
}

void ModuleLibrary::ApplyFlags(const LibraryLoadOptions& options) {
    for (TQMBibleModule* bible : Bibles)
        bible->TabVisible = bible == ReferenceBible || !ListHas(options.hiddenTabs, bible->GetAbbreviation());
    ApplyResourceFlags(Books, options);
    ApplyResourceFlags(Commentaries, options);
}

LibraryLoadResult ModuleLibrary::Load(const std::string& programFolder, const LibraryLoadOptions& options) {
    // Modules, pointers, lookup lists and problem lists are all reset, so Load may be called again
    // to reload.
    Free();
    options_ = options;
    ProgramFolder = programFolder;
    if (ProgramFolder.empty() || ProgramFolder.back() != '/') ProgramFolder += '/';
    ReferenceBible = StrongsBible = nullptr;
    HebrewLexicon = GreekLexicon = WebsterAJ = WebsterKZ = nullptr;
    for (LookupList* list : {&LoadedFileNames, &ResourceNames, &BibleAbbreviations, &BookTitles,
                             &BookAbbreviations, &CommentaryTitles, &CommentaryAbbreviations})
        list->Clear();
    LoadProblems.clear();
    RebuildProblems.clear();
    LoadMessage.clear();
    // programFolderReadOnly wins over the file system's answer.
    const bool programFolderWritable = !options.programFolderReadOnly && ProgramFolderWritable(ProgramFolder);
    UserFolder = ProgramFolder + "User/";
    UserFolders = {UserFolder};
    // With an unwritable program folder and a user data folder set, new modules go to that folder,
    // which is scanned after the program folder's "User/". The same path is not added twice.
    if (!programFolderWritable && !options.userDataFolder.empty()) {
        UserFolder = options.userDataFolder;
        if (UserFolder.back() != '/') UserFolder += '/';
        if (UserFolder != UserFolders.front()) UserFolders.push_back(UserFolder);
    }
    // What writes killed before their rename left in the folders this program writes to.
    if (programFolderWritable)
        for (const char* sub : {"", "Bibles/", "Books/", "Commentaries/"})
            RemoveLeftoverTempFilesIn(ProgramFolder + sub);
    // The user folder and the cache folder are cleaned even when the program folder is not
    // writable.
    RemoveLeftoverTempFilesIn(UserFolder);
    if (!options.linkCacheFolder.empty()) RemoveLeftoverTempFilesIn(options.linkCacheFolder);

    Status("Initializing");
    {
        std::ifstream pmap(ProgramFolder + "pmap.dat", std::ios::binary);
        // A missing paragraph map stops loading before Strong's data or any module is opened.
        if (!pmap) {
            LoadMessage = "pmap.dat file not found. Reinstallation may be necessary.";
            return LibraryLoadResult::ParagraphMapMissing;
        }
        // A short map leaves the verses it lacks without paragraph marks.
        ParagraphMap.assign(kStandardVerseCount, 0);
        pmap.read(reinterpret_cast<char*>(ParagraphMap.data()), kStandardVerseCount);
    }

    DevotionDays = LoadDevotionDays(ProgramFolder + "devotion.dys");

    Status("Initializing Strong's Data");
    const std::string strongsPath = ProgramFolder + "stgdat.qm4";
    std::error_code ec;
    // Strong's data is required: an absent file and one that throws on opening give different
    // results and messages.
    if (!fs::exists(strongsPath, ec)) {
        LoadMessage = ProgramFolder + "stgdat.qm4 not found. Can not continue loading.";
        return LibraryLoadResult::StrongsDataMissing;
    }
    try {
        StrongsData = std::make_unique<TQMStrongsDataModule>(strongsPath);
    } catch (const std::exception& e) {
        LoadMessage =
            strongsPath + " is damaged: " + ReadableReason(e.what()) + "\nCan not continue loading.";
        return LibraryLoadResult::StrongsDataDamaged;
    }

    // Imported works whose program folder could not take them.
    std::string imported = options.importedWorksFolder;
    if (!imported.empty() && imported.back() != '/') imported += '/';
    // An imported folder equal to the program folder is dropped, so its modules are not scanned
    // twice.
    if (imported == ProgramFolder) imported.clear();

    Status("Initializing Bibles");
    ScanBibles(ProgramFolder + "Bibles/");
    if (!imported.empty()) ScanBibles(imported + "Bibles/");
    // The first Bible in scan order whose abbreviation is exactly "KJV" becomes the reference.
    // Bibles is not sorted yet, so the program folder's copy wins.
    for (TQMBibleModule* bible : Bibles)
        if (bible->GetAbbreviation() == "KJV") {
            ReferenceBible = bible;
            break;
        }
    if (!ReferenceBible) {
        // At this point LoadProblems holds only Bible failures, so a failed file that IsKjvFile
        // recognises means the KJV is present but damaged.
        for (const ModuleLoadProblem& problem : LoadProblems)
            if (IsKjvFile(problem.path)) {
                LoadMessage = "KJV Bible Module damaged: " + problem.path + "\n" + problem.reason +
                              "\nQuillmere requires the KJV Module to function.";
                return LibraryLoadResult::KjvDamaged;
            }
        LoadMessage =
            "KJV Bible Module unable to load or not found.\nQuillmere requires the KJV Module to function.";
        return LibraryLoadResult::KjvMissing;
    }
    SortBibles();

    Status("Initializing Books");
    ScanBooks(ProgramFolder + "Books/");
    if (!imported.empty()) ScanBooks(imported + "Books/");
    // Books and commentaries are also read from each user folder; Bibles are not.
    for (const std::string& folder : UserFolders)
        ScanBooks(folder);
    SortByLowerCaseAbbreviation(Books);
    // Special books are found by tag after sorting; when two share a tag, the later one in sorted
    // order is kept.
    for (TQMDictionaryModule* book : Books) {
        const std::string tag = book->GetTag();
        if (tag == "StrHeb")
            HebrewLexicon = book;
        else if (tag == "StrGrk")
            GreekLexicon = book;
        else if (tag == "W-AJ")
            WebsterAJ = book;
        else if (tag == "W-KZ")
            WebsterKZ = book;
    }

    Status("Initializing Commentaries");
    ScanCommentaries(ProgramFolder + "Commentaries/");
    if (!imported.empty()) ScanCommentaries(imported + "Commentaries/");
    for (const std::string& folder : UserFolders)
        ScanCommentaries(folder);
    SortByLowerCaseAbbreviation(Commentaries);
    for (TQMCommentaryModule* commentary : Commentaries)
        if (!commentary->ReadOnly()) UserCommentaries.push_back(commentary);

    Status("Initializing");
    // Links are rebuilt only after all books and commentaries are loaded, books first; Bibles get
    // no rebuild.
    for (TQMDictionaryModule* book : Books)
        RebuildLinks(book);
    for (TQMCommentaryModule* commentary : Commentaries)
        RebuildLinks(commentary);

    Status("Initializing");
    ApplyFlags(options);
    return LibraryLoadResult::Loaded;
}

namespace {

std::string FileNameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// Drops the module from `array` and hands over what `owned` held of it.
template <typename Module>
std::unique_ptr<Module> Release(Module* module, std::vector<Module*>& array,
                                std::vector<std::unique_ptr<Module>>& owned) {
    // Takes the pointer out of the array, then moves ownership out of the owning vector; a module
    // not owned there gives nullptr.
    std::erase(array, module);
    std::unique_ptr<Module> released;
    for (auto it = owned.begin(); it != owned.end(); ++it)
        if (it->get() == module) {
            released = std::move(*it);
            owned.erase(it);
            break;
        }
    return released;
}

} // namespace

void ModuleLibrary::AddAllNames() {
    // Start-up order: Bibles, books, commentaries; the first module with a name keeps it.
    for (TQMBibleModule* bible : Bibles) {
        // Twins are skipped, so they never take a name from the Bible they copy.
        if (bible->StrongsLinks) continue;
        ResourceNames.Add(bible->GetAbbreviation(), bible);
        ResourceNames.Add(bible->GetTitle(), bible);
    }
    // Add refuses names already present, so this only fills names freed by a removal or rename.
    // With two books titled "Hymns", removing the first hands the title to the second.
    // BibleAbbreviations and LoadedFileNames are not touched.
    for (TQMDictionaryModule* book : Books) {
        BookTitles.Add(book->GetTitle(), book);
        BookAbbreviations.Add(book->GetAbbreviation(), book);
        ResourceNames.Add(book->GetAbbreviation(), book);
        ResourceNames.Add(book->GetTitle(), book);
    }
    for (TQMCommentaryModule* commentary : Commentaries) {
        CommentaryTitles.Add(commentary->GetTitle(), commentary);
        CommentaryAbbreviations.Add(commentary->GetAbbreviation(), commentary);
        ResourceNames.Add(commentary->GetAbbreviation(), commentary);
        ResourceNames.Add(commentary->GetTitle(), commentary);
    }
}

int ModuleLibrary::AddCommentaries(const std::string& folder,
                                   const std::vector<std::string>& excludeFromLinking) {
    const size_t before = Commentaries.size();
    // The folder gets a trailing slash first, since the scan joins folder and file name directly.
    ScanCommentaries(folder.empty() || folder.back() == '/' ? folder : folder + "/");
    SortByLowerCaseAbbreviation(Commentaries);
    // Rebuilt from scratch because the sort may have moved any commentary. The linking flag is
    // reset for old and new commentaries alike.
    UserCommentaries.clear();
    for (TQMCommentaryModule* commentary : Commentaries) {
        if (!commentary->ReadOnly()) UserCommentaries.push_back(commentary);
        commentary->LinkingEnabled = !ListHas(excludeFromLinking, commentary->GetAbbreviation());
    }
    // Counts only modules the scan kept.
    return int(Commentaries.size() - before);
}

void ModuleLibrary::SortBibles() {
    std::stable_sort(Bibles.begin(), Bibles.end(), [](const TQMBibleModule* a, const TQMBibleModule* b) {
        // Byte-wise order here, unlike books and commentaries, so "asv" sorts after "WEB".
        return a->GetAbbreviation() < b->GetAbbreviation();
    });
    // Each swap moves a "KJV" one step forward, and the next iteration meets it again, so it
    // bubbles to index 0; the second loop bubbles "KJVSL" to index 1. For example, ASV, KJV,
    // KJVSL, WEB becomes KJV, KJVSL, ASV, WEB.
    for (size_t i = Bibles.size(); i-- > 1;)
        if (Bibles[i]->GetAbbreviation() == "KJV") std::swap(Bibles[i], Bibles[i - 1]);
    if (Bibles.size() > 2)
        for (size_t i = Bibles.size(); i-- > 2;)
            if (Bibles[i]->GetAbbreviation() == "KJVSL") std::swap(Bibles[i], Bibles[i - 1]);
}

int ModuleLibrary::AddBibles(const std::string& folder) {
    const size_t before = Bibles.size();
    // ScanBibles sets StrongsBible for every twin it makes, so the earlier value is kept here to
    // put back.
    TQMBibleModule* strongsBible = StrongsBible;
    ScanBibles(folder.empty() || folder.back() == '/' ? folder : folder + "/");
    // The Strong's twin of the start-up's Bibles stays the one the panes link through.
    if (strongsBible) StrongsBible = strongsBible;
    SortBibles();
    return int(Bibles.size() - before);
}

int ModuleLibrary::AddBooks(const std::string& folder, const std::vector<std::string>& excludeFromLinking) {
    const size_t before = Books.size();
    ScanBooks(folder.empty() || folder.back() == '/' ? folder : folder + "/");
    SortByLowerCaseAbbreviation(Books);
    for (TQMDictionaryModule* book : Books)
        book->LinkingEnabled = !ListHas(excludeFromLinking, book->GetAbbreviation());
    return int(Books.size() - before);
}

void ModuleLibrary::ModuleRenamed(TQMCommentaryModule* commentary, const std::string& oldFileName) {
    // The old file name is freed and the new one taken, so a later AddCommentaries skips the
    // renamed file.
    LoadedFileNames.Remove(oldFileName);
    LoadedFileNames.Add(FileNameOf(commentary->FileName()));
    // All of the module's old names are dropped before AddAllNames adds its new ones. A new name
    // that another module already holds stays with that module.
    for (LookupList* list : {&ResourceNames, &CommentaryTitles, &CommentaryAbbreviations})
        list->RemoveModule(commentary);
    SortByLowerCaseAbbreviation(Commentaries);
    UserCommentaries.clear();
    for (TQMCommentaryModule* c : Commentaries)
        if (!c->ReadOnly()) UserCommentaries.push_back(c);
    AddAllNames();
}

void ModuleLibrary::ModuleRenamed(TQMDictionaryModule* book, const std::string& oldFileName) {
    LoadedFileNames.Remove(oldFileName);
    LoadedFileNames.Add(FileNameOf(book->FileName()));
    for (LookupList* list : {&ResourceNames, &BookTitles, &BookAbbreviations})
        list->RemoveModule(book);
    SortByLowerCaseAbbreviation(Books);
    AddAllNames();
}

std::unique_ptr<TQMCommentaryModule> ModuleLibrary::RemoveModule(TQMCommentaryModule* commentary) {
    LoadedFileNames.Remove(FileNameOf(commentary->FileName()));
    for (LookupList* list : {&ResourceNames, &CommentaryTitles, &CommentaryAbbreviations})
        list->RemoveModule(commentary);
    // UserCommentaries holds raw pointers too, so the commentary leaves it before ownership is
    // handed over.
    std::erase(UserCommentaries, commentary);
    std::unique_ptr<TQMCommentaryModule> released = Release(commentary, Commentaries, ownedCommentaries_);
    AddAllNames();
    return released;
}

std::unique_ptr<TQMDictionaryModule> ModuleLibrary::RemoveModule(TQMDictionaryModule* book) {
    LoadedFileNames.Remove(FileNameOf(book->FileName()));
    for (LookupList* list : {&ResourceNames, &BookTitles, &BookAbbreviations})
        list->RemoveModule(book);
    // Special-book pointers to the removed book are cleared so none dangles once the caller frees
    // it.
    for (TQMDictionaryModule** special : {&HebrewLexicon, &GreekLexicon, &WebsterAJ, &WebsterKZ})
        if (*special == book) *special = nullptr;
    std::unique_ptr<TQMDictionaryModule> released = Release(book, Books, ownedBooks_);
    // Names the book held can now go to other modules.
    AddAllNames();
    return released;
}
