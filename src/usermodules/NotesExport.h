#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"

class TQMBibleModule;
class TQMCommentaryModule;
class TQMDictionaryModule;

// "Export Notes": a user commentary or book as a document to read elsewhere, each note under
// its heading and, for a commentary, beside the verses it is on.

enum class NotesFormat { Html, Markdown, Odt, Pdf };

// "html", "md", "odt", "pdf" (any case); nothing for another name.
std::optional<NotesFormat> NotesFormatFromName(std::string_view name);
// The file name suffix of the format, without the dot.
const char* NotesFormatSuffix(NotesFormat format);
// HTML and ODT keep the references of the notes as links; the others give the reference text.
bool NotesFormatKeepsLinks(NotesFormat format);

// What to export: a commentary (its notes on verses firstVerse..lastVerse) or a book (all its
// entries). References are read and named with `names`, the program's reference Bible; verse
// text comes from `textBible`.
struct NotesExportSource {
    const TQMCommentaryModule* commentary = nullptr;
    const TQMDictionaryModule* book = nullptr;
    const TQMBibleModule* names = nullptr;
    const TQMBibleModule* textBible = nullptr;
    int firstVerse = 1;
    int lastVerse = kStandardVerseCount;
};

struct ExportedNote {
    std::string heading; // "Genesis 1:1-3", or the book entry's title
    std::string anchor;  // the heading's name in the document: "v1" or "entry0"
    TVerseRange verses;  // the verses quoted beside the note; 0..0 for a book entry
    std::string markup;  // the stored entry
};

// The notes in Bible order (a book's in its entry order). A commentary note covers its verse,
// or, when the note opens with a reference to a range that starts at its verse, that range.
std::vector<ExportedNote> CollectNotes(const NotesExportSource& source);

// The document as one page of HTML in the program's page text (Windows-1252, Hebrew and Greek
// in their fonts' layouts): a title, then each note's heading, the quoted verses and the note.
// With `linkReferences` a reference to a verse that an exported note covers links to that
// note, and a book's links to its entries link to them; otherwise references are plain text.
std::string NotesExportPage(const NotesExportSource& source, const std::vector<ExportedNote>& notes,
                            bool linkReferences);

// What the user is told when there is nothing to export.
std::string NoNotesMessage(const NotesExportSource& source);
