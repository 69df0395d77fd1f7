/*
 * Turns a user commentary or book into one HTML page for export. CollectNotes gathers the notes: a
 * book's entries in entry order, or a commentary's notes on the chosen verses, each covering its
 * verse or the range its opening reference gives. NotesExportPage writes each note under an
 * anchored heading, quotes its verses from the text Bible within a shared budget, and renders its
 * markup through NoteHtml. NoteHtml links references by a binary search of the same notes vector,
 * so that vector must be in ascending start order, as CollectNotes builds it.
 */
#include "usermodules/NotesExport.h"

#include <algorithm>

#include "core/Base205.h"
#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "render/EntryPage.h"
#include "render/EntryText.h"
#include "render/PageText.h"
#include "render/VerseFormat.h"

namespace {

using namespace entrycode;

constexpr int kStyleI = 8; // the reference in bold, then each verse after its number

// Escapes only the four characters that matter in element text and in double-quoted attributes;
// every other byte is copied unchanged.
std::string EscapeHtml(std::string_view text) {
    std::string out;
    for (const char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else if (ch == '"')
            out += "&quot;";
        else
            out += ch;
    }
    return out;
}

bool IsBlank(char ch) {
    return static_cast<unsigned char>(ch) <= ' ';
}

// The verse range of a reference that opens the note (after blanks and tags) and starts at
// the note's own verse; the verse alone otherwise.
TVerseRange NoteVerses(std::string_view markup, int verse) {
    size_t at = 0;
    while (at < markup.size()) {
        // The reference code is excluded because IsBlank would count a control-byte code as blank
        // and skip past it.
        if (IsBlank(markup[at]) && markup[at] != ScriptureRef) {
            ++at;
        } else if (markup[at] == '<') {
            const size_t close = markup.find('>', at);
            if (close == std::string_view::npos) break;
            at = close + 1;
        } else {
            break;
        }
    }
    if (at >= markup.size() || markup[at] != ScriptureRef) return {verse, verse};
    const size_t end = markup.find(CodeEnd, at + 1);
    if (end == std::string_view::npos) return {verse, verse};
    const std::vector<ScriptureItem> items = SplitScriptureItems(markup.substr(at + 1, end - at - 1));
    // Example: a note on verse 5 that opens with a reference to 5-7 covers 5..7. One that opens
    // with 4-7, with 5 alone, or with a range past kStandardVerseCount covers verse 5 only.
    if (items.empty() || items.front().start != verse || items.front().end <= verse ||
        items.front().end > kStandardVerseCount)
        return {verse, verse};
    return {verse, int32_t(items.front().end)};
}

// The note of `notes` that covers the verse, or null.
const ExportedNote* NoteOnVerse(const std::vector<ExportedNote>& notes, int verse) {
    // upper_bound finds the first note starting after the verse, so the note before it is the last
    // one starting at or before it. Example: notes 1..3 and 7..7 give 1..3 for verse 2 and null
    // for verse 5. Only that one note is checked.
    const auto after =
        std::upper_bound(notes.begin(), notes.end(), verse,
                         [](int v, const ExportedNote& note) { return v < note.verses.start; });
    if (after == notes.begin()) return nullptr;
    const ExportedNote& note = *std::prev(after);
    return verse <= note.verses.end ? &note : nullptr;
}

// An entry saved from a rich text editor may be a whole document: only its body is the note.
std::string EntryBody(std::string html) {
    // Tags are looked for in a lowered copy so that any letter case matches, and the positions
    // found are then cut from the original.
    const std::string lower = cp1252::AsciiLower(html);
    const size_t body = lower.find("<body");
    if (body != std::string::npos) {
        const size_t open = lower.find('>', body);
        size_t close = lower.find("</body", body);
        if (close == std::string::npos) close = html.size();
        // When the body's '>' is missing or does not come before its end, the body is ignored and
        // the head test below applies.
        if (open != std::string::npos && open < close) return html.substr(open + 1, close - open - 1);
    }
    const size_t head = lower.find("</head>");
    if (head != std::string::npos) return html.substr(head + 7);
    return html;
}

// Links of the entry converters that lead nowhere outside the program keep only their text.
void UnlinkPlaceholders(std::string& html) {
    static const std::string kOpen = "<a href=\"0:0\">";
    // The search resumes at the same position because the erase pulled the following text there.
    // The opening tag must match in this exact case; the closing "</a>" matches in any case.
    for (size_t at = 0; (at = html.find(kOpen, at)) != std::string::npos;) {
        html.erase(at, kOpen.size());
        const size_t close = cp1252::AsciiLower(html).find("</a>", at);
        if (close != std::string::npos) html.erase(close, 4);
    }
}

// The note's HTML: references as links to exported notes (or as plain reference text), a
// book's entry links as links to its entries, everything else as the program converts it.
std::string NoteHtml(const ExportedNote& note, const NotesExportSource& source,
                     const std::vector<ExportedNote>& notes, bool linkReferences) {
    std::string text = note.markup;
    ReplaceElements(text, ScriptureRef, [&](std::string_view content) {
        TVerseList verses;
        for (const ScriptureItem& item : SplitScriptureItems(content)) {
            // Items outside 1..kStandardVerseCount are dropped. An end past the last verse or
            // before the start shrinks the item to its start, so 10..3 gives verse 10 alone.
            if (item.start < 1 || item.start > kStandardVerseCount) continue;
            const int64_t end =
                item.end > kStandardVerseCount || item.end < item.start ? item.start : item.end;
            for (int64_t v = item.start; v <= end; ++v)
                verses.push_back(uint16_t(v));
        }
        const std::string reference = EscapeHtml(CompactReferenceText(verses, *source.names));
        const ExportedNote* target =
            linkReferences && !verses.empty() ? NoteOnVerse(notes, verses.front()) : nullptr;
        return target ? "<a href=\"#" + target->anchor + "\">" + reference + "</a>" : reference;
    });
    if (source.book) {
        ReplaceElements(text, EntryLink, [&](std::string_view digits) {
            const int64_t number = ParseHexNumber(digits);
            const auto& titles = source.book->Titles();
            // An entry number outside the book's titles removes the element entirely, text
            // included.
            if (number < 0 || number >= int64_t(titles.size())) return std::string();
            const std::string title = EscapeHtml(titles[size_t(number)]);
            return linkReferences ? "<a href=\"#entry" + std::to_string(number) + "\">" + title + "</a>"
                                  : title;
        });
    }
    // The reference and entry-link elements are already replaced, so ConvertEntryText receives
    // their final text instead of the codes.
    std::string html = ConvertEntryText(text, source.book, *source.names, true, false, false);
    UnlinkPlaceholders(html);
    // Codes of elements left without their end mean nothing to other programs.
    std::erase_if(html, [](char ch) { return ch > 0 && ch < '\t'; });
    return EntryBody(std::move(html));
}

} // namespace

std::optional<NotesFormat> NotesFormatFromName(std::string_view name) {
    const std::string lower = cp1252::AsciiLower(name);
    // The name is compared in lower case, so "HTML" or "Md" also match, and "htm" and "markdown"
    // are accepted as alternate names.
    if (lower == "html" || lower == "htm") return NotesFormat::Html;
    if (lower == "md" || lower == "markdown") return NotesFormat::Markdown;
    if (lower == "odt") return NotesFormat::Odt;
    if (lower == "pdf") return NotesFormat::Pdf;
    return std::nullopt;
}

const char* NotesFormatSuffix(NotesFormat format) {
    switch (format) {
    case NotesFormat::Html:
        return "html";
    case NotesFormat::Markdown:
        return "md";
    case NotesFormat::Odt:
        return "odt";
    case NotesFormat::Pdf:
        return "pdf";
    }
    return "";
}

bool NotesFormatKeepsLinks(NotesFormat format) {
    return format == NotesFormat::Html || format == NotesFormat::Odt;
}

std::vector<ExportedNote> CollectNotes(const NotesExportSource& source) {
    std::vector<ExportedNote> notes;
    // A book takes precedence when both a book and a commentary are set. Its entries get verses
    // 0..0, so no verse text is quoted beside them.
    if (source.book) {
        const auto& titles = source.book->Titles();
        // Collection stops at the smaller of the entry count and the title count, so every entry
        // has a title.
        for (int i = 0; i < source.book->EntryCount() && size_t(i) < titles.size(); ++i)
            notes.push_back(
                {titles[size_t(i)], "entry" + std::to_string(i), {0, 0}, source.book->GetEntryText(i)});
        return notes;
    }
    if (!source.commentary || !source.names) return notes;
    const int first = std::max(1, source.firstVerse);
    // Example: firstVerse 0, lastVerse 100 and a commentary of 50 entries give verses 1..50. The
    // entry index is the verse minus one.
    const int last = std::min({kStandardVerseCount, source.lastVerse, source.commentary->EntryCount()});
    for (int verse = first; verse <= last; ++verse) {
        if (!source.commentary->HasEntry(verse - 1)) continue;
        ExportedNote note;
        note.markup = source.commentary->GetEntryText(verse - 1);
        note.verses = NoteVerses(note.markup, verse);
        note.heading = VerseRangeName(note.verses, *source.names);
        // The anchor uses the note's own verse, which is unique, even when the note covers a
        // range.
        note.anchor = "v" + std::to_string(verse);
        notes.push_back(std::move(note));
    }
    return notes;
}

std::string NotesExportPage(const NotesExportSource& source, const std::vector<ExportedNote>& notes,
                            bool linkReferences) {
    const std::string title = source.book         ? source.book->GetTitle()
                              : source.commentary ? source.commentary->GetTitle()
                                                  : std::string();
    std::string page = "<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"><title>" + EscapeHtml(title) +
                       "</title></head>\r\n<body>\r\n<h1>" + EscapeHtml(title) + "</h1>\r\n";

    TVerseExportFormat format;
    format.Style = kStyleI;
    format.IncludeVersionTag = true;
    // Quoting is bounded as copying is: a note set cannot make the export quote without end.
    std::int64_t versesLeft = kMaxReferenceVerses;
    size_t quotedBytes = 0;
    const bool unlimited = source.textBible && IsUnlimitedBible(*source.textBible);

    for (const ExportedNote& note : notes) {
        page += "<h2><a name=\"" + note.anchor + "\">" + EscapeHtml(note.heading) + "</a></h2>\r\n";
        // The byte limit is checked before each quote, so the last quote may run past it. An
        // unlimited Bible lifts the byte limit but not the verse budget.
        if (source.textBible && !source.book && note.verses.start > 0 && versesLeft > 0 &&
            (unlimited || quotedBytes < kExportTextLimit)) {
            // Example: with 3 verses left, a note on 10..20 quotes 10..12 and leaves none for the
            // notes after it.
            const int last = int(std::min<std::int64_t>(note.verses.end, note.verses.start + versesLeft - 1));
            versesLeft -= last - note.verses.start + 1;
            std::string verses = FormatVerseRange(note.verses.start, last, *source.textBible, true, format);
            // Blanks inside the bold reference would end it wrongly in Markdown.
            ReplaceAll(verses, "  </b>", "</b>");
            quotedBytes += verses.size();
            page += "<blockquote>" + verses + "</blockquote>\r\n";
        }
        page += "<div>" + NoteHtml(note, source, notes, linkReferences) + "</div>\r\n";
    }
    page += "</body></html>\r\n";
    return page;
}

std::string NoNotesMessage(const NotesExportSource& source) {
    const bool whole = source.book || (source.firstVerse <= 1 && source.lastVerse >= kStandardVerseCount);
    return whole ? "This user-created module does not have any entries to export."
                 : "There are no notes in that range.";
}
