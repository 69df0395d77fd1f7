/*
 * Shows one entry of one book at a time in a resource view, with a tab per book, an entry picker,
 * back and forward history, and adding, editing and deleting entries of writable books. SetLibrary
 * passes the linked Bibles and lexicons on, then SetBooks builds the tabs. A tab change runs
 * TabChanged, which reloads the picker and calls ShowBookEntry; that records a history step and
 * hands over to ShowEntryPage, which fills the view, the picker, the tab colours and the action
 * states. Before most moves, HistoryStep saves the page on screen unless recordHistory_ is false.
 * Requests for other panes leave the pane as signals.
 */
#include "panes/DictView.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"
#include "modules/TQMBible.h"
#include "panes/PaneCommands.h"
#include "panes/ResourceTabBar.h"
#include "render/HtmlPrinting.h"
#include "render/LinkSchemes.h"
#include "render/PageDecoding.h"
#include "render/VerseFormat.h"
#include "settings/Bookmarks.h"
#include "settings/QMProperties.h"

namespace {

// Module strings are Windows-1252 bytes; this turns them into the QString that widgets show.
QString Text(const std::string& windows1252) {
    return FromPageText(windows1252);
}

// The reverse direction: widget text, as UTF-8, converted to the Windows-1252 bytes that book
// lookups such as FindTitle take.
std::string Raw(const QString& text) {
    return cp1252::FromUtf8(text.toStdString());
}

// The picker's drop-down shows as many rows as fit the page and is nearly as wide.
class TEntryPicker : public QComboBox {
public:
    TEntryPicker(const QWidget* page, QWidget* parent) : QComboBox(parent), page_(page) {}
    void showPopup() override {
        // One row per line height plus 2 pixels, at least one row; for example, a page 600 high
        // and a font 18 high give 600 / 20 = 30 rows.
        setMaxVisibleItems(std::max(1, page_->height() / (fontMetrics().height() + 2)));
        // How far the picker's left edge sits to the right of the page's left edge, both measured
        // in window coordinates.
        const int left = mapTo(window(), QPoint()).x() - page_->mapTo(window(), QPoint()).x();
        // The popup reaches to 10 pixels short of the page's right edge but is never narrower than
        // the combo; for example, page width 500 and left 100 give at least 390.
        view()->setMinimumWidth(std::max(width(), page_->width() - left - 10));
        QComboBox::showPopup();
    }

private:
    const QWidget* page_;
};

} // namespace

// The base frame takes the new resource view and returns it through Viewer(), so the cast only
// restores its type.
TFrameDictView::TFrameDictView(QWidget* parent) : TPaneFrame(new TFrameResourceView, parent) {
    setObjectName("FrameDictView");
    resourceView_ = static_cast<TFrameResourceView*>(Viewer());
    resourceView_->setObjectName("FrameResourceView1");
    resourceView_->IsCommentaryView = false;
    // An entry link opens that entry of the current book with no verse highlight.
    resourceView_->OnEntryLink = [this](int entry) { ShowBookEntry(entry, 0, 0); };
    resourceView_->OnEntryRightClick = [this](const TResourceViewRightClick& click) {
        PrepareRightClickMenu(click)->popup(click.GlobalPos);
    };
    // The Strong's Bible is read when the signal arrives, so it is whatever SetLinkedModules last
    // stored, which may be null.
    connect(resourceView_, &TFrameResourceView::StrongsSearchRequested, this,
            [this](const QString& text) { emit BibleSearchRequested(text, strongsBible_); });
    // Going through the action routes the edit link into EditEntry, which checks the book and the
    // entry itself.
    connect(resourceView_, &TFrameResourceView::EditEntryRequested, this,
            [this] { Action("ActionEditEntry")->trigger(); });
    // Copy availability changes with the selection, which enables or disables the selection
    // commands.
    connect(resourceView_, &QTextBrowser::copyAvailable, this, [this] { UpdateActions(); });

    tabs_ = new TResourceTabBar(this);
    tabs_->setObjectName("RzTabControl1");
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });

    // CreateActions must come first, because CreateToolBar looks the actions up by name and Action
    // returns null for names not yet created.
    CreateActions();
    CreateToolBar();
    popupRightClick_ = new QMenu(this);
    popupRightClick_->setObjectName("PopupRightClick");

    // The cast assumes that the base frame gave this widget a QVBoxLayout; the view gets stretch 1
    // and takes all spare height.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(tabs_);
    layout->addWidget(toolBar_);
    layout->addWidget(resourceView_, 1);
    ApplyDisplayProperties();
    // Nothing is shown yet, so Back, Forward, Edit and Delete all start disabled.
    UpdateActions();
}

// --- Actions and tool bar ---------------------------------------------------------------

void TFrameDictView::CreateActions() {
    // One row of the action table: object name, caption, status tip (empty for none), whether the
    // action is checkable, and the handler.
    struct Spec {
        const char* name;
        const char* caption;
        const char* hint;
        bool checkable;
        std::function<void()> run;
    };
    // Ctrl+C and Ctrl+Shift+C are the main window's, which act on the focused viewer.
    const Spec specs[] = {
        {"ActionBack", "Back", "Back", false, [this] { GoBack(0); }},
        {"ActionForward", "Forward", "Forward", false, [this] { GoForward(0); }},
        {"ActionCopySelected", "Copy Selected Text", "", false,
         [this] { CopyViewerSelection(*resourceView_); }},
        {"ActionAppendSelection", "Append Selected Text", "", false,
         [this] { AppendViewerSelection(*resourceView_); }},
        {"ActionCopyAll", "Copy All", "Copy all text from Book view", false,
         [this] {
             // Selecting all and copying goes through the same helper as the Copy command.
             resourceView_->selectAll();
             CopyViewerSelection(*resourceView_);
             QTextCursor cursor = resourceView_->textCursor();
             // The selection is dropped again so the page does not stay highlighted; the cursor
             // stays where selectAll left it.
             cursor.clearSelection();
             resourceView_->setTextCursor(cursor);
         }},
        {"ActionSearchSelected", "Search Bible for Selected Text", "", false,
         [this] {
             // A null Bible leaves the choice to the search dialog.
             emit BibleSearchRequested(SelectionSearchText(resourceView_->textCursor().selectedText()),
                                       nullptr);
         }},
        {"ActionTopicGuideDct", "Topic Guide", "", false,
         [this] {
             // The guard matters because, with no entry shown, there is no picker title to look
             // up.
             if (currentEntry_ >= 0) emit TopicGuideRequested(comboBox_->itemText(currentEntry_));
         }},
        {"ActionLoadVerseList", "Load all Referenced Verses",
         "Load all verses referenced in the entry into the Verse List", false,
         [this] {
             // Takes every verse that the view collected from the entry's references.
             emit VerseListRequested(resourceView_->ReferencedVerses(), QStringLiteral("References"));
         }},
        {"ActionNewEntry", "Add New Entry...", "", false, [this] { AddNewEntry(); }},
        {"ActionEditEntry", "Edit Entry", "Edit This Entry", false, [this] { EditEntry(); }},
        {"ActionDeleteEntry", "Delete Entry", "Delete This Entry", false, [this] { DeleteEntry(); }},
        {"ActionMax", "Maximize Book View", "", true, [this] { emit MaximizeRequested(); }},
        {"ActionPrintWindow", "Print this window", "", false,
         [this] {
             // The print job reports its progress through the main window's status text.
             RunHtmlPrintJob(window(), resourceView_->toHtml(),
                             [this](const QString& text) { emit StatusTextRequested(text); });
         }},
        {"ActionPrintPreview", "Print Preview", "", false,
         [this] { RunHtmlPrintPreview(window(), resourceView_->toHtml()); }},
    };
    // Each row becomes an action stored in actions_ under its name, which is how Action and
    // UpdateActions find it later.
    for (const Spec& spec : specs) {
        QAction* action = AddPaneAction(this, actions_, spec.name, tr(spec.caption), spec.run);
        action->setCheckable(spec.checkable);
        // An empty hint leaves the status tip unset.
        if (*spec.hint) action->setStatusTip(tr(spec.hint));
    }
    // Adds one action per bookmark slot, named ActionSetBookmark<slot>, each storing the current
    // entry in its slot.
    AddBookmarkActions(this, actions_, [this](int slot) { SetBookmark(slot); });
}

// Unknown names give null, and most callers dereference the result directly, so every name used
// must be one that CreateActions registered.
QAction* TFrameDictView::Action(const QString& name) const {
    return actions_.value(name, nullptr);
}

void TFrameDictView::CreateToolBar() {
    // The tool bar's size policy is set after it is created, since the helper builds it.
    toolBar_ = CreatePaneToolBar(this, "ToolBar1");
    // A narrow column folds the buttons that do not fit into the tool bar's extension menu
    // instead of widening the column.
    toolBar_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // Back and Forward each get a drop-down menu that is filled from the history at the moment it
    // opens.
    AddHistoryButton(toolBar_, Action("ActionBack"), "go-previous",
                     [this](QMenu* menu) { FillHistoryMenu(menu, true); });
    AddHistoryButton(toolBar_, Action("ActionForward"), "go-next",
                     [this](QMenu* menu) { FillHistoryMenu(menu, false); });

    // The picker sizes its popup from the resource view, which the constructor has already
    // created.
    comboBox_ = new TEntryPicker(resourceView_, toolBar_);
    comboBox_->setObjectName("ComboBox");
    comboBox_->setToolTip(tr("Current Entry"));
    comboBox_->setMinimumContentsLength(16);
    comboBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // activated fires only on a user's choice, not on the setCurrentIndex in ShowEntryPage, so
    // showing an entry does not trigger itself again.
    connect(comboBox_, &QComboBox::activated, this, [this](int index) { ShowBookEntry(index, 0, 0); });
    toolBar_->addWidget(comboBox_);

    // The spin buttons: the up half steps to the previous entry, the down half to the next.
    for (const auto& [name, icon, step] :
         {std::tuple{"SpinPrevious", "go-up", -1}, std::tuple{"SpinNext", "go-down", +1}}) {
        // step is copied into the lambda below with step = step because structured bindings cannot
        // be captured by name.
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(name);
        button->setIcon(QIcon::fromTheme(icon));
        // Text fallback for when the icon theme has no such icon.
        button->setText(step < 0 ? "^" : "v");
        button->setToolTip(tr("Previous/Next entry"));
        button->setStatusTip(tr("Go to the previous or next available entry in this book."));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, step = step] { StepEntry(step); });
        toolBar_->addWidget(button);
    }
    toolBar_->addSeparator();
    for (const char* name :
         {"ActionTopicGuideDct", "ActionEditEntry", "ActionNewEntry", "ActionDeleteEntry", "ActionMax"})
        toolBar_->addAction(Action(name));
}

// A book is writable when one is current and it is not read-only.
bool TFrameDictView::BookWritable() const {
    const TQMDictionaryModule* book = CurrentBook();
    return book && !book->ReadOnly();
}

// Refreshes every action's state from the current history, selection, book and entry; it is called
// after each change that affects them.
void TFrameDictView::UpdateActions() {
    Action("ActionBack")->setEnabled(!backHistory_.empty());
    Action("ActionForward")->setEnabled(!forwardHistory_.empty());
    const bool selection = resourceView_->textCursor().hasSelection();
    for (const char* name : {"ActionCopySelected", "ActionAppendSelection", "ActionSearchSelected"})
        Action(name)->setEnabled(selection);
    Action("ActionLoadVerseList")->setEnabled(!resourceView_->ReferencedVerses().empty());
    // While the entry editor is open, adding, editing and deleting are all disabled.
    Action("ActionNewEntry")->setEnabled(BookWritable() && !EditorOpen());
    Action("ActionEditEntry")->setEnabled(BookWritable() && !EditorOpen() && currentEntry_ >= 0);
    Action("ActionDeleteEntry")->setEnabled(BookWritable() && !EditorOpen() && currentEntry_ >= 0);
    const QString title = currentEntry_ >= 0 ? comboBox_->itemText(currentEntry_) : QString();
    // With no entry, the caption shows empty quotes and the action is disabled.
    Action("ActionTopicGuideDct")->setText(tr("Topic Guide for \"%1\"").arg(title));
    Action("ActionTopicGuideDct")->setEnabled(currentEntry_ >= 0);
    Action("ActionTopicGuideDct")->setStatusTip(tr("Open Topic Guide for \"%1\"").arg(title));
    // Bookmark slots are enabled only while the picker has a current entry, and their captions are
    // refreshed each time.
    for (int slot = 0; slot < int(TQMProperties::kBookmarkCount); ++slot) {
        QAction* action = Action(QString("ActionSetBookmark%1").arg(slot));
        action->setText(BookmarkCaption(slot));
        action->setEnabled(comboBox_->currentIndex() >= 0);
    }
}

void TFrameDictView::SetMaximized(bool maximized) {
    Action("ActionMax")->setChecked(maximized);
}

// Display settings come from the DictView section of the properties.
void TFrameDictView::ApplyDisplayProperties() {
    resourceView_->ApplyDisplayProperties(Properties().DictView);
}

// --- Set-up -----------------------------------------------------------------------------

void TFrameDictView::SetLinkedModules(const TQMBibleModule* referenceBible,
                                      const TQMBibleModule* strongsBible,
                                      const TQMDictionaryModule* hebrewLexicon,
                                      const TQMDictionaryModule* greekLexicon,
                                      const TQMDictionaryModule* websterAJ,
                                      const TQMDictionaryModule* websterKZ) {
    // These pointers may be null; each use below checks the one it needs.
    referenceBible_ = referenceBible;
    strongsBible_ = strongsBible;
    hebrewLexicon_ = hebrewLexicon;
    greekLexicon_ = greekLexicon;
    websterAJ_ = websterAJ;
    websterKZ_ = websterKZ;
    // The view needs the reference Bible and the lexicons to resolve the links inside entries.
    resourceView_->SetReferenceBible(referenceBible);
    resourceView_->SetLexicons(hebrewLexicon, greekLexicon);
}

// Linked modules first, so that the books' first display already sees them.
void TFrameDictView::SetLibrary(const ModuleLibrary& library) {
    SetLinkedModules(library.ReferenceBible, library.StrongsBible, library.HebrewLexicon,
                     library.GreekLexicon, library.WebsterAJ, library.WebsterKZ);
    SetBooks(library.Books);
}

void TFrameDictView::SetBooks(const TQMDictionaryModuleArray& books) {
    // The wait cursor is pushed and restored in pairs around the slow parts; LoadPicker pushes its
    // own inside this pair.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyDisplayProperties();
    // A full reset: empty history with recording on.
    recordHistory_ = true;
    backHistory_.clear();
    forwardHistory_.clear();
    resourceView_->IsCommentaryView = false;
    books_ = books;
    RebuildTabs();
    // No entry is opened: RebuildTabs suppresses TabChanged, so the page stays empty until the
    // user picks an entry or tab.
    currentEntry_ = -1;
    LoadPicker();
    QApplication::restoreOverrideCursor();
    UpdateActions();
}

void TFrameDictView::ReloadBooks(const TQMDictionaryModuleArray& books) {
    // The previous tab is remembered by position, not by book, so after the rebuild the same
    // position is chosen again.
    const int previous = tabs_->currentIndex();
    backHistory_.clear();
    forwardHistory_.clear();
    books_ = books;
    RebuildTabs();
    // With the picker cleared, TabChanged has no title to remember, so the restored tab opens its
    // first entry.
    comboBox_->clear();
    currentEntry_ = -1;
    resourceView_->ClearPage();
    // Example: previous 2, and the rebuild lands on tab 0 -> SelectModule(2) changes tabs, and
    // currentChanged runs TabChanged. If the rebuild already landed on 2, no change signal fires,
    // so TabChanged is called directly.
    if (previous >= 0 && previous < tabs_->count()) {
        if (tabs_->currentIndex() != previous)
            SelectModule(previous); // the tab change opens an entry
        else
            TabChanged(previous);
    }
    UpdateActions();
}

// One tab per book, shown while the book's flag says so; at least the first stays.
void TFrameDictView::RebuildTabs() {
    // Each removeTab and addTab can emit currentChanged; the flag makes TabChanged ignore them
    // until the rebuild ends.
    rebuildingTabs_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    bool anyShown = false;
    for (TQMDictionaryModule* book : books_) {
        const int index = tabs_->addTab(Text(book->GetAbbreviation()));
        tabs_->setTabToolTip(index, Text(book->GetTitle()));
        // The book's TabVisible flag marks its tab as one of the selected tabs.
        tabs_->SetTabSelected(index, book->TabVisible);
        anyShown = anyShown || book->TabVisible;
    }
    for (int index = 0; index < int(books_.size()); ++index)
        tabs_->setTabVisible(index, books_[size_t(index)]->TabVisible || (!anyShown && index == 0));
    // The first visible tab becomes current.
    for (int index = 0; index < int(books_.size()); ++index)
        if (tabs_->isTabVisible(index)) {
            tabs_->setCurrentIndex(index);
            break;
        }
    tabs_->ApplyAppearance();
    rebuildingTabs_ = false;
    // TabChanged ignored the changes above, so the base frame is told of the current tab here.
    TPaneFrame::SelectModule(tabs_->currentIndex());
}

// --- Books ------------------------------------------------------------------------------

void TFrameDictView::EditEntry() {
    // Repeats the checks from UpdateActions and also bounds the entry, because the edit link
    // reaches here through the action as well.
    TQMDictionaryModule* book = CurrentBook();
    if (book && !book->ReadOnly() && currentEntry_ >= 0 && currentEntry_ < book->EntryCount())
        emit EditorRequested(book, currentEntry_);
}

TQMDictionaryModule* TFrameDictView::CurrentBook() const {
    const int index = tabs_->currentIndex();
    // Null when no tab is current or the index lies beyond books_.
    return index >= 0 && index < int(books_.size()) ? books_[size_t(index)] : nullptr;
}

void TFrameDictView::SelectModule(int index) {
    if (index < 0 || index >= tabs_->count()) return;
    // Selecting the tab that is already current only informs the base frame; the page is not
    // reopened and no history step is made.
    if (index == tabs_->currentIndex()) {
        TPaneFrame::SelectModule(index);
        return;
    }
    // Other tabs go through SelectBook, so a history step is recorded and a hidden tab is shown.
    SelectBook(books_[size_t(index)]);
}

void TFrameDictView::SelectBook(const TQMDictionaryModule* book) {
    // No-op for null, for the current book, or for a book not in books_.
    if (!book || book == CurrentBook()) return;
    const auto found = std::find(books_.begin(), books_.end(), book);
    if (found == books_.end()) return;
    const int index = int(found - books_.begin());
    // The step is taken before the switch, while the old page is still on screen.
    if (recordHistory_) HistoryStep();
    // With the entry at -1, TabChanged, which runs from setCurrentIndex below, records no second
    // step, because it records only when an entry is current.
    currentEntry_ = -1;
    tabs_->setTabVisible(index, true); // shown, though not chosen as one of the selected tabs
    tabs_->setCurrentIndex(index);
}

void TFrameDictView::SelectBookByName(const std::string& name) {
    // The first book whose abbreviation or title matches, as cp1252::SameText compares them, is
    // selected; with no match nothing changes.
    for (const TQMDictionaryModule* book : books_) {
        if (cp1252::SameText(book->GetAbbreviation(), name) || cp1252::SameText(book->GetTitle(), name)) {
            SelectBook(book);
            return;
        }
    }
}

// Another book: its titles go into the picker and the entry of the same title opens, or
// the first one.
void TFrameDictView::TabChanged(int index) {
    // Ignored while RebuildTabs is adding and removing tabs.
    if (rebuildingTabs_) return;
    TPaneFrame::SelectModule(index);
    // Covers a tab click by the user; after SelectBook the entry is already -1, so no second step
    // is made.
    if (recordHistory_ && currentEntry_ >= 0) HistoryStep();
    // The title is read before LoadPicker clears the picker, and it is lower-cased for FindTitle.
    const std::string remembered = cp1252::ToLower(Raw(comboBox_->currentText()));
    resourceView_->ClearPage();
    LoadPicker();
    currentEntry_ = -1;
    const TQMDictionaryModule* book = CurrentBook();
    if (!book) return UpdateActions();
    // Example: the old book showed "Abraham" -> the new book opens its "Abraham" if FindTitle
    // finds it, otherwise entry 0.
    const int found = remembered.empty() ? -1 : book->FindTitle(remembered);
    const bool wasRecording = recordHistory_;
    // Recording is off only for the entry the switch opens, and the previous setting is restored
    // afterwards.
    recordHistory_ = false; // the switch itself was the step
    // NoVerse as the highlight end also gets past ShowBookEntry's same-entry shortcut.
    ShowBookEntry(found >= 0 ? found : 0, NoVerse, 0);
    recordHistory_ = wasRecording;
}

// Fills the picker with every title of the current book and leaves no item current; ShowEntryPage
// sets one later.
void TFrameDictView::LoadPicker() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    comboBox_->clear();
    if (const TQMDictionaryModule* book = CurrentBook()) {
        QStringList titles;
        titles.reserve(book->EntryCount());
        for (const std::string& title : book->Titles())
            titles << Text(title);
        comboBox_->addItems(titles);
    }
    comboBox_->setCurrentIndex(-1);
    QApplication::restoreOverrideCursor();
}

// --- Entries ----------------------------------------------------------------------------

void TFrameDictView::ShowBookEntry(int entry, int highlightEnd, int highlightStart) {
    // The pane is brought forward even when the entry turns out to be invalid.
    emit ShowPaneRequested();
    const TQMDictionaryModule* book = CurrentBook();
    // An out-of-range entry, or no book at all, leaves an empty page.
    if (!book || entry < 0 || entry >= book->EntryCount()) {
        resourceView_->ClearPage();
        return UpdateActions();
    }
    // The same entry with the same highlight is not drawn again; for example, a second link to
    // entry 5 with highlight 0 while entry 5 is shown does nothing. NoVerse always redraws.
    if (entry == currentEntry_ && highlightEnd == lastHighlightEnd_ && highlightEnd != NoVerse) return;
    // Showing the same entry again (a forced redisplay) is no step of history.
    const bool sameEntry = entry == currentEntry_ && book == resourceView_->ShownBook();
    if (recordHistory_ && !sameEntry) HistoryStep();
    ShowEntryPage(entry, highlightEnd, highlightStart);
}

// Opens an entry of a given book, switching tabs first when needed.
void TFrameDictView::ShowBookEntry(const TQMDictionaryModule* book, int entry, int highlightEnd,
                                   int highlightStart) {
    if (!book) return;
    if (book != CurrentBook()) {
        // One step is made here for the page before the switch. With recording off, SelectBook and
        // the TabChanged it triggers add none.
        if (recordHistory_) HistoryStep();
        const bool wasRecording = recordHistory_;
        recordHistory_ = false;
        SelectBook(book);
        recordHistory_ = wasRecording;
        // SelectBook refuses a book that is not in books_, and then nothing is opened.
        if (book != CurrentBook()) return;
        // The entry the tab change opened was passed through, not visited.
        currentEntry_ = -1;
    }
    // With the entry at -1, ShownStop's entry is -1, so any HistoryStep made here pushes nothing,
    // and the same-entry shortcut cannot apply.
    ShowBookEntry(entry, highlightEnd, highlightStart);
}

// Callers have already checked that a book is current and that the entry is in range.
void TFrameDictView::ShowEntryPage(int entry, int highlightEnd, int highlightStart) {
    const TQMDictionaryModule* book = CurrentBook();
    // The entry is set first because HeaderNoteFor, PaintTabs and UpdateActions below all read it.
    currentEntry_ = entry;
    lastHighlightEnd_ = highlightEnd;
    // The note is set before ShowEntry draws the page.
    resourceView_->HeaderNote = HeaderNoteFor(*book, entry);
    const std::string& title = book->Titles()[size_t(entry)];
    resourceView_->ShowEntry(book->GetEntryText(entry), title, highlightEnd, highlightStart, book->Titles());
    resourceView_->SetShownModule(book);
    // setCurrentIndex does not emit activated, so the picker follows the page without calling
    // ShowBookEntry again.
    comboBox_->setCurrentIndex(entry);
    PaintTabs();
    UpdateActions();
}

std::string TFrameDictView::HeaderNoteFor(const TQMDictionaryModule& book, int entry) const {
    // Example: entry 41 of the Hebrew lexicon with a Strong's Bible linked -> "stgsrch:H42", a
    // 1-based Strong's number. A non-lexicon book's empty entry 41 gets "editd:41", which uses the
    // 0-based position.
    const std::string number = std::to_string(entry + 1);
    if (strongsBible_ && (&book == hebrewLexicon_ || &book == greekLexicon_)) {
        const std::string letter = &book == hebrewLexicon_ ? "H" : "G";
        return "<a href=\"stgsrch:" + letter + number + "\">Search for " + letter + number + " in " +
               strongsBible_->GetAbbreviation() + "</a>";
    }
    // Only an empty entry of a writable book gets the edit link; every other case gets no note.
    if (book.ReadOnly() || entry < 0 || !book.GetEntryText(entry).empty()) return {};
    return "<a href=\"editd:" + std::to_string(entry) + "\">Edit this entry</a>";
}

void TFrameDictView::RedisplayBook() {
    // The top text position is read before the new display settings change the layout.
    const int top = TopTextPosition(*resourceView_);
    ApplyDisplayProperties();
    if (currentEntry_ >= 0) {
        const bool wasRecording = recordHistory_;
        recordHistory_ = false;
        // NoVerse forces a redraw of the same entry; with recording off, the redraw makes no step.
        ShowBookEntry(currentEntry_, NoVerse, 0);
        recordHistory_ = wasRecording;
        // The same entry drawn anew: the reader stays where they were in it.
        ScrollToTextPosition(*resourceView_, top);
    }
}

void TFrameDictView::Redisplay(int fontSize) {
    TPaneFrame::Redisplay(fontSize);
    RedisplayBook();
}

// The selected tab takes the active colour; the tabs of books that have an entry of the
// shown title the corresponding colour.
void TFrameDictView::PaintTabs() {
    const TQMDictionaryModule* current = CurrentBook();
    // With no entry shown the title is empty, and no tab is marked.
    const std::string title = current && currentEntry_ >= 0 ? current->Titles()[size_t(currentEntry_)] : "";
    for (int index = 0; index < int(books_.size()); ++index)
        tabs_->SetCorrespondingEntry(index, !title.empty() && books_[size_t(index)]->FindTitle(title) >= 0);
    tabs_->update();
}

// Moves through the picker with wrap-around.
void TFrameDictView::StepEntry(int step) {
    const int count = comboBox_->count();
    if (count == 0) return;
    // With no current item, +1 starts from -1 and lands on the first entry, and -1 starts from 0
    // and lands on the last.
    const int from = comboBox_->currentIndex() < 0 ? (step > 0 ? -1 : 0) : comboBox_->currentIndex();
    // The double modulo keeps the result non-negative, because C++ % keeps the sign of the
    // dividend. Example: count 10, from 0, step -1 -> (-1 % 10 + 10) % 10 = 9; from 9, step +1 ->
    // 0.
    ShowBookEntry(((from + step) % count + count) % count, 0, 0);
}

void TFrameDictView::LookUpWord(const QString& word) {
    const TQMDictionaryModule* book = CurrentBook();
    const std::string wanted = Raw(word.trimmed());
    if (!book || wanted.empty()) return;
    // The current book is tried first, with the word trimmed and converted to Windows-1252.
    const int entry = book->FindTitle(wanted);
    if (entry >= 0) return ShowBookEntry(entry, 0, 0);
    if (!websterAJ_ || !websterKZ_) return;
    const std::string tag = book->GetTag();
    // A word missing from one Webster half is looked up in the other: a "W-KZ" book looks in
    // websterAJ_, a "W-AJ" book in websterKZ_. Books with any other tag stop here.
    const TQMDictionaryModule* other = tag == "W-KZ" ? websterAJ_ : tag == "W-AJ" ? websterKZ_ : nullptr;
    const int found = other ? other->FindTitle(wanted) : -1;
    if (found < 0) return;
    // Recording is off while the other half is selected and the entry is opened, so these moves
    // make no steps.
    recordHistory_ = false;
    SelectBook(other);
    ShowBookEntry(found, NoVerse, 0);
    recordHistory_ = true;
}

// --- History ----------------------------------------------------------------------------

// The page on screen as a stop; its book is the one shown, which the tabs may already have
// left behind.
TFrameDictView::HistoryStop TFrameDictView::ShownStop() const {
    // The scroll position is stored so that Back or Forward can return to the same place.
    return {resourceView_->ShownBook(), currentEntry_, resourceView_->verticalScrollBar()->value()};
}

void TFrameDictView::HistoryStep() {
    const HistoryStop shown = ShownStop();
    // A page with no book or no entry is not saved, and a stop equal to the newest one is not
    // saved twice.
    if (shown.Book && shown.Entry >= 0) {
        const bool same = !backHistory_.empty() && backHistory_.front().Book == shown.Book &&
                          backHistory_.front().Entry == shown.Entry;
        if (!same) {
            backHistory_.push_front(shown);
            // The newest stop is at the front; past kHistoryLimit the oldest at the back is
            // dropped, so a 16th stop removes the first one.
            if (backHistory_.size() > size_t(kHistoryLimit)) backHistory_.resize(kHistoryLimit);
        }
    }
    // Each new move discards the forward history, even when nothing was pushed.
    forwardHistory_.clear();
}

void TFrameDictView::ShowStop(const HistoryStop& stop) {
    // Recording is off while the stop is restored.
    recordHistory_ = false;
    const auto found = std::find(books_.begin(), books_.end(), stop.Book);
    // A stop whose book has gone falls back to the first book; SelectBook does nothing when that
    // book is already current.
    SelectBook(found != books_.end() ? *found : (books_.empty() ? nullptr : books_.front()));
    // NoVerse forces the redraw, and the scroll value is set after the page is drawn.
    ShowBookEntry(stop.Entry, NoVerse, 0);
    resourceView_->verticalScrollBar()->setValue(stop.Scroll);
    recordHistory_ = true;
    UpdateActions();
}

void TFrameDictView::GoBack(int k) {
    // k counts from the newest stop; 0 is the plain Back button.
    if (k < 0 || k >= int(backHistory_.size())) return;
    const HistoryStop target = backHistory_[size_t(k)];
    // Example: back [A, B, C], shown X, k = 1 -> forward becomes [A, X], back becomes [C], and B
    // is shown. Forward then returns to A, then to X.
    if (ShownStop().Book && currentEntry_ >= 0) forwardHistory_.push_front(ShownStop());
    for (int i = 0; i < k; ++i)
        forwardHistory_.push_front(backHistory_[size_t(i)]);
    // Erases the target and every stop newer than it.
    backHistory_.erase(backHistory_.begin(), backHistory_.begin() + k + 1);
    ShowStop(target);
}

void TFrameDictView::GoForward(int k) {
    if (k < 0 || k >= int(forwardHistory_.size())) return;
    const HistoryStop target = forwardHistory_[size_t(k)];
    // Mirror of GoBack: the shown page, then the skipped forward stops, go onto the back history,
    // which is trimmed to kHistoryLimit.
    backHistory_.push_front(ShownStop());
    for (int i = 0; i < k; ++i)
        backHistory_.push_front(forwardHistory_[size_t(i)]);
    if (backHistory_.size() > size_t(kHistoryLimit)) backHistory_.resize(kHistoryLimit);
    // Erases the target and every forward stop before it.
    forwardHistory_.erase(forwardHistory_.begin(), forwardHistory_.begin() + k + 1);
    ShowStop(target);
}

// Stops name entries by position, which move when an entry is added or deleted.
void TFrameDictView::ForgetStopsOf(const TQMDictionaryModule* book) {
    // Every stop of the book is removed from both histories.
    const auto ofBook = [book](const HistoryStop& stop) { return stop.Book == book; };
    std::erase_if(backHistory_, ofBook);
    std::erase_if(forwardHistory_, ofBook);
}

QString TFrameDictView::HistoryCaption(const HistoryStop& stop) const {
    // The book pointer is dereferenced only after it is found in books_ and the entry is checked
    // against its count.
    const bool known = std::find(books_.begin(), books_.end(), stop.Book) != books_.end();
    if (!known || stop.Entry < 0 || stop.Entry >= stop.Book->EntryCount()) return tr("Internal Error");
    // The caption has the form "Abbreviation - Title".
    return Text(stop.Book->GetAbbreviation()) + " - " + Text(stop.Book->Titles()[size_t(stop.Entry)]);
}

void TFrameDictView::FillHistoryMenu(QMenu* menu, bool back) {
    // The menu is rebuilt each time it opens; each item holds its depth k and the direction.
    menu->clear();
    const std::deque<HistoryStop>& history = back ? backHistory_ : forwardHistory_;
    for (int k = 0; k < int(history.size()); ++k) {
        QAction* item = menu->addAction(HistoryCaption(history[size_t(k)]));
        connect(item, &QAction::triggered, this, [this, k, back] { back ? GoBack(k) : GoForward(k); });
    }
}

// --- User books -------------------------------------------------------------------------

bool TFrameDictView::AddNewEntry() {
    TQMDictionaryModule* book = CurrentBook();
    // Adding is refused while the editor is open, and for a read-only book.
    if (!book || book->ReadOnly() || EditorOpen()) return false;
    const QString abbreviation = Text(book->GetAbbreviation());
    QString title;
    // Asks until the title is non-empty and not yet in the book: cancel returns false, an empty
    // title asks again, and a duplicate shows an error and asks again.
    for (;;) {
        bool ok = false;
        title =
            QInputDialog::getText(window(), tr("Create New Entry: ") + abbreviation,
                                  tr("Enter the title of the new entry:"), QLineEdit::Normal, QString(), &ok)
                .trimmed();
        if (!ok) return false;
        if (title.isEmpty()) continue;
        if (book->FindTitle(Raw(title)) < 0) break;
        QMessageBox::critical(
            window(), QApplication::applicationName(),
            abbreviation + tr(" already contains an entry by that title. Please enter a different title."));
    }
    emit StatusTextRequested(tr("Please wait..."));
    std::string error;
    // The book reports a failure through the error string.
    const bool added = book->AddEntry(Raw(title), &error);
    emit StatusTextRequested(QString());
    if (!added) {
        QMessageBox::critical(window(), QApplication::applicationName(),
                              tr("The entry could not be added: %1").arg(Text(error)));
        return false;
    }
    // The new entry's position is looked up by its title after adding.
    ShowAfterEntriesChanged(book, book->FindTitle(Raw(title)));
    return true;
}

bool TFrameDictView::DeleteEntry() {
    TQMDictionaryModule* book = CurrentBook();
    // The command may still be queued when the editor opens; the editor's entry stays put.
    if (!book || book->ReadOnly() || EditorOpen() || currentEntry_ < 0 || currentEntry_ >= book->EntryCount())
        return false;
    // The position is copied, because currentEntry_ changes once the page is redrawn.
    const int position = currentEntry_;
    const QString question = tr("Delete %1 from %2:\n\nAre you sure?")
                                 .arg(Text(book->Titles()[size_t(position)]), Text(book->GetTitle()));
    if (QMessageBox::question(window(), QApplication::applicationName(), question,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    emit StatusTextRequested(tr("Please wait..."));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    const bool deleted = book->DeleteEntry(position, &error);
    QApplication::restoreOverrideCursor();
    emit StatusTextRequested(QString());
    if (!deleted) {
        QMessageBox::critical(window(), QApplication::applicationName(),
                              tr("The entry could not be deleted: %1").arg(Text(error)));
        return false;
    }
    // The entry now at the same position is shown, or the one before when the last entry was
    // deleted. Example: 5 entries, delete 4 -> count 4 -> entry 3 is shown; deleting the only
    // entry gives -1, which clears the page.
    ShowAfterEntriesChanged(book, position < book->EntryCount() ? position : position - 1);
    return true;
}

void TFrameDictView::ShowAfterEntriesChanged(const TQMDictionaryModule* book, int entry) {
    // Positions have moved, so stops in this book could name the wrong entries; all of them are
    // dropped.
    ForgetStopsOf(book);
    LoadPicker();
    // With the entry at -1 the page is redrawn even at the same position, and ShownStop's -1 keeps
    // the history unchanged.
    currentEntry_ = -1;
    ShowBookEntry(entry, NoVerse, 0);
    // Tells other panes that the book's entries changed.
    emit BookEntriesChanged();
}

// --- Right click and bookmarks ----------------------------------------------------------

void TFrameDictView::SetBookmark(int slot) {
    const TQMDictionaryModule* book = CurrentBook();
    if (!book || currentEntry_ < 0) return;
    // The bookmark stores the book and the entry's title, not its position.
    Properties().Bookmarks[size_t(slot)] =
        MakeBookEntryBookmark(*book, book->Titles()[size_t(currentEntry_)]);
    // Refreshes the slot captions, which show the new bookmark.
    UpdateActions();
}

QMenu* TFrameDictView::PrepareRightClickMenu(const TResourceViewRightClick& click) {
    QMenu* menu = popupRightClick_;
    menu->clear();
    // clear() removes actions but not the submenus that addMenu created as children of the menu,
    // so these are deleted here.
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    // The shared actions get their current states before they go into the menu.
    UpdateActions();
    rightClickedAddress_ = Raw(click.Address);
    const auto link = SplitAddress(rightClickedAddress_);
    // No parsable link gives an empty scheme, which skips the link-specific items.
    const std::string scheme = link ? cp1252::AsciiLower(link->scheme) : std::string();
    // The view's current-Bible callback, when set, takes precedence over the reference Bible.
    const TQMBibleModule* bible =
        resourceView_->CurrentBible ? resourceView_->CurrentBible() : referenceBible_;
    const auto named = [menu](const QString& name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        return item;
    };

    menu->addAction(Action("ActionCopySelected"));
    menu->addAction(Action("ActionAppendSelection"));
    // A verse link's verses as the copy format gives them, read from the Bible pane's Bible.
    QAction* copyLinked = named("PUCopyLinkedVerse", tr("Copy Verse(s) from this Link"));
    // The ranges are worked out when the menu is built and captured by value, so the item copies
    // exactly what it showed as enabled.
    const TVerseRangeList linked = bible ? LinkedVerseRanges(link, *bible) : TVerseRangeList();
    copyLinked->setEnabled(!linked.empty());
    connect(copyLinked, &QAction::triggered, this,
            [this, linked, bible] { emit VersesCopyRequested(linked, bible); });
    menu->addAction(Action("ActionCopyAll"));
    menu->addAction(Action("ActionSearchSelected"));
    QAction* guide = named("PUTopicText", tr("Topic Guide for Selected Text"));
    guide->setEnabled(resourceView_->textCursor().hasSelection());
    connect(guide, &QAction::triggered, this,
            [this] { emit TopicGuideRequested(resourceView_->textCursor().selectedText().trimmed()); });
    menu->addAction(Action("ActionLoadVerseList"));
    // A "vrl" link gets one menu item per scripture item, and items outside 1..VerseCount are
    // skipped.
    if (scheme == "vrl" && referenceBible_) {
        QMenu* go = menu->addMenu(tr("Go to Bible Passage"));
        go->setObjectName("PUGoBible");
        for (const ScriptureItem& item : SplitScriptureItems(link->argument)) {
            if (item.start < 1 || item.start > referenceBible_->VerseCount()) continue;
            const int verse = int(item.start);
            const VerseLocation at = referenceBible_->GetVerseLocation(verse);
            // The caption has the form "Long book title chapter:verse".
            QAction* entry = go->addAction(QString("%1 %2:%3")
                                               .arg(Text(referenceBible_->GetLongBookTitle(at.book)))
                                               .arg(at.chapter)
                                               .arg(at.verse));
            connect(entry, &QAction::triggered, this, [this, verse] { emit VerseRequested(verse); });
        }
    }
    menu->addAction(Action("ActionTopicGuideDct"));
    QMenu* bookmarks = menu->addMenu(tr("Set Bookmark"));
    bookmarks->setObjectName("PUSetBookmark");
    for (int slot : kBookmarkMenuOrder)
        bookmarks->addAction(Action(QString("ActionSetBookmark%1").arg(slot)));
    menu->addAction(Action("ActionPrintWindow"));
    menu->addAction(Action("ActionPrintPreview"));
    QAction* sendLink = named("PUSendLinkToEditor", tr("Send Book Entry Link to Editor"));
    const TQMDictionaryModule* shown = CurrentBook();
    // Enabled only while the editor is open and an entry in range is shown.
    sendLink->setEnabled(EditorOpen() && shown && currentEntry_ >= 0 && currentEntry_ < shown->EntryCount());
    if (sendLink->isEnabled()) {
        const QString abbreviation = FromPageText(shown->GetAbbreviation());
        const QString title = FromPageText(shown->Titles()[size_t(currentEntry_)]);
        connect(sendLink, &QAction::triggered, this, [this, abbreviation, title] {
            // The editor receives a link with the address "qmbook:Abbreviation|Title" and the text
            // "Abbreviation: Title".
            emit EditorInsertRequested(
                QString("<a href=\"qmbook:%1|%2\">%1: %2</a>").arg(abbreviation, title));
        });
    }
    QAction* source = named("CopyHTMLSource1", tr("Copy HTML Source"));
    // The action is kept in the menu with its handler but is not shown.
    source->setVisible(false);
    connect(source, &QAction::triggered, this, [this] { CopyPageText(resourceView_->PageSource()); });
    return menu;
}
