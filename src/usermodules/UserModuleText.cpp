/*
 * Turns a user commentary or book into text: the export file, whose lines all end in CR LF, and
 * the listing of a verse range or an entry range as plain text or HTML. Commentary slots count
 * from 0 while verse numbers count from 1, so verse n is read from slot n-1 throughout.
 * ConvertEntryText renders the entry markup, with the given Bible naming the references. The
 * export path also strips the placeholder links around references.
 */
#include "usermodules/UserModuleText.h"

#include <algorithm>

#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "render/EntryText.h"
#include "render/PageText.h"

namespace {

constexpr const char* kLineEnd = "\r\n";

// "<scripref><a href="0:0">" and its closing pair lose the link, ignoring case.
std::string WithoutReferenceLinks(const std::string& html) {
    static const std::pair<std::string_view, std::string_view> kReplacements[] = {
        {"<scripref><a href=\"0:0\">", "<scripref>"}, {"</a></scripref>", "</scripref>"}};
    std::string text = html;
    for (const auto& [from, to] : kReplacements) {
        const std::string lowerFrom = cp1252::AsciiLower(from);
        // The whole text is lowercased for every search, so case is ignored. Moving `at` past the
        // replacement keeps the search from starting inside text just written. For example
        // "<SCRIPREF><A HREF="0:0">John 3:16</a></SCRIPREF>" becomes "<scripref>John
        // 3:16</scripref>", because the replacement is always written in lowercase.
        for (size_t at = 0; (at = cp1252::AsciiLower(text).find(lowerFrom, at)) != std::string::npos;) {
            text.replace(at, from.size(), to);
            at += to.size();
        }
    }
    return text;
}

std::string ExportEntryLine(const std::string& markup, const TQMDictionaryModule* book,
                            const TQMBibleModule& bible) {
    std::string line = WithoutReferenceLinks(ConvertEntryText(markup, book, bible, true, true, false));
    // Trailing CR and LF are removed so that the caller's kLineEnd is the only line end after the
    // entry.
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string ExportHeader(const char* kind, const std::string& version, const std::string& title,
                         const std::string& abbreviation) {
    // Three "; " lines and an empty one come before the first entry.
    return std::string("; User ") + kind + " module export from Quillmere " + version + kLineEnd +
           "; Title: " + title + kLineEnd + "; Abbreviation: " + abbreviation + kLineEnd + kLineEnd;
}

} // namespace

bool CommentaryIsEmpty(const TQMCommentaryModule& commentary) {
    // Every standard verse slot is scanned, and any one entry makes the commentary non-empty.
    for (int i = 0; i < kStandardVerseCount; ++i)
        if (commentary.HasEntry(i)) return false;
    return true;
}

std::string ExportUserCommentaryText(const TQMCommentaryModule& commentary, const TQMBibleModule& bible,
                                     const std::string& version) {
    std::string text =
        ExportHeader("commentary", version, commentary.GetTitle(), commentary.GetAbbreviation());
    for (int i = 0; i < kStandardVerseCount; ++i) {
        if (!commentary.HasEntry(i)) continue;
        // Slot i holds the comment on verse i+1, which LongVerseName names with `bible`.
        text += "$VERSECOMMENT$ " + LongVerseName(bible, i + 1) + kLineEnd;
        text += ExportEntryLine(commentary.GetEntryText(i), nullptr, bible) + kLineEnd + kLineEnd;
    }
    return text;
}

std::string ExportUserBookText(const TQMDictionaryModule& book, const TQMBibleModule& bible,
                               const std::string& version) {
    std::string text = ExportHeader("book", version, book.GetTitle(), book.GetAbbreviation());
    for (int i = 0; i < book.EntryCount(); ++i) {
        text += "$ENTRYTITLE$ " + book.Titles()[size_t(i)] + kLineEnd;
        text += ExportEntryLine(book.GetEntryText(i), &book, bible) + kLineEnd + kLineEnd;
    }
    return text;
}

std::string FormatCommentaryRange(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                  const TQMCommentaryModule& commentary, bool plainText) {
    std::string text;
    for (const TVerseRange& range : ranges) {
        // The range is clamped to verses 1..kStandardVerseCount, so {0, 5} lists verses 1-5. A
        // range whose start is past its end lists nothing.
        const int first = std::max(1, int(range.start));
        const int last = std::min(kStandardVerseCount, int(range.end));
        for (int n = first; n <= last; ++n) {
            if (!commentary.HasEntry(n - 1)) continue;
            const std::string entry =
                ConvertEntryText(commentary.GetEntryText(n - 1), nullptr, bible, true, true, plainText);
            const VerseLocation at = bible.GetVerseLocation(n);
            const std::string book = bible.GetLongBookTitle(at.book);
            // Plain text puts the abbreviation and book name in capitals inside "[[ ... ]]", with
            // an empty line on each side of the entry. HTML keeps their case in a bold, larger
            // heading.
            if (plainText)
                text += "[[ " + cp1252::ToUpper(commentary.GetAbbreviation()) + " " + cp1252::ToUpper(book) +
                        " " + ChapterVerse(at) + " ]]" + kLineEnd + kLineEnd + entry + kLineEnd + kLineEnd;
            else
                text += "<p><font size=+1><b>" + commentary.GetAbbreviation() + " " + book + " " +
                        ChapterVerse(at) + "</b></font><p>" + entry;
        }
    }
    return text;
}

std::string FormatBookEntryRange(int first, int last, const TQMBibleModule& bible, bool plainText,
                                 const TQMDictionaryModule& book) {
    std::string text;
    first = std::max(first, 0);
    // Indexes are clamped to the book's entries, so with 10 entries -3..99 lists 0..9. An empty
    // book makes `last` -1, so the loop does not run.
    last = std::min(last, book.EntryCount() - 1);
    for (int i = first; i <= last; ++i) {
        const std::string entry = ConvertEntryText(book.GetEntryText(i), &book, bible, true, true, plainText);
        const std::string& title = book.Titles()[size_t(i)];
        if (plainText)
            text += "[[ " + book.GetAbbreviation() + " - " + title + " ]]" + kLineEnd + kLineEnd + entry +
                    kLineEnd + kLineEnd;
        else
            text +=
                "<p><font size=+1><b>" + book.GetAbbreviation() + " - " + title + "</b></font><p>" + entry;
    }
    return text;
}
