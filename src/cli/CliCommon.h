#pragma once
#include <iostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modules/ModuleLibrary.h"

// Shared plumbing of the qmtool subcommands. Output is UTF-8, one record per line,
// fields separated by a TAB; errors are thrown as UsageError or CliError and reported
// by main on stderr with a non-zero exit status.
namespace cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct CliError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Opens a program folder as the start-up does; a folder the program could not start on
// throws with the start-up's own message.
void LoadProgramFolder(ModuleLibrary& library, const std::string& folder, const LibraryLoadOptions& options);
void LoadProgramFolder(ModuleLibrary& library, const std::string& folder);

struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::string> flags; // "--name" or "--name=value" as given

    bool Has(std::string_view flag) const;
    // The value of "--name VALUE" or "--name=VALUE"; `fallback` when absent.
    std::string Value(std::string_view flag, const std::string& fallback = {}) const;
};

// Splits argv: every "--x" is a flag; flags listed in `valued` take the next argument.
// A lone "--" ends the flags: every argument after it is positional.
Arguments ParseArguments(int argc, char** argv, int first, const std::vector<std::string>& valued = {});

// Module text is Windows-1252; the terminal gets UTF-8.
void PrintText(std::string_view cp1252Text);
// Arguments arrive in UTF-8 and are looked up in Windows-1252 modules.
std::string ArgumentText(std::string_view utf8);

// "key<TAB>value" lines of qmtool info.
void PrintField(const char* key, const std::string& value);
void PrintField(const char* key, long value);
// Control bytes of stored markup as \xNN, so that it reads on a terminal.
std::string EscapeControlBytes(const std::string& text);
// An entry or verse index given on the command line; UsageError unless a number from 0.
int ParseIndex(const std::string& text);
// The lower-cased extension of a file name ("qmb"), empty when there is none.
std::string Extension(const std::string& path);

using CommandFn = int (*)(int argc, char** argv);
struct Command {
    const char* name;
    const char* usage;
    CommandFn run;
};

// Runs the command with argv[1] its name; errors are reported on stderr as the exit status
// says: 2 for a usage error (with the usage), 1 for a failure.
int RunCommand(const Command& command, int argc, char** argv);

int InfoCommand(int argc, char** argv);
int ParseCommand(int argc, char** argv);
int VerseCommand(int argc, char** argv);
int SearchCommand(int argc, char** argv);
int BenchCommand(int argc, char** argv);
int BuildCommand(int argc, char** argv);
int EntryCommand(int argc, char** argv);
int PageCommand(int argc, char** argv);
int CheckCommand(int argc, char** argv);
int ImportNotesCommand(int argc, char** argv);
int EditTextCommand(int argc, char** argv);
int EditSaveCommand(int argc, char** argv);
int FullSearchCommand(int argc, char** argv);
int GuideCommand(int argc, char** argv);
int EsiCommand(int argc, char** argv);
int DevotionCommand(int argc, char** argv);
int ImagesCommand(int argc, char** argv);
int PlanCommand(int argc, char** argv);
int FormatCommand(int argc, char** argv);
int FindCommand(int argc, char** argv);
int ImportSwordCommand(int argc, char** argv);
int ModulesCommand(int argc, char** argv);
int ParallelCommand(int argc, char** argv);
inline constexpr const char* kExportNotesUsage =
    "export-notes MODULE OUTPUT [--format html|md|odt|pdf] [--bible BIBLE] [--from REFERENCE] [--to REFERENCE]";
// Runs in qmtool-qt; qmtool hands it the command line (QtCompanion.cpp).
int ExportNotesCommand(int argc, char** argv);
int RunInQtCompanion(int argc, char** argv);

// The info records of one module kind.
void InfoBible(const std::string& path);

} // namespace cli
