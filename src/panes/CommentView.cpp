/*
 * Runs the commentary pane: a tab per commentary, an editable picker of the current commentary's
 * entry titles, back and forward history, the pane's actions and its right-click menu. The verse
 * is held in currentVerse_ as a zero-based index: the reference Bible's verse number is
 * currentVerse_ + 1, and -1 means none. Each way of moving—picker, typed reference, spin buttons,
 * tab change, history and ShowCommentaryAt—records the page on screen, sets currentVerse_ and ends
 * in ShowCurrentVerse, which fills the header, the page and the tab colours and refreshes the
 * actions. switchingTabs_ keeps tab changes made in code away from TabChanged, and recordHistory_
 * is off while a history stop is restored.
 */
#include "panes/CommentView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "modules/ModuleLibrary.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "panes/PaneCommands.h"
#include "panes/ResourceTabBar.h"
#include "render/CommentaryHeader.h"
#include "render/EntryPage.h"
#include "render/HtmlPrinting.h"
#include "render/LinkSchemes.h"
#include "render/PageDecoding.h"
#include "render/ResourceView.h"
#include "settings/Bookmarks.h"
#include "settings/QMProperties.h"

namespace {

QString Text(const std::string& windows1252) {
    return FromPageText(windows1252);
}

// The entry picker: typed text is a reference read on Enter, and the drop-down list shows
// as many rows as fit in the height of the page.
class TEntryPicker : public QComboBox {
public:
    // `measure` is the widget whose height sizes the drop-down list. `enterPressed` runs instead
    // of the combo box's own Enter handling.
    TEntryPicker(const QWidget* measure, std::function<void()> enterPressed, QWidget* parent)
        : QComboBox(parent), measure_(measure), enterPressed_(std::move(enterPressed)) {
        setEditable(true);
        // NoInsert keeps typed references out of the list of titles.
        setInsertPolicy(QComboBox::NoInsert);
        // The typed text is a reference: completed inline from the titles, "John 3" would
        // become "John 3:16", another verse.
        setCompleter(nullptr);
        // Typed keys reach the combo box, which hands them to its line edit directly; keys
        // sent to the line edit itself arrive there.
        installEventFilter(this);
        // The filter is installed on both the combo box and its line edit so that Enter is caught
        // whichever one receives the key.
        lineEdit()->installEventFilter(this);
    }
    void showPopup() override {
        // Rows that fit = page height / (font height + 2), at least 1. Example: a 400-pixel page
        // with a 16-pixel font gives 400 / 18 = 22 rows.
        setMaxVisibleItems(std::max(1, measure_->height() / (fontMetrics().height() + 2)));
        QComboBox::showPopup();
    }

protected:
    // Enter is the pane's, not the combo box's: it would otherwise also choose a title
    // that happens to match the text.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((watched == this || watched == lineEdit()) && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                enterPressed_();
                // Returning true consumes the key, so QComboBox never sees Enter.
                return true;
            }
        }
        return QComboBox::eventFilter(watched, event);
    }

private:
    // Not owned; it is read on every showPopup, so it must outlive the picker. Here it is the
    // pane's resource view.
    const QWidget* measure_;
    std::function<void()> enterPressed_;
};

} // namespace

TFrameCommentView::TFrameCommentView(QWidget* parent) : TPaneFrame(new TFrameResourceView, parent) {
    setObjectName("FrameCommentView");
    // The frame was given the view constructed on the line above; this keeps a typed pointer to
    // it.
    resourceView_ = static_cast<TFrameResourceView*>(Viewer());
    resourceView_->setObjectName("FrameResourceView1");
    resourceView_->IsCommentaryView = true;
    resourceView_->OnEntryLink = [this](int entryIndex) { ShowEntryByIndex(entryIndex); };
    resourceView_->OnEntryRightClick = [this](const TResourceViewRightClick& click) {
        EntryRightClick(click);
    };
    connect(resourceView_, &TFrameResourceView::EditCommentRequested, this, &TFrameCommentView::EditComment);
    // Selection changes in the page re-enable or disable the copy, append and search actions.
    connect(resourceView_, &QTextBrowser::copyAvailable, this, [this] { UpdateActions(); });

    tabs_ = new TResourceTabBar(this);
    tabs_->setObjectName("RzTabControl1");
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });

    // Actions are created before the tool bar because the tool bar looks them up by name. The
    // final UpdateActions needs comboBox_, which CreateToolBar creates.
    CreateActions();
    CreateToolBar();
    popupRightClick_ = new QMenu(this);
    popupRightClick_->setObjectName("PopupRightClick");

    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(tabs_);
    layout->addWidget(toolBar_);
    layout->addWidget(resourceView_, 1);
    UpdateActions();
}

// --- Actions and tool bar -----------------------------------------------------------------

void TFrameCommentView::CreateActions() {
    // A row of the action table. An empty hint means no status tip.
    struct Spec {
        const char* name;
        const char* caption;
        const char* hint;
        std::function<void()> run;
    };
    // Ctrl+C and Ctrl+Shift+C belong to the main window's actions, which act on this pane
    // when it has the focus; the same keys here would make them ambiguous.
    const Spec specs[] = {
        {"ActionBack", "Back", "", [this] { GoBack(0); }},
        {"ActionForward", "Forward", "", [this] { GoForward(0); }},
        {"ActionCopySelected", "Copy Selected Text", "", [this] { CopyViewerSelection(*resourceView_); }},
        {"ActionAppendSelection", "Append Selected Text", "",
         [this] { AppendViewerSelection(*resourceView_); }},
        {"ActionCopyAll", "Copy All", "Copy all text in Comentary View", [this] { CopyAll(); }},
        {"ActionSearchSelected", "Search Bible for Selected Text", "",
         [this] {
             emit BibleSearchRequested(SelectionSearchText(resourceView_->textCursor().selectedText()),
                                       nullptr);
         }},
        {"ActionTopicGuideCmt", "Topic Guide", "",
         [this] {
             // Needs both a verse and the reference Bible, because the topic text is the verse's
             // title.
             if (currentVerse_ >= 0 && referenceBible_)
                 emit TopicGuideRequested(Text(VerseTitle(currentVerse_)));
         }},
        {"ActionLoadVerseList", "Load all Referenced Verses", "",
         [this] { emit VerseListRequested(resourceView_->ReferencedVerses(), tr("References")); }},
        {"ActionEditComment", "Edit Commentary", "Edit this commentary on this verse (user modules only)",
         [this] { EditComment(); }},
        {"ActionClearComment", "Clear Commentary Entry", "Clear this user commentary entry",
         [this] { ClearComment(); }},
        {"ActionGoBible", "Go to This Verse in Bible View", "",
         [this] {
             // Converts the zero-based index back to a verse number.
             if (currentVerse_ >= 0) emit VerseRequested(currentVerse_ + 1, false);
         }},
        {"ActionMax", "Maximize Commentary View", "", [this] { emit MaximizeRequested(); }},
    };
    for (const Spec& spec : specs) {
        QAction* action = AddPaneAction(this, actions_, spec.name, tr(spec.caption), spec.run);
        if (*spec.hint) action->setStatusTip(tr(spec.hint));
    }
    // Checkable so that SetMaximized can show the state.
    Action("ActionMax")->setCheckable(true);
    // UpdateActions and the right-click menu look these actions up as "ActionSetBookmark<slot>".
    AddBookmarkActions(this, actions_, [this](int slot) { SetBookmark(slot); });
}

QAction* TFrameCommentView::Action(const QString& name) const {
    // Gives null for an unknown name. Every name looked up in this file is one registered by
    // CreateActions or AddBookmarkActions, and the result is used without a check.
    return actions_.value(name, nullptr);
}

void TFrameCommentView::CreateToolBar() {
    toolBar_ = CreatePaneToolBar(this, "ToolBar");
    AddHistoryButton(toolBar_, Action("ActionBack"), "go-previous",
                     [this](QMenu* menu) { FillHistoryMenu(menu, true); });
    AddHistoryButton(toolBar_, Action("ActionForward"), "go-next",
                     [this](QMenu* menu) { FillHistoryMenu(menu, false); });

    // The page is the measure, so the drop-down list is as tall as the commentary text.
    comboBox_ = new TEntryPicker(
        resourceView_, [this] { GoToTypedReference(); }, toolBar_);
    comboBox_->setObjectName("ComboBox");
    comboBox_->setMinimumContentsLength(18);
    comboBox_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A picker index is an index into the current commentary's Titles(), because ReloadEntryTitles
    // adds the titles in that order.
    connect(comboBox_, &QComboBox::activated, this, [this](int index) { ShowEntryByIndex(index); });
    toolBar_->addWidget(comboBox_);

    // The spin buttons: the up half goes to the previous entry, the down half to the next.
    for (const auto& [name, icon, step] :
         {std::tuple{"SpinPrevious", "go-up", -1}, std::tuple{"SpinNext", "go-down", +1}}) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(name);
        button->setIcon(QIcon::fromTheme(icon));
        button->setText(step < 0 ? "^" : "v");
        button->setToolTip(tr("Previous/Next entry"));
        button->setStatusTip(tr("Go to the previous or next available entry in this commentary."));
        button->setAutoRaise(true);
        // Each button carries its own step: -1 for the up half, +1 for the down half.
        connect(button, &QToolButton::clicked, this, [this, step] { StepEntry(step); });
        toolBar_->addWidget(button);
    }
    toolBar_->addSeparator();
    for (const auto& [name, icon] :
         {std::pair{"ActionTopicGuideCmt", "help-contents"}, std::pair{"ActionEditComment", "document-edit"},
          std::pair{"ActionClearComment", "edit-delete"}, std::pair{"ActionGoBible", "go-jump"},
          std::pair{"ActionMax", "view-fullscreen"}}) {
        // Each name here must already be an action registered by CreateActions.
        Action(name)->setIcon(QIcon::fromTheme(icon));
        toolBar_->addAction(Action(name));
    }
}

// Recomputes the state of every action from the history lists, the page's selection, the verse,
// and whether the commentary can be written. Call it after any of these changes.
void TFrameCommentView::UpdateActions() {
    const TQMCommentaryModule* commentary = CurrentCommentary();
    Action("ActionBack")->setEnabled(!backHistory_.empty());
    Action("ActionForward")->setEnabled(!forwardHistory_.empty());
    const bool selection = resourceView_->textCursor().hasSelection();
    Action("ActionCopySelected")->setEnabled(selection);
    Action("ActionAppendSelection")->setEnabled(selection);
    Action("ActionSearchSelected")->setEnabled(selection);
    Action("ActionLoadVerseList")->setEnabled(!resourceView_->ReferencedVerses().empty());
    const bool verse = currentVerse_ >= 0 && referenceBible_;
    const QString reference = verse ? Text(VerseTitle(currentVerse_)) : QString();
    // With no verse the reference is empty, and the caption ends after "for".
    Action("ActionTopicGuideCmt")->setText(tr("Topic Guide for %1").arg(reference));
    Action("ActionTopicGuideCmt")->setToolTip(tr("Open Topic Guide for %1").arg(reference));
    // Editing needs a commentary that is not read-only, a verse, and no editor already open.
    // Clearing additionally needs an existing entry for the verse.
    const bool writable = commentary && !commentary->ReadOnly() && verse && !EditorOpen();
    Action("ActionClearComment")->setEnabled(writable && commentary->HasEntry(currentVerse_));
    Action("ActionEditComment")->setEnabled(writable);
    Action("ActionGoBible")->setEnabled(verse);
    // The picker has a current index only when the verse's title matched a title exactly, or after
    // a pick from the list; bookmarks need that.
    const bool entrySelected = commentary && comboBox_->currentIndex() >= 0;
    for (int slot = 0; slot < int(TQMProperties::kBookmarkCount); ++slot) {
        QAction* action = Action(QString("ActionSetBookmark%1").arg(slot));
        action->setText(BookmarkCaption(slot));
        action->setEnabled(entrySelected);
    }
}

void TFrameCommentView::SetMaximized(bool maximized) {
    // Sets only the check mark; the maximizing itself is requested through MaximizeRequested.
    Action("ActionMax")->setChecked(maximized);
}

// --- Set-up ---------------------------------------------------------------------------------

void TFrameCommentView::SetReferenceBible(const TQMBibleModule* referenceBible) {
    // Kept both here and in the page, which uses it for verse references in links.
    referenceBible_ = referenceBible;
    resourceView_->SetReferenceBible(referenceBible);
}

void TFrameCommentView::SetLexicons(const TQMDictionaryModule* hebrewLexicon,
                                    const TQMDictionaryModule* greekLexicon) {
    resourceView_->SetLexicons(hebrewLexicon, greekLexicon);
}

// Sets the reference Bible, the lexicons and then the commentaries, in that order.
void TFrameCommentView::SetLibrary(const ModuleLibrary& library) {
    SetReferenceBible(library.ReferenceBible);
    SetLexicons(library.HebrewLexicon, library.GreekLexicon);
    SetCommentaries(library.Commentaries);
}

void TFrameCommentView::ApplyDisplayProperties() {
    resourceView_->ApplyDisplayProperties(Properties().CommentView);
}

// A full reset: display settings reapplied, history emptied, no verse, an empty page and the
// picker refilled. Nothing returns early between the two override-cursor calls, so they stay
// paired.
void TFrameCommentView::SetCommentaries(const TQMCommentaryModuleArray& commentaries) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ApplyDisplayProperties();
    recordHistory_ = true;
    backHistory_.clear();
    forwardHistory_.clear();
    resourceView_->HeaderNote.clear();
    commentaries_ = commentaries;
    RebuildTabs();
    currentVerse_ = -1;
    shownCommentary_ = nullptr;
    ClearPage();
    ReloadEntryTitles();
    QApplication::restoreOverrideCursor();
    UpdateActions();
}

// The tab is kept on the same commentary if its pointer is still in the new list. Otherwise the
// old tab index is used, clamped to the last tab. Example: old tab 3, two tabs now and the old
// commentary gone gives index 1. With no tabs the index is -1 and nothing is selected. History
// stops hold commentary pointers, and both lists are emptied here.
void TFrameCommentView::ReloadCommentaries(const TQMCommentaryModuleArray& commentaries) {
    const TQMCommentaryModule* previous = CurrentCommentary();
    const int previousTab = tabs_->currentIndex();
    backHistory_.clear();
    forwardHistory_.clear();
    commentaries_ = commentaries;
    RebuildTabs();
    int index = std::min(previousTab, tabs_->count() - 1);
    for (int i = 0; i < int(commentaries_.size()); ++i)
        if (commentaries_[size_t(i)] == previous) index = i;
    if (index >= 0) {
        // The silent switch skips TabChanged; the frame, the picker and the page are updated just
        // below instead.
        switchingTabs_ = true;
        tabs_->setTabVisible(index, true);
        tabs_->setCurrentIndex(index);
        switchingTabs_ = false;
    }
    TPaneFrame::SelectModule(tabs_->currentIndex());
    ReloadEntryTitles();
    if (currentVerse_ >= 0)
        ShowCurrentVerse(0, 0);
    else
        ClearPage();
    UpdateActions();
}

// One tab per commentary; tabs of modules the user hid ("HiddenTabs") stay hidden, but one
// tab always shows.
void TFrameCommentView::RebuildTabs() {
    // Tab i always stands for commentaries_[i]. The guard stops the removals and additions, which
    // change the current tab, from reaching TabChanged.
    switchingTabs_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    bool anyShown = false;
    for (const TQMCommentaryModule* commentary : commentaries_) {
        const int index = tabs_->addTab(Text(commentary->GetAbbreviation()));
        tabs_->setTabToolTip(index, Text(commentary->GetTitle()));
        tabs_->SetTabSelected(index, commentary->TabVisible);
        tabs_->setTabVisible(index, commentary->TabVisible);
        anyShown = anyShown || commentary->TabVisible;
    }
    if (!anyShown && tabs_->count() > 0) tabs_->setTabVisible(0, true);
    tabs_->ApplyAppearance();
    switchingTabs_ = false;
    // Tells the frame which tab ended up current after the rebuild.
    TPaneFrame::SelectModule(tabs_->currentIndex());
}

// --- Tabs -----------------------------------------------------------------------------------

const TQMCommentaryModule* TFrameCommentView::CurrentCommentary() const {
    const int index = tabs_->currentIndex();
    // The index is -1 when there are no tabs, which gives null.
    return index >= 0 && index < int(commentaries_.size()) ? commentaries_[size_t(index)] : nullptr;
}

// Out-of-range indexes are ignored. The tab is shown first so that a hidden commentary can be
// chosen. Changing the current tab fires TabChanged, which does the reload; choosing the tab
// already current changes nothing.
void TFrameCommentView::SelectModule(int index) {
    if (index < 0 || index >= tabs_->count()) return;
    tabs_->setTabVisible(index, true);
    tabs_->setCurrentIndex(index);
}

// Keeps the verse across tabs: the new commentary is shown at the same verse. ShowCommentAtVerse
// records again, but it finds the same commentary and verse as the newest stop, so nothing is
// added twice.
void TFrameCommentView::TabChanged(int index) {
    if (switchingTabs_) return;
    TPaneFrame::SelectModule(index);
    RecordHistoryStep(); // the page on screen, before it is cleared
    ClearPage();
    ReloadEntryTitles();
    if (currentVerse_ >= 0) ShowCommentAtVerse(currentVerse_);
    UpdateActions();
}

// A tab takes the "corresponding" colour when its commentary comments on the verse shown.
void TFrameCommentView::PaintTabs() {
    // With no verse every tab loses the colour.
    for (int i = 0; i < int(commentaries_.size()); ++i)
        tabs_->SetCorrespondingEntry(i,
                                     currentVerse_ >= 0 && commentaries_[size_t(i)]->HasEntry(currentVerse_));
}

// --- Showing entries --------------------------------------------------------------------------

std::string TFrameCommentView::VerseTitle(int verseIndex) const {
    // Empty for no verse or no reference Bible; this empty title leaves the picker with no
    // selection.
    if (verseIndex < 0 || !referenceBible_) return {};
    return CommentaryEntryTitle(*referenceBible_, verseIndex + 1);
}

int TFrameCommentView::ScrollPosition() const {
    return resourceView_->verticalScrollBar()->value();
}

void TFrameCommentView::ClearPage() {
    resourceView_->ClearPage();
}

// Clears before adding so the list always holds exactly the current commentary's titles. With no
// selection afterwards, ShowCurrentVerse decides which title to show.
void TFrameCommentView::ReloadEntryTitles() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    comboBox_->clear();
    if (const TQMCommentaryModule* commentary = CurrentCommentary()) {
        QStringList titles;
        titles.reserve(int(commentary->Titles().size()));
        for (const std::string& title : commentary->Titles())
            titles << Text(title);
        comboBox_->addItems(titles);
    }
    comboBox_->setCurrentIndex(-1);
    QApplication::restoreOverrideCursor();
}

void TFrameCommentView::SelectPickerTitle(const std::string& title) {
    // Only an exact match is selected. Otherwise the index is -1 and the verse's title is put in
    // the edit field, so the picker still names the verse even when the commentary has no entry
    // for it.
    const int index = title.empty() ? -1 : comboBox_->findText(Text(title), Qt::MatchExactly);
    comboBox_->setCurrentIndex(index);
    if (index < 0) comboBox_->setEditText(Text(title));
}

void TFrameCommentView::RecordHistoryStep() {
    // Records the page on screen only when it showed a real entry and differs from the newest
    // stop. The oldest stops beyond kHistoryLimit are dropped. A new move always empties the
    // forward list, whether or not anything was recorded.
    if (!recordHistory_) return;
    const bool realEntry =
        currentVerse_ >= 0 && shownCommentary_ && shownCommentary_->HasEntry(currentVerse_);
    const bool alreadyNewest = !backHistory_.empty() && backHistory_.front().Commentary == shownCommentary_ &&
                               backHistory_.front().VerseIndex == currentVerse_;
    if (realEntry && !alreadyNewest) {
        backHistory_.push_front({shownCommentary_, currentVerse_, ScrollPosition()});
        if (backHistory_.size() > size_t(kHistoryLimit)) backHistory_.resize(kHistoryLimit);
    }
    forwardHistory_.clear();
}

void TFrameCommentView::ShowCommentaryAt(int commentary, int verseIndex, int highlightEnd, int highlightStart,
                                         bool forceTab) {
    // Out-of-range commentary indexes are ignored. The history step is taken before the tab or
    // verse changes, so it records the page being left. The tab is switched silently, and the
    // frame and picker are updated by hand; forceTab reloads even when the tab is already current.
    if (commentary < 0 || commentary >= int(commentaries_.size())) return;
    emit ShowPaneRequested();
    RecordHistoryStep();
    if (forceTab || tabs_->currentIndex() != commentary) {
        ClearPage();
        switchingTabs_ = true;
        tabs_->setTabVisible(commentary, true);
        tabs_->setCurrentIndex(commentary);
        switchingTabs_ = false;
        TPaneFrame::SelectModule(commentary);
        ReloadEntryTitles();
    }
    currentVerse_ = verseIndex;
    ShowCurrentVerse(highlightEnd, highlightStart);
}

void TFrameCommentView::ShowCommentAtVerse(int verseIndex) {
    // Stays on the current tab; it does nothing when there is no commentary.
    if (!CurrentCommentary()) return;
    emit ShowPaneRequested();
    RecordHistoryStep();
    currentVerse_ = verseIndex;
    ShowCurrentVerse(0, 0);
}

// Reads the title at picker index k as a reference in the reference Bible and goes to the first
// verse of its first range. A title that does not parse changes nothing and records no history.
void TFrameCommentView::ShowEntryByIndex(int k) {
    const TQMCommentaryModule* commentary = CurrentCommentary();
    if (!commentary || !referenceBible_ || k < 0 || k >= int(commentary->Titles().size())) return;
    TVerseRangeList ranges;
    ParseReferences(commentary->Titles()[size_t(k)], *referenceBible_, ranges);
    if (ranges.empty()) return;
    RecordHistoryStep();
    currentVerse_ = ranges.front().start - 1;
    ShowCurrentVerse(0, 0);
    // Selects k after ShowCurrentVerse, so the chosen title stays selected even when the verse's
    // own title is a different one, such as a title that covers a range.
    comboBox_->setCurrentIndex(k);
    UpdateActions();
}

// The header note, the page and the tab colours of the current verse.
void TFrameCommentView::ShowCurrentVerse(int highlightEnd, int highlightStart) {
    const TQMCommentaryModule* commentary = CurrentCommentary();
    const std::string title = VerseTitle(currentVerse_);
    SelectPickerTitle(title);
    if (!commentary || currentVerse_ < 0 || !referenceBible_) {
        // No verse: nothing to show under a title.
        resourceView_->HeaderNote.clear();
        ClearPage();
    } else {
        resourceView_->HeaderNote = CommentaryHeaderNote(*commentary, currentVerse_, *referenceBible_);
        resourceView_->ShowEntry(commentary->GetEntryText(currentVerse_), title, highlightEnd, highlightStart,
                                 commentary->Titles());
        resourceView_->SetShownModule(commentary);
    }
    // Set even when the page was cleared, so it can be null. RecordHistoryStep and GoBack read it
    // as the commentary of the page on screen.
    shownCommentary_ = commentary;
    PaintTabs();
    UpdateActions();
}

void TFrameCommentView::RedisplayComment() {
    ApplyDisplayProperties();
    // The scroll position is read before the page is rebuilt and set again afterwards, so a
    // redisplay does not move the reader.
    const int scroll = ScrollPosition();
    ShowCurrentVerse(0, 0);
    resourceView_->verticalScrollBar()->setValue(scroll);
}

void TFrameCommentView::Redisplay(int fontSize) {
    TPaneFrame::Redisplay(fontSize);
    RedisplayComment();
}

void TFrameCommentView::GoToTypedReference() {
    if (!referenceBible_) return;
    // The typed text is converted from UTF-8 to Windows-1252, the encoding Text() decodes module
    // strings from, before it is parsed.
    const std::string text = cp1252::FromUtf8(comboBox_->currentText().trimmed().toStdString());
    TVerseRangeList ranges;
    ParseReferences(text, *referenceBible_, ranges);
    if (ranges.empty())
        QMessageBox::information(this, QApplication::applicationName(), tr("Unrecognized reference."));
    else
        ShowCommentAtVerse(ranges.front().start - 1);
    // Selecting the text lets the next typing replace it.
    comboBox_->lineEdit()->selectAll();
}

void TFrameCommentView::StepEntry(int step) {
    const int count = comboBox_->count();
    if (count == 0) return;
    const int current = comboBox_->currentIndex();
    // Wraps around. With nothing selected, forward starts at the first title and back at the last.
    // Example with 10 titles: current 9 with step +1 gives (9 + 1 + 10) % 10 = 0, and current 0
    // with step -1 gives 9.
    const int next = current < 0 ? (step > 0 ? 0 : count - 1) : (current + step + count) % count;
    ShowEntryByIndex(next);
}

// --- History ----------------------------------------------------------------------------------

void TFrameCommentView::RestoreStop(const HistoryStop& stop) {
    // A stop whose commentary has left the list falls back to index 0, the first commentary.
    int index = 0;
    for (int i = 0; i < int(commentaries_.size()); ++i)
        if (commentaries_[size_t(i)] == stop.Commentary) index = i;
    // With recording off, the restore adds no back stop and does not empty the forward list that
    // GoBack or GoForward just built. The scroll position is set after the page is shown.
    recordHistory_ = false;
    ShowCommentaryAt(index, stop.VerseIndex);
    recordHistory_ = true;
    resourceView_->verticalScrollBar()->setValue(stop.ScrollPosition);
}

// The current page goes to the forward list if it is a real entry, then the skipped stops follow,
// nearest last. Example: back [A, B, C], current X and k = 2 give forward [B, A, X], an empty back
// list and a restore of C.
void TFrameCommentView::GoBack(int k) {
    if (k < 0 || k >= int(backHistory_.size())) return;
    const HistoryStop target = backHistory_[size_t(k)];
    if (currentVerse_ >= 0 && shownCommentary_ && shownCommentary_->HasEntry(currentVerse_))
        forwardHistory_.push_front({shownCommentary_, currentVerse_, ScrollPosition()});
    for (int i = 0; i < k; ++i)
        forwardHistory_.push_front(backHistory_[size_t(i)]);
    backHistory_.erase(backHistory_.begin(), backHistory_.begin() + k + 1);
    RestoreStop(target);
}

void TFrameCommentView::GoForward(int k) {
    if (k < 0 || k >= int(forwardHistory_.size())) return;
    const HistoryStop target = forwardHistory_[size_t(k)];
    // Unlike GoBack, the current page is pushed whenever a commentary was shown, without the entry
    // test. Only the back list is trimmed to kHistoryLimit.
    if (shownCommentary_) backHistory_.push_front({shownCommentary_, currentVerse_, ScrollPosition()});
    for (int i = 0; i < k; ++i)
        backHistory_.push_front(forwardHistory_[size_t(i)]);
    if (backHistory_.size() > size_t(kHistoryLimit)) backHistory_.resize(kHistoryLimit);
    forwardHistory_.erase(forwardHistory_.begin(), forwardHistory_.begin() + k + 1);
    RestoreStop(target);
}

// "MHCC - Gen 1:1": the commentary and the Bible's short book title.
void TFrameCommentView::FillHistoryMenu(QMenu* menu, bool back) {
    // Rebuilt each time the menu opens; item k calls GoBack(k) or GoForward(k). Without a
    // reference Bible the menu stays empty.
    menu->clear();
    if (!referenceBible_) return;
    const std::deque<HistoryStop>& history = back ? backHistory_ : forwardHistory_;
    for (int k = 0; k < int(history.size()); ++k) {
        const HistoryStop& stop = history[size_t(k)];
        const VerseLocation at = referenceBible_->GetVerseLocation(stop.VerseIndex + 1);
        const QString caption = QString("%1 - %2 %3:%4")
                                    .arg(Text(stop.Commentary->GetAbbreviation()),
                                         Text(referenceBible_->GetShortBookTitle(at.book)))
                                    .arg(at.chapter)
                                    .arg(at.verse);
        QAction* item = menu->addAction(caption);
        connect(item, &QAction::triggered, this, [this, k, back] { back ? GoBack(k) : GoForward(k); });
    }
}

// --- Commands -----------------------------------------------------------------------------------

void TFrameCommentView::ClearComment() {
    // Uses the non-const pointer from commentaries_, which SaveEntry needs. Saving an empty text
    // is how this command deletes the entry.
    TQMCommentaryModule* commentary =
        tabs_->currentIndex() >= 0 ? commentaries_[size_t(tabs_->currentIndex())] : nullptr;
    if (!commentary || commentary->ReadOnly() || !referenceBible_ || !commentary->HasEntry(currentVerse_))
        return;
    const QString question = tr("Are you sure you want to permanently delete %1 from user commentary %2?")
                                 .arg(Text(VerseTitle(currentVerse_)), Text(commentary->GetAbbreviation()));
    if (QMessageBox::question(this, tr("Confirmation"), question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return;
    std::string error;
    if (!commentary->SaveEntry(std::string(), currentVerse_, *referenceBible_, &error)) {
        // On failure the page and titles stay as they were. On success the titles are reloaded
        // because the deleted entry's title goes away, and CommentaryChanged is emitted.
        QMessageBox::warning(this, QApplication::applicationName(),
                             tr("The comment could not be deleted: %1").arg(Text(error)));
        return;
    }
    ReloadEntryTitles();
    ShowCurrentVerse(0, 0);
    emit CommentaryChanged();
}

// Only requests the editor; unlike ClearComment it does not test for the reference Bible.
void TFrameCommentView::EditComment() {
    const int tab = tabs_->currentIndex();
    TQMCommentaryModule* commentary = tab >= 0 ? commentaries_[size_t(tab)] : nullptr;
    if (commentary && !commentary->ReadOnly() && currentVerse_ >= 0)
        emit EditorRequested(commentary, currentVerse_);
}

void TFrameCommentView::SetBookmark(int slot) {
    const TQMCommentaryModule* commentary = CurrentCommentary();
    if (!commentary || currentVerse_ < 0 || !referenceBible_) return;
    // `slot` indexes the bookmark list directly. UpdateActions then refreshes the bookmark
    // captions.
    Properties().Bookmarks[size_t(slot)] =
        MakeCommentaryBookmark(*commentary, currentVerse_, *referenceBible_);
    UpdateActions();
}

// Selects everything, copies it, then collapses the selection where selectAll left the cursor, so
// the page does not stay highlighted.
void TFrameCommentView::CopyAll() {
    resourceView_->selectAll();
    CopyViewerSelection(*resourceView_);
    QTextCursor cursor = resourceView_->textCursor();
    cursor.clearSelection();
    resourceView_->setTextCursor(cursor);
}

void TFrameCommentView::PrintWindow() {
    RunHtmlPrintJob(window(), resourceView_->toHtml(),
                    [this](const QString& text) { emit StatusTextRequested(text); });
}

// --- Right-click menu ---------------------------------------------------------------------------

void TFrameCommentView::EntryRightClick(const TResourceViewRightClick& click) {
    PrepareRightClickMenu(click)->popup(click.GlobalPos);
}

// popupRightClick_ is reused for each click. clear() removes its actions, but submenus made by
// addMenu remain children of the menu, so they are deleted here to keep them from piling up.
QMenu* TFrameCommentView::PrepareRightClickMenu(const TResourceViewRightClick& click) {
    QMenu* menu = popupRightClick_;
    menu->clear();
    for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    // Refreshed first because `run` copies each pane action's enabled state once, at build time.
    UpdateActions();
    const auto named = [menu](const QString& name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        return item;
    };
    const auto run = [this](QAction* item, const char* action) {
        connect(item, &QAction::triggered, Action(action), &QAction::trigger);
        item->setEnabled(Action(action)->isEnabled());
    };

    run(named("CopySelectedText1", tr("Copy Selected Text")), "ActionCopySelected");
    run(named("AppendSelectedText1", tr("Append Selected Text")), "ActionAppendSelection");
    const std::optional<LinkAddress> link = SplitAddress(cp1252::FromUtf8(click.Address.toStdString()));
    // A click outside a link gives no address part and an empty scheme, so the scheme tests below
    // fail.
    const std::string scheme = link ? cp1252::ToLower(link->scheme) : std::string();
    // A verse link's verses as the copy format gives them, read from the Bible pane's Bible.
    const TQMBibleModule* bible =
        resourceView_->CurrentBible ? resourceView_->CurrentBible() : referenceBible_;
    QAction* copyLinked = named("PUCopyLinkedVerse", tr("Copy Verse(s) from this Link"));
    // Verses come from the Bible the page's CurrentBible callback gives when one is set, else from
    // the reference Bible; with neither, the item is disabled.
    const TVerseRangeList linked = bible ? LinkedVerseRanges(link, *bible) : TVerseRangeList();
    copyLinked->setEnabled(!linked.empty());
    connect(copyLinked, &QAction::triggered, this,
            [this, linked, bible] { emit VersesCopyRequested(linked, bible); });
    run(named("CopyAll1", tr("Copy All")), "ActionCopyAll");
    run(named("SearchBibleforSelectedText1", tr("Search Bible for Selected Text")), "ActionSearchSelected");
    QAction* guide = named("PUTopicText", tr("Topic Guide for Selected Text"));
    guide->setEnabled(resourceView_->textCursor().hasSelection());
    connect(guide, &QAction::triggered, this,
            [this] { emit TopicGuideRequested(resourceView_->textCursor().selectedText().trimmed()); });
    run(named("ActionLoadVerseList1", tr("Load all Referenced Verses")), "ActionLoadVerseList");

    // For "vrl" links, each listed item whose start is a verse number from 1 to
    // kStandardVerseCount becomes a Go to item titled with its entry title; items outside that
    // range are skipped.
    if (scheme == "vrl" && referenceBible_) {
        QMenu* goBible = menu->addMenu(tr("Go to Bible Passage"));
        goBible->setObjectName("PUGoBible");
        goBible->menuAction()->setObjectName("PUGoBible");
        for (const ScriptureItem& item : SplitScriptureItems(link->argument)) {
            if (item.start < 1 || item.start > kStandardVerseCount) continue;
            const int verse = int(item.start);
            QAction* entry = goBible->addAction(Text(CommentaryEntryTitle(*referenceBible_, verse)));
            connect(entry, &QAction::triggered, this, [this, verse] { emit VerseRequested(verse, true); });
        }
    }
    // Reuses the caption UpdateActions just set, which includes the verse reference.
    run(named("OpenTopicGuideforverse1", Action("ActionTopicGuideCmt")->text()), "ActionTopicGuideCmt");
    run(named("GotoThisVerseinBibleView1", tr("Go to This Verse in Bible View")), "ActionGoBible");
    QMenu* bookmarks = menu->addMenu(tr("Set Bookmark"));
    bookmarks->setObjectName("PUSetBookmark");
    bookmarks->menuAction()->setObjectName("PUSetBookmark");
    // The pane's own bookmark actions are added, so their captions and enabled states follow
    // UpdateActions.
    for (int slot : kBookmarkMenuOrder)
        bookmarks->addAction(Action(QString("ActionSetBookmark%1").arg(slot)));
    connect(named("Printthiswindow1", tr("Print this window")), &QAction::triggered, this,
            [this] { PrintWindow(); });
    connect(named("PUPrintPreview", tr("Print Preview")), &QAction::triggered, this,
            [this] { RunHtmlPrintPreview(window(), resourceView_->toHtml()); });
    run(named("EditCommentary1", tr("Edit Commentary")), "ActionEditComment");
    QAction* sendLink = named("PUSendLinkToEditor", tr("Send Commentary Link to Editor"));
    const TQMCommentaryModule* shown = CurrentCommentary();
    // Enabled only with an open editor and a verse. The link inserted is
    // "qmcmt:<abbreviation>|<reference>", with the reference in the reference Bible's long book
    // title and location of verse currentVerse_ + 1.
    sendLink->setEnabled(EditorOpen() && shown && referenceBible_ && currentVerse_ >= 0);
    if (sendLink->isEnabled()) {
        const VerseLocation at = referenceBible_->GetVerseLocation(currentVerse_ + 1);
        const QString abbreviation = Text(shown->GetAbbreviation());
        const QString reference = QString("%1 %2:%3")
                                      .arg(Text(referenceBible_->GetLongBookTitle(at.book)))
                                      .arg(at.chapter)
                                      .arg(at.verse);
        connect(sendLink, &QAction::triggered, this, [this, abbreviation, reference] {
            emit EditorInsertRequested(
                QString("<a href=\"qmcmt:%1|%2\">%1: %2</a>").arg(abbreviation, reference));
        });
    }
    QAction* source = named("CopyHTMLSource1", tr("Copy HTML Source"));
    source->setVisible(false);
    connect(source, &QAction::triggered, this, [this] { CopyPageText(resourceView_->PageSource()); });
    return menu;
}
