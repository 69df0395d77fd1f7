#include "modules/ModuleLibrary.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "core/Cp1252.h"

namespace fs = std::filesystem;

bool LookupList::Add(std::string_view name, ModuleRef module) {
    const auto at =
        std::lower_bound(items_.begin(), items_.end(), name, [](const Item& item, std::string_view n) {
            return cp1252::CompareText(item.name, n) < 0;
        });
    if (at != items_.end() && cp1252::SameText(at->name, name)) return false;
    items_.insert(at, Item{std::string(name), module});
    return true;
}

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
    return i < 0 ? ModuleRef{} : items_[size_t(i)].module;
}

std::vector<std::string> ModuleFileNames(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError)) continue;
        const std::string name = it->path().filename().string();
        if (name.size() > extension.size() &&
            cp1252::SameText(std::string_view(name).substr(name.size() - extension.size()), extension))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int c = cp1252::CompareText(a, b);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

ModuleLibrary::ModuleLibrary() = default;

ModuleLibrary::~ModuleLibrary() {
    Free();
}

std::vector<ModuleFileChange> ModuleLibrary::ReopenChangedModules() {
    std::vector<ModuleFileChange> changes;
    auto reopen = [&changes](auto& module) {
        if (!module.FileChanged()) return;
        ModuleFileChange change;
        change.fileName = fs::path(module.FileName()).filename().string();
        change.reopened = module.Reopen(&change.reason);
        // The Strong's-links twin shares its Bible's file: one report for both.
        if (changes.empty() || changes.back().fileName != change.fileName) changes.push_back(change);
    };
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
    Bibles.clear();
    ownedBibles_.clear();
    Books.clear();
    ownedBooks_.clear();
    Commentaries.clear();
    UserCommentaries.clear();
    ownedCommentaries_.clear();
}

void ModuleLibrary::Status(const std::string& text) const {
    if (options_.status) options_.status(text);
}

void ModuleLibrary::ScanBibles(const std::string& folder) {
    for (const std::string& name : ModuleFileNames(folder, ".qmb")) {
        if (LoadedFileNames.Contains(name)) continue;
        std::unique_ptr<TQMBibleModule> bible;
        try {
            bible = std::make_unique<TQMBibleModule>(folder + name);
        } catch (const std::exception&) {
            continue; // a module that cannot be opened is skipped without a message
        }
        LoadedFileNames.Add(name);
        TQMBibleModule* module = bible.get();
        BibleAbbreviations.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetAbbreviation(), module);
        ResourceNames.Add(module->GetTitle(), module);
        Bibles.push_back(module);
        ownedBibles_.push_back(std::move(bible));
        if (!module->HasStrongs()) continue;
        // The twin that shows Strong's numbers as links; it shares the file's mapping.
        std::unique_ptr<TQMBibleModule> twin;
        try {
            twin = std::make_unique<TQMBibleModule>(folder + name);
        } catch (const std::exception&) {
            continue;
        }
        twin->StrongsLinks = true;
        twin->TitleOverride = module->GetTitle() + " with Strong's Links";
        twin->AbbreviationOverride = module->GetAbbreviation() + "SL";
        StrongsBible = twin.get();
        Bibles.push_back(twin.get());
        ownedBibles_.push_back(std::move(twin));
    }
}

void ModuleLibrary::ScanBooks(const std::string& folder) {
    for (const std::string& name : ModuleFileNames(folder, ".qmk")) {
        if (LoadedFileNames.Contains(name)) continue;
        std::unique_ptr<TQMDictionaryModule> book;
        try {
            book = std::make_unique<TQMDictionaryModule>(folder + name);
        } catch (const std::exception&) {
            continue;
        }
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
        std::unique_ptr<TQMCommentaryModule> commentary;
        try {
            commentary = std::make_unique<TQMCommentaryModule>(folder + name);
        } catch (const std::exception&) {
            continue;
        }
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
    return std::any_of(list.begin(), list.end(),
                       [&](const std::string& item) { return cp1252::SameText(item, name); });
}

template <typename Module> void SortByLowerCaseAbbreviation(std::vector<Module*>& modules) {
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
    if (!anyVisible && !modules.empty()) modules.front()->TabVisible = true;
}

} // namespace

void ModuleLibrary::ApplyFlags(const LibraryLoadOptions& options) {
    for (TQMBibleModule* bible : Bibles)
        bible->TabVisible = bible == ReferenceBible || !ListHas(options.hiddenTabs, bible->GetAbbreviation());
    ApplyResourceFlags(Books, options);
    ApplyResourceFlags(Commentaries, options);
}

LibraryLoadResult ModuleLibrary::Load(const std::string& programFolder, const LibraryLoadOptions& options) {
    Free();
    options_ = options;
    ProgramFolder = programFolder;
    if (ProgramFolder.empty() || ProgramFolder.back() != '/') ProgramFolder += '/';
    ReferenceBible = StrongsBible = nullptr;
    HebrewLexicon = GreekLexicon = WebsterAJ = WebsterKZ = nullptr;
    for (LookupList* list : {&LoadedFileNames, &ResourceNames, &BibleAbbreviations, &BookTitles,
                             &BookAbbreviations, &CommentaryTitles, &CommentaryAbbreviations})
        list->Clear();
    RebuildProblems.clear();
    LoadMessage.clear();

    Status("Initializing");
    {
        std::ifstream pmap(ProgramFolder + "pmap.dat", std::ios::binary);
        if (!pmap) {
            LoadMessage = "pmap.dat file not found. Reinstallation may be necessary.";
            return LibraryLoadResult::ParagraphMapMissing;
        }
        // A short map leaves the verses it lacks without paragraph marks.
        ParagraphMap.assign(kStandardVerseCount, 0);
        pmap.read(reinterpret_cast<char*>(ParagraphMap.data()), kStandardVerseCount);
    }

    DevotionDays.clear();
    {
        std::ifstream days(ProgramFolder + "devotion.dys", std::ios::binary);
        for (std::string line; std::getline(days, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            DevotionDays.push_back(line);
        }
        std::sort(DevotionDays.begin(), DevotionDays.end());
    }

    Status("Initializing Strong's Data");
    const std::string strongsPath = ProgramFolder + "stgdat.qm4";
    std::error_code ec;
    if (!fs::exists(strongsPath, ec)) {
        LoadMessage = ProgramFolder + "stgdat.qm4 not found. Can not continue loading.";
        return LibraryLoadResult::StrongsDataMissing;
    }
    try {
        StrongsData = std::make_unique<TQMStrongsDataModule>(strongsPath);
    } catch (const std::exception& e) {
        LoadMessage = e.what();
        return LibraryLoadResult::StrongsDataDamaged;
    }

    Status("Initializing Bibles");
    ScanBibles(ProgramFolder + "Bibles/");
    for (TQMBibleModule* bible : Bibles)
        if (bible->GetAbbreviation() == "KJV") {
            ReferenceBible = bible;
            break;
        }
    if (!ReferenceBible) {
        LoadMessage =
            "KJV Bible Module unable to load or not found.\nQuillmere requires the KJV Module to function.";
        return LibraryLoadResult::KjvMissing;
    }
    std::stable_sort(Bibles.begin(), Bibles.end(), [](const TQMBibleModule* a, const TQMBibleModule* b) {
        return a->GetAbbreviation() < b->GetAbbreviation();
    });
    for (size_t i = Bibles.size(); i-- > 1;)
        if (Bibles[i]->GetAbbreviation() == "KJV") std::swap(Bibles[i], Bibles[i - 1]);
    if (Bibles.size() > 2)
        for (size_t i = Bibles.size(); i-- > 2;)
            if (Bibles[i]->GetAbbreviation() == "KJVSL") std::swap(Bibles[i], Bibles[i - 1]);

    Status("Initializing Books");
    ScanBooks(ProgramFolder + "Books/");
    ScanBooks(ProgramFolder + "User/");
    SortByLowerCaseAbbreviation(Books);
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
    ScanCommentaries(ProgramFolder + "User/");
    SortByLowerCaseAbbreviation(Commentaries);
    for (TQMCommentaryModule* commentary : Commentaries)
        if (!commentary->ReadOnly()) UserCommentaries.push_back(commentary);

    Status("Initializing");
    auto rebuild = [this](auto* module) {
        if (module->LinksCurrent()) return;
        Status("Updating Verse Links: " + module->GetAbbreviation());
        std::string error;
        try {
            if (!module->RebuildVerseLinks(&error))
                RebuildProblems.push_back(module->GetAbbreviation() + ": " + error);
        } catch (const std::exception& e) {
            RebuildProblems.push_back(module->GetAbbreviation() + ": " + e.what());
        }
    };
    for (TQMDictionaryModule* book : Books)
        rebuild(book);
    for (TQMCommentaryModule* commentary : Commentaries)
        rebuild(commentary);

    Status("Initializing");
    ApplyFlags(options);
    return LibraryLoadResult::Loaded;
}
