#pragma once
#include <string>
#include <string_view>

class TQMBibleModule;

// The entry editor's side of entry markup. In the editor a verse-reference list is
// typed as "#", the reference and "|" ("#John 3:16-18,20; 4:1|"); these turn entry
// markup into that text and the edited HTML back into entry markup.

// Every scripture reference of `markup` as "#reference|", named with `bible`; all else
// unchanged. A reference without its closing code is left as it stands.
std::string EntryToEditorText(std::string_view markup, const TQMBibleModule& bible);

// The edited HTML as entry markup: each "#reference|" that `bible` reads as a
// reference becomes a scripture reference; every other "#" stays. Outside raw mode the
// editor's own style element and processing instructions are removed first.
std::string EditorTextToEntry(std::string_view html, const TQMBibleModule& bible, bool rawMode);
