// qmtool info for Bibles, parse and verse.
#include <cstdlib>

#include "cli/CliCommon.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "render/VerseFormat.h"

namespace cli {
namespace {

// Strong's tokens (marker, "$", four hex digits) as "<H430>" or "<G26>".
std::string ReadableStrongs(const std::string& text) {
    // Copies the text byte by byte and replaces each Strong's token with its readable form; bytes
    // that do not start a full token pass through unchanged.
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        // A token is six bytes: the marker at i, '$' at i+1 and digits at i+2 to i+5, so i + 5
        // must still lie inside the text.
        if ((ch == 2 || ch == 3) && i + 5 < text.size() && text[i + 1] == '$') {
            // The four digits are read as hexadecimal: "001A" gives 26, so marker 3 followed by
            // "$001A" prints as "<G26>".
            const unsigned long number = std::strtoul(text.substr(i + 2, 4).c_str(), nullptr, 16);
            out += (ch == 2 ? "<H" : "<G") + std::to_string(number) + ">";
            // Skips the rest of the token; the loop's own increment then steps past its last
            // digit.
            i += 5;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

void InfoBible(const std::string& path) {
    TQMBibleModule bible(path);
    PrintField("kind", "bible");
    PrintField("title", bible.GetTitle());
    PrintField("abbreviation", bible.GetAbbreviation());
    PrintField("tag", "QMBIB");
    PrintField("books", bible.BookCount());
    PrintField("verses", bible.VerseCount());
    // A verse whose stored text is exactly "-" counts as having none; verses run from 1 to
    // VerseCount inclusive.
    int withText = 0;
    for (int n = 1; n <= bible.VerseCount(); ++n)
        if (bible.GetRawVerseText(n) != "-") ++withText;
    PrintField("verses with text", withText);
    PrintField("words", bible.WordCount());
    PrintField("strongs", bible.HasStrongs());
    PrintField("italics", bible.HasItalics());
    PrintField("footnotes", bible.HasFootnotes());
    PrintField("own font", bible.HasOwnFont());
    PrintField("font", bible.GetFontName());
}

int ParseCommand(int argc, char** argv) {
    // Arguments start at argv[2], past the program and the command name.
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a Bible and a reference text are needed");
    TQMBibleModule bible(args.positional[0]);
    TVerseRangeList ranges;
    // Prints the count that ParseReferences returns, then each range it found as its first and
    // last verse number.
    const int consumed = ParseReferences(ArgumentText(args.positional[1]), bible, ranges);
    std::cout << "consumed\t" << consumed << '\n';
    for (const TVerseRange& r : ranges) std::cout << r.start << '\t' << r.end << '\n';
    return 0;
}

int VerseCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a Bible and a reference are needed");
    TQMBibleModule bible(args.positional[0]);
    TVerseRangeList ranges;
    ParseReferences(ArgumentText(args.positional[1]), bible, ranges);
    if (ranges.empty()) throw CliError("no reference found in \"" + args.positional[1] + "\"");
    // Both checks run before any verse is printed, so a reference that is too long gives an error
    // and no partial output.
    if (CountRangeVerses(ranges) > kMaxReferenceVerses) throw CliError(TooManyVersesMessage());
    const bool strongs = args.Has("--strongs"), footnotes = args.Has("--footnotes"), raw = args.Has("--raw");
    for (const TVerseRange& r : ranges) {
        for (int n = r.start; n <= r.end; ++n) {
            const VerseLocation at = bible.GetVerseLocation(n);
            std::cout << n << '\t';
            PrintText(bible.GetLongBookTitle(at.book));
            std::cout << ' ' << at.chapter << ':' << at.verse << '\t';
            // With --raw the stored markup is shown with its control bytes escaped, and --strongs
            // and --footnotes have no effect; otherwise the rendered text has its Strong's tokens
            // made readable.
            const std::string text =
                raw ? EscapeControlBytes(bible.GetRawVerseText(n)) : ReadableStrongs(bible.GetVerseText(n, strongs, footnotes));
            PrintText(text);
            std::cout << '\n';
        }
    }
    return 0;
}

} // namespace cli
