/*
 * Shows a list of Bible verses in a pane, either one the caller loads, a file the user opens, or
 * the hits of a search over one or more Bibles, with a per-book chart for searches. Loading goes
 * through ShowList, which stores verses_, verseBibles_, keys_ and title_ and renders them in the
 * embedded text view; RefreshVerses re-renders the same state after a setting or module changes.
 * The Set* methods fill the text view's module library, and UpdateActions derives enabled and
 * checked states from that library and the list. The right-click menu is rebuilt on each click and
 * records the clicked verse, word and Strong's number that its actions read later.
 */
#include "panes/VerseListView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

#include "core/Cp1252.h"
#include "core/SafeFileWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "panes/HitsChart.h"
#include "panes/PaneCommands.h"
#include "panes/ResourceTabBar.h"
#include "render/HtmlPrinting.h"
#include "render/PageDecoding.h"
#include "render/PageText.h"
#include "render/VerseListFile.h"
#include "settings/QMProperties.h"

namespace {

// Converts the modules' page text to a QString; every module string shown in the pane passes
// through here.
QString Text(const std::string& text) {
    return FromPageText(text);
}

// The address by which the print of a search's list names its chart.
const QString kChartPictureName = "quillmere-hits-chart.png";

// The tab splits each menu item into two columns, since Qt menus show text after a tab in their
// right-hand column.
QString ModuleCaption(const std::string& abbreviation, const std::string& title) {
    return Text(abbreviation) + "\t" + Text(title);
}

} // namespace

// The base frame is given the text view and hands it back through Viewer(), so the static_cast
// matches the type created here. SetOwner lets the text view report link clicks, right-clicks and
// double-clicks back to this pane.
TFrameVerseListView::TFrameVerseListView(QWidget* parent) : TPaneFrame(new TFrameTextView, parent) {
    setObjectName("FrameVerseListView");
    textView_ = static_cast<TFrameTextView*>(Viewer());
    textView_->setObjectName("HTMLViewVerseList");
    textView_->SetOwner(this);

    // A verse list has a single fixed tab; the module is chosen from the right-click Version menu,
    // not from tabs.
    tabs_ = new TResourceTabBar(this);
    tabs_->setObjectName("RzTabControl1");
    tabs_->addTab(tr("Verse List"));
    tabs_->setTabToolTip(0, tr("Verse List"));
    tabs_->ApplyAppearance();

    // Actions must exist before the toolbar and the chart's context menu, which look them up by
    // name.
    CreateActions();
    CreateToolBar();
    popupRightClick_ = new QMenu(this);
    popupRightClick_->setObjectName("PopupRightClick");

    auto* statusLine = new QWidget(this);
    statusLine->setObjectName("StatusBar1");
    auto* statusLayout = new QHBoxLayout(statusLine);
    statusLayout->setContentsMargins(2, 1, 2, 1);
    // Three status panes: the Bible, the verse count and the title; only the last one stretches.
    for (int i = 0; i < 3; ++i) {
        statusPanes_[i] = new QLabel(statusLine);
        statusPanes_[i]->setFrameShape(QFrame::StyledPanel);
        statusPanes_[i]->setFrameShadow(QFrame::Sunken);
        statusLayout->addWidget(statusPanes_[i], i == 2 ? 1 : 0);
    }
    statusPanes_[0]->setMinimumWidth(60);
    statusPanes_[1]->setMinimumWidth(50);

    // Hidden until LoadSearchResults gives it counts; LoadVerses hides it again.
    chart_ = new THitsChart(this);
    chart_->hide();
    chart_->setContextMenuPolicy(Qt::ActionsContextMenu);
    chart_->addAction(Action("ActionVLCopyChart"));
    // Clicking a bar shows that book's hits alone; clicking it again shows them all.
    connect(chart_, &THitsChart::BookClicked, this,
            [this](int book) { ShowBookHits(book == shownBook_ ? 0 : book); });
    auto* listRow = new QHBoxLayout;
    listRow->setContentsMargins(0, 0, 0, 0);
    listRow->setSpacing(2);
    listRow->addWidget(textView_, 1);
    listRow->addWidget(chart_);

    // Relies on the base frame having set a vertical box layout; the order of addWidget calls is
    // the order on screen.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->addWidget(tabs_);
    layout->addWidget(toolBar_);
    layout->addLayout(listRow, 1);
    layout->addWidget(statusLine);
    // Sets the initial enabled and checked states, before any list or library is set.
    UpdateActions();
}

// Returns null for a name not in actions_, so every name used with it must appear in the specs
// table or among the bookmark actions.
QAction* TFrameVerseListView::Action(const QString& name) const {
    return actions_.value(name);
}

// Builds every action from the table, registering each by object name in actions_, then wires the
// triggers. The captions of the Strong's, indexer and topic guide actions are placeholders that
// PrepareRightClickMenu overwrites with the clicked item.
void TFrameVerseListView::CreateActions() {
    const struct {
        const char* name;
        const char* caption;
        const char* shortcut;
    } specs[] = {
        {"ActionVLToggleFootnotes", "Show Footnotes", ""},
        {"ActionVLToggleCommentaryLinks", "Show Commentary Links", ""},
        {"ActionVLToggleDictionaryLinks", "Show Book Reference Links", ""},
        {"ActionVLToggleEditLinks", "Show Edit Commentary Links", ""},
        {"ActionMaxVerseList", "Maximize Verse List View", "Shift+F9"},
        {"ActionCopySelected", "Copy Selected Text", "Ctrl+C"},
        {"ActionAppendSelected", "Append Selected Text", "Ctrl+Shift+C"},
        {"ActionCopyVerse", "Copy Verse", ""},
        {"ActionVLCopyAllVerses", "Copy All Verses from Verse List", "F7"},
        {"ActionVLCopyAllRefs", "Copy All References", "Shift+F7"},
        {"ActionVLExport", "Export Verse from Verse List to File", ""},
        {"ActionVLPrint", "Print Verses from Verse List", ""},
        {"ActionVLCopyChart", "Copy Chart", ""},
        {"ActionVLSaveList", "Save Verse List...", ""},
        {"ActionVLOpenList", "Open Verse List...", ""},
        {"ActionSendVerseLink", "Send Verse Link To Editor", ""},
        {"ActionSearchSelected", "Search Bible for Selected Text", ""},
        {"ActionTopicGuideSelected", "Topic Guide for Selected Text", ""},
        {"ActionStrongsGreek", "Search Bible for G", ""},
        {"ActionStrongsHebrew", "Search Bible for H", ""},
        {"ActionESI", "Open English-Strong's Indexer for ", ""},
        {"ActionTopicGuideVerse", "Topic Guide for ", ""},
        {"ActionGoToComment", "Go to comment", ""},
        {"ActionPrintWindow", "Print this window", ""},
        {"ActionPrintPreview", "Print Preview", ""},
    };
    for (const auto& spec : specs) {
        auto* action = new QAction(tr(spec.caption), this);
        action->setObjectName(spec.name);
        // An empty shortcut string means the action has no shortcut.
        if (*spec.shortcut) {
            // Shown in the menu; the main window's actions own the keys.
            action->setShortcut(QKeySequence(spec.shortcut));
            action->setShortcutContext(Qt::WidgetShortcut);
        }
        actions_.insert(spec.name, action);
    }
    // Adds the bookmark slot actions ("ActionSetBookmark" plus a slot number) that UpdateActions
    // and the right-click menu look up.
    AddBookmarkActions(this, actions_, [this](int slot) { SetBookmark(slot); });

    // Maps each toggle action to the boolean of the verse list's view settings it flips, through a
    // pointer to member.
    const struct {
        const char* name;
        bool TPropertiesBibleView::*setting;
    } toggles[] = {
        {"ActionVLToggleFootnotes", &TPropertiesBibleView::ShowFootnotes},
        {"ActionVLToggleCommentaryLinks", &TPropertiesBibleView::LinkCommentaries},
        {"ActionVLToggleDictionaryLinks", &TPropertiesBibleView::LinkDictionaries},
        {"ActionVLToggleEditLinks", &TPropertiesBibleView::ShowEditLinks},
    };
    // Each lambda captures its own member pointer, so one ToggleSwitch serves all four toggles;
    // the same QAction sits in the toolbar and the right-click menu, so both stay in step.
    for (const auto& toggle : toggles) {
        QAction* action = Action(toggle.name);
        action->setCheckable(true);
        connect(action, &QAction::triggered, this,
                [this, setting = toggle.setting] { ToggleSwitch(setting); });
    }
    Action("ActionMaxVerseList")->setCheckable(true);
    connect(Action("ActionMaxVerseList"), &QAction::triggered, this, [this] { emit MaximizeRequested(); });
    connect(Action("ActionCopySelected"), &QAction::triggered, this, [this] { CopySelection(); });
    connect(Action("ActionAppendSelected"), &QAction::triggered, this, [this] { AppendSelection(); });
    // rightClickedVerse_ is set by PrepareRightClickMenu, so this copies the verse last
    // right-clicked, in the list's Bible rather than the Bible of that row.
    connect(Action("ActionCopyVerse"), &QAction::triggered, this, [this] {
        if (bible_ && rightClickedVerse_ > 0)
            CopyPageText(FormatVerseRange(rightClickedVerse_, rightClickedVerse_, *bible_, false,
                                          ExportFormatFromProperties(Properties()), strongsData_));
    });
    connect(Action("ActionVLCopyAllVerses"), &QAction::triggered, this, [this] { CopyAllVerses(); });
    connect(Action("ActionVLCopyAllRefs"), &QAction::triggered, this, [this] { CopyAllReferences(); });
    connect(Action("ActionVLExport"), &QAction::triggered, this, [this] { ExportVerses(); });
    connect(Action("ActionVLPrint"), &QAction::triggered, this, [this] { PrintVerses(); });
    connect(Action("ActionVLCopyChart"), &QAction::triggered, this, [this] { CopyChart(); });
    connect(Action("ActionVLSaveList"), &QAction::triggered, this, [this] { SaveVerseList(); });
    connect(Action("ActionVLOpenList"), &QAction::triggered, this, [this] { OpenVerseList(); });
    connect(Action("ActionGoToComment"), &QAction::triggered, this, [this] {
        // Passes -1 instead of a commentary index, and the verse as a zero-based index (verse 1
        // becomes 0), as the Commentaries submenu does with its own index.
        if (rightClickedVerse_ > 0) emit CommentaryRequested(-1, rightClickedVerse_ - 1);
    });
    connect(Action("ActionPrintWindow"), &QAction::triggered, this, [this] { PrintWindow(); });
    connect(Action("ActionPrintPreview"), &QAction::triggered, this,
            [this] { RunHtmlPrintPreview(window(), textView_->toHtml()); });
    connect(Action("ActionSearchSelected"), &QAction::triggered, this, [this] {
        emit BibleSearchRequested(SelectionSearchText(textView_->textCursor().selectedText()), nullptr);
    });
    // Both Strong's actions send clickedStrongs_, which the right-click menu set to the number
    // under the cursor, so one lambda serves Greek and Hebrew.
    for (const char* name : {"ActionStrongsGreek", "ActionStrongsHebrew"})
        connect(Action(name), &QAction::triggered, this,
                [this] { emit BibleSearchRequested(clickedStrongs_, strongsBible_); });
    connect(Action("ActionSendVerseLink"), &QAction::triggered, this, [this] {
        if (bible_ && rightClickedVerse_ > 0)
            emit EditorInsertRequested(EditorVerseLink(*bible_, rightClickedVerse_));
    });
    connect(Action("ActionTopicGuideSelected"), &QAction::triggered, this,
            [this] { emit TopicGuideRequested(textView_->textCursor().selectedText()); });
    connect(Action("ActionESI"), &QAction::triggered, this,
            [this] { emit EnglishStrongsRequested(clickedWord_); });
    // Needs a reference Bible; without one, or without a clicked verse, nothing is sent.
    connect(Action("ActionTopicGuideVerse"), &QAction::triggered, this, [this] {
        // The guide reads the reference with the reference Bible's own book names.
        if (!referenceBible_ || rightClickedVerse_ <= 0) return;
        const VerseLocation at = referenceBible_->GetVerseLocation(rightClickedVerse_);
        emit TopicGuideRequested(QString("%1 %2:%3")
                                     .arg(Text(referenceBible_->GetLongBookTitle(at.book)))
                                     .arg(at.chapter)
                                     .arg(at.verse));
    });
}

// The toolbar shows only the four link toggles and the maximize switch as text buttons.
void TFrameVerseListView::CreateToolBar() {
    toolBar_ = CreatePaneToolBar(this, "ToolBar1");
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->addAction(Action("ActionVLToggleFootnotes"));
    toolBar_->addAction(Action("ActionVLToggleCommentaryLinks"));
    toolBar_->addAction(Action("ActionVLToggleDictionaryLinks"));
    toolBar_->addAction(Action("ActionVLToggleEditLinks"));
    toolBar_->addSeparator();
    toolBar_->addAction(Action("ActionMaxVerseList"));
}

// --- Set-up -------------------------------------------------------------------------------

void TFrameVerseListView::SetLinkedModules(const TQMCommentaryModuleArray& commentaries,
                                           const TQMDictionaryModuleArray& books,
                                           const TQMCommentaryModuleArray& userCommentaries) {
    // The text view reads these module lists when it renders links, and UpdateActions reads them
    // to enable the link toggles.
    TextViewLibrary& links = textView_->Page().Library;
    links.Commentaries = commentaries;
    links.Books = books;
    links.UserCommentaries = userCommentaries;
    UpdateActions();
}

// bibles_ is the set offered in the Version and Compare Version menus; it does not change the
// list's current Bible.
void TFrameVerseListView::SetBibles(const TQMBibleModuleArray& bibles, const TQMBibleModule* referenceBible) {
    bibles_ = bibles;
    referenceBible_ = referenceBible;
}

void TFrameVerseListView::SetStrongsData(const TQMStrongsDataModule* strongsData) {
    strongsData_ = strongsData;
    // Kept both here, for verse export and copying, and in the text view's library, for rendering.
    textView_->Page().Library.StrongsData = strongsData;
}

void TFrameVerseListView::SetLexicons(const TQMDictionaryModule* hebrewLexicon,
                                      const TQMDictionaryModule* greekLexicon) {
    textView_->Page().Library.HebrewLexicon = hebrewLexicon;
    textView_->Page().Library.GreekLexicon = greekLexicon;
}

// Fills every module reference in one call; SetLinkedModules runs first so its UpdateActions sees
// the new commentaries and books.
void TFrameVerseListView::SetLibrary(const ModuleLibrary& library) {
    SetLinkedModules(library.Commentaries, library.Books, library.UserCommentaries);
    SetBibles(library.Bibles, library.ReferenceBible);
    SetStrongsBible(library.StrongsBible);
    // The pane keeps only the raw pointer from the library's smart pointer.
    SetStrongsData(library.StrongsData.get());
    SetLexicons(library.HebrewLexicon, library.GreekLexicon);
    // Paragraph marks are off in a list: the paragraph map is not needed.
}

// --- The list -------------------------------------------------------------------------------

void TFrameVerseListView::SetListBible(const TQMBibleModule* bible) {
    // When the Bible is not in bibles_ the frame's module index is -1. The base class is called
    // directly because this class's SelectModule calls SetListBible, and calling it here would
    // recurse.
    bible_ = bible;
    const auto found = std::find(bibles_.begin(), bibles_.end(), bible);
    TPaneFrame::SelectModule(found == bibles_.end() ? -1 : int(found - bibles_.begin()));
    textView_->SetBible(bible);
    textView_->Page().NextChapterLink = false; // a list has no chapter
    ShowStatus();
}

// Indices outside bibles_ are ignored. Unlike SetListBible, this also re-renders the list in the
// new Bible.
void TFrameVerseListView::SelectModule(int index) {
    if (index < 0 || index >= int(bibles_.size())) return;
    SetListBible(bibles_[size_t(index)]);
    RefreshVerses();
}

// Only stores the Bible; callers run RefreshVerses to show the comparison.
void TFrameVerseListView::SetListCompareBible(const TQMBibleModule* bible) {
    compareBible_ = bible;
    textView_->SetCompareBible(bible);
}

// Copies the verse list settings fresh on every render, so a toggle takes effect at the next
// RefreshVerses. It also copies verseBibles_, so callers must set that member first.
void TFrameVerseListView::PrepareTextView() {
    BibleTextPage& page = textView_->Page();
    page.Properties = Properties().VerseListView;
    page.Properties.ShowParagraphMarks = false;
    page.KeyHiLightColor = Properties().KeyHiLightColor;
    page.NextChapterLink = false;
    page.PrevChapterLink = false;
    page.VerseBibles = verseBibles_;
}

// Clearing searchHits_ disables the chart actions and makes ShowStatus and the print use the
// single-Bible form.
void TFrameVerseListView::LoadVerses(const TVerseList& verses, const TKeyArray& keys,
                                     const std::string& title, bool caseSensitive) {
    // A list that no search made has no chart.
    searchHits_.clear();
    shownBook_ = 0;
    chart_->hide();
    ShowList(verses, {}, keys, title, caseSensitive);
}

// Entries without a Bible are dropped; if none remain, nothing changes and the previous list stays
// shown. The first remaining Bible becomes the list's Bible, and its book names label the chart.
void TFrameVerseListView::LoadSearchResults(const std::vector<TBibleHits>& hits, const TKeyArray& keys,
                                            const std::string& title, bool caseSensitive) {
    searchHits_.clear();
    for (const TBibleHits& found : hits)
        if (found.Bible) searchHits_.push_back(found);
    if (searchHits_.empty()) return;
    SetListBible(searchHits_.front().Bible);
    // The engine's counts (those of qmtool search --by-book), summed over the Bibles.
    std::vector<int> counts;
    for (const TBibleHits& found : searchHits_) {
        counts.resize(std::max(counts.size(), found.HitsPerBook.size()), 0);
        for (size_t b = 0; b < found.HitsPerBook.size(); ++b)
            counts[b] += found.HitsPerBook[b];
    }
    QStringList names;
    for (int book = 1; book <= int(counts.size()); ++book)
        names << Text(bible_->GetShortBookTitle(book));
    chart_->SetCounts(counts, names);
    chart_->show();
    shownBook_ = 0;
    // Stored before ShowSearchHits because it rebuilds the list from these members.
    keys_ = keys;
    title_ = title;
    caseSensitive_ = caseSensitive;
    ShowSearchHits();
}

// Any book outside 1 to the number of bars becomes 0, which shows every book's hits; the chart
// click handler passes 0 to undo a choice.
void TFrameVerseListView::ShowBookHits(int book) {
    if (searchHits_.empty()) return;
    shownBook_ = book >= 1 && book <= int(chart_->Counts().size()) ? book : 0;
    chart_->SetChosenBook(shownBook_);
    ShowSearchHits();
}

// Rebuilds the verse list from searchHits_, keeping only verses of shownBook_ (every verse when it
// is 0). A single Bible's list leaves verseBibles empty, so every row uses the list's Bible.
void TFrameVerseListView::ShowSearchHits() {
    const auto shown = [this](const TQMBibleModule& bible, uint16_t verse) {
        return shownBook_ == 0 || bible.GetVerseLocation(verse).book == shownBook_;
    };
    TVerseList verses;
    std::vector<const TQMBibleModule*> verseBibles;
    if (searchHits_.size() == 1) {
        for (const uint16_t verse : searchHits_.front().Verses)
            if (shown(*searchHits_.front().Bible, verse)) verses.push_back(verse);
    } else {
        // Verse by verse; a verse found in several Bibles is listed once for each, in the
        // order of the Bibles.
        std::vector<size_t> next(searchHits_.size(), 0);
        // Repeatedly takes the smallest verse still pending at any Bible's cursor next[i], with 0
        // meaning none left, then emits it once for each Bible that has it there. Example: A with
        // {5, 9} and B with {5, 7} give 5 (A), 5 (B), 7 (B), 9 (A).
        for (;;) {
            int verse = 0;
            for (size_t i = 0; i < searchHits_.size(); ++i)
                if (next[i] < searchHits_[i].Verses.size() &&
                    (verse == 0 || searchHits_[i].Verses[next[i]] < verse))
                    verse = searchHits_[i].Verses[next[i]];
            if (verse == 0) break;
            for (size_t i = 0; i < searchHits_.size(); ++i) {
                if (next[i] >= searchHits_[i].Verses.size() || searchHits_[i].Verses[next[i]] != verse)
                    continue;
                // Cursors advance even for verses filtered out by book, or the loop would find the
                // same verse again forever.
                ++next[i];
                if (!shown(*searchHits_[i].Bible, uint16_t(verse))) continue;
                verses.push_back(uint16_t(verse));
                verseBibles.push_back(searchHits_[i].Bible);
            }
        }
    }
    // ShowList takes references and assigns keys_ and title_ itself, so these copies keep its
    // arguments apart from the members it overwrites.
    const TKeyArray keys = keys_;
    const std::string title = title_;
    ShowList(verses, verseBibles, keys, title, caseSensitive_);
}

// The Bible a row belongs to: its entry in verseBibles_, or the list's Bible when the list is a
// single Bible's (verseBibles_ empty) or the entry is null. Requires bible_ to be set in that
// case.
const TQMBibleModule& TFrameVerseListView::VerseBible(size_t index) const {
    return index < verseBibles_.size() && verseBibles_[index] ? *verseBibles_[index] : *bible_;
}

// Every new list starts at its first page and asks the window to show the pane.
void TFrameVerseListView::ShowList(const TVerseList& verses,
                                   const std::vector<const TQMBibleModule*>& verseBibles,
                                   const TKeyArray& keys, const std::string& title, bool caseSensitive) {
    emit ShowPaneRequested();
    BibleTextPage& page = textView_->Page();
    page.Paged = true;
    page.PageStart = 0;
    verses_ = verses;
    verseBibles_ = verseBibles;
    // Must follow the assignment of verseBibles_, which PrepareTextView copies into the page.
    PrepareTextView();
    textView_->ShowVerses(verses_, keys, true, caseSensitive);
    keys_ = keys;
    title_ = title;
    caseSensitive_ = caseSensitive;
    ShowStatus();
    UpdateActions();
}

// With no list, only the view's background follows the setting. With a list, the list is
// re-rendered with the current settings, keys and Bible, and returned to the verse that was at the
// top.
void TFrameVerseListView::RefreshVerses() {
    PrepareTextView();
    if (!HasList()) {
        QPalette colors = textView_->palette();
        const TColor color = Properties().VerseListView.BackgroundColor;
        const QPalette system = QApplication::palette(textView_);
        // A colour with any of its top eight bits set takes the system base colour; otherwise the
        // low three bytes give red, green and blue in that order. Example: 0x00102030 becomes red
        // 0x30, green 0x20, blue 0x10.
        colors.setColor(QPalette::Base,
                        (color & 0xFF000000u)
                            ? system.color(QPalette::Base)
                            : QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)));
        textView_->setPalette(colors);
        UpdateActions();
        return;
    }
    // Read before re-rendering, since rendering resets the view; 0 means no verse was visible and
    // the view is left where rendering put it.
    const int top = textView_->TopVisibleVerse();
    emit ShowPaneRequested();
    // The page shown stays: the page builder keeps its first entry.
    textView_->ShowVerses(verses_, keys_, true, caseSensitive_);
    if (top > 0) textView_->GoToVerse(top);
    UpdateActions();
}

// Search hits from several Bibles replace the first two panes with the Bibles and each one's verse
// count, counted in verseBibles_.
void TFrameVerseListView::ShowStatus() {
    statusPanes_[0]->setText(bible_ ? Text(bible_->GetAbbreviation()) : QString());
    statusPanes_[1]->setText(HasList() ? QString::number(verses_.size()) : QString());
    if (!verseBibles_.empty() && searchHits_.size() > 1) {
        // Several Bibles' hits: the Bibles, and how many verses each gave ("KJV 312, WEB 298").
        QStringList bibles, counts;
        for (const TBibleHits& found : searchHits_) {
            const QString abbreviation = Text(found.Bible->GetAbbreviation());
            bibles << abbreviation;
            counts << QString("%1 %2")
                          .arg(abbreviation)
                          .arg(std::count(verseBibles_.begin(), verseBibles_.end(), found.Bible));
        }
        statusPanes_[0]->setText(bibles.join(", "));
        statusPanes_[1]->setText(counts.join(", "));
    }
    statusPanes_[2]->setText(HasList() ? Text(title_) : QString());
}

// Indices outside 0 to 2 give an empty string.
QString TFrameVerseListView::StatusPane(int index) const {
    return index >= 0 && index < 3 ? statusPanes_[index]->text() : QString();
}

void TFrameVerseListView::Redisplay(int fontSize) {
    TPaneFrame::Redisplay(fontSize);
    RefreshVerses();
}

// Flips one boolean of the verse list's settings, as chosen by the toggle table, and re-renders so
// the view shows the change.
void TFrameVerseListView::ToggleSwitch(bool TPropertiesBibleView::*setting) {
    TPropertiesBibleView& settings = Properties().VerseListView;
    settings.*setting = !(settings.*setting);
    RefreshVerses();
}

// --- Whole-list commands --------------------------------------------------------------------

std::string TFrameVerseListView::AllVersesText() const {
    // Each verse is formatted in its own row's Bible and followed by a blank line; the trailing
    // blank lines are trimmed, so the text ends with the last verse.
    if (!bible_) return {};
    const TVerseExportFormat format = ExportFormatFromProperties(Properties());
    std::string text;
    for (size_t i = 0; i < verses_.size(); ++i)
        text +=
            FormatVerseRange(verses_[i], verses_[i], VerseBible(i), false, format, strongsData_) + "\r\n\r\n";
    TrimTrailingWhiteSpace(text);
    return text;
}

std::string TFrameVerseListView::AllReferencesText() const {
    if (!bible_) return {};
    // Duplicates appear only when verseBibles_ is set, and the merge in ShowSearchHits puts them
    // next to each other, so std::unique, which removes only adjacent repeats, suffices. Example:
    // 5, 5, 7, 9 becomes 5, 7, 9.
    if (verseBibles_.empty()) return CompactReferenceText(verses_, *bible_);
    // Several Bibles' hits name a verse once for each: its references name it once.
    TVerseList verses = verses_;
    verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    return CompactReferenceText(verses, *bible_);
}

// Each verse ends with a line break and then a blank line, or a paragraph tag when exporting HTML;
// unlike AllVersesText, nothing is trimmed.
std::string TFrameVerseListView::ExportText(bool html) const {
    if (!bible_) return {};
    const TVerseExportFormat format = ExportFormatFromProperties(Properties());
    std::string text;
    for (size_t i = 0; i < verses_.size(); ++i) {
        text += FormatVerseRange(verses_[i], verses_[i], VerseBible(i), html, format, strongsData_) + "\r\n";
        text += html ? "<p>\r\n" : "\r\n";
    }
    return text;
}

QString TFrameVerseListView::PrintHtml() const {
    if (!bible_) return {};
    const TVerseExportFormat format = ExportFormatFromProperties(Properties());
    std::string html;
    for (size_t i = 0; i < verses_.size(); ++i)
        html +=
            FormatVerseRange(verses_[i], verses_[i], VerseBible(i), true, format, strongsData_) + "<p>\r\n";
    // The chart is added in front of the page; the image source is a name that PrintPictures maps
    // to the rendered picture.
    QString page = PageToDisplayHtml(html);
    if (!searchHits_.empty()) {
        // A search's list prints with its chart above the verses (PrintPictures draws it).
        const QImage chart = chart_->Picture();
        // Printed at three quarters of the picture's pixel size. Example: a 400 by 200 picture
        // prints at 300 by 150.
        page.prepend(QString("<p><img src=\"%1\" width=\"%2\" height=\"%3\"></p>\r\n")
                         .arg(kChartPictureName)
                         .arg(chart.width() * 3 / 4)
                         .arg(chart.height() * 3 / 4));
    }
    return page;
}

// Empty for lists not made by a search, matching PrintHtml, which adds no image tag then.
QHash<QString, QImage> TFrameVerseListView::PrintPictures() const {
    if (searchHits_.empty()) return {};
    return {{kChartPictureName, chart_->Picture()}};
}

void TFrameVerseListView::CopyChart() {
    if (!searchHits_.empty()) QApplication::clipboard()->setImage(chart_->Picture());
}

// Suggests a file name from the title, or "Verse list" when the list has none. A cancelled dialog
// returns false without a message.
bool TFrameVerseListView::SaveVerseList() {
    if (!HasList()) return false;
    const QString name = (title_.empty() ? tr("Verse list") : ExportFileName(Text(title_))) + ".txt";
    const QString path = QFileDialog::getSaveFileName(window(), tr("Save Verse List"), name,
                                                      tr("Verse lists (*.txt);;All files (*)"));
    if (path.isEmpty()) return false;
    QString error;
    const bool written = SaveVerseListToFile(path, &error);
    if (!written) QMessageBox::warning(window(), tr("Save Verse List"), error);
    return written;
}

// The error is written only when a write fails and error is not null; a missing Bible returns
// false with no error text.
bool TFrameVerseListView::SaveVerseListToFile(const QString& path, QString* error) {
    if (!bible_) return false;
    // A verse found in several Bibles is one reference.
    TVerseList verses = verses_;
    // Adjacent duplicates only exist in multi-Bible lists, where the merge grouped them.
    if (!verseBibles_.empty()) verses.erase(std::unique(verses.begin(), verses.end()), verses.end());
    const std::string text = VerseListFileText(title_, verses, *bible_);
    std::string message;
    // A failed write leaves whatever file was there before intact.
    if (WriteFileSafely(path.toStdString(), text, {}, &message)) return true;
    if (error) *error = tr("Could not write \"%1\": %2").arg(path, QString::fromStdString(message));
    return false;
}

// Needs some Bible to read book names from. No message is shown when the file read cleanly.
// Problems in a file that still opened are shown as information, and problems that stopped it as a
// warning.
bool TFrameVerseListView::OpenVerseList() {
    if (!bible_ && !referenceBible_) return false;
    const QString path = QFileDialog::getOpenFileName(window(), tr("Open Verse List"), QString(),
                                                      tr("Verse lists (*.txt);;All files (*)"));
    if (path.isEmpty()) return false;
    QString problems;
    const bool opened = OpenVerseListFile(path, &problems);
    if (problems.isEmpty()) return opened;
    if (opened)
        QMessageBox::information(window(), tr("Open Verse List"), problems);
    else
        QMessageBox::warning(window(), tr("Open Verse List"), problems);
    return opened;
}

// Reports everything through problems, which may be null. Problems found while reading a usable
// list are returned with a true result, while too many verses or no verses at all fail and add
// their own message to those problems.
bool TFrameVerseListView::OpenVerseListFile(const QString& path, QString* problems) {
    // References are read with the reference Bible's book names, as typed ones are.
    const TQMBibleModule* names = referenceBible_ ? referenceBible_ : bible_;
    if (!names) return false;
    TVerseListFile list;
    std::string error;
    if (!ReadVerseListFile(path.toStdString(), *names, list, error)) {
        if (problems) *problems = QString::fromStdString(error);
        return false;
    }
    if (problems) *problems = Text(DescribeVerseListProblems(list));
    if (list.TooManyVerses) {
        if (problems) *problems += Text(TooManyVersesMessage());
        return false;
    }
    if (list.Verses.empty()) {
        if (problems) *problems += tr("\"%1\" names no verse.").arg(path);
        return false;
    }
    // With no list Bible yet, the Bible that read the references becomes the list's Bible, so
    // ShowList always has one.
    if (!bible_) SetListBible(names);
    // Loaded as a plain list: the search chart is hidden, with no keys to highlight.
    LoadVerses(list.Verses, {}, list.Title, false);
    return true;
}

void TFrameVerseListView::CopyAllVerses() {
    if (HasList()) CopyPageText(AllVersesText());
}

void TFrameVerseListView::CopyAllReferences() {
    if (HasList()) CopyPageText(AllReferencesText());
}

// ChooseVerseExportFile sets html from the chosen file type; the status text is cleared whether or
// not the write succeeds.
bool TFrameVerseListView::ExportVerses() {
    if (!HasList()) return false;
    bool html = false;
    const QString name = title_.empty() ? tr("Verse list") : ExportFileName(Text(title_));
    const QString path = ChooseVerseExportFile(window(), name, html);
    if (path.isEmpty()) return false;
    emit StatusTextRequested(tr("Exporting verse list..."));
    QString error;
    const bool written = ExportVersesToFile(path, html, &error);
    emit StatusTextRequested(QString());
    if (!written) QMessageBox::warning(window(), tr("Export Verse(s) to Text File"), error);
    return written;
}

bool TFrameVerseListView::ExportVersesToFile(const QString& path, bool html, QString* error) {
    std::string message;
    // A failed write leaves whatever file was there before intact.
    const QByteArray bytes = ExportFileBytes(ExportText(html), html);
    // The exported bytes are written through the same safe write as saved lists.
    if (WriteFileSafely(path.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())), {},
                        &message))
        return true;
    if (error) *error = tr("Could not write \"%1\": %2").arg(path, QString::fromStdString(message));
    return false;
}

// Prints the list built for printing, with the chart for a search, not the view's own HTML;
// PrintWindow prints what the view shows.
void TFrameVerseListView::PrintVerses() {
    if (!HasList()) return;
    RunHtmlPrintJob(
        window(), PrintHtml(), [this](const QString& text) { emit StatusTextRequested(text); },
        PrintPictures());
}

void TFrameVerseListView::PrintWindow() {
    RunHtmlPrintJob(window(), textView_->toHtml(),
                    [this](const QString& text) { emit StatusTextRequested(text); });
}

// --- Enabled and checked states -------------------------------------------------------------

void TFrameVerseListView::UpdateActions() {
    // The link toggles are disabled when the library has no module of their kind, but keep their
    // checked state from the settings.
    const TPropertiesBibleView& settings = Properties().VerseListView;
    const TextViewLibrary& library = textView_->Page().Library;
    Action("ActionVLToggleFootnotes")->setChecked(settings.ShowFootnotes);
    Action("ActionVLToggleCommentaryLinks")->setChecked(settings.LinkCommentaries);
    Action("ActionVLToggleCommentaryLinks")->setEnabled(!library.Commentaries.empty());
    Action("ActionVLToggleDictionaryLinks")->setChecked(settings.LinkDictionaries);
    Action("ActionVLToggleDictionaryLinks")->setEnabled(!library.Books.empty());
    Action("ActionVLToggleEditLinks")->setChecked(settings.ShowEditLinks);
    Action("ActionVLToggleEditLinks")->setEnabled(!library.UserCommentaries.empty());
    for (const char* name : {"ActionVLCopyAllVerses", "ActionVLCopyAllRefs", "ActionVLExport",
                             "ActionVLPrint", "ActionVLSaveList"})
        Action(name)->setEnabled(HasList());
    Action("ActionVLCopyChart")->setEnabled(!searchHits_.empty());
    // Opening a list needs only a Bible to read book names, not a list.
    Action("ActionVLOpenList")->setEnabled(bible_ || referenceBible_);
    // Selection-based actions follow the view's selection at the time of the call;
    // PrepareRightClickMenu calls this first so the menu is current.
    const bool selection = textView_->textCursor().hasSelection();
    Action("ActionCopySelected")->setEnabled(selection);
    Action("ActionAppendSelected")->setEnabled(selection);
    Action("ActionSearchSelected")->setEnabled(selection);
    // Bookmark captions are rebuilt because setting a bookmark changes them.
    for (int slot = 0; slot < int(TQMProperties::kBookmarkCount); ++slot)
        Action(QString("ActionSetBookmark%1").arg(slot))->setText(BookmarkCaption(slot));
}

// Only updates the check mark; the maximize itself is done by whoever handles MaximizeRequested.
void TFrameVerseListView::SetMaximized(bool maximized) {
    Action("ActionMaxVerseList")->setChecked(maximized);
}

// --- Right-click menu -----------------------------------------------------------------------

QString TFrameVerseListView::VerseReference(int verse, bool longTitle) const {
    // Empty for a missing Bible or a verse of 0 or less, which the menu uses in its captions when
    // no verse was clicked.
    if (!bible_ || verse <= 0) return {};
    const VerseLocation at = bible_->GetVerseLocation(verse);
    return QString("%1 %2:%3")
        .arg(Text(longTitle ? bible_->GetLongBookTitle(at.book) : bible_->GetShortBookTitle(at.book)))
        .arg(at.chapter)
        .arg(at.verse);
}

// Disabled with fewer than two Bibles, since there is nothing to compare against.
void TFrameVerseListView::FillCompareMenu(QMenu* menu) {
    menu->clear();
    AddModuleItems(menu, true);
    menu->setEnabled(bibles_.size() > 1);
}

// One checkable item per Bible, checked for the current one; the compare menu also offers "None".
// The choose lambda captures compare by value, so each item keeps the mode it was made for.
void TFrameVerseListView::AddModuleItems(QMenu* menu, bool compare) {
    const TQMBibleModule* current = compare ? compareBible_ : bible_;
    const auto choose = [this, compare](const TQMBibleModule* bible) {
        if (compare)
            SetListCompareBible(bible);
        else
            SetListBible(bible);
        RefreshVerses();
    };
    if (compare) {
        QAction* none = menu->addAction(tr("None"));
        none->setCheckable(true);
        none->setChecked(!current);
        connect(none, &QAction::triggered, this, [choose] { choose(nullptr); });
    }
    for (const TQMBibleModule* bible : bibles_) {
        QAction* item = menu->addAction(ModuleCaption(bible->GetAbbreviation(), bible->GetTitle()));
        item->setCheckable(true);
        item->setChecked(bible == current);
        connect(item, &QAction::triggered, this, [choose, bible] { choose(bible); });
    }
}

// Rebuilds the shared menu from scratch, reusing the named actions and rewriting their captions
// for the clicked verse. It records the clicked word and verse for the actions that fire after the
// menu closes.
QMenu* TFrameVerseListView::PrepareRightClickMenu(const TTextViewRightClick& click) {
    UpdateActions();
    clickedWord_ = click.Word;
    rightClickedVerse_ = click.Verse;
    Action("ActionSendVerseLink")->setEnabled(EditorOpen() && bible_ && click.Verse > 0);
    const QString reference = VerseReference(click.Verse, true);
    const TextViewLibrary& library = textView_->Page().Library;
    QMenu* menu = popupRightClick_;
    menu->clear();

    menu->addAction(Action("ActionCopySelected"));
    menu->addAction(Action("ActionAppendSelected"));
    menu->addSeparator();
    QAction* copyVerse = Action("ActionCopyVerse");
    copyVerse->setText(tr("Copy %1").arg(reference));
    copyVerse->setEnabled(click.Verse > 0);
    menu->addAction(copyVerse);
    menu->addAction(Action("ActionVLCopyAllVerses"));
    menu->addAction(Action("ActionVLCopyAllRefs"));
    if (!searchHits_.empty()) menu->addAction(Action("ActionVLCopyChart"));
    menu->addAction(Action("ActionSendVerseLink"));
    menu->addSeparator();
    menu->addAction(Action("ActionSearchSelected"));
    if (topicGuideAvailable_) {
        Action("ActionTopicGuideSelected")->setEnabled(textView_->textCursor().hasSelection());
        menu->addAction(Action("ActionTopicGuideSelected"));
    }

    // Strong's items only over a Strong's link.
    const QString address = click.Address;
    // A Strong's link address has a one-letter language prefix and a colon; "g:123" becomes "G123"
    // and shows the Greek item.
    if (address.startsWith("g:") || address.startsWith("h:")) {
        const bool greek = address.startsWith("g:");
        clickedStrongs_ = (greek ? "G" : "H") + address.mid(2);
        QAction* item = Action(greek ? "ActionStrongsGreek" : "ActionStrongsHebrew");
        item->setText(tr("Search Bible for %1").arg(clickedStrongs_));
        menu->addAction(item);
    }
    // The indexer item only for a word of the reference Bible's word list.
    if (referenceBible_ && !click.Word.isEmpty() &&
        referenceBible_->FindWord(cp1252::FromUtf8(click.Word.toStdString())) >= 0) {
        QAction* item = Action("ActionESI");
        item->setText(tr("Open English-Strong's Indexer for \"%1\"").arg(click.Word));
        menu->addAction(item);
    }
    menu->addSeparator();

    QMenu* version = menu->addMenu(tr("Version"));
    AddModuleItems(version, false);
    FillCompareMenu(menu->addMenu(tr("Compare Version")));
    menu->addSeparator();

    QMenu* bookmarks = menu->addMenu(tr("Set &Bookmark to %1").arg(reference));
    bookmarks->setEnabled(click.Verse > 0);
    for (int slot : kBookmarkMenuOrder)
        bookmarks->addAction(Action(QString("ActionSetBookmark%1").arg(slot)));
    if (topicGuideAvailable_) {
        QAction* guide = Action("ActionTopicGuideVerse");
        guide->setText(tr("Topic Guide for %1").arg(reference));
        guide->setEnabled(click.Verse > 0);
        menu->addAction(guide);
    }

    // Zero-based index used by the commentary and book modules; it is -1 when no verse was
    // clicked, and every use of it is guarded by click.Verse > 0.
    const int verseIndex = click.Verse - 1;
    if (!library.Commentaries.empty()) {
        QAction* goTo = Action("ActionGoToComment");
        goTo->setText(tr("Go to %1 in Active Commentary").arg(reference));
        goTo->setEnabled(click.Verse > 0);
        menu->addAction(goTo);
    }
    QMenu* commentaries = menu->addMenu(tr("Commentaries on %1").arg(reference));
    commentaries->setEnabled(!library.Commentaries.empty() && click.Verse > 0);
    for (int i = 0; i < int(library.Commentaries.size()) && click.Verse > 0; ++i) {
        const TQMCommentaryModule* commentary = library.Commentaries[size_t(i)];
        QAction* item =
            commentaries->addAction(ModuleCaption(commentary->GetAbbreviation(), commentary->GetTitle()));
        item->setCheckable(true);
        // The check mark tells which commentaries have an entry for the clicked verse.
        item->setChecked(commentary->HasEntry(verseIndex));
        connect(item, &QAction::triggered, this,
                [this, i, verseIndex] { emit CommentaryRequested(i, verseIndex); });
    }
    QMenu* books = menu->addMenu(tr("Books referencing %1").arg(reference));
    for (const TQMDictionaryModule* book : library.Books) {
        // Only books with links to the clicked verse are listed, so the submenu can end up empty
        // and is then disabled.
        if (click.Verse <= 0 || !book->HasVerseLinks(verseIndex)) continue;
        QAction* item = books->addAction(ModuleCaption(book->GetAbbreviation(), book->GetTitle()));
        const int verse = click.Verse;
        connect(item, &QAction::triggered, this, [this, book, verse, verseIndex] {
            // A single linked entry opens directly. With several, their titles are sent for the
            // user to choose, skipping entry numbers beyond the book's entry count.
            const TEntryIndex entries = book->GetVerseLinks(verseIndex);
            if (entries.size() == 1) {
                emit BookEntryRequested(book, int(entries.front()), verse);
                return;
            }
            QStringList titles;
            for (const auto entry : entries)
                if (int(entry) < book->EntryCount()) titles << Text(book->Titles()[size_t(entry)]);
            emit ReferenceLinksRequested(book, verse, titles);
        });
    }
    books->setEnabled(!books->isEmpty());
    menu->addSeparator();
    menu->addAction(Action("ActionVLToggleFootnotes"));
    menu->addAction(Action("ActionVLToggleCommentaryLinks"));
    menu->addAction(Action("ActionVLToggleDictionaryLinks"));
    menu->addAction(Action("ActionVLToggleEditLinks"));
    menu->addSeparator();
    menu->addAction(Action("ActionPrintWindow"));
    menu->addAction(Action("ActionPrintPreview"));
    return menu;
}

// Uses the verse recorded by the last right-click; without a Bible or verse nothing is set.
void TFrameVerseListView::SetBookmark(int slot) {
    if (!bible_ || rightClickedVerse_ <= 0) return;
    SetPassageBookmark(slot, *bible_, rightClickedVerse_);
    UpdateActions();
}

void TFrameVerseListView::CopySelection() {
    CopyViewerSelection(*textView_);
}

void TFrameVerseListView::AppendSelection() {
    AppendViewerSelection(*textView_);
}

// --- The text frame's events ----------------------------------------------------------------

void TFrameVerseListView::TextViewLinkClicked(TFrameTextView&, const TextViewLinkAction& action) {
    // Verse links are sent out as requests to go to that verse; every other link kind goes to the
    // shared forwarding code.
    if (action.kind == TextViewLinkAction::Kind::GoToVerse) {
        emit VerseRequested(action.verse, action.selectVerse);
        return;
    }
    ForwardLinkRequest(*this, action, textView_->Page().Library);
}

void TFrameVerseListView::TextViewRightClick(TFrameTextView&, const TTextViewRightClick& click) {
    PrepareRightClickMenu(click)->popup(click.GlobalPos);
}

void TFrameVerseListView::TextViewDoubleClick(TFrameTextView&, const QString& selection) {
    // Looked up only when book modules exist.
    if (!textView_->Page().Library.Books.empty()) emit BookLookupRequested(selection);
}
