#pragma once
#include <string>
#include <string_view>

#include "render/EntryPage.h"

class TQMBibleModule;
class TQMDictionaryModule;

// An entry's markup as copy, export, printing and the text searches use it: one line of
// HTML, or plain text, ended by CR LF. `book` is the book the entry belongs to (its entry
// links name its titles); null for a commentary entry. Verse references are named with
// `bible`. With `expandReferences` scripture references become reference text (in HTML
// wrapped in <scripref>); with `paragraphBreaks` plain text keeps <p> and <br> as line
// breaks, otherwise it comes out as one line.
std::string ConvertEntryText(std::string_view markup, const TQMDictionaryModule* book,
                             const TQMBibleModule& bible, bool paragraphBreaks, bool expandReferences,
                             bool plainText);

// Every element of entry markup that starts with `code` and ends with entrycode::CodeEnd
// becomes `convert(content)`; an element without its end is left as it stands.
template <typename Convert> void ReplaceElements(std::string& text, char code, Convert convert) {
    size_t at = 0;
    while ((at = text.find(code, at)) != std::string::npos) {
        const size_t end = text.find(entrycode::CodeEnd, at + 1);
        if (end == std::string::npos) return;
        const std::string replacement = convert(std::string_view(text).substr(at + 1, end - at - 1));
        text.replace(at, end - at + 1, replacement);
        at += replacement.size();
    }
}
