// qmtool info, parse and verse.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "cli/CliCommon.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"

namespace cli {
namespace {

std::string Extension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

void Field(const char* key, const std::string& value) {
    std::cout << key << '\t';
    PrintText(value);
    std::cout << '\n';
}

void Field(const char* key, long value) {
    std::cout << key << '\t' << value << '\n';
}

void InfoBible(const std::string& path) {
    TQMBibleModule bible(path);
    Field("kind", "bible");
    Field("title", bible.GetTitle());
    Field("abbreviation", bible.GetAbbreviation());
    Field("tag", "QMBIB");
    Field("books", bible.BookCount());
    Field("verses", bible.VerseCount());
    int withText = 0;
    for (int n = 1; n <= bible.VerseCount(); ++n)
        if (bible.GetRawVerseText(n) != "-") ++withText;
    Field("verses with text", withText);
    Field("words", bible.WordCount());
    Field("strongs", bible.HasStrongs());
    Field("italics", bible.HasItalics());
    Field("footnotes", bible.HasFootnotes());
    Field("own font", bible.HasOwnFont());
    Field("font", bible.GetFontName());
}

// Makes the stored markup readable: control bytes of the format appear as \xNN.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 32) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out;
}

// Strong's tokens (marker, "$", four hex digits) as "<H430>" or "<G26>".
std::string ReadableStrongs(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if ((ch == 2 || ch == 3) && i + 5 < text.size() && text[i + 1] == '$') {
            const unsigned long number = std::strtoul(text.substr(i + 2, 4).c_str(), nullptr, 16);
            out += (ch == 2 ? "<H" : "<G") + std::to_string(number) + ">";
            i += 5;
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

int InfoCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 1) throw UsageError("one module file is needed");
    const std::string& path = args.positional[0];
    const std::string ext = Extension(path);
    if (ext == "qmb")
        InfoBible(path);
    else
        throw CliError("unknown module kind: " + path);
    return 0;
}

int ParseCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a Bible and a reference text are needed");
    TQMBibleModule bible(args.positional[0]);
    TVerseRangeList ranges;
    const int consumed = ParseReferences(ArgumentText(args.positional[1]), bible, ranges);
    std::cout << "consumed\t" << consumed << '\n';
    for (const TVerseRange& r : ranges)
        std::cout << r.start << '\t' << r.end << '\n';
    return 0;
}

int VerseCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a Bible and a reference are needed");
    TQMBibleModule bible(args.positional[0]);
    TVerseRangeList ranges;
    ParseReferences(ArgumentText(args.positional[1]), bible, ranges);
    if (ranges.empty()) throw CliError("no reference found in \"" + args.positional[1] + "\"");
    const bool strongs = args.Has("--strongs"), footnotes = args.Has("--footnotes"), raw = args.Has("--raw");
    for (const TVerseRange& r : ranges) {
        for (int n = r.start; n <= r.end; ++n) {
            const VerseLocation at = bible.GetVerseLocation(n);
            std::cout << n << '\t';
            PrintText(bible.GetLongBookTitle(at.book));
            std::cout << ' ' << at.chapter << ':' << at.verse << '\t';
            const std::string text = raw ? Escaped(bible.GetRawVerseText(n))
                                         : ReadableStrongs(bible.GetVerseText(n, strongs, footnotes));
            PrintText(text);
            std::cout << '\n';
        }
    }
    return 0;
}

} // namespace cli
