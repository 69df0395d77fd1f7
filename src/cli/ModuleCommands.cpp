// qmtool info (every module kind) and entry.
#include <cstdlib>

#include "cli/CliCommon.h"
#include "cli/EntryPlainText.h"
#include "modules/ModuleLibrary.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"

namespace cli {
namespace {

// The fields a commentary and a book share.
template <typename Module> void PrintEntryModuleFields(const Module& module) {
    // Each module type passed in must offer every member called here; the same lines open both the
    // commentary report and the book report.
    PrintField("title", module.GetTitle());
    PrintField("abbreviation", module.GetAbbreviation());
    PrintField("tag", module.GetTag());
    PrintField("read-only", module.ReadOnly());
    PrintField("link format", module.VerseLinkFormat());
    PrintField("links current", module.LinksCurrent());
    // Counts over the whole standard numbering, indexes 0 to kStandardVerseCount - 1, whichever
    // module kind is passed in.
    long linkedVerses = 0;
    for (int v = 0; v < kStandardVerseCount; ++v)
        if (module.HasVerseLinks(v)) ++linkedVerses;
    PrintField("verses with links", linkedVerses);
}

// Entry slots and entries can differ: the first is EntryCount, the second the number of titles.
void InfoCommentary(const std::string& path) {
    const TQMCommentaryModule commentary(path);
    PrintField("kind", "commentary");
    PrintEntryModuleFields(commentary);
    PrintField("entry slots", commentary.EntryCount());
    PrintField("entries", static_cast<long>(commentary.Titles().size()));
}

void InfoBook(const std::string& path) {
    const TQMDictionaryModule book(path);
    PrintField("kind", "book");
    PrintEntryModuleFields(book);
    PrintField("entries", book.EntryCount());
    // Reads the text of every entry to count the non-empty ones, so the cost grows with the size
    // of the book.
    long withText = 0;
    for (int i = 0; i < book.EntryCount(); ++i)
        if (!book.GetEntryText(i).empty()) ++withText;
    PrintField("entries with text", withText);
}

void InfoStrongs(const std::string& path) {
    const TQMStrongsDataModule data(path);
    PrintField("kind", "strongs");
    PrintField("tag", "QMSTGDTA");
    // Numbers run from 1 to each count; the "numbers" fields print those fixed totals, and the
    // "words" fields only the numbers whose word is non-empty.
    long hebrew = 0, greek = 0;
    for (int n = 1; n <= kHebrewStrongsCount; ++n)
        if (!data.GetHebrewWord(n).empty()) ++hebrew;
    for (int n = 1; n <= kGreekStrongsCount; ++n)
        if (!data.GetGreekWord(n).empty()) ++greek;
    PrintField("hebrew numbers", kHebrewStrongsCount);
    PrintField("greek numbers", kGreekStrongsCount);
    PrintField("hebrew words", hebrew);
    PrintField("greek words", greek);
}

} // namespace

int InfoCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 1) throw UsageError("one module file is needed");
    const std::string& path = args.positional[0];
    const std::string ext = Extension(path);
    // The extension alone picks the report.
    if (ext == "qmb")
        InfoBible(path);
    else if (ext == "qmc")
        InfoCommentary(path);
    else if (ext == "qmk")
        InfoBook(path);
    else if (ext == "qm4")
        InfoStrongs(path);
    else
        throw CliError("unknown module kind: " + path);
    return 0;
}

// A commentary's INDEX is its verse index (verse number - 1); a book's the entry index.
int EntryCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a commentary or book and an entry index are needed");
    const std::string& path = args.positional[0];
    // Only the upper bound against EntryCount is checked below; the lower bound is left to
    // ParseIndex.
    const int index = ParseIndex(args.positional[1]);
    const std::string ext = Extension(path);
    std::string markup;
    std::vector<std::string> titles;
    if (ext == "qmc") {
        const TQMCommentaryModule commentary(path);
        // An index past the commentary's entries is an error that quotes the index as it was
        // typed.
        if (index >= commentary.EntryCount())
            throw CliError("the commentary has no verse index " + args.positional[1]);
        markup = commentary.GetEntryText(index);
        titles = commentary.Titles();
    } else if (ext == "qmk") {
        const TQMDictionaryModule book(path);
        if (index >= book.EntryCount()) throw CliError("the book has no entry " + args.positional[1]);
        markup = book.GetEntryText(index);
        titles = book.Titles();
    } else {
        throw CliError("not a commentary or book: " + path);
    }
    // --plain gives EntryPlainText; otherwise the raw markup is printed with its control bytes
    // escaped by EscapeControlBytes.
    PrintText(args.Has("--plain") ? EntryPlainText(markup, titles) : EscapeControlBytes(markup));
    std::cout << '\n';
    return 0;
}

// A program folder opened as start-up does: "left out<TAB>PATH<TAB>REASON" for every module
// file it leaves out (a fourth field "restorable" when the file's backup opens) and
// "links<TAB>PROBLEM" for verse links it could not store. --restore first replaces the
// restorable files by their backups ("restored<TAB>PATH"); --cache names the folder for
// links that cannot be stored in their modules.
int CheckCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--cache"});
    if (args.positional.size() != 1) throw UsageError("one program folder is needed");
    LibraryLoadOptions options;
    options.linkCacheFolder = args.Value("--cache");
    ModuleLibrary library;
    // Both loads use the same library and options, so the report after a restore uses the same
    // cache folder.
    const auto load = [&] { LoadProgramFolder(library, args.positional[0], options); };
    load();
    if (args.Has("--restore")) {
        bool restored = false;
        // The first backup that fails to restore ends the command with its error; files restored
        // before it stay restored.
        for (const ModuleLoadProblem& problem : library.LoadProblems) {
            if (!problem.restorable) continue;
            std::string error;
            if (!ModuleLibrary::RestoreFromBackup(problem.path, &error)) throw CliError(error);
            std::cout << "restored\t" << problem.path << "\n";
            restored = true;
        }
        // Reloads only when a file was restored, so the lines below describe the folder as it is
        // after the restore.
        if (restored) load();
    }
    // Tab-separated lines: one per module left out, with its path and reason, then one per link
    // problem.
    for (const ModuleLoadProblem& problem : library.LoadProblems)
        std::cout << "left out\t" << problem.path << "\t" << problem.reason
                  << (problem.restorable ? "\trestorable" : "") << "\n";
    for (const std::string& problem : library.RebuildProblems)
        std::cout << "links\t" << problem << "\n";
    return 0;
}

} // namespace cli
