#pragma once
#include <array>
#include <string>
#include <vector>

#include "settings/QMProperties.h"

class TQMBibleModule;
class TQMCommentaryModule;
class TQMDictionaryModule;

// The ten bookmark slots without any window: how each is named in the menus, how a place
// becomes a slot, and where going to a slot leads. Texts are in the program's single-byte
// code page, as the slots store them.
//
// Slots are numbered 0 to 9; the user sees slot 0 as bookmark 10.

enum TBookmarkKind : std::int32_t {
    NotInUse = -1,
    PassageBookmark = 0,
    CommentaryBookmark = 1,
    BookBookmark = 2
};

using TBookmarkTitles = std::array<std::string, TQMProperties::kBookmarkCount>;

// 10 for slot 0, else the slot.
int BookmarkNumber(int slot);
// "1&0" for slot 0, else "&" and the slot: the access key is the key of its shortcut.
std::string BookmarkLabel(int slot);

// Main menu captions.
std::string GoBookmarkCaption(int slot, const TBookmark& bookmark, const std::string& title);
std::string SetBookmarkCaption(int slot, const std::string& title);
std::string ClearBookmarkCaption(int slot, const std::string& title);
// The left column of the titles grid.
std::string BookmarkTitleKey(int slot, const TBookmark& bookmark);
// What a set dialog says the slot holds now.
std::string BookmarkCurrentState(const TBookmark& bookmark);

// A place as a slot; strings longer than their field are cut. A passage's caption names
// its book with `names` (the reference Bible, or the Bible itself where a pane sets it).
TBookmark MakePassageBookmark(const TQMBibleModule& bible, int verse, const TQMBibleModule& names);
TBookmark MakeCommentaryBookmark(const TQMCommentaryModule& commentary, int verseIndex,
                                 const TQMBibleModule& names);
TBookmark MakeBookEntryBookmark(const TQMDictionaryModule& book, const std::string& entryTitle);
// "Genesis 1:1" with the long or the short book title of `names`.
std::string VerseCaption(const TQMBibleModule& names, int verse, bool longTitle);

// Where going to a slot leads, or why it cannot.
struct TBookmarkTarget {
    TBookmarkKind Kind = NotInUse;
    int Verse = 0;                             // a passage: the verse number
    int Commentary = -1;                       // a commentary: its index among the loaded ones
    int VerseIndex = -1;                       //   and the verse index
    const TQMDictionaryModule* Book = nullptr; // a book entry: the book
    int Entry = -1;                            //   and the entry's index
    std::string Problem;                       // not empty when the slot leads nowhere: what is missing

    bool Found() const { return Problem.empty() && Kind != NotInUse; }
};

// A commentary is found by its exact abbreviation, a book by its abbreviation or title
// (ignoring case), an entry by its exact title. Where only the entry is missing (gone, or its
// title cut to fit the slot), `Book` is still set: the book is as far as the slot leads.
TBookmarkTarget FindBookmarkTarget(int slot, const TBookmark& bookmark,
                                   const std::vector<TQMCommentaryModule*>& commentaries,
                                   const std::vector<TQMDictionaryModule*>& books);
