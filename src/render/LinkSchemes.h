#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"
#include "render/TextViewLibrary.h"

class TQMBibleModule;

// The links of every generated page are small commands: a scheme, a colon and an
// argument. These functions say what pointing at a link shows and what clicking it
// does; the frames and panes act on the answers.

struct LinkAddress {
    std::string scheme;
    std::string argument;
};
// Splits at the first ":"; nothing for an address without one.
std::optional<LinkAddress> SplitAddress(std::string_view address);

// Plain tooltip text of a lexicon entry.
std::string LexiconToPlainText(std::string_view entryText);

// --- The Bible text frame ---------------------------------------------------------

// The tooltip of a link of a Bible text page; empty for none.
std::string TextViewLinkHint(std::string_view address, const TextViewLibrary& library);

struct TextViewLinkAction {
    enum class Kind {
        None,
        ShowLexiconEntry,   // book pane: `book` at `entry`
        GoToVerse,          // Bible pane: `verse`, and select it when `selectVerse`
        ShowCommentary,     // commentary pane: commentary `module` at verse index `verse`
        EditCommentary,     // entry editor: user commentary `module` at verse index `verse`
        ShowPage,           // this frame: render again from list index `entry`
        ShowBookEntry,      // book pane: book `module` (`book`), `entry`, marking verse `verse`
        ShowReferenceLinks, // Reference Links dialog: book `module`, verse `verse`, `titles`
    };
    Kind kind = Kind::None;
    const TQMDictionaryModule* book = nullptr;
    int module = -1;
    int entry = -1;
    int verse = 0;
    bool selectVerse = false;
    std::vector<std::string> titles;
};
// What a click on a link of a Bible text page does. `chapterLinks` is whether either
// chapter link of the frame is on (off in the verse list pane).
TextViewLinkAction TextViewLinkClick(std::string_view address, const TextViewLibrary& library,
                                     bool chapterLinks);

// --- The entry frame --------------------------------------------------------------

// Tooltip texts are capped at these lengths.
constexpr size_t kVerseRefHintLimit = 3000;
constexpr size_t kVerseListHintLimit = 2000;

// The tooltip of a link of an entry page, verse texts from `bible` (the Bible pane's).
std::string EntryViewLinkHint(std::string_view address, const TQMBibleModule* bible);

struct EntryViewLinkAction {
    enum class Kind {
        None,
        GoToAnchor,       // this frame: the anchor `text`
        EditEntry,        // book pane's Edit Entry
        EditComment,      // commentary pane's Edit Comment
        StrongsSearch,    // Bible search of the Strong's Bible for `text`
        ShowLexiconEntry, // book pane: `book` at `number`
        ShowEntry,        // owning pane: entry index `number`
        ModuleLink,       // main window's OpenModuleLink with the whole address `text`
        GoToVerse,        // Bible pane: go to verse `number` and select it
        ShowVerseList,    // verse list pane: `verses` under the title "References"
        OpenWithShell,    // the system opens the address `text`
    };
    Kind kind = Kind::None;
    std::string text;
    const TQMDictionaryModule* book = nullptr;
    int64_t number = 0;
    TVerseList verses;
};
EntryViewLinkAction EntryViewLinkClick(std::string_view address, const TQMBibleModule* bible,
                                       const TQMDictionaryModule* hebrewLexicon,
                                       const TQMDictionaryModule* greekLexicon);

// --- The main window's dispatcher of qmbook:, qmcmt: and qmimage: ------------------

struct ModuleLinkContext {
    TQMDictionaryModuleArray Books;
    int CurrentBook = -1; // the book pane's book
    TQMCommentaryModuleArray Commentaries;
    int CurrentCommentary = -1; // the commentary pane's commentary
    const TQMBibleModule* ReferenceBible = nullptr;
};

struct ModuleLinkAction {
    enum class Kind {
        None,
        Error,          // show `message`
        ShowImage,      // image viewer: `name`; when it has no such image, show `message`
        ShowBookEntry,  // book pane: book `module`, entry `entry`, no verse marked (NoVerse)
        ShowCommentary, // commentary pane: commentary `module` at verse number `verse`
    };
    Kind kind = Kind::None;
    std::string message;
    std::string name;
    int module = -1;
    int entry = -1;
    int verse = 0;
};
ModuleLinkAction OpenModuleLink(std::string_view address, const ModuleLinkContext& context);
