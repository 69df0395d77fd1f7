// qmtool export-notes: a user commentary or book as an HTML, Markdown, OpenDocument or PDF
// document, with the engine and the writer of the program's "Export Notes...". It runs in
// qmtool-qt, the part of qmtool that links Qt for the documents.
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/CliCommon.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "usermodules/NotesExportWriter.h"

namespace cli {

namespace {

namespace fs = std::filesystem;

// The first verse of the first range, or the last verse of the last range, of a reference.
int ReferenceVerse(const std::string& text, const TQMBibleModule& bible, bool last) {
    TVerseRangeList ranges;
    ParseReferences(ArgumentText(text), bible, ranges);
    if (ranges.empty()) throw CliError("no reference found in \"" + text + "\"");
    return last ? ranges.back().end : ranges.front().start;
}

} // namespace

int ExportNotesCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--format", "--bible", "--from", "--to"});
    if (args.positional.size() != 2)
        throw UsageError("a user commentary or book and an output file are needed");
    const std::string& modulePath = args.positional[0];
    const std::string& output = args.positional[1];
    std::error_code ec;
    if (output.empty() || output.back() == '/' || fs::is_directory(output, ec))
        throw CliError("the output must be a file, not the folder \"" + output + "\"");

    const std::string formatName = args.Value("--format", Extension(output));
    const std::optional<NotesFormat> format = NotesFormatFromName(formatName);
    if (!format) throw UsageError("--format takes html, md, odt or pdf, not \"" + formatName + "\"");

    // Verse text from the Bible asked for, the program folder's KJV by default; references are
    // read and named with the KJV beside it, as the program does with its reference Bible.
    const fs::path programFolder = fs::absolute(modulePath).parent_path().parent_path();
    const fs::path biblePath = args.Value("--bible", (programFolder / "Bibles" / "KJV.qmb").string());
    if (!fs::exists(biblePath))
        throw CliError("no Bible at " + biblePath.string() + "; name one with --bible");
    const TQMBibleModule textBible(biblePath.string());
    const fs::path kjvPath = biblePath.parent_path() / "KJV.qmb";
    std::unique_ptr<TQMBibleModule> kjv;
    if (fs::exists(kjvPath) && !fs::equivalent(kjvPath, biblePath))
        kjv = std::make_unique<TQMBibleModule>(kjvPath.string());

    NotesExportSource source;
    source.names = kjv ? kjv.get() : &textBible;
    source.textBible = &textBible;
    std::unique_ptr<TQMCommentaryModule> commentary;
    std::unique_ptr<TQMDictionaryModule> book;
    if (Extension(modulePath) == "qmc") {
        commentary = std::make_unique<TQMCommentaryModule>(modulePath);
        source.commentary = commentary.get();
        if (args.Has("--from"))
            source.firstVerse = ReferenceVerse(args.Value("--from"), *source.names, false);
        if (args.Has("--to")) source.lastVerse = ReferenceVerse(args.Value("--to"), *source.names, true);
        if (source.firstVerse > source.lastVerse) std::swap(source.firstVerse, source.lastVerse);
    } else if (Extension(modulePath) == "qmk") {
        if (args.Has("--from") || args.Has("--to"))
            throw UsageError("--from and --to choose verses: a book is exported whole");
        book = std::make_unique<TQMDictionaryModule>(modulePath);
        source.book = book.get();
    } else {
        throw CliError("not a commentary or book: " + modulePath);
    }

    std::string error;
    size_t written = 0;
    if (!WriteNotesExport(source, *format, output, &error, &written)) throw CliError(error);
    std::cout << written << '\n';
    return 0;
}

} // namespace cli
