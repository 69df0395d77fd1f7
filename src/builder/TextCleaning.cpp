#include "builder/TextCleaning.h"

#include "builder/MarkupTokens.h"
#include "builder/OriginalScript.h"
#include "core/Cp1252.h"

namespace {

// Base letters of Latin Extended Additional (U+1E00..U+1EFF), used in transliterations.
const char kLatinExtendedAdditional[] =
    "AaBbBbBbCcDdDdDdDdDdEeEeEeEeEeFfGgHhHhHhHhHhIiIiKkKkKkLlLlLlLlMmMmMmNnNnNnNnOoOoOoOoPpPpRrRrRrRrSsSsSsSs"
    "SsTtTtTtTtUuUuUuUuUuVvVv"
    "WwWwWwWwWwXxXxYyZzZzZzhtwy??????"
    "AaAaAaAaAaAaAaAaAaAaAaAaEeEeEeEeEeEeEeEeIiIiOoOoOoOoOoOoOoOoOoOoOoOoUuUuUuUuUuUuUuYyYyYyYy??????";

// Replaces the characters the code page lacks but that have a plain letter or mark as
// their nearest form, before the general conversion.
std::string WithNearestLetters(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        const char32_t cp = NextCodePoint(utf8, at);
        if (cp >= 0x1E00 && cp <= 0x1EFF && kLatinExtendedAdditional[cp - 0x1E00] != '?')
            out += kLatinExtendedAdditional[cp - 0x1E00];
        else if (cp == 0x201B) // the reversed comma that transliterations use for ayin
            out += '\'';
        else
            out.append(utf8, start, at - start);
    }
    return out;
}

} // namespace

std::string Utf8ToCp1252(std::string_view utf8, BuildReport& report) {
    int replaced = 0;
    std::string text = cp1252::FromUtf8(WithNearestLetters(std::string(utf8)), &replaced);
    report.Add("characters outside Windows-1252 written as \"?\"", replaced);
    return text;
}

std::string ExportTextToCp1252(std::string_view exportText, BuildReport& report) {
    std::string text = Utf8ToCp1252(DecodeEntities(exportText), report);
    for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
    return text;
}

std::string CollapseBlanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        if (ch == '\t' || ch == '\n' || ch == '\r') ch = ' ';
        if (ch == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += ch;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}
