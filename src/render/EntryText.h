#pragma once
#include <string>
#include <string_view>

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
