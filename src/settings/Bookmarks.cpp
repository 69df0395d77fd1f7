/*
 * Builds the menu and dialog texts of the bookmark slots, turns a passage, a commentary verse or a
 * book entry into a TBookmark, and resolves a stored TBookmark back into where it leads. Each text
 * follows one pattern per kind: a passage shows its caption, a commentary or book shows
 * abbreviation and caption, and any other kind reads as not in use. Slot builds every stored
 * bookmark and cuts its strings to fixed capacities, so FindBookmarkTarget must allow for a cut
 * entry title. Slot 0 is shown as 10 throughout.
 */
#include "settings/Bookmarks.h"

#include "core/Cp1252.h"
#include "core/VerseTypes.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"

namespace {

// An empty title adds nothing, so captions never carry an empty "()".
std::string TitlePart(const std::string& title) {
    return title.empty() ? std::string() : " (" + title + ")";
}

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

int BookmarkNumber(int slot) {
    return slot == 0 ? 10 : slot;
}

std::string BookmarkLabel(int slot) {
    // "&" marks the next character as the access key: slot 3 gives "&3", and slot 0 gives "1&0",
    // whose key is the 0.
    return slot == 0 ? "1&0" : "&" + std::to_string(slot);
}

// Slot 2 titled "Psalms" holding a passage captioned "John 3:16" gives "&2 (Psalms): John 3:16".
// Any kind but the three known ones, NotInUse included, takes the default branch.
std::string GoBookmarkCaption(int slot, const TBookmark& bookmark, const std::string& title) {
    const std::string head = BookmarkLabel(slot) + TitlePart(title);
    switch (bookmark.Kind) {
    case PassageBookmark:
        return head + ": " + bookmark.Caption;
    case CommentaryBookmark:
    case BookBookmark:
        return head + ": " + bookmark.Abbreviation + ": " + bookmark.Caption;
    default:
        return head + ": Not in use";
    }
}

std::string SetBookmarkCaption(int slot, const std::string& title) {
    return "Set BookMark " + BookmarkLabel(slot) + TitlePart(title) + "...";
}

std::string ClearBookmarkCaption(int slot, const std::string& title) {
    return "Clear BookMark " + BookmarkLabel(slot) + TitlePart(title);
}

// The grid has no access keys, so the user's number stands plain: slot 0 holding that passage
// gives "10 (John 3:16)".
std::string BookmarkTitleKey(int slot, const TBookmark& bookmark) {
    const std::string number = std::to_string(BookmarkNumber(slot));
    switch (bookmark.Kind) {
    case PassageBookmark:
        return number + " (" + bookmark.Caption + ")";
    case CommentaryBookmark:
    case BookBookmark:
        return number + " (" + bookmark.Abbreviation + ": " + bookmark.Caption + ")";
    default:
        return number + " (Not in use)";
    }
}

std::string BookmarkCurrentState(const TBookmark& bookmark) {
    switch (bookmark.Kind) {
    case PassageBookmark:
        return "Currently " + bookmark.Caption;
    case CommentaryBookmark:
    case BookBookmark:
        return "Currently " + bookmark.Abbreviation + ": " + bookmark.Caption;
    default:
        return "Currently not in use.";
    }
}

std::string VerseCaption(const TQMBibleModule& names, int verse, bool longTitle) {
    const VerseLocation at = names.GetVerseLocation(verse);
    return (longTitle ? names.GetLongBookTitle(at.book) : names.GetShortBookTitle(at.book)) + " " +
           std::to_string(at.chapter) + ":" + std::to_string(at.verse);
}

namespace {

// substr leaves shorter strings whole and cuts longer ones to the field's capacity.
TBookmark Slot(TBookmarkKind kind, const std::string& abbreviation, int number, const std::string& caption) {
    TBookmark bookmark;
    bookmark.Kind = kind;
    bookmark.Abbreviation = abbreviation.substr(0, TBookmark::kAbbreviationCapacity);
    bookmark.Number = number;
    bookmark.Caption = caption.substr(0, TBookmark::kCaptionCapacity);
    return bookmark;
}

} // namespace

TBookmark MakePassageBookmark(const TQMBibleModule& bible, int verse, const TQMBibleModule& names) {
    // The abbreviation is that of `bible`, while the caption uses the short book titles of
    // `names`; Number holds the verse itself.
    return Slot(PassageBookmark, bible.GetAbbreviation(), verse, VerseCaption(names, verse, false));
}

TBookmark MakeCommentaryBookmark(const TQMCommentaryModule& commentary, int verseIndex,
                                 const TQMBibleModule& names) {
    // A commentary stores a zero-based verse index, so its caption names index + 1: index 0 is
    // captioned as verse 1.
    return Slot(CommentaryBookmark, commentary.GetAbbreviation(), verseIndex,
                VerseCaption(names, verseIndex + 1, true));
}

TBookmark MakeBookEntryBookmark(const TQMDictionaryModule& book, const std::string& entryTitle) {
    // A book entry has no number (-1); it is found again by its caption, the entry title.
    return Slot(BookBookmark, book.GetAbbreviation(), -1, entryTitle);
}

namespace {

// The entry of exactly this title. A title cut to fit the slot names no entry: the first
// entry that begins with it may well be another one.
int FindEntry(const TQMDictionaryModule& book, const std::string& title) {
    // A linear scan that returns the first exact match, or -1 when none matches.
    const std::vector<std::string>& titles = book.Titles();
    for (size_t i = 0; i < titles.size(); ++i)
        if (titles[i] == title) return int(i);
    return -1;
}

} // namespace

TBookmarkTarget FindBookmarkTarget(int slot, const TBookmark& bookmark,
                                   const std::vector<TQMCommentaryModule*>& commentaries,
                                   const std::vector<TQMDictionaryModule*>& books) {
    TBookmarkTarget target;
    // The kind is copied as stored; an unknown value is reset to NotInUse in the default branch.
    target.Kind = TBookmarkKind(bookmark.Kind);
    const std::string which = "Bookmark " + std::to_string(BookmarkNumber(slot));
    switch (bookmark.Kind) {
    case PassageBookmark:
        // A passage must lie in 1..kStandardVerseCount. Outside it, Verse is still set, but the
        // Problem makes Found() false.
        if (bookmark.Number < 1 || bookmark.Number > kStandardVerseCount)
            target.Problem = which + " does not point to a verse.";
        target.Verse = bookmark.Number;
        return target;
    case CommentaryBookmark:
        // With no break, the last commentary with a matching abbreviation wins when abbreviations
        // repeat.
        for (size_t i = 0; i < commentaries.size(); ++i)
            if (commentaries[i]->GetAbbreviation() == bookmark.Abbreviation) target.Commentary = int(i);
        if (target.Commentary < 0)
            target.Problem = which + " points to the commentary " + Quoted(bookmark.Abbreviation) +
                             ", which is not loaded.";
        else if (bookmark.Number < 0 || bookmark.Number >= kStandardVerseCount)
            target.Problem =
                which + " does not point to a verse of the commentary " + Quoted(bookmark.Abbreviation) + ".";
        target.VerseIndex = bookmark.Number;
        return target;
    case BookBookmark:
        // The first loaded book whose abbreviation or title matches, ignoring case, is taken.
        for (const TQMDictionaryModule* book : books)
            if (cp1252::SameText(book->GetAbbreviation(), bookmark.Abbreviation) ||
                cp1252::SameText(book->GetTitle(), bookmark.Abbreviation)) {
                target.Book = book;
                break;
            }
        if (!target.Book) {
            target.Problem =
                which + " points to the book " + Quoted(bookmark.Abbreviation) + ", which is not loaded.";
            return target;
        }
        target.Entry = FindEntry(*target.Book, bookmark.Caption);
        if (target.Entry >= 0) return target;
        // A caption at full capacity may have been cut by Slot, so the message says only its
        // beginning is kept. A shorter caption was stored whole, so its entry must be gone.
        if (bookmark.Caption.size() >= TBookmark::kCaptionCapacity)
            target.Problem = which + " keeps only the beginning of its entry title, " +
                             Quoted(bookmark.Caption) + ", which names no entry of the book " +
                             Quoted(bookmark.Abbreviation) + ".";
        else
            target.Problem = which + " points to the entry " + Quoted(bookmark.Caption) + " of the book " +
                             Quoted(bookmark.Abbreviation) + ", which the book no longer has.";
        return target;
    default:
        // Any kind other than the three known ones leads nowhere and is reported as not in use.
        target.Kind = NotInUse;
        target.Problem = which + " is not in use.";
        return target;
    }
}
