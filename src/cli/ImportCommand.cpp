// qmtool import-notes: a note set of the previous generation into a user commentary, with
// the engine the program's import command runs.
#include <filesystem>
#include <iostream>

#include "cli/CliCommon.h"
#include "modules/TQMBible.h"
#include "usermodules/NoteSetImport.h"
#include "usermodules/UserModuleNames.h"

namespace cli {

int ImportNotesCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--title", "--abbreviation", "--bible"});
    if (args.positional.size() != 2) throw UsageError("a note set (.nmi) and an output file are needed");
    const std::string& output = args.positional[1];
    namespace fs = std::filesystem;
    std::error_code ec;
    if (output.empty() || output.back() == '/' || fs::is_directory(output, ec))
        throw CliError("the output must be a file (a .qmc name), not the folder \"" + output + "\"");
    const std::string title = TrimBlanks(ArgumentText(args.Value("--title")));
    const std::string abbreviation = TrimBlanks(ArgumentText(args.Value("--abbreviation")));
    const std::string problems = CheckUserModuleName(title, abbreviation, {});
    if (!problems.empty()) throw CliError(problems);

    // The reference Bible names the entries and reads the references; a commentary in a
    // program folder's "User" folder finds it beside.
    const fs::path outputFolder = fs::absolute(output).parent_path();
    const std::string biblePath =
        args.Value("--bible", (outputFolder.parent_path() / "Bibles" / "KJV.qmb").string());
    if (!fs::exists(biblePath))
        throw CliError("no reference Bible at " + biblePath + "; name one with --bible");
    const TQMBibleModule bible(biblePath);

    const std::string base = NoteSetBasePath(args.positional[0]);
    std::string message;
    TNoteSetFiles files;
    if (!CheckNoteSetFiles(base, files, message)) throw CliError(message);
    TNoteSet notes;
    if (ReadNoteSet(files, notes, nullptr, message) != TImportResult::Done) throw CliError(message);
    if (WriteNoteSetCommentary(notes, title, abbreviation, output, bible, nullptr, message) !=
        TImportResult::Done)
        throw CliError(message);
    if (notes.Skipped > 0) std::cerr << SkippedNotesMessage(notes.Skipped) << '\n';
    std::cout << notes.Count << '\n';
    return 0;
}

} // namespace cli
