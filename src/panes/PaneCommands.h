#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>

#include "render/LinkSchemes.h"
#include "render/PageDecoding.h"
#include "render/TextViewLibrary.h"
#include "render/VerseFormat.h"

class QAction;
class QMenu;
class QTextBrowser;
class QToolBar;
class QToolButton;
class QWidget;
class TQMBibleModule;
class TQMStrongsDataModule;

// Commands that every Bible text pane carries out the same way.

// The selection to the clipboard: as plain text with "ForcePlainTextCopy" on, otherwise
// the viewer's own copy. Nothing without a selection.
void CopyViewerSelection(QTextBrowser& viewer);
// Clipboard text, CR LF and the selection as plain text, back to the clipboard.
void AppendViewerSelection(QTextBrowser& viewer);
// Windows-1252 text to the clipboard.
void CopyPageText(const std::string& text);

// Verses to the clipboard as the copy commands put them: plain text for plain editors and
// the same verses as HTML for programs that take formatting.
void CopyClipboardVerses(const TClipboardVerses& verses);
void CopyFormattedVerses(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                         const TVerseExportFormat& format, const TQMStrongsDataModule* strongsData);

// Where files written for people are proposed: the documents folder, or the home folder
// where there is none.
QString ExportFolder();
// `text` made a file name: characters that folders and file systems reserve become "." (the
// colon of a reference) or "-", so "John 3:16-17" proposes "John 3.16-17".
QString ExportFileName(const QString& text);
// The name an export of verse ranges proposes: the first range's reference ("John 3.16-17").
QString VerseExportFileName(const TVerseRangeList& ranges, const TQMBibleModule& bible);

// The save dialog of the verse exports, proposing `name` in the export folder: the chosen
// file, or "" when cancelled. The chosen file type sets the extension; `html` tells whether
// the file is HTML (the HTML type, or an .htm or .html name under "All Files").
QString ChooseVerseExportFile(QWidget* parent, const QString& name, bool& html);

// The verses of a verse link ("vr:" one item, "vrl:" every item in order) as `bible` has
// them: an item that ends past its last verse counts as its first verse alone, an item that
// starts outside it is left out. Empty for any other link.
TVerseRangeList LinkedVerseRanges(const std::optional<LinkAddress>& link, const TQMBibleModule& bible);

// Selected text as a Bible search query: only ASCII letters, digits, blanks and "-" are
// kept; line breaks and other white space become blanks so that words stay apart.
QString SelectionSearchText(const QString& selection);

// What "Send Verse Link to Editor" inserts: " #John 3:16| ", which the editor saves as a
// verse reference.
QString EditorVerseLink(const TQMBibleModule& bible, int verse);

// The caption of a bookmark command: "&N" (or "1&0"), the title, then the current use.
QString BookmarkCaption(int slot);
// Makes bookmark `slot` a passage bookmark of `verse` in `bible`.
void SetPassageBookmark(int slot, const TQMBibleModule& bible, int verse);
// One command of a pane's action table: named `name` and entered in `actions`, added to
// `pane`, running `run` when triggered; without `run` it stays disabled.
QAction* AddPaneAction(QWidget* pane, QHash<QString, QAction*>& actions, const char* name, const QString& caption,
                       const std::function<void()>& run);
// The ten bookmark slots in the order every menu lists them: 1 ... 9, then 10 (slot 0).
inline constexpr int kBookmarkMenuOrder[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};

// The ten "ActionSetBookmarkN" actions of a pane, entered in `actions`; each calls
// `setBookmark` with its slot. Their captions come from BookmarkCaption.
void AddBookmarkActions(QWidget* pane, QHash<QString, QAction*>& actions,
                        const std::function<void(int slot)>& setBookmark);

// A pane's tool bar: small icons on the button-face colour.
QToolBar* CreatePaneToolBar(QWidget* pane, const QString& name);
// Back or Forward on a pane's tool bar: the button runs `action`, and its drop-down list is
// filled by `fillMenu` each time it opens.
QToolButton* AddHistoryButton(QToolBar* toolBar, QAction* action, const char* icon,
                              const std::function<void(QMenu* menu)>& fillMenu);

// Hands a link click that leads into another pane or tool to the main window through the
// pane's request signals. False for what the pane does itself (going to a verse, paging)
// and for a click that does nothing.
template <typename Pane>
bool ForwardLinkRequest(Pane& pane, const TextViewLinkAction& action, const TextViewLibrary& library) {
    using Kind = TextViewLinkAction::Kind;
    switch (action.kind) {
    case Kind::ShowLexiconEntry:
        emit pane.LexiconEntryRequested(action.book, action.entry);
        return true;
    case Kind::ShowCommentary:
        emit pane.CommentaryRequested(action.module, action.verse);
        return true;
    case Kind::EditCommentary:
        emit pane.EditCommentaryRequested(action.module, action.verse);
        return true;
    case Kind::ShowBookEntry:
        emit pane.BookEntryRequested(action.book, action.entry, action.verse);
        return true;
    case Kind::ShowReferenceLinks: {
        QStringList titles;
        for (const std::string& title : action.titles)
            titles << FromPageText(title);
        const TQMDictionaryModule* book = action.module >= 0 && action.module < int(library.Books.size())
                                              ? library.Books[size_t(action.module)]
                                              : nullptr;
        emit pane.ReferenceLinksRequested(book, action.verse, titles);
        return true;
    }
    case Kind::None:
    case Kind::GoToVerse:
    case Kind::ShowPage:
        return false;
    }
    return false;
}
