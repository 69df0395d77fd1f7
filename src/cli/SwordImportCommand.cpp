// qmtool import-sword: an installed SWORD work, or one as a repository's .zip, into a
// program folder, with the engine the program's Import Works window runs.
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "builder/SwordImport.h"
#include "cli/CliCommon.h"
#include "core/Cp1252.h"

namespace cli {
namespace {

// --sword-path replaces the folders found from SWORD_PATH and HOME. getenv may return null for
// either, and that value is passed on as it is.
std::vector<std::string> LibraryFolders(const Arguments& args) {
    if (args.Has("--sword-path")) return {args.Value("--sword-path")};
    return SwordLibraryFolders(std::getenv("SWORD_PATH"), std::getenv("HOME"));
}

// With an empty destination a work is never reported as imported. Otherwise only the first file
// name that ImportedFileNames gives for the work is checked for existence.
bool IsImported(const SwordWork& work, const std::string& destination) {
    return !destination.empty() &&
           std::filesystem::exists(std::filesystem::path(destination) / ImportedFileNames(work)[0]);
}

// "NAME<TAB>KIND<TAB>LANGUAGE<TAB>VERSIFICATION<TAB>strongs|-<TAB>imported|-<TAB>DESCRIPTION"
void ListWorks(const std::vector<SwordWork>& works, const std::string& destination) {
    for (const SwordWork& work : works) {
        // Versification is printed only for Bibles and commentaries; other kinds show "-".
        std::cout << work.name << '\t' << SwordWorkKindName(work.kind) << '\t' << work.language << '\t'
                  << (work.kind == SwordWorkKind::Bible || work.kind == SwordWorkKind::Commentary
                          ? work.versification
                          : "-")
                  << '\t' << (work.strongs ? "strongs" : "-") << '\t'
                  << (IsImported(work, destination) ? "imported" : "-") << '\t' << work.description << '\n';
    }
}

void PrintResult(const SwordImportResult& result) {
    for (const auto& [path, size] : result.written)
        std::cout << "written\t" << path << '\t' << size << '\n';
    // A Bible reports its verse mapping counts, and any other kind reports only its number of
    // entries.
    if (result.kind == SwordWorkKind::Bible) {
        std::cout << "verses with text\t" << result.entries << '\n';
        std::cout << "verses mapped\t" << result.mappedVerses << '\n';
        std::cout << "verses moved\t" << result.movedVerses << '\n';
        std::cout << "verses kept in the companion\t" << result.companionVerses << '\n';
    } else {
        std::cout << "entries\t" << result.entries << '\n';
    }
    for (const auto& [what, count] : result.report.Items()) {
        // Report items with a count of zero are left out.
        if (count == 0) continue;
        std::cout << "report\t" << count << '\t';
        PrintText(what);
        std::cout << '\n';
    }
}

// "NAME<TAB>KIND<TAB>FILE..." for each work imported into `destination`.
void ListImportedWorks(const std::string& destination) {
    for (const ImportedWork& work : FindImportedWorks(destination)) {
        std::cout << work.name << '\t' << SwordWorkKindName(work.kind);
        for (const std::string& file : work.files)
            std::cout << '\t' << file;
        std::cout << '\n';
    }
}

void RemoveWork(const std::string& name, const std::string& destination) {
    // The first imported work whose name matches exactly, case included, is removed. Its files are
    // listed only after removal succeeds, and a failure stops with the error.
    for (const ImportedWork& work : FindImportedWorks(destination)) {
        if (work.name != name) continue;
        std::string error;
        if (!RemoveImportedWork(work, &error)) throw CliError(error);
        for (const std::string& file : work.files)
            std::cout << "removed\t" << file << '\n';
        return;
    }
    throw CliError("no work named " + name + " was imported into " + destination);
}

// Where the program keeps imported works it cannot put into its program folder.
std::string DefaultImportedWorksFolder() {
    // XDG_DATA_HOME is used only when it is an absolute path, and HOME is tried next. With
    // neither, the empty string is returned.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/') return std::string(dataHome) + "/quillmere/";
    const char* home = std::getenv("HOME");
    return home != nullptr && home[0] != '\0' ? std::string(home) + "/.local/share/quillmere/"
                                              : std::string();
}

// Works for any module list whose elements have GetAbbreviation, GetTitle and FileName; `kind`
// fills the first column.
template <typename Module> void PrintModules(const char* kind, const std::vector<Module*>& modules) {
    for (const Module* module : modules) {
        std::cout << kind << '\t';
        PrintText(module->GetAbbreviation());
        std::cout << '\t';
        PrintText(module->GetTitle());
        std::cout << '\t' << module->FileName() << '\n';
    }
}

} // namespace

// A program folder's modules as the start-up loads them, with the imported works of the
// user's data folder: "bible|book|commentary<TAB>ABBREVIATION<TAB>TITLE<TAB>FILE".
int ModulesCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--imported-works"});
    if (args.positional.size() != 1) throw UsageError("one program folder is needed");
    LibraryLoadOptions options;
    // Without --imported-works, the folder from DefaultImportedWorksFolder is used, and that
    // folder may be empty.
    options.importedWorksFolder = args.Value("--imported-works", DefaultImportedWorksFolder());
    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0], options);
    std::vector<TQMBibleModule*> bibles;
    // Bibles with StrongsLinks set are left out of the listing.
    for (TQMBibleModule* bible : library.Bibles)
        if (!bible->StrongsLinks) bibles.push_back(bible);
    PrintModules("bible", bibles);
    PrintModules("book", library.Books);
    PrintModules("commentary", library.Commentaries);
    return 0;
}

int ImportSwordCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(
        argc, argv, 2, {"--sword-path", "--to", "--exporter", "--time-limit", "--name", "--remove"});
    const std::string destination = args.Value("--to");
    // --list takes precedence over every other mode and may run without --to, in which case no
    // work shows as imported.
    if (args.Has("--list")) {
        ListWorks(FindSwordWorks(LibraryFolders(args)), destination);
        return 0;
    }
    if (args.Has("--imported") || args.Has("--remove")) {
        if (destination.empty()) throw UsageError("--to FOLDER is needed");
        // --remove takes precedence over --imported when both are given.
        if (args.Has("--remove"))
            RemoveWork(args.Value("--remove"), destination);
        else
            ListImportedWorks(destination);
        return 0;
    }
    if (args.positional.size() != 1) throw UsageError("name one work (or a .zip) to import");
    if (destination.empty()) throw UsageError("--to FOLDER is needed");
    SwordImportOptions options;
    options.destination = destination;
    options.exporter = args.Value("--exporter", options.exporter);
    if (args.Has("--time-limit")) {
        // atoi yields 0 for text that is not a number, which is then rejected. Leading digits are
        // kept, so "5s" means five seconds.
        const int seconds = std::atoi(args.Value("--time-limit").c_str());
        if (seconds < 1) throw UsageError("--time-limit is a number of seconds from 1");
        options.limits.seconds = seconds;
    }
    const std::string& wanted = args.positional[0];
    SwordImportResult result;
    // A name whose extension is "zip" is read as an archive, with --name passed on. Any other name
    // is looked up among the installed works.
    if (Extension(wanted) == "zip") {
        result = ImportSwordZip(wanted, args.Value("--name"), options);
    } else {
        const std::vector<SwordWork> works = FindSwordWorks(LibraryFolders(args));
        const SwordWork* found = nullptr;
        // An exact name is looked for first, and a case-insensitive one only if that fails, so an
        // exact match is preferred. Within each pass the last match wins.
        for (const SwordWork& work : works)
            if (work.name == wanted) found = &work;
        if (found == nullptr)
            for (const SwordWork& work : works)
                if (cp1252::SameText(work.name, wanted)) found = &work;
        if (found == nullptr) throw CliError("no SWORD work named " + wanted + " is installed");
        result = ImportSwordWork(*found, options);
    }
    // Nothing is printed when the import fails; the engine's message becomes the error.
    if (!result.ok) throw CliError(result.message);
    PrintResult(result);
    return 0;
}

} // namespace cli
