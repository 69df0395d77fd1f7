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

int WordCount(std::string_view text) {
    int words = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ' && (i == 0 || text[i - 1] == ' ')) ++words;
    return words;
}

// Whether `text` opens with `name` as a whole word, in any case.
bool OpensWithName(std::string_view text, std::string_view name) {
    if (text.size() < name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (cp1252::ToUpper(text[i]) != cp1252::ToUpper(name[i])) return false;
    return text.size() == name.size() || !cp1252::IsWordLetter(text[name.size()]);
}

// Replaces the characters the code page lacks but that have a plain letter or mark as
// their nearest form, and writes Greek and Hebrew in Latin letters, before the general
// conversion.
std::string WithLatinLetters(const std::string& utf8, BuildReport& report) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        const char32_t cp = NextCodePoint(utf8, at);
        const Script script = ScriptOf(cp);
        if (script != Script::Other) {
            at = ScriptRunEnd(utf8, start, script);
            const std::string_view run = std::string_view(utf8).substr(start, at - start);
            std::string latin = script == Script::Greek ? TransliterateGreek(run) : TransliterateHebrew(run);
            // A letter standing for itself before its own name ("ALEPH") is said already.
            const bool loneLetter = run.size() == 2 && cp >= 0x05D0 && cp <= 0x05EA; // two UTF-8 bytes
            const size_t blank = utf8.find_first_not_of(' ', at);
            if (loneLetter && blank != std::string::npos && blank > at &&
                OpensWithName(std::string_view(utf8).substr(blank), latin)) {
                report.Add("Hebrew letters before their own names left out");
                at = blank;
                continue;
            }
            report.Add("Greek and Hebrew words written in Latin letters", WordCount(latin));
            out += latin;
        } else if (cp >= 0x1E00 && cp <= 0x1EFF && kLatinExtendedAdditional[cp - 0x1E00] != '?') {
            out += kLatinExtendedAdditional[cp - 0x1E00];
        } else if (cp == 0x201B) { // the reversed comma that transliterations use for ayin
            out += '\'';
        } else {
            out.append(utf8, start, at - start);
        }
    }
    return out;
}

} // namespace

std::string Utf8ToCp1252(std::string_view utf8, BuildReport& report) {
    int replaced = 0;
    std::string text = cp1252::FromUtf8(WithLatinLetters(std::string(utf8), report), &replaced);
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
