#include "builder/TextCleaning.h"

#include "builder/MarkupTokens.h"
#include "core/Cp1252.h"

std::string ExportTextToCp1252(std::string_view exportText, BuildReport& report) {
    int replaced = 0;
    std::string text = cp1252::FromUtf8(DecodeEntities(exportText), &replaced);
    report.Add("characters outside Windows-1252 written as \"?\"", replaced);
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
