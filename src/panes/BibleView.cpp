/*
 * A Bible pane with one tab per Bible, a tool bar of book and chapter pickers, and a text view
 * that shows one chapter at a time. All navigation ends in JumpToVerse. It records back history,
 * syncs the pickers under the fillingPickers_ guard, fills chapterVerses_ and hands them to the
 * text view. Display switches change the shared Properties().BibleView and redraw through
 * RedisplayChapter, which copies the settings again with PrepareTextView. The library setters only
 * store module pointers in the text page, and SetBibles resets tabs, history and the comparison
 * Bible. The right-click menu is one QMenu rebuilt on every click.
 */
#include "panes/BibleView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QMenu>
#include <QMouseEvent>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"
#include "panes/PaneCommands.h"
#include "panes/ResourceTabBar.h"
#include "render/HtmlPrinting.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"

namespace {

// Module texts are Windows-1252; FromPageText turns them into QString for the widgets.
QString Text(const std::string& windows1252) {
    return FromPageText(windows1252);
}

// Book number that TodaysProverb opens.
constexpr int kProverbsBook = 20;

// A picker whose drop-down list shows as many rows as fit in the height of the text view.
class TPicker : public QComboBox {
public:
    TPicker(const QWidget* measure, QWidget* parent) : QComboBox(parent), measure_(measure) {}
    void showPopup() override {
        // Rows are the text view's height divided by the line height plus 2, at least 1. Example:
        // a 600-pixel view with 18-pixel lines shows 600 / 20 = 30 rows. It is measured on each
        // popup, so it follows resizes.
        setMaxVisibleItems(std::max(1, measure_->height() / (fontMetrics().height() + 2)));
        QComboBox::showPopup();
    }

private:
    // The widget whose height sets the popup's row count; it is not owned here.
    const QWidget* measure_;
};

} // namespace

TFrameBibleView::TFrameBibleView(QWidget* parent) : TPaneFrame(new TFrameTextView, parent) {
    setObjectName("FrameBibleView");
    // The cast holds because the viewer handed to TPaneFrame above is a TFrameTextView.
    textView_ = static_cast<TFrameTextView*>(Viewer());
    textView_->setObjectName("HTMLViewBible");
    textView_->SetOwner(this);

    tabs_ = new TResourceTabBar(this);
    tabs_->setObjectName("RzTabControl1");
    // Tab changes run TabChanged, which ignores them while fillingPickers_ is set.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) { TabChanged(index); });
    connect(tabs_, &QTabBar::customContextMenuRequested, this,
            [this](const QPoint& pos) { TabContextMenu(pos); });

    // The actions must exist before the tool bar and UpdateActions look them up by name.
    CreateActions();
    CreateToolBar();
    popupRightClick_ = new QMenu(this);
    popupRightClick_->setObjectName("PopupRightClick");

    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(tabs_);
    layout->addWidget(toolBar_);
    layout->addWidget(textView_, 1);
    PrepareTextView();
    UpdateActions();
}

// --- Actions and tool bar ---------------------------------------------------------------

void TFrameBibleView::CreateActions() {
    // One row per pane action. An empty shortcut string means the action has no shortcut.
    struct Spec {
        const char* name;
        const char* caption;
        const char* shortcut;
        bool checkable;
        std::function<void()> run;
    };
    const Spec specs[] = {
        {"ActionBack", "Back", "", false, [this] { GoBack(0); }},
        {"ActionForward", "Forward", "", false, [this] { GoForward(0); }},
        {"ActionToggleFootnotes", "Show Footnotes", "", true,
         [this] { ToggleSwitch(&TPropertiesBibleView::ShowFootnotes); }},
        {"ActionToggleCommentaryLinks", "Show Commentary Links", "", true,
         [this] { ToggleSwitch(&TPropertiesBibleView::LinkCommentaries); }},
        {"ActionToggleDictionaryLinks", "Show Book Reference Links", "", true,
         [this] { ToggleSwitch(&TPropertiesBibleView::LinkDictionaries); }},
        {"ActionToggleEditLinks", "Show Edit Commentary Links", "", true,
         [this] { ToggleSwitch(&TPropertiesBibleView::ShowEditLinks); }},
        {"ActionToggleParaMode", "Paragraph Reading Mode", "", true, [this] { ToggleParaMode(); }},
        {"ActionToggleColumnMode", "Column Mode", "", true, [this] { ToggleColumnMode(); }},
        {"ActionParallelView", "Parallel View", "", true, [this] { SetParallelView(!ParallelViewOn()); }},
        {"ActionParallelRows", "Parallel View in Rows", "", true,
         [this] { SetParallelRows(!Properties().ParallelRows); }},
        // Ctrl+C, Ctrl+Shift+C and F8 belong to the main window's actions, which act on this pane
        // when it has the focus; the same keys here would make them ambiguous.
        {"ActionCopySelection", "Copy Selected Text", "", false, [this] { CopySelection(); }},
        {"ActionAppendSelection", "Appened Selected Text", "", false, [this] { AppendSelection(); }},
        {"ActionCopyAllVerses", "Copy All Verses", "", false, [this] { CopyAllVerses(); }},
        {"ActionSearchSelected", "Search Bible for Selected Text", "", false,
         [this] {
             emit BibleSearchRequested(SelectionSearchText(textView_->textCursor().selectedText()), nullptr);
         }},
        {"ActionMax", "Maximize Bible View", "", true, [this] { emit MaximizeRequested(); }},
        {"ActionNextChapter", "Next Chapter", "Ctrl+PgDown", false, [this] { NextChapter(); }},
        {"ActionPrevChapter", "Previous Chapter", "Ctrl+PgUp", false, [this] { PreviousChapter(); }},
        {"ActionNextBook", "Next Book", "Ctrl+End", false, [this] { NextBook(); }},
        {"ActionPrevBook", "Previous Book", "Ctrl+Home", false, [this] { PreviousBook(); }},
        {"ActionNextVerse", "Scroll Down One Verse", "Ctrl+Down", false, [this] { ScrollDownOneVerse(); }},
        {"ActionPrevVerse", "Scroll Up One Verse", "Ctrl+Up", false, [this] { ScrollUpOneVerse(); }},
        {"ActionProverb", "Today's Proverb", "", false, [this] { TodaysProverb(); }},
    };
    for (const Spec& spec : specs) {
        // AddPaneAction stores each action in actions_ under its name; Action() finds it there.
        QAction* action = AddPaneAction(this, actions_, spec.name, tr(spec.caption), spec.run);
        action->setCheckable(spec.checkable);
        if (*spec.shortcut) {
            action->setShortcut(QKeySequence(spec.shortcut));
            // Chapter, book and verse steps are the window's commands: they work from every pane.
            action->setShortcutContext(Qt::WindowShortcut);
        }
    }
    Action("ActionBack")->setToolTip(tr("Back"));
    Action("ActionForward")->setToolTip(tr("Forward"));
    // The bookmark actions are found later as "ActionSetBookmark" plus the slot number, in
    // UpdateActions and the right-click menu.
    AddBookmarkActions(this, actions_, [this](int slot) { SetBookmark(slot); });
}

// Gives nullptr for an unknown name. Callers dereference the result directly, so each name used
// must match a row of the spec table.
QAction* TFrameBibleView::Action(const QString& name) const {
    return actions_.value(name, nullptr);
}

void TFrameBibleView::CreateToolBar() {
    toolBar_ = CreatePaneToolBar(this, "ToolBar4");
    // The drop-down menus are filled each time they open, from the back or forward history.
    buttonBack_ = AddHistoryButton(toolBar_, Action("ActionBack"), "go-previous",
                                   [this](QMenu* menu) { FillHistoryMenu(menu, true); });
    buttonForward_ = AddHistoryButton(toolBar_, Action("ActionForward"), "go-next",
                                      [this](QMenu* menu) { FillHistoryMenu(menu, false); });

    // The pickers size their popups by the text view's height.
    comboBook_ = new TPicker(textView_, toolBar_);
    comboBook_->setObjectName("ComboBoxBook");
    comboBook_->setToolTip(tr("Current Book"));
    comboBook_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // `activated` comes from the user's choices only, so the setCurrentIndex calls in JumpToVerse
    // do not cause a jump.
    connect(comboBook_, &QComboBox::activated, this, [this](int index) { ChooseBook(index); });
    toolBar_->addWidget(comboBook_);
    comboChapter_ = new TPicker(textView_, toolBar_);
    comboChapter_->setObjectName("ComboBoxChapter");
    comboChapter_->setToolTip(tr("Current Chapter"));
    comboChapter_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(comboChapter_, &QComboBox::activated, this, [this](int index) { ChooseChapter(index); });
    toolBar_->addWidget(comboChapter_);

    // The spin buttons: the up half goes back a chapter, the down half forward.
    const QString spinHint = tr("Previous/Next chapter");
    const QString spinStatus = tr("Go to the previous or next Bible chapter.");
    // The name decides both the fallback text and the step: "SpinPrevious" goes to the previous
    // chapter, any other name to the next.
    for (const auto& [name, icon] : {std::pair{"SpinPrevious", "go-up"}, std::pair{"SpinNext", "go-down"}}) {
        auto* button = new QToolButton(toolBar_);
        button->setObjectName(name);
        button->setIcon(QIcon::fromTheme(icon));
        button->setText(QString(name) == "SpinPrevious" ? "^" : "v");
        button->setToolTip(spinHint);
        button->setStatusTip(spinStatus);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this,
                QString(name) == "SpinPrevious" ? std::function<void()>([this] { PreviousChapter(); })
                                                : std::function<void()>([this] { NextChapter(); }));
        toolBar_->addWidget(button);
    }
    toolBar_->addSeparator();
    for (const char* name :
         {"ActionToggleFootnotes", "ActionToggleCommentaryLinks", "ActionToggleDictionaryLinks",
          "ActionToggleEditLinks", "ActionToggleParaMode", "ActionParallelView", "ActionMax"})
        toolBar_->addAction(Action(name));
}

// Mirrors the settings, the history, the selection and the current Bible in the actions' checks
// and enabled states; it runs after each of these changes.
void TFrameBibleView::UpdateActions() {
    const TPropertiesBibleView& settings = Properties().BibleView;
    const TextViewLibrary& library = textView_->Page().Library;
    const TQMBibleModule* bible = CurrentBible();
    Action("ActionBack")->setEnabled(!backHistory_.empty());
    Action("ActionForward")->setEnabled(!forwardHistory_.empty());
    Action("ActionToggleFootnotes")->setChecked(settings.ShowFootnotes);
    // Footnotes can be switched when either the shown Bible or the comparison Bible has them.
    Action("ActionToggleFootnotes")
        ->setEnabled((bible && bible->HasFootnotes()) || (compareBible_ && compareBible_->HasFootnotes()));
    Action("ActionToggleCommentaryLinks")->setChecked(settings.LinkCommentaries);
    Action("ActionToggleCommentaryLinks")->setEnabled(!library.Commentaries.empty());
    Action("ActionToggleDictionaryLinks")->setChecked(settings.LinkDictionaries);
    Action("ActionToggleDictionaryLinks")->setEnabled(!library.Books.empty());
    Action("ActionToggleEditLinks")->setChecked(settings.ShowEditLinks);
    Action("ActionToggleEditLinks")->setEnabled(!library.UserCommentaries.empty());
    Action("ActionToggleParaMode")->setChecked(settings.ParaMode);
    Action("ActionToggleColumnMode")->setChecked(settings.ColumnMode);
    // Paragraphs do not run across a table of Bibles.
    const bool parallel = ParallelViewOn();
    Action("ActionToggleParaMode")->setEnabled(!parallel);
    Action("ActionParallelView")->setChecked(parallel);
    // Parallel view needs at least kMinBibles Bibles loaded.
    Action("ActionParallelView")->setEnabled(bibles_.size() >= size_t(ParallelBibles::kMinBibles));
    Action("ActionParallelRows")->setChecked(Properties().ParallelRows);
    Action("ActionParallelRows")->setEnabled(parallel);
    const bool selection = textView_->textCursor().hasSelection();
    Action("ActionCopySelection")->setEnabled(selection);
    Action("ActionAppendSelection")->setEnabled(selection);
    Action("ActionSearchSelected")->setEnabled(selection);
    // Every navigation and copy command here needs a current Bible.
    for (const char* name : {"ActionNextChapter", "ActionPrevChapter", "ActionNextBook", "ActionPrevBook",
                             "ActionNextVerse", "ActionPrevVerse", "ActionProverb", "ActionCopyAllVerses"})
        Action(name)->setEnabled(bible != nullptr);
    // Captions are refreshed so each bookmark slot shows where it now points.
    for (int slot = 0; slot < int(TQMProperties::kBookmarkCount); ++slot)
        Action(QString("ActionSetBookmark%1").arg(slot))->setText(BookmarkCaption(slot));
}

// --- Set-up -----------------------------------------------------------------------------

void TFrameBibleView::SetLexicons(const TQMDictionaryModule* hebrewLexicon,
                                  const TQMDictionaryModule* greekLexicon) {
    // These setters only store pointers in the page's library; nothing is drawn again until the
    // next JumpToVerse or RedisplayChapter.
    textView_->Page().Library.HebrewLexicon = hebrewLexicon;
    textView_->Page().Library.GreekLexicon = greekLexicon;
}

void TFrameBibleView::SetWebsterVolumes(const TQMDictionaryModule* websterAJ,
                                        const TQMDictionaryModule* websterKZ) {
    websterAJ_ = websterAJ;
    websterKZ_ = websterKZ;
}

void TFrameBibleView::SetCommentaries(const TQMCommentaryModuleArray& commentaries,
                                      const TQMCommentaryModuleArray& userCommentaries) {
    textView_->Page().Library.Commentaries = commentaries;
    textView_->Page().Library.UserCommentaries = userCommentaries;
}

void TFrameBibleView::SetBooks(const TQMDictionaryModuleArray& books) {
    textView_->Page().Library.Books = books;
}

void TFrameBibleView::SetParagraphMap(std::string_view paragraphMap) {
    // A string_view of the library's bytes: that buffer must stay alive and unchanged while the
    // pane reads it.
    textView_->Page().Library.ParagraphMap = paragraphMap;
}

void TFrameBibleView::SetReferenceBibles(const TQMBibleModule* referenceBible,
                                         const TQMBibleModule* strongsBible) {
    referenceBible_ = referenceBible;
    strongsBible_ = strongsBible;
}

void TFrameBibleView::SetStrongsData(const TQMStrongsDataModule* strongsData) {
    textView_->Page().Library.StrongsData = strongsData;
}

void TFrameBibleView::SetLibrary(const ModuleLibrary& library) {
    // Calls every setter in turn. SetBibles also resets the tabs, the history and the comparison
    // Bible.
    SetLexicons(library.HebrewLexicon, library.GreekLexicon);
    SetWebsterVolumes(library.WebsterAJ, library.WebsterKZ);
    SetCommentaries(library.Commentaries, library.UserCommentaries);
    SetBooks(library.Books);
    SetParagraphMap(std::string_view(reinterpret_cast<const char*>(library.ParagraphMap.data()),
                                     library.ParagraphMap.size()));
    SetReferenceBibles(library.ReferenceBible, library.StrongsBible);
    SetBibles(library.Bibles);
    SetStrongsData(library.StrongsData.get());
}

// The text frame's switches, copied again before each redisplay.
void TFrameBibleView::PrepareTextView() {
    BibleTextPage& page = textView_->Page();
    // Copied from Properties on each redisplay; paragraph marks are turned on whatever the saved
    // setting holds.
    page.Paged = false;
    page.NextChapterLink = Properties().IncChNext;
    page.PrevChapterLink = Properties().IncChPrev;
    page.Properties = Properties().BibleView;
    page.Properties.ShowParagraphMarks = true;
    page.KeyHiLightColor = Properties().KeyHiLightColor;
    page.Parallel = ParallelChoice();
}

void TFrameBibleView::SetBibles(const TQMBibleModuleArray& bibles) {
    bibles_ = bibles;
    // Set while tabs are removed and added, so the currentChanged signals they raise do not run
    // TabChanged on a half-built list.
    fillingPickers_ = true;
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (const TQMBibleModule* bible : bibles_) {
        const int index = tabs_->addTab(Text(bible->GetAbbreviation()));
        tabs_->setTabToolTip(index, Text(bible->GetTitle()));
        tabs_->SetTabSelected(index, bible->TabVisible);
    }
    tabs_->ShowSelectedTabs();
    tabs_->ApplyAppearance();
    fillingPickers_ = false;
    // The module is selected here by hand, because TabChanged was skipped while the tabs were
    // filled.
    TPaneFrame::SelectModule(tabs_->currentIndex());
    backHistory_.clear();
    forwardHistory_.clear();
    recordHistory_ = true;
    // With no current verse, the next jump records no history and draws its chapter from scratch.
    currentVerse_ = 0;
    FillBookPicker();
    PrepareTextView();
    // Cleared because the comparison Bible may not be in the new list.
    compareBible_ = nullptr;
    textView_->SetCompareBible(nullptr);
    const TPropertiesBibleView& settings = Properties().BibleView;
    // ToggleParaMode restores these values when paragraph mode is left.
    savedLinkCommentaries_ = settings.LinkCommentaries;
    savedLinkDictionaries_ = settings.LinkDictionaries;
    savedShowFootnotes_ = settings.ShowFootnotes;
    savedShowEditLinks_ = settings.ShowEditLinks;
    UpdateActions();
}

// --- Tabs -------------------------------------------------------------------------------

const TQMBibleModule* TFrameBibleView::CurrentBible() const {
    const int index = tabs_->currentIndex();
    // nullptr when no tab is current or the index is past the Bible list.
    return index >= 0 && index < int(bibles_.size()) ? bibles_[size_t(index)] : nullptr;
}

// Selecting a Bible shows its tab without making it one of the user's selected tabs.
void TFrameBibleView::SelectModule(int index) {
    // The tab is made visible before it becomes current; the change of current tab then runs
    // TabChanged.
    if (index < 0 || index >= tabs_->count()) return;
    tabs_->setTabVisible(index, true);
    tabs_->setCurrentIndex(index);
}

void TFrameBibleView::ShowTab(const TQMBibleModule* bible) {
    // Compares pointers; a Bible that is not in the list selects nothing.
    for (int index = 0; index < int(bibles_.size()); ++index)
        if (bibles_[size_t(index)] == bible) SelectModule(index);
}

void TFrameBibleView::TabChanged(int index) {
    if (fillingPickers_) return;
    TPaneFrame::SelectModule(index);
    FillBookPicker();
    if (currentVerse_ != 0 && CurrentBible()) {
        // The top verse is read before currentVerse_ is reset, so the new Bible opens at the same
        // verse number. A number past the new Bible's last verse is ignored by JumpToVerse, and
        // currentVerse_ then stays 0.
        const int top = TopVerse();
        currentVerse_ = 0; // a change of Bible makes no history entry
        JumpToVerse(top);
    }
    UpdateActions();
}

void TFrameBibleView::TabContextMenu(const QPoint& pos) {
    const int index = tabs_->tabAt(pos);
    if (index < 0 || index >= int(bibles_.size())) return;
    const TQMBibleModule* bible = bibles_[size_t(index)];
    QMenu menu(this);
    QAction* compare = menu.addAction(tr("Show as comparison version"));
    compare->setStatusTip(tr("Show this Bible text in Bible display as comparison version."));
    compare->setCheckable(true);
    compare->setChecked(compareBible_ == bible);
    // Comparison is offered only with two or more Bibles and outside paragraph mode and parallel
    // view.
    compare->setEnabled(bibles_.size() >= 2 && !Properties().BibleView.ParaMode && !ParallelViewOn());
    const bool inParallel = ParallelViewOn() && std::ranges::count(ParallelViewBibles(), bible) > 0;
    QAction* parallel =
        menu.addAction(inParallel ? tr("Remove from Parallel View") : tr("Add to Parallel View"));
    parallel->setObjectName("TabParallelView");
    // Removal is always offered; adding needs at least kMinBibles Bibles and fewer than kMaxBibles
    // in the view.
    parallel->setEnabled(inParallel || (bibles_.size() >= size_t(ParallelBibles::kMinBibles) &&
                                        ParallelViewBibles().size() < size_t(ParallelBibles::kMaxBibles)));
    QAction* chosen = menu.exec(tabs_->mapToGlobal(pos));
    if (chosen == compare) ChooseCompareBible(bible);
    // The same menu item either removes this Bible from the parallel view or adds it, depending on
    // its caption.
    if (chosen == parallel) inParallel ? RemoveFromParallelView(bible) : AddToParallelView(bible);
}

void TFrameBibleView::ChooseCompareBible(const TQMBibleModule* bible) {
    // Choosing the present comparison Bible again turns comparison off; the view is redrawn only
    // when the choice changes.
    const TQMBibleModule* chosen = bible == compareBible_ ? nullptr : bible;
    if (chosen != compareBible_) SetCompareBible(chosen);
}

void TFrameBibleView::FillCompareMenu(QMenu* menu) {
    menu->clear();
    // The menu is rebuilt on every call. "None" and every loaded Bible are listed, with a check on
    // the present comparison Bible.
    menu->setEnabled(bibles_.size() >= 2 && !Properties().BibleView.ParaMode && !ParallelViewOn());
    QAction* none = menu->addAction(tr("None"));
    none->setCheckable(true);
    none->setChecked(compareBible_ == nullptr);
    connect(none, &QAction::triggered, this, [this] { ChooseCompareBible(nullptr); });
    for (const TQMBibleModule* other : bibles_) {
        QAction* item = menu->addAction(Text(other->GetAbbreviation()) + "\t" + Text(other->GetTitle()));
        item->setCheckable(true);
        item->setChecked(other == compareBible_);
        connect(item, &QAction::triggered, this, [this, other] { ChooseCompareBible(other); });
    }
}

void TFrameBibleView::SetCompareBible(const TQMBibleModule* bible) {
    compareBible_ = bible;
    // The text view gets the comparison Bible before the redraw that shows it.
    textView_->SetCompareBible(bible);
    RedisplayChapter();
}

// --- Pickers ----------------------------------------------------------------------------

void TFrameBibleView::FillBookPicker() {
    // Without a current Bible the reference Bible names the books. The previous row is kept only
    // if the new list still has it. Example: row 40 survives a 66-book list, but a 39-book list
    // leaves no row current.
    const TQMBibleModule* bible = CurrentBible() ? CurrentBible() : referenceBible_;
    fillingPickers_ = true;
    const int row = comboBook_->currentIndex();
    comboBook_->clear();
    if (bible)
        for (int book = 1; book <= bible->BookCount(); ++book)
            comboBook_->addItem(Text(bible->GetShortBookTitle(book)));
    if (row >= 0 && row < comboBook_->count()) comboBook_->setCurrentIndex(row);
    fillingPickers_ = false;
}

// Clears fillingPickers_ when done, so a caller that still needs the guard must set it again.
void TFrameBibleView::FillChapterPicker(int book) {
    const TQMBibleModule* bible = CurrentBible();
    fillingPickers_ = true;
    comboChapter_->clear();
    if (bible)
        for (int chapter = 1; chapter <= bible->GetChapterCount(book); ++chapter)
            comboChapter_->addItem(QString::number(chapter));
    fillingPickers_ = false;
}

void TFrameBibleView::ChooseBook(int index) {
    const TQMBibleModule* bible = CurrentBible();
    // Picker row r is book r + 1, opened at chapter 1, verse 1.
    if (bible && index >= 0) JumpToVerse(bible->GetVerseNumber(index + 1, 1, 1));
}

void TFrameBibleView::ChooseChapter(int index) {
    const TQMBibleModule* bible = CurrentBible();
    // The book comes from the book picker's row, the chapter from row index + 1.
    if (bible && index >= 0) JumpToVerse(bible->GetVerseNumber(comboBook_->currentIndex() + 1, index + 1, 1));
}

// --- Navigation -------------------------------------------------------------------------

int TFrameBibleView::TopVerse() const {
    // Before the pane is shown nothing is laid out: the verse asked for is the top one.
    const int top = textView_->isVisible() ? textView_->TopVisibleVerse() : -1;
    // A top of 0 or less from the view falls back to currentVerse_.
    return top > 0 ? top : currentVerse_;
}

void TFrameBibleView::JumpToVerse(int verseNumber) {
    const TQMBibleModule* bible = CurrentBible();
    // A verse outside 1 .. VerseCount is ignored, with no history entry and no redraw.
    if (!bible || verseNumber < 1 || verseNumber > bible->VerseCount()) return;
    emit ShowPaneRequested();

    if (recordHistory_) {
        const int top = TopVerse();
        // The top verse is pushed only when a verse was already shown and it is not already the
        // newest entry. Example: with back history [5] and the top at 5, nothing is added. The
        // oldest entries beyond kHistoryLimit are dropped.
        if (currentVerse_ > 0 && !(!backHistory_.empty() && top == backHistory_.front())) {
            backHistory_.push_front(top);
            if (backHistory_.size() > size_t(kHistoryLimit)) backHistory_.resize(kHistoryLimit);
        }
        // Every recorded jump ends the forward history.
        forwardHistory_.clear();
    }

    // With currentVerse_ 0 or -1 the comparison below is made against VerseLocation{} instead of
    // the chapter shown.
    const VerseLocation old = currentVerse_ > 0 ? bible->GetVerseLocation(currentVerse_) : VerseLocation{};
    const VerseLocation target = bible->GetVerseLocation(verseNumber);
    fillingPickers_ = true;
    // The pickers follow the target. A new book refills the chapter picker, which clears the
    // guard, so the guard is set again before the chapter row is chosen.
    if (target.book != old.book) {
        comboBook_->setCurrentIndex(target.book - 1);
        FillChapterPicker(target.book);
        fillingPickers_ = true;
        comboChapter_->setCurrentIndex(target.chapter - 1);
    } else if (comboChapter_->currentIndex() != target.chapter - 1) {
        comboChapter_->setCurrentIndex(target.chapter - 1);
    }
    fillingPickers_ = false;

    currentVerse_ = verseNumber;
    // Within the shown chapter the view only scrolls. Otherwise the chapter's verse numbers are
    // listed and shown. Example: a chapter starting at verse 1000 with 5 verses gives 1000..1004,
    // and the view then scrolls unless the target is its first verse.
    if (target.book == old.book && target.chapter == old.chapter) {
        textView_->GoToVerse(verseNumber);
    } else {
        const int first = bible->GetVerseNumber(target.book, target.chapter, 1);
        chapterVerses_.clear();
        for (int v = 0; v < bible->GetVerseCount(target.book, target.chapter); ++v)
            chapterVerses_.push_back(uint16_t(first + v));
        textView_->SetBible(bible);
        textView_->ShowVerses(chapterVerses_);
        if (verseNumber != first) textView_->GoToVerse(verseNumber);
    }

    // The quick-jump text uses the reference Bible's book names when there is one.
    const TQMBibleModule* names = referenceBible_ ? referenceBible_ : bible;
    emit QuickJumpTextChanged(VerseReference(*names, verseNumber));
    UpdateActions();
}

QString TFrameBibleView::VerseReference(const TQMBibleModule& bible, int verse, bool longTitle) const {
    const VerseLocation at = bible.GetVerseLocation(verse);
    const std::string title = longTitle ? bible.GetLongBookTitle(at.book) : bible.GetShortBookTitle(at.book);
    // Gives "Book chapter:verse", with the short or the long book title.
    return QString("%1 %2:%3").arg(Text(title)).arg(at.chapter).arg(at.verse);
}

// Example: back [30, 20, 10], top verse 40, GoBack(1): the target is 20, forward becomes [30, 40,
// …] and back becomes [10]. History recording is off during the jump, so the forward list survives
// it.
void TFrameBibleView::GoBack(int k) {
    if (k < 0 || k >= int(backHistory_.size())) return;
    const int target = backHistory_[size_t(k)];
    forwardHistory_.push_front(TopVerse());
    for (int i = 0; i < k; ++i)
        forwardHistory_.push_front(backHistory_[size_t(i)]);
    backHistory_.erase(backHistory_.begin(), backHistory_.begin() + k + 1);
    recordHistory_ = false;
    JumpToVerse(target);
    recordHistory_ = true;
}

// The mirror of GoBack. The back list is trimmed to kHistoryLimit; the forward list is not trimmed
// here.
void TFrameBibleView::GoForward(int k) {
    if (k < 0 || k >= int(forwardHistory_.size())) return;
    const int target = forwardHistory_[size_t(k)];
    backHistory_.push_front(TopVerse());
    for (int i = 0; i < k; ++i)
        backHistory_.push_front(forwardHistory_[size_t(i)]);
    if (backHistory_.size() > size_t(kHistoryLimit)) backHistory_.resize(kHistoryLimit);
    forwardHistory_.erase(forwardHistory_.begin(), forwardHistory_.begin() + k + 1);
    recordHistory_ = false;
    JumpToVerse(target);
    recordHistory_ = true;
}

// Entry k goes back or forward k + 1 steps. Book names come from the current Bible, and a verse 1
// entry shows only book and chapter. Each item holds its index k, so the menu is rebuilt each time
// it opens.
void TFrameBibleView::FillHistoryMenu(QMenu* menu, bool back) {
    menu->clear();
    const TQMBibleModule* bible = CurrentBible();
    if (!bible) return;
    const std::deque<int>& history = back ? backHistory_ : forwardHistory_;
    for (int k = 0; k < int(history.size()); ++k) {
        const VerseLocation at = bible->GetVerseLocation(history[size_t(k)]);
        const QString title = Text(bible->GetShortBookTitle(at.book));
        const QString caption = at.verse == 1 ? QString("%1 %2").arg(title).arg(at.chapter)
                                              : QString("%1 %2:%3").arg(title).arg(at.chapter).arg(at.verse);
        QAction* item = menu->addAction(caption);
        connect(item, &QAction::triggered, this, [this, k, back] { back ? GoBack(k) : GoForward(k); });
    }
}

void TFrameBibleView::NextChapter() {
    const TQMBibleModule* bible = CurrentBible();
    if (!bible || chapterVerses_.empty()) return;
    const int last = chapterVerses_.back();
    // One past the chapter's last verse is the next chapter's first; from the Bible's last verse
    // it wraps to verse 1.
    JumpToVerse(last >= bible->VerseCount() ? 1 : last + 1);
}

void TFrameBibleView::PreviousChapter() {
    const TQMBibleModule* bible = CurrentBible();
    if (!bible || chapterVerses_.empty()) return;
    const int first = chapterVerses_.front();
    // One before the chapter's first verse opens the previous chapter at its last verse; from
    // verse 1 it wraps to the Bible's last verse.
    JumpToVerse(first <= 1 ? bible->VerseCount() : first - 1);
}

void TFrameBibleView::NextBook() {
    const int count = comboBook_->count();
    if (count == 0) return;
    // Wraps with the modulo. Example: with 66 books, row 65 goes to row 0.
    ChooseBook((comboBook_->currentIndex() + 1) % count);
}

void TFrameBibleView::PreviousBook() {
    const int count = comboBook_->count();
    if (count == 0) return;
    // Example: with 66 books, row 0 goes to 65. With no row current (-1) it goes to 64.
    ChooseBook((comboBook_->currentIndex() - 1 + count) % count);
}

void TFrameBibleView::ScrollDownOneVerse() {
    // Moves by verse number, so from a chapter's last verse it opens the next chapter; past the
    // last verse JumpToVerse ignores it.
    JumpToVerse(TopVerse() + 1);
}

void TFrameBibleView::ScrollUpOneVerse() {
    const TQMBibleModule* bible = CurrentBible();
    const int top = TopVerse();
    // Stops at a chapter's first verse and does not cross into the previous chapter.
    if (!bible || top <= 1 || bible->GetVerseLocation(top).verse == 1) return;
    JumpToVerse(top - 1);
}

void TFrameBibleView::SelectVerse(int verseNumber) {
    textView_->SelectVerse(verseNumber);
}

void TFrameBibleView::PrintWindow() {
    // The print job prints the view's current HTML, and its messages go to the status bar.
    RunHtmlPrintJob(window(), textView_->toHtml(),
                    [this](const QString& text) { emit StatusTextRequested(text); });
}

void TFrameBibleView::TodaysProverb() {
    const TQMBibleModule* bible = CurrentBible();
    if (!bible) return;
    // The chapter is the day of the month, capped at the book's chapter count. Example: on the
    // 31st with 31 chapters it opens chapter 31.
    const int chapter = std::min(QDate::currentDate().day(), bible->GetChapterCount(kProverbsBook));
    JumpToVerse(bible->GetVerseNumber(kProverbsBook, chapter, 1));
}

void TFrameBibleView::RedisplayChapter() {
    PrepareTextView();
    const int top = TopVerse();
    UpdateActions();
    // With nothing shown, only the settings and actions are refreshed.
    if (top <= 0) return;
    // -1 makes JumpToVerse skip history and compare against an empty location, so the chapter is
    // drawn again at the same top verse.
    currentVerse_ = -1;
    JumpToVerse(top);
}

void TFrameBibleView::Redisplay(int fontSize) {
    TPaneFrame::Redisplay(fontSize);
    RedisplayChapter();
}

// --- Display switches -------------------------------------------------------------------

void TFrameBibleView::ToggleSwitch(bool TPropertiesBibleView::*setting) {
    // Flips the setting through its member pointer. Every switch also leaves paragraph mode
    // without restoring the values saved on entering it.
    TPropertiesBibleView& settings = Properties().BibleView;
    settings.*setting = !(settings.*setting);
    settings.ParaMode = false;
    RedisplayChapter();
}

void TFrameBibleView::ToggleParaMode() {
    TPropertiesBibleView& settings = Properties().BibleView;
    settings.ParaMode = !settings.ParaMode;
    // Entering paragraph mode saves the four link and footnote switches and turns them off;
    // leaving restores them.
    if (settings.ParaMode) {
        savedLinkCommentaries_ = settings.LinkCommentaries;
        savedLinkDictionaries_ = settings.LinkDictionaries;
        savedShowFootnotes_ = settings.ShowFootnotes;
        savedShowEditLinks_ = settings.ShowEditLinks;
        settings.LinkCommentaries = settings.LinkDictionaries = settings.ShowFootnotes =
            settings.ShowEditLinks = false;
    } else {
        settings.LinkCommentaries = savedLinkCommentaries_;
        settings.LinkDictionaries = savedLinkDictionaries_;
        settings.ShowFootnotes = savedShowFootnotes_;
        settings.ShowEditLinks = savedShowEditLinks_;
    }
    RedisplayChapter();
}

void TFrameBibleView::ToggleColumnMode() {
    TPropertiesBibleView& settings = Properties().BibleView;
    settings.ColumnMode = !settings.ColumnMode;
    // Column mode also leaves paragraph mode.
    settings.ParaMode = false;
    RedisplayChapter();
}

// --- Copying and bookmarks --------------------------------------------------------------

void TFrameBibleView::CopySelection() {
    CopyViewerSelection(*textView_);
}

void TFrameBibleView::AppendSelection() {
    AppendViewerSelection(*textView_);
}

void TFrameBibleView::CopyVerses(int first, int last) {
    // Uses the export format from the user's settings.
    CopyVerses(first, last, ExportFormatFromProperties(Properties()));
}

void TFrameBibleView::CopyVerses(int first, int last, const TVerseExportFormat& format) {
    const TQMBibleModule* bible = CurrentBible();
    // An empty or non-positive range copies nothing.
    if (!bible || first <= 0 || last < first) return;
    CopyFormattedVerses({{first, last}}, *bible, format, textView_->Page().Library.StrongsData);
}

void TFrameBibleView::CopyAllVerses() {
    if (chapterVerses_.empty()) return;
    // In parallel view the chapter is copied as a parallel table instead.
    if (ParallelViewOn()) {
        CopyChapterInParallel();
        return;
    }
    // The chapter as a reader's copy: one paragraph per verse, footnotes as the pane shows them.
    const TQMProperties& settings = Properties();
    const TVerseExportFormat format{4, settings.IncludeBrackets, settings.BibleView.ShowFootnotes, false};
    CopyVerses(chapterVerses_.front(), chapterVerses_.back(), format);
}

void TFrameBibleView::SetBookmark(int slot) {
    const TQMBibleModule* bible = CurrentBible();
    // Uses the verse from the last right-click; a click outside any verse left it at 0 or below,
    // and nothing is set.
    if (!bible || rightClickedVerse_ <= 0) return;
    SetPassageBookmark(slot, *bible, rightClickedVerse_);
    UpdateActions();
}

// --- The text frame's events ------------------------------------------------------------

void TFrameBibleView::TextViewLinkClicked(TFrameTextView&, const TextViewLinkAction& action) {
    // Verse links are handled in this pane; any other link goes out with the page's library.
    if (action.kind == TextViewLinkAction::Kind::GoToVerse) {
        JumpToVerse(action.verse);
        if (action.selectVerse) textView_->SelectVerse(action.verse);
        return;
    }
    ForwardLinkRequest(*this, action, textView_->Page().Library);
}

void TFrameBibleView::TextViewDoubleClick(TFrameTextView&, const QString& selection) {
    // Double-click lookups go out only when books are loaded.
    if (!textView_->Page().Library.Books.empty()) emit BookLookupRequested(selection);
}

void TFrameBibleView::TextViewRightClick(TFrameTextView&, const TTextViewRightClick& click) {
    PrepareRightClickMenu(click)->popup(click.GlobalPos);
}

QMenu* TFrameBibleView::PrepareRightClickMenu(const TTextViewRightClick& click) {
    QMenu* menu = popupRightClick_;
    // clear() removes the actions, but the submenus made by addMenu are still children of the
    // menu, so they are deleted as well.
    menu->clear();
    for (QMenu* sub : menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        sub->deleteLater();
    const TQMBibleModule* bible = CurrentBible();
    // Recorded before the early return, so SetBookmark also sees a click outside any verse.
    rightClickedVerse_ = click.Verse;
    rightClickedWord_ = click.Word;
    if (!bible || click.Verse <= 0) return menu;
    const int verse = click.Verse;
    const VerseLocation at = bible->GetVerseLocation(verse);
    const QString reference = VerseReference(*bible, verse);
    const TextViewLibrary& library = textView_->Page().Library;
    const bool selection = !click.Selection.isEmpty();
    const auto named = [menu](const QString& name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        return item;
    };
    const auto subMenu = [menu](const QString& name, const QString& caption) {
        QMenu* sub = menu->addMenu(caption);
        sub->setObjectName(name);
        sub->menuAction()->setObjectName(name);
        return sub;
    };

    named("CopySelectedText1", tr("Copy Selected Text"))->setEnabled(selection);
    // The action just added by `named` is the menu's last one.
    connect(menu->actions().last(), &QAction::triggered, this, [this] { CopySelection(); });
    named("AppenedSelectedText1", tr("Appened Selected Text"))->setEnabled(selection);
    connect(menu->actions().last(), &QAction::triggered, this, [this] { AppendSelection(); });
    connect(named("PUCopyVerse", tr("Copy %1").arg(reference)), &QAction::triggered, this,
            [this, verse] { ParallelViewOn() ? CopyVerseInParallel(verse) : CopyVerses(verse, verse); });
    QMenu* copyFrom = subMenu("PUCopyFrom", tr("Copy from %1 through verse").arg(reference));
    const int verseCount = bible->GetVerseCount(at.book, at.chapter);
    // Each item n is a verse of this chapter, and the copy ends at the matching verse number.
    // Example: a click on verse number 1000, verse 5 of an 8-verse chapter, offers 6, 7 and 8,
    // ending at 1001, 1002 and 1003.
    for (int n = at.verse + 1; n <= verseCount; ++n) {
        const int last = verse + n - at.verse;
        connect(copyFrom->addAction(QString::number(n)), &QAction::triggered, this,
                [this, verse, last] { CopyVerses(verse, last); });
    }
    copyFrom->menuAction()->setEnabled(at.verse < verseCount);
    QAction* copyAll =
        named("CopyAllVerses1", ParallelViewOn() ? tr("Copy Chapter in Parallel") : tr("Copy All Verses"));
    connect(copyAll, &QAction::triggered, this, [this] { CopyAllVerses(); });
    QAction* sendLink = named("PUSendLinkToEditor", tr("Send Verse Link to Editor"));
    sendLink->setEnabled(EditorOpen());
    connect(sendLink, &QAction::triggered, this,
            [this, text = EditorVerseLink(*bible, verse)] { emit EditorInsertRequested(text); });
    QAction* searchSelected = named("SearchBibleforSelectedText1", tr("Search Bible for Selected Text"));
    searchSelected->setEnabled(selection);
    connect(searchSelected, &QAction::triggered, this, [this, text = SelectionSearchText(click.Selection)] {
        emit BibleSearchRequested(text, nullptr);
    });
    if (topicGuideAvailable_) {
        QAction* guide = named("PUTopicText", tr("Topic Guide for Selected Text"));
        guide->setEnabled(selection);
        connect(guide, &QAction::triggered, this,
                [this, text = click.Selection.trimmed()] { emit TopicGuideRequested(text); });
    }

    // A Strong's link (scheme h or g) offers a search for "H" or "G" plus its number in the
    // Strong's Bible.
    const std::optional<LinkAddress> link = SplitAddress(cp1252::FromUtf8(click.Address.toStdString()));
    if (link && (link->scheme == "h" || link->scheme == "g")) {
        const QString query = (link->scheme == "h" ? "H" : "G") + Text(link->argument);
        QAction* item = named(link->scheme == "h" ? "PUSearchStrongsH" : "PUSearchStrongsG",
                              tr("Search Bible for %1").arg(query));
        connect(item, &QAction::triggered, this,
                [this, query] { emit BibleSearchRequested(query, strongsBible_); });
    }
    // Offered only when the reference Bible's word list holds the word; the indexer gets it in
    // lower case.
    if (referenceBible_ && !click.Word.isEmpty() &&
        referenceBible_->FindWord(cp1252::FromUtf8(click.Word.toStdString())) >= 0)
        connect(named("PUEngStrIndexer", tr("Open English-Strong's Indexer for \"%1\"").arg(click.Word)),
                &QAction::triggered, this,
                [this, word = click.Word.toLower()] { emit EnglishStrongsRequested(word); });
    if (websterAJ_ && websterKZ_ && !click.Word.isEmpty()) {
        const std::string word = cp1252::ToLower(cp1252::FromUtf8(click.Word.toStdString()));
        const char first = word.empty() ? 0 : word[0];
        // The volume is chosen by the lower-cased word's first letter; a word starting outside a
        // to z gets no volume and no menu item.
        const TQMDictionaryModule* volume = first >= 'a' && first <= 'j'   ? websterAJ_
                                            : first >= 'k' && first <= 'z' ? websterKZ_
                                                                           : nullptr;
        const int entry = volume ? volume->FindTitle(word) : -1;
        if (entry >= 0) {
            QAction* item = named("PUWebstersLookup", tr("Webster's Definition for \"%1\"").arg(click.Word));
            connect(item, &QAction::triggered, this,
                    [this, volume, entry] { emit BookEntryRequested(volume, entry, NoVerse); });
        }
    }

    FillCompareMenu(subMenu("PUCompareVersion", tr("Compare Version")));

    QMenu* bookmarks = subMenu("PUSetBookmark", tr("Set &Bookmark to %1").arg(reference));
    // Refreshes the bookmark captions before those actions are added to the submenu.
    UpdateActions();
    for (int slot : kBookmarkMenuOrder)
        bookmarks->addAction(Action(QString("ActionSetBookmark%1").arg(slot)));
    if (topicGuideAvailable_ && referenceBible_) {
        // The guide reads the reference with the reference Bible's book names.
        const VerseLocation guideAt = referenceBible_->GetVerseLocation(verse);
        const QString topic = QString("%1 %2:%3")
                                  .arg(Text(referenceBible_->GetLongBookTitle(guideAt.book)))
                                  .arg(guideAt.chapter)
                                  .arg(guideAt.verse);
        connect(named("PUTopicVerse", tr("Topic Guide for %1").arg(reference)), &QAction::triggered, this,
                [this, topic] { emit TopicGuideRequested(topic); });
    }

    if (!library.Commentaries.empty()) {
        QAction* goComment = named("PUGoComment", tr("Go to %1 in Active Commentary").arg(reference));
        connect(goComment, &QAction::triggered, this,
                [this, verse] { emit CommentaryRequested(-1, verse - 1); });
    }
    QMenu* commentaries = subMenu("PUCommentaries", tr("Commentaries on %1").arg(reference));
    commentaries->menuAction()->setEnabled(!library.Commentaries.empty());
    for (int i = 0; i < int(library.Commentaries.size()); ++i) {
        const TQMCommentaryModule* commentary = library.Commentaries[size_t(i)];
        QAction* item = commentaries->addAction(Text(commentary->GetAbbreviation()) + "\t" +
                                                Text(commentary->GetTitle()));
        item->setCheckable(true);
        // The check shows which commentaries have an entry on this verse.
        item->setChecked(commentary->HasEntry(verse - 1));
        connect(item, &QAction::triggered, this,
                [this, i, verse] { emit CommentaryRequested(i, verse - 1); });
    }
    QMenu* books = subMenu("PUDictionaries", tr("Book References to %1").arg(reference));
    for (int i = 0; i < int(library.Books.size()); ++i) {
        const TQMDictionaryModule* book = library.Books[size_t(i)];
        // Only books with links to this verse are listed, and the submenu is disabled when none
        // are.
        if (!book->HasVerseLinks(verse - 1)) continue;
        QAction* item = books->addAction(Text(book->GetAbbreviation()) + "\t" + Text(book->GetTitle()));
        connect(item, &QAction::triggered, this,
                [this, i, verse] { textView_->HotSpotClick(QString("ld:%1,%2").arg(i).arg(verse)); });
    }
    books->menuAction()->setEnabled(!books->isEmpty());
    // Parallel items are for the Bible column under the click.
    AddParallelMenuItems(menu, ParallelBibleAt(textView_->viewport()->mapFromGlobal(click.GlobalPos)), verse);

    menu->addSeparator();
    for (const char* name : {"ActionToggleFootnotes", "ActionToggleCommentaryLinks",
                             "ActionToggleDictionaryLinks", "ActionToggleEditLinks", "ActionToggleParaMode",
                             "ActionToggleColumnMode", "ActionParallelView", "ActionParallelRows"})
        menu->addAction(Action(name));
    menu->addSeparator();
    for (const char* name : {"ActionPrevChapter", "ActionNextChapter", "ActionPrevBook", "ActionNextBook"})
        menu->addAction(Action(name));
    menu->addSeparator();
    connect(named("Printthiswindow1", tr("Print this window")), &QAction::triggered, this,
            [this] { PrintWindow(); });
    connect(named("PUPrintPreview", tr("Print Preview")), &QAction::triggered, this,
            [this] { RunHtmlPrintPreview(window(), textView_->toHtml()); });
    // Hidden: the action exists but does not show in the menu.
    QAction* source = named("CopyHTMLSource1", tr("Copy HTML Source"));
    source->setVisible(false);
    connect(source, &QAction::triggered, this, [this] { CopyPageText(textView_->Page().Page()); });
    return menu;
}
