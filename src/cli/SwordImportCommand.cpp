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

std::vector<std::string> LibraryFolders(const Arguments& args) {
    if (args.Has("--sword-path")) return {args.Value("--sword-path")};
    return SwordLibraryFolders(std::getenv("SWORD_PATH"), std::getenv("HOME"));
}

bool IsImported(const SwordWork& work, const std::string& destination) {
    return !destination.empty() &&
           std::filesystem::exists(std::filesystem::path(destination) / ImportedFileNames(work)[0]);
}

// "NAME<TAB>KIND<TAB>LANGUAGE<TAB>VERSIFICATION<TAB>strongs|-<TAB>imported|-<TAB>DESCRIPTION"
void ListWorks(const std::vector<SwordWork>& works, const std::string& destination) {
    for (const SwordWork& work : works) {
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
    if (result.kind == SwordWorkKind::Bible) {
        std::cout << "verses with text\t" << result.entries << '\n';
        std::cout << "verses mapped\t" << result.mappedVerses << '\n';
        std::cout << "verses moved\t" << result.movedVerses << '\n';
        std::cout << "verses kept in the companion\t" << result.companionVerses << '\n';
    } else {
        std::cout << "entries\t" << result.entries << '\n';
    }
    for (const auto& [what, count] : result.report.Items()) {
        if (count == 0) continue;
        std::cout << "report\t" << count << '\t';
        PrintText(what);
        std::cout << '\n';
    }
}

} // namespace

int ImportSwordCommand(int argc, char** argv) {
    const Arguments args =
        ParseArguments(argc, argv, 2, {"--sword-path", "--to", "--exporter", "--time-limit", "--name"});
    const std::string destination = args.Value("--to");
    if (args.Has("--list")) {
        ListWorks(FindSwordWorks(LibraryFolders(args)), destination);
        return 0;
    }
    if (args.positional.size() != 1) throw UsageError("name one work (or a .zip) to import");
    if (destination.empty()) throw UsageError("--to FOLDER is needed");
    SwordImportOptions options;
    options.destination = destination;
    options.exporter = args.Value("--exporter", options.exporter);
    if (args.Has("--time-limit")) {
        const int seconds = std::atoi(args.Value("--time-limit").c_str());
        if (seconds < 1) throw UsageError("--time-limit is a number of seconds from 1");
        options.limits.seconds = seconds;
    }
    const std::string& wanted = args.positional[0];
    SwordImportResult result;
    if (Extension(wanted) == "zip") {
        result = ImportSwordZip(wanted, args.Value("--name"), options);
    } else {
        const std::vector<SwordWork> works = FindSwordWorks(LibraryFolders(args));
        const SwordWork* found = nullptr;
        for (const SwordWork& work : works)
            if (work.name == wanted) found = &work;
        if (found == nullptr)
            for (const SwordWork& work : works)
                if (cp1252::SameText(work.name, wanted)) found = &work;
        if (found == nullptr) throw CliError("no SWORD work named " + wanted + " is installed");
        result = ImportSwordWork(*found, options);
    }
    if (!result.ok) throw CliError(result.message);
    PrintResult(result);
    return 0;
}

} // namespace cli
