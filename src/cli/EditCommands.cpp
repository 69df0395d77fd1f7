// qmtool edit-text and edit-save: an entry as the entry editor shows it, and edited text
// saved as the editor saves it (references typed as "#reference|" become verse lists).
#include <fstream>
#include <iostream>
#include <iterator>

#include "cli/CliCommon.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "render/EditorText.h"

namespace cli {

int EditTextCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 3)
        throw UsageError("a Bible, a commentary or book and an index are needed");
    const TQMBibleModule bible(args.positional[0]);
    const std::string& path = args.positional[1];
    // ParseIndex rejects non-numbers and negative numbers; the upper bound is checked below for
    // each module kind.
    const int index = ParseIndex(args.positional[2]);
    std::string markup;
    // The extension alone chooses the module kind: "qmc" is a commentary and "qmk" is a book.
    if (Extension(path) == "qmc") {
        const TQMCommentaryModule commentary(path);
        if (index >= commentary.EntryCount())
            throw CliError("the commentary has no verse index " + args.positional[2]);
        // An index within range whose verse has no entry leaves the markup empty, and that empty
        // markup still goes through the conversion below.
        if (commentary.HasEntry(index)) markup = commentary.GetEntryText(index);
    } else if (Extension(path) == "qmk") {
        const TQMDictionaryModule book(path);
        if (index >= book.EntryCount()) throw CliError("the book has no entry " + args.positional[2]);
        markup = book.GetEntryText(index);
    } else {
        throw CliError("not a commentary or book: " + path);
    }
    // Control bytes are escaped after the conversion to editor text, and the result is then
    // converted to UTF-8.
    PrintText(EscapeControlBytes(EntryToEditorText(markup, bible)));
    std::cout << '\n';
    return 0;
}

int EditSaveCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 4)
        throw UsageError("a Bible, a user commentary or book, an index and a file of edited text are needed");
    const TQMBibleModule bible(args.positional[0]);
    const std::string& path = args.positional[1];
    const int index = ParseIndex(args.positional[2]);
    std::ifstream in(args.positional[3], std::ios::binary);
    if (!in) throw CliError("cannot read " + args.positional[3]);
    // The whole file is read in binary and converted from UTF-8 to Windows-1252, the encoding the
    // modules use.
    const std::string edited = ArgumentText(std::string(std::istreambuf_iterator<char>(in), {}));
    // Empty edited text is saved as an empty entry without any conversion; otherwise --raw is
    // passed on to EditorTextToEntry.
    const std::string markup = edited.empty() ? edited : EditorTextToEntry(edited, bible, args.Has("--raw"));

    std::string error;
    bool saved = false, tooLarge = false;
    if (Extension(path) == "qmc") {
        TQMCommentaryModule commentary(path);
        // The commentary takes the markup before the index and also needs the Bible; the book
        // takes the index first.
        saved = commentary.SaveEntry(markup, index, bible, &error);
        tooLarge = commentary.EntryTooLarge;
    } else if (Extension(path) == "qmk") {
        TQMDictionaryModule book(path);
        saved = book.SaveEntry(index, markup, &error);
        tooLarge = book.EntryTooLarge;
    } else {
        throw CliError("not a commentary or book: " + path);
    }
    // When the module marks the entry as too large, that message replaces the save error.
    if (!saved) throw CliError(tooLarge ? "the entry is too large, even after compression" : error);
    // Prints the markup that was saved, escaped the same way edit-text does.
    PrintText(EscapeControlBytes(markup));
    std::cout << '\n';
    return 0;
}

} // namespace cli
