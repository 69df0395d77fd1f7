// qmtool: the command-line companion for scripting and checking a Quillmere library.
#include <cstring>
#include <iostream>

#include "cli/CliCommon.h"
#include "core/SafeFileWriter.h"

namespace {

// Each entry's name must match the first argument exactly, its usage follows "  qmtool " in the
// help text, and its handler is given the arguments. Usage strings with more than one form embed
// "\n  qmtool " so that each form prints as a line of its own. export-notes goes to
// RunInQtCompanion here, while the Qt tool maps the same name and usage to ExportNotesCommand.
const cli::Command kCommands[] = {
    {"info", "info FILE", cli::InfoCommand},
    {"parse", "parse BIBLE [--] TEXT", cli::ParseCommand},
    {"verse", "verse BIBLE REFERENCE [--strongs] [--footnotes] [--raw]", cli::VerseCommand},
    {"search",
     "search BIBLE... QUERY [--type all|any|one|phrase | --query] [--substring] [--case] "
     "[--exclude-footnotes] [--range FIRST-LAST] [--count | --keys | --by-book]",
     cli::SearchCommand},
    {"bench", "bench FOLDER", cli::BenchCommand},
    {"entry", "entry MODULE INDEX [--plain]", cli::EntryCommand},
    {"check", "check FOLDER [--restore] [--cache FOLDER]", cli::CheckCommand},
    {"edit-text", "edit-text BIBLE MODULE INDEX", cli::EditTextCommand},
    {"edit-save", "edit-save BIBLE MODULE INDEX FILE [--raw]", cli::EditSaveCommand},
    {"page",
     "page BIBLE REFERENCE [--columns|--lines|--paragraphs] [--footnotes] [--strongs] [--bare]\n"
     "  qmtool page MODULE INDEX",
     cli::PageCommand},
    {"parallel",
     "parallel FOLDER REFERENCE --bibles ABBR,ABBR[,...] [--rows] [--commentary ABBR] [--copy|--copy-html]",
     cli::ParallelCommand},
    {"build",
     "build bible EXPORT OUTPUT --title TITLE --abbreviation ABBR [--strongs] [--paragraph-map FILE]\n"
     "    [--verse-map RV1909] [--versification NAME] [--companion BOOK.qmk]\n"
     "  qmtool build book EXPORT OUTPUT --title TITLE --abbreviation ABBR [--tag TAG] [--lexicon "
     "hebrew|greek]\n"
     "  qmtool build commentary EXPORT OUTPUT --title TITLE --abbreviation ABBR\n"
     "  qmtool build strongs HEBREW-EXPORT GREEK-EXPORT OUTPUT\n"
     "  qmtool build pmap BIBLE-EXPORT OUTPUT",
     cli::BuildCommand},
    {"import-notes", "import-notes FILE.nmi OUTPUT.qmc --title TITLE --abbreviation ABBR [--bible KJV.qmb]",
     cli::ImportNotesCommand},
    {"import-sword",
     "import-sword NAME|FILE.zip --to FOLDER [--sword-path DIR] [--name NAME] [--exporter PROGRAM]\n"
     "    [--time-limit SECONDS]\n"
     "  qmtool import-sword --list [--sword-path DIR] [--to FOLDER]\n"
     "  qmtool import-sword --imported --to FOLDER\n"
     "  qmtool import-sword --remove NAME --to FOLDER",
     cli::ImportSwordCommand},
    {"modules", "modules FOLDER [--imported-works FOLDER]", cli::ModulesCommand},
    {"fullsearch",
     "fullsearch FOLDER TEXT [--case] [--substring] [--set N | --members SET | --module ABBR] "
     "[--count]",
     cli::FullSearchCommand},
    {"find", "find FOLDER ABBR TEXT [--case] [--from ITEM]", cli::FindCommand},
    {"guide", "guide FOLDER TEXT", cli::GuideCommand},
    {"esi", "esi FOLDER WORD [--ot|--nt] [--page]", cli::EsiCommand},
    {"devotion", "devotion FOLDER MM/DD am|pm", cli::DevotionCommand},
    {"images", "images FOLDER [--menu | --find NAME]", cli::ImagesCommand},
    {"plan",
     "plan NAME [--day N] [--bible BIBLE]\n"
     "  qmtool plan custom --books FIRST[-LAST] --days N [--day N] [--bible BIBLE]\n"
     "  qmtool plan --list",
     cli::PlanCommand},
    {"format", "format BIBLE (REFERENCE | --list FILE) [--style A-J] [--html] [--strongs]",
     cli::FormatCommand},
    {"export-notes", cli::kExportNotesUsage, cli::RunInQtCompanion},
};

// Usage lines appear in table order.
void PrintUsage(std::ostream& out) {
    out << "usage: qmtool COMMAND ...\n";
    for (const auto& c : kCommands) out << "  qmtool " << c.usage << "\n";
}

} // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal(); // beyond a file size limit, writes fail with their message
    // No command at all, "--help" or "help" all print the usage.
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "help") == 0) {
        // A bare invocation is an error, so it prints to stderr and exits with 2; an explicit help
        // request prints to stdout and exits with 0.
        PrintUsage(argc < 2 ? std::cerr : std::cout);
        return argc < 2 ? 2 : 0;
    }
    // A linear, case-sensitive scan where the first match wins; the handler's return value,
    // through RunCommand, becomes the exit status.
    for (const auto& c : kCommands)
        if (std::strcmp(argv[1], c.name) == 0) return cli::RunCommand(c, argc, argv);
    // An unknown command gets its name echoed in quotes and the full usage, both on stderr, and
    // exits with 2, as a missing command does.
    std::cerr << "qmtool: unknown command \"" << argv[1] << "\"\n";
    PrintUsage(std::cerr);
    return 2;
}
