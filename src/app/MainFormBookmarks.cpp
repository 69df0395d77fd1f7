// The Bookmarks menu: going to, setting and clearing the ten slots, and their titles.
#include <QAction>
#include <QApplication>
#include <QMessageBox>

#include "app/BookmarkDialogs.h"
#include "app/MainForm.h"
#include "core/Cp1252.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "render/PageDecoding.h"
#include "render/ResourceView.h"
#include "settings/Bookmarks.h"

namespace {

// Wires the Bookmarks menu actions for each slot to handlers on TMain, keeps their captions and
// enabled state in step with the stored settings, and lets the user set, clear or retitle slots
// through dialogs. ConnectBookmarkActions connects the per-slot actions, found by prefix plus slot
// number, and then fills in their captions once. Each handler changes Properties().Bookmarks or
// BookmarkTitles and then asks for a refresh through ScheduleUpdateActions. GoToBookmark resolves
// a slot with FindBookmarkTarget against the loaded commentaries and books before it switches
// panes. Both dialogs are created on first use and reused, with their help requests forwarded to
// ShowHelpTopic.
constexpr int kSlotCount = int(TQMProperties::kBookmarkCount);

// Builds a per-slot action name by appending the slot number to the prefix, so "ActionGoBookmark"
// and 3 give "ActionGoBookmark3". Connecting and updating both look actions up through these
// names, so the menu's action names must follow this pattern.
QString SlotAction(const char* prefix, int slot) {
    return QString("%1%2").arg(prefix).arg(slot);
}

} // namespace

void TMain::ConnectBookmarkActions() {
    // Each lambda captures slot by value, so every action keeps its own slot number after the loop
    // ends.
    for (int slot = 0; slot < kSlotCount; ++slot) {
        connect(Action(SlotAction("ActionGoBookmark", slot)), &QAction::triggered, this,
                [this, slot] { GoToBookmark(slot); });
        connect(Action(SlotAction("ActionSetBookmark", slot)), &QAction::triggered, this,
                [this, slot] { SetBookmarkFromDialog(slot); });
        connect(Action(SlotAction("ActionClearBookmark", slot)), &QAction::triggered, this,
                [this, slot] { ClearBookmark(slot); });
    }
    connect(Action("ActionClearAllBookmarks"), &QAction::triggered, this, [this] { ClearAllBookmarks(); });
    connect(Action("ActionSetTitles"), &QAction::triggered, this, [this] { EditBookmarkTitles(); });
    // Captions and enabled state are set here once, so the menu is correct before any handler has
    // run.
    UpdateBookmarkActions();
}

void TMain::UpdateBookmarkActions() {
    const TQMProperties& settings = Properties();
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const TBookmark& bookmark = settings.Bookmarks[size_t(slot)];
        const std::string& title = settings.BookmarkTitles[size_t(slot)];
        // A commentary or book slot leads somewhere only while its module is loaded.
        const TBookmarkTarget target =
            FindBookmarkTarget(slot, bookmark, commentaryPane_->Commentaries(), bookPane_->Books());
        QAction* go = Action(SlotAction("ActionGoBookmark", slot));
        go->setText(FromPageText(GoBookmarkCaption(slot, bookmark, title)));
        // A passage slot is always enabled. A commentary slot needs a non-negative commentary
        // index, and a book slot needs a non-null book. Set and clear stay enabled for every slot.
        go->setEnabled(target.Kind == PassageBookmark || target.Commentary >= 0 || target.Book);
        QAction* set = Action(SlotAction("ActionSetBookmark", slot));
        set->setText(FromPageText(SetBookmarkCaption(slot, title)));
        set->setEnabled(true);
        QAction* clear = Action(SlotAction("ActionClearBookmark", slot));
        clear->setText(FromPageText(ClearBookmarkCaption(slot, title)));
        clear->setEnabled(true);
    }
    Action("ActionClearAllBookmarks")->setEnabled(true);
    Action("ActionSetTitles")->setEnabled(true);
}

void TMain::GoToBookmark(int slot) {
    const TBookmarkTarget target = FindBookmarkTarget(slot, Properties().Bookmarks[size_t(slot)],
                                                      commentaryPane_->Commentaries(), bookPane_->Books());
    // The book was found but its entry was not. Rather than refusing, this opens the book and puts
    // the problem text in the status bar.
    if (target.Kind == BookBookmark && target.Book && target.Entry < 0) {
        // The entry is gone or its title was cut to fit the slot: the book is as far as it leads.
        ShowBookPane();
        bookPane_->SelectBook(target.Book);
        SetStatusText(FromPageText(target.Problem));
        ScheduleUpdateActions();
        return;
    }
    // Any other unresolved target shows the problem in a message box and leaves the panes as they
    // were.
    if (!target.Found()) {
        QMessageBox::information(this, QApplication::applicationName(), FromPageText(target.Problem));
        return;
    }
    switch (target.Kind) {
    case PassageBookmark:
        ShowBiblePane();
        biblePane_->JumpToVerse(target.Verse);
        break;
    case CommentaryBookmark:
        ShowCommentaryPane();
        commentaryPane_->ShowCommentaryAt(target.Commentary, target.VerseIndex);
        break;
    case BookBookmark:
        ShowBookPane();
        bookPane_->SelectBook(target.Book);
        bookPane_->ShowBookEntry(target.Entry);
        break;
    case NotInUse:
        break;
    }
    ScheduleUpdateActions();
}

// The dialog is created lazily with the main window as its parent. The help connection is made
// only once because the same instance is returned on later calls.
TDlgBookmark* TMain::BookmarkDialog() {
    if (!bookmarkDialog_) {
        bookmarkDialog_ = new TDlgBookmark(this);
        connect(bookmarkDialog_, &TDlgBookmark::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return bookmarkDialog_;
}

TDlgTitleBmarks* TMain::BookmarkTitlesDialog() {
    if (!bookmarkTitles_) {
        bookmarkTitles_ = new TDlgTitleBmarks(this);
        connect(bookmarkTitles_, &TDlgTitleBmarks::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return bookmarkTitles_;
}

// Snapshots the current positions in all three panes before the dialog opens. The stored bookmark
// is built from these values, not from whatever is current once the dialog closes.
void TMain::SetBookmarkFromDialog(int slot) {
    TQMProperties& settings = Properties();
    const TQMBibleModule* bible = biblePane_->CurrentBible();
    const int verse = biblePane_->CurrentVerse();
    const TQMCommentaryModule* commentary = commentaryPane_->CurrentCommentary();
    const int verseIndex = commentaryPane_->CurrentVerseIndex();
    const TQMDictionaryModule* book = bookPane_->CurrentBook();
    const int entry = bookPane_->CurrentEntry();

    // The choices array is indexed by TBookmarkKind. Entries not assigned keep their defaults, for
    // example a passage when there is no reference Bible or the verse is 0 or less. The commentary
    // caption passes verseIndex + 1, so index 0 is shown as verse 1.
    TBookmarkChoice choices[3];
    if (bible && ReferenceBible && verse > 0)
        choices[PassageBookmark] = {FromPageText(VerseCaption(*ReferenceBible, verse, false)), true};
    if (Library.Commentaries.empty() || !commentary)
        choices[CommentaryBookmark] = {tr("(no commentaries loaded)"), false};
    else if (ReferenceBible && verseIndex >= 0)
        choices[CommentaryBookmark] = {FromPageText(commentary->GetAbbreviation() + ": " +
                                                    VerseCaption(*ReferenceBible, verseIndex + 1, true)),
                                       true};
    if (Library.Books.empty() || !book)
        choices[BookBookmark] = {tr("(no dictionaries loaded)"), false};
    else if (entry < 0 || size_t(entry) >= book->Titles().size())
        choices[BookBookmark] = {tr("(no dictionary entry selected)"), false};
    else
        choices[BookBookmark] = {FromPageText(book->GetAbbreviation() + ": " + book->Titles()[size_t(entry)]),
                                 true};

    // The pane the user works in is the likely place.
    const QWidget* focus = QApplication::focusWidget();
    // Passage is the fallback when focus is in neither resource view, or when no widget has focus.
    TBookmarkKind preselected = PassageBookmark;
    if (focus && focus == bookPane_->ResourceView())
        preselected = BookBookmark;
    else if (focus && focus == commentaryPane_->ResourceView())
        preselected = CommentaryBookmark;

    TDlgBookmark* dialog = BookmarkDialog();
    dialog->Prepare(slot, settings.Bookmarks[size_t(slot)], choices, preselected);
    if (dialog->exec() != QDialog::Accepted) return;
    // A cancelled dialog returns above and leaves the slot untouched. stored is a reference into
    // the settings, so assigning to it updates them directly.
    TBookmark& stored = settings.Bookmarks[size_t(slot)];
    switch (dialog->Choice()) {
    case PassageBookmark:
        stored = MakePassageBookmark(*bible, verse, *ReferenceBible);
        break;
    case CommentaryBookmark:
        stored = MakeCommentaryBookmark(*commentary, verseIndex, *ReferenceBible);
        break;
    case BookBookmark:
        stored = MakeBookEntryBookmark(*book, book->Titles()[size_t(entry)]);
        break;
    // NotInUse stores nothing and skips the refresh.
    case NotInUse:
        return;
    }
    ScheduleUpdateActions();
}

void TMain::ClearBookmark(int slot) {
    // Resets only the bookmark; the slot's title in BookmarkTitles is kept.
    Properties().Bookmarks[size_t(slot)] = TBookmark();
    ScheduleUpdateActions();
}

void TMain::ClearAllBookmarks() {
    // Every slot is reset at once, and all titles stay as they were.
    Properties().Bookmarks.fill(TBookmark());
    ScheduleUpdateActions();
}

void TMain::EditBookmarkTitles() {
    TDlgTitleBmarks* dialog = BookmarkTitlesDialog();
    // The titles dialog receives the bookmarks alongside the titles. The whole titles array is
    // replaced only when the dialog is accepted.
    dialog->Prepare(Properties().Bookmarks, Properties().BookmarkTitles);
    if (dialog->exec() != QDialog::Accepted) return;
    Properties().BookmarkTitles = dialog->Titles();
    ScheduleUpdateActions();
}
