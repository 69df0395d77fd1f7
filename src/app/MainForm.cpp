/*
 * Builds and runs the main window: four panes (verse list, Bible, books, commentaries) sit in two
 * vertical splitters inside one horizontal splitter, and each pane's request signals are wired
 * here to the other panes and to lazily created tool windows. Construction only builds widgets;
 * RunStartup then opens the library, hands it to the panes in a fixed order, rebuilds the module
 * menus and starts a one-second check of module files, and showEvent restores the scroll positions
 * RunStartup recorded. The settings from Properties() and the global Library are shared by almost
 * every method: splitter drags write the three ratios, and ApplyPaneRatios, ShowPane and
 * OpenColumn read them back. maximizedPane_ and visibleBeforeMaximize_ tie maximising to ShowPane,
 * HidePane and the state saved at shutdown, and closeEvent closes the tool windows before it
 * records that state and saves the settings.
 */
#include "app/MainForm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "app/AboutDlg.h"
#include "app/HelpWindow.h"
#include "app/ImportWorksForm.h"
#include "app/ProgramFolders.h"
#include "app/QuickJump.h"
#include "app/QuickStartForm.h"
#include "app/SplashScreen.h"
#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/VerseListView.h"
#include "render/HintText.h"
#include "render/LinkViewer.h"
#include "render/PageResources.h"
#include "render/ResourceLinkDlg.h"
#include "render/ResourceView.h"
#include "render/TextView.h"
#include "settings/QMProperties.h"
#include "settings/SettingsStorage.h"
#include "settings/WindowPlacement.h"
#include "tools/BigSearchForm.h"
#include "tools/EnglishStrongsForm.h"
#include "tools/ImageViewForm.h"
#include "tools/SearchBibleDlg.h"
#include "tools/TopicGuideForm.h"
#include "usermodules/EditorForm.h"

namespace {

// Handle width of all three splitters; it is also subtracted whenever sizes are set by hand, so
// the two sides plus the handle add up to the splitter's full length.
constexpr int kSplitterWidth = 4;
// Least width of each column and least height of each panel; with collapsing turned off, a
// splitter drag stops here.
constexpr int kPanelMinimum = 50;
// Room a shown pane asks for in UpdateMinimumSize, lowered when the window's own minimum cannot
// hold that much per column or row.
constexpr int kDraggedPaneMinimum = 250;
constexpr int kWindowMinimum = 400; // both ways

// Pixel size of a ratio: the product rounded to the nearest integer, halves to even.
int Scaled(int size, double ratio) {
    // For example, Scaled(1000, 0.45) gives 450 and Scaled(801, 0.45) gives 360.45, rounded to
    // 360.
    return int(std::nearbyint(size * ratio));
}

// Returns a reference into the settings, so StepFontSizes can change a size in place. Commentary,
// and any value outside the four listed, falls through to the commentary view's size.
std::int32_t& FontSize(TPane pane) {
    TQMProperties& settings = Properties();
    switch (pane) {
    case TPane::VerseList:
        return settings.VerseListView.MainSize;
    case TPane::Bible:
        return settings.BibleView.MainSize;
    case TPane::Book:
        return settings.DictView.MainSize;
    case TPane::Commentary:
        break;
    }
    return settings.CommentView.MainSize;
}

// Desktops without an icon theme (and the test platform, which looks nowhere) get the
// system's icon folders and the theme installed with the program's packages.
void UseInstalledIconTheme() {
    // One common icon name serves as the probe: if the platform already finds it, the search paths
    // and theme are left as they are.
    if (QIcon::hasThemeIcon("edit-copy")) return;
    QStringList paths = QIcon::themeSearchPaths();
    // Each generic data location adds its "icons" subfolder, skipping one that is already on the
    // path, so repeated calls do not grow the list.
    for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (!paths.contains(data + "/icons")) paths.append(data + "/icons");
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName("Adwaita");
}

// Order in which font steps, maximising, default sizes and restoring walk the panes.
constexpr std::array<TPane, kPaneCount> kAllPanes = {TPane::VerseList, TPane::Bible, TPane::Book,
                                                     TPane::Commentary};

} // namespace

// Steps run in this order: program folders and the image folder first, then the panels, then
// actions, menus, tool bar and quick-jump box, and ConnectImplementedActions only after all of
// those exist.
TMain::TMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName("Main");
    // A blank application name falls back to the fixed title.
    setWindowTitle(QApplication::applicationName().isEmpty() ? QString("Quillmere")
                                                             : QApplication::applicationName());
    setMinimumSize(kWindowMinimum, kWindowMinimum);
    resize(1024, 720);
    // ProgramFolder is joined directly to "Images/" below, so the page image folder lies inside
    // the program folder that FindProgramFolders reports.
    folders_ = FindProgramFolders(QApplication::applicationDirPath());
    ProgramFolder = folders_.program;
    SetPageImageFolder(ProgramFolder + "Images/");
    // Installed on the whole application, with this window as the filter's parent, so it is
    // destroyed together with the window.
    qApp->installEventFilter(new THelpKeyFilter(this));

    UseInstalledIconTheme();

    CreatePanels();
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateQuickJump();
    ConnectImplementedActions();

    setContextMenuPolicy(Qt::NoContextMenu); // the tool bar is part of the window, not an option
    statusBar()->setObjectName("StatusBar");
    statusBar()->setSizeGripEnabled(true);

    // Copy and similar actions depend on which viewer has the focus (see FocusedViewer), so every
    // focus change schedules an update of the actions.
    connect(qApp, &QApplication::focusChanged, this, [this] { ScheduleUpdateActions(); });
    ScheduleUpdateActions();
    // Blank hints are not shown, long ones wrap; the filter goes with the window.
    qApp->installEventFilter(new THintFilter(this));
}

// The editor and the image viewer are deleted here by hand; the other windows created with this
// window as parent go with it as its children.
TMain::~TMain() {
    delete editor_;
    delete imageView_;
}

// ---------------------------------------------------------------------------------------------
// Panels

void TMain::CreatePanels() {
    // The outer widget gets a 1-pixel margin and holds only the left-right splitter; its resize
    // drives ApplyPaneRatios through eventFilter.
    panelEverything_ = new QWidget(this);
    panelEverything_->setObjectName("PanelEverything");
    auto* everythingLayout = new QVBoxLayout(panelEverything_);
    everythingLayout->setContentsMargins(1, 1, 1, 1);
    setCentralWidget(panelEverything_);

    splitterLR_ = new QSplitter(Qt::Horizontal, panelEverything_);
    splitterLR_->setObjectName("SplitterLR");
    everythingLayout->addWidget(splitterLR_);

    panelLeft_ = new QSplitter(Qt::Vertical, splitterLR_);
    panelLeft_->setObjectName("PanelLeft");
    panelRight_ = new QSplitter(Qt::Vertical, splitterLR_);
    panelRight_->setObjectName("PanelRight");
    splitterLR_->addWidget(panelLeft_);
    splitterLR_->addWidget(panelRight_);
    // Stretch on the right column only: when the window widens or narrows, the change goes to the
    // Bible and commentary column.
    splitterLR_->setStretchFactor(1, 1);
    panelLeft_->setMinimumWidth(kPanelMinimum);
    panelRight_->setMinimumWidth(kPanelMinimum);

    // One row per pane: the panel's object name, the title and viewer name a plain pane frame
    // would use, and the column the panel joins.
    struct PanelSpec {
        TPane pane;
        const char* panelName;
        const char* title;
        const char* viewerName;
        QSplitter* column;
    };
    const PanelSpec specs[] = {
        {TPane::VerseList, "PanelVerseList", "Verse List", "HTMLViewVerseList", panelLeft_},
        {TPane::Book, "PanelDictionary", "Books", "HTMLViewBook", panelLeft_},
        {TPane::Bible, "PanelBibleView", "Bible", "HTMLViewBible", panelRight_},
        {TPane::Commentary, "PanelCommentary", "Commentaries", "HTMLViewCommentary", panelRight_},
    };
    // Each panel is a plain widget with a zero-margin layout around its pane frame; panels_ and
    // panes_ are indexed by int(pane), which Panel() and Pane() rely on.
    for (const PanelSpec& spec : specs) {
        auto* panel = new QWidget(spec.column);
        panel->setObjectName(spec.panelName);
        panel->setMinimumHeight(kPanelMinimum);
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        // Each of the four listed panes takes its own creator; only a pane value outside these
        // four would get the generic frame with the spec's title and viewer name.
        TPaneFrame* pane = spec.pane == TPane::Bible       ? CreateBiblePane(panel)
                           : spec.pane == TPane::VerseList ? CreateVerseListPane(panel)
                           : spec.pane == TPane::Book      ? CreateBookPane(panel)
                           : spec.pane == TPane::Commentary
                               ? CreateCommentaryPane(panel)
                               : new TPaneFrame(tr(spec.title), spec.viewerName, panel);
        // Each pane is first drawn at the font size stored for it in the settings.
        pane->Redisplay(FontSize(spec.pane));
        layout->addWidget(pane);
        spec.column->addWidget(panel);
        panels_[int(spec.pane)] = panel;
        panes_[int(spec.pane)] = pane;
        WatchPaneViewer(pane);
    }

    // Same handle width, no collapsing and live resizing for all three splitters.
    for (QSplitter* splitter : {splitterLR_, panelLeft_, panelRight_}) {
        splitter->setHandleWidth(kSplitterWidth);
        splitter->setChildrenCollapsible(false); // a drag never snaps a pane shut
        splitter->setOpaqueResize(true);
    }
    // Extra height goes to the Bible (first in the right column) and to the books pane (second in
    // the left column).
    panelRight_->setStretchFactor(0, 1);
    panelLeft_->setStretchFactor(1, 1);

    ConnectBookLinks();
    ConnectEditorRequests();

    // Every finished drag of any of the three handles writes the current ratios back to the
    // settings.
    connect(splitterLR_, &QSplitter::splitterMoved, this, [this] { StoreSplitterRatios(); });
    connect(panelLeft_, &QSplitter::splitterMoved, this, [this] { StoreSplitterRatios(); });
    connect(panelRight_, &QSplitter::splitterMoved, this, [this] { StoreSplitterRatios(); });
    // eventFilter watches this widget for resizes to reapply the stored ratios.
    panelEverything_->installEventFilter(this);
}

// copyAvailable flips whenever a viewer's selection appears or vanishes, which changes whether the
// copy actions can run; the event filter on the viewer takes over its Ctrl+C.
void TMain::WatchPaneViewer(TPaneFrame* pane) {
    connect(pane->Viewer(), &QTextBrowser::copyAvailable, this, [this] { ScheduleUpdateActions(); });
    pane->Viewer()->installEventFilter(this);
}

// The Bible pane also serves as the navigator that QuickJump and RecordStateForShutdown ask for
// the top verse.
TPaneFrame* TMain::CreateBiblePane(QWidget* panel) {
    biblePane_ = new TFrameBibleView(panel);
    connect(biblePane_, &TFrameBibleView::ShowPaneRequested, this, [this] { ShowBiblePane(); });
    connect(biblePane_, &TFrameBibleView::MaximizeRequested, this,
            [this] { ToggleMaximizedPane(TPane::Bible); });
    connect(biblePane_, &TFrameBibleView::QuickJumpTextChanged, this, [this](const QString& text) {
        // The box may not exist yet when the pane reports a change, so the text is only passed on
        // once it does.
        if (editQuickJump_) editQuickJump_->setText(text);
    });
    connect(biblePane_, &TFrameBibleView::BibleSearchRequested, this, &TMain::SearchBibleFor);
    connect(biblePane_, &TFrameBibleView::StatusTextRequested, this,
            [this](const QString& text) { SetStatusText(text); });
    ConnectCommentaryRequests(biblePane_);
    SetBibleNavigator(biblePane_);
    // Its chapter, book and verse steps work from every pane, also while it is hidden.
    for (QAction* action : biblePane_->actions())
        if (!action->shortcut().isEmpty()) addAction(action);
    return biblePane_;
}

TPaneFrame* TMain::CreateVerseListPane(QWidget* panel) {
    verseListPane_ = new TFrameVerseListView(panel);
    connect(verseListPane_, &TFrameVerseListView::ShowPaneRequested, this, [this] { ShowVerseListPane(); });
    connect(verseListPane_, &TFrameVerseListView::MaximizeRequested, this,
            [this] { ToggleMaximizedPane(TPane::VerseList); });
    connect(verseListPane_, &TFrameVerseListView::StatusTextRequested, this,
            [this](const QString& text) { SetStatusText(text); });
    connect(verseListPane_, &TFrameVerseListView::VerseRequested, this, &TMain::GoToVerse);
    connect(verseListPane_, &TFrameVerseListView::BibleSearchRequested, this, &TMain::SearchBibleFor);
    ConnectCommentaryRequests(verseListPane_);
    return verseListPane_;
}

// Shared by the Bible and verse list panes, which emit the same two signals.
template <typename PaneType> void TMain::ConnectCommentaryRequests(PaneType* pane) {
    connect(pane, &PaneType::CommentaryRequested, this, [this](int commentary, int verseIndex) {
        // A negative commentary number means "the commentary already in view", shown at the
        // requested verse.
        if (commentary < 0)
            commentaryPane_->ShowCommentAtVerse(verseIndex);
        else
            commentaryPane_->ShowCommentaryAt(commentary, verseIndex);
    });
    connect(pane, &PaneType::EditCommentaryRequested, this, [this](int userCommentary, int verseIndex) {
        // An index outside the user commentary list is ignored, so a stale request opens no
        // editor.
        if (userCommentary >= 0 && userCommentary < int(Library.UserCommentaries.size()))
            EditCommentary(Library.UserCommentaries[size_t(userCommentary)], verseIndex);
    });
}

// The commentary pane's own entry view sends verse requests as well; those always select the verse
// (the second argument true).
TPaneFrame* TMain::CreateCommentaryPane(QWidget* panel) {
    commentaryPane_ = new TFrameCommentView(panel);
    connect(commentaryPane_, &TFrameCommentView::ShowPaneRequested, this, [this] { ShowCommentaryPane(); });
    connect(commentaryPane_, &TFrameCommentView::MaximizeRequested, this,
            [this] { ToggleMaximizedPane(TPane::Commentary); });
    connect(commentaryPane_, &TFrameCommentView::StatusTextRequested, this,
            [this](const QString& text) { SetStatusText(text); });
    connect(commentaryPane_, &TFrameCommentView::VerseRequested, this, &TMain::GoToVerse);
    connect(commentaryPane_, &TFrameCommentView::VerseListRequested, this, &TMain::ShowVerseListOf);
    connect(commentaryPane_, &TFrameCommentView::BibleSearchRequested, this, &TMain::SearchBibleFor);
    TFrameResourceView* entryFrame = commentaryPane_->ResourceView();
    connect(entryFrame, &TFrameResourceView::VerseListRequested, this, &TMain::ShowVerseListOf);
    connect(entryFrame, &TFrameResourceView::VerseRequested, this,
            [this](int verse) { GoToVerse(verse, true); });
    // A removed comment takes its link away from the verse in the Bible and verse list panes.
    connect(commentaryPane_, &TFrameCommentView::CommentaryChanged, this, [this] {
        if (Properties().BibleView.LinkCommentaries) biblePane_->RedisplayChapter();
        if (Properties().VerseListView.LinkCommentaries) verseListPane_->RefreshVerses();
    });
    return commentaryPane_;
}

// The verse list's own Bible comes from ActiveResources item 5, used only when the list has at
// least six items.
void TMain::SetUpVerseListPane() {
    verseListPane_->SetLinkedModules(Library.Commentaries, Library.Books, Library.UserCommentaries);
    verseListPane_->SetBibles(Library.Bibles, Library.ReferenceBible);
    verseListPane_->SetStrongsBible(Library.StrongsBible);
    verseListPane_->SetListBible(ActiveResourceBible(5, 6));
}

// Falls back to the reference Bible when the list is shorter than minimumCount, the item is empty,
// or no Bibles are loaded. Example: with Bibles A, B, C and item "C", indexes 2 then 1 are
// compared and C is returned; with item "Z", none matches and A is returned. With a single Bible
// the loop body never runs and that Bible is returned; the loop stops at index 1, so the unsigned
// index never wraps below zero.
const TQMBibleModule* TMain::ActiveResourceBible(size_t item, size_t minimumCount) const {
    const std::vector<std::string>& items = Properties().ActiveResources;
    if (items.size() < minimumCount || items[item].empty() || Library.Bibles.empty())
        return Library.ReferenceBible;
    // Searched from the end down to the second Bible; the first when none matches.
    for (size_t index = Library.Bibles.size() - 1; index >= 1; --index)
        if (cp1252::SameText(Library.Bibles[index]->GetAbbreviation(), items[item]))
            return Library.Bibles[index];
    return Library.Bibles[0];
}

// Called last in start-up, after the book and commentary panes have their modules.
void TMain::GiveVerseListPaneLexicons() {
    verseListPane_->SetStrongsData(Library.StrongsData.get());
    verseListPane_->SetLexicons(Library.HebrewLexicon, Library.GreekLexicon);
}

// A status tip is swallowed (returned as handled) only while the pointer is over a link, so the
// link's text stays in the status bar.
bool TMain::event(QEvent* event) {
    // While the pointer rests on a link, its tooltip speaks; control hints wait.
    if (event->type() == QEvent::StatusTip && TLinkViewer::PointerOnLink()) return true;
    // The verse-jump panel is placed after the base class has handled the resize, so it works from
    // the window's new size.
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::Resize && panelVerseJump_) PlaceVerseJumpPanel();
    return handled;
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    // The layout resizes the splitters before the panel itself sees its resize, so the
    // ratios are applied once the new size has reached the splitters.
    if (watched == panelEverything_ && event->type() == QEvent::Resize)
        QTimer::singleShot(0, this, [this] { ApplyPaneRatios(); });
    // Entering the quick-jump box selects its text, also when it is entered by a click.
    if (watched == editQuickJump_ && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, editQuickJump_, [this] { editQuickJump_->selectAll(); });
    // Ctrl+C in a viewer is the window's Copy Selected Text, which honours the plain-text
    // switch; the viewer would otherwise take the key for its own copy.
    if (event->type() == QEvent::ShortcutOverride && qobject_cast<QTextBrowser*>(watched) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy))
        return true;
    // Ctrl+Home and Ctrl+End step through the books from the quick-jump box too: in one line
    // of text Home and End move the caret just as well.
    if (watched == editQuickJump_ && event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::MoveToStartOfDocument) ||
            key->matches(QKeySequence::MoveToEndOfDocument))
            return true;
    }
    // The verse-jump panel follows the tool bar whenever the tool bar moves, resizes, appears or
    // disappears.
    if (watched == toolBar_ && (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
                                event->type() == QEvent::Show || event->type() == QEvent::Hide))
        PlaceVerseJumpPanel();
    // A click on the label moves the focus to the box, which then selects its text through the
    // FocusIn branch above.
    if (watched == labelQuickJump_ && event->type() == QEvent::MouseButtonPress)
        editQuickJump_->setFocus(Qt::MouseFocusReason);
    // Events not consumed above reach their target as usual.
    return QMainWindow::eventFilter(watched, event);
}

int TMain::ClientWidth() const {
    return panelEverything_->width();
}

// Example: a 1000-pixel splitter and width 450 give sizes 450 and 546 (the 4-pixel handle comes
// off the right side); a width larger than the total leaves the right side at 0, never negative.
void TMain::SetLeftWidth(int width) {
    const int total = splitterLR_->width();
    splitterLR_->setSizes({width, std::max(0, total - width - kSplitterWidth)});
}

// Both columns are as high as the splitter between them, also while one is still closed.
int TMain::ColumnHeight() const {
    return splitterLR_->height();
}

// The verse list is the left column's first child, so the height given comes first and the books
// pane gets the rest.
void TMain::SetVerseListHeight(int height) {
    const int total = ColumnHeight();
    panelLeft_->setSizes({height, std::max(0, total - height - kSplitterWidth)});
}

// The commentary is the right column's second child, so the Bible gets the rest first and the
// commentary height comes last.
void TMain::SetCommentaryHeight(int height) {
    const int total = ColumnHeight();
    panelRight_->setSizes({std::max(0, total - height - kSplitterWidth), height});
}

// A ratio is stored only while both sides it divides are shown and the measured total is above
// zero. With one side hidden the other fills the space, and storing that as 1 would lose the
// user's split. Example: a 450-pixel left column in a 1000-pixel client area stores 0.45.
void TMain::StoreSplitterRatios() {
    TQMProperties& settings = Properties();
    if (!panelLeft_->isHidden() && !panelRight_->isHidden() && ClientWidth() > 0)
        settings.LeftPanelPct = double(panelLeft_->width()) / ClientWidth();
    if (!Panel(TPane::VerseList)->isHidden() && !Panel(TPane::Book)->isHidden() && ColumnHeight() > 0)
        settings.LeftTopPct = double(Panel(TPane::VerseList)->height()) / ColumnHeight();
    if (!Panel(TPane::Bible)->isHidden() && !Panel(TPane::Commentary)->isHidden() && ColumnHeight() > 0)
        settings.RightBottomPct = double(Panel(TPane::Commentary)->height()) / ColumnHeight();
}

// Painting is switched off while up to three splitters are resized, so the panes are not drawn at
// half-set sizes.
void TMain::ApplyPaneRatios() {
    const TQMProperties& settings = Properties();
    panelEverything_->setUpdatesEnabled(false);
    // A left column without a right one takes the whole client width.
    if (!panelLeft_->isHidden())
        SetLeftWidth(panelRight_->isHidden() ? ClientWidth() : Scaled(ClientWidth(), settings.LeftPanelPct));
    // A verse list without a books pane takes the whole column height.
    if (!Panel(TPane::VerseList)->isHidden())
        SetVerseListHeight(Panel(TPane::Book)->isHidden() ? ColumnHeight()
                                                          : Scaled(ColumnHeight(), settings.LeftTopPct));
    // A commentary without a Bible takes the whole right column height; with the commentary hidden
    // the Bible already fills the column.
    if (!panelRight_->isHidden() && !Panel(TPane::Commentary)->isHidden())
        SetCommentaryHeight(Panel(TPane::Bible)->isHidden()
                                ? ColumnHeight()
                                : Scaled(ColumnHeight(), settings.RightBottomPct));
    panelEverything_->setUpdatesEnabled(true);
}

// Opens a closed column at the stored left-column ratio.
void TMain::OpenColumn(QSplitter* column) {
    // Only a closed column is opened; an open one keeps its width.
    if (!column->isHidden()) return;
    column->show();
    // The stored ratio applies only when both columns are now open; otherwise the opened column
    // fills the width by itself.
    if (!panelLeft_->isHidden() && !panelRight_->isHidden())
        SetLeftWidth(Scaled(ClientWidth(), Properties().LeftPanelPct));
}

// Closes a column; the splitter gives the other one the whole width.
void TMain::CloseColumn(QSplitter* column) {
    // The splitter gives a hidden child's width to the remaining column, so no sizes need to be
    // set here.
    column->hide();
}

void TMain::ShowPane(TPane pane) {
    // A pane that CanShowPane rules out is left hidden, and the maximised state stays as it was.
    if (!CanShowPane(pane)) return;
    // Showing any pane other than the maximised one ends the maximised state, so a later toggle
    // maximises again instead of restoring.
    if (maximizedPane_ != int(pane)) maximizedPane_ = -1;
    const TQMProperties& settings = Properties();
    QWidget* panel = Panel(pane);
    switch (pane) {
    case TPane::Bible:
    case TPane::Commentary: {
        OpenColumn(panelRight_);
        panel->show();
        QWidget* other = Panel(pane == TPane::Bible ? TPane::Commentary : TPane::Bible);
        // The column split is set again only when both of its panes are now shown; a lone pane
        // keeps the whole column.
        if (!other->isHidden()) SetCommentaryHeight(Scaled(ColumnHeight(), settings.RightBottomPct));
        break;
    }
    case TPane::Book:
    case TPane::VerseList: {
        OpenColumn(panelLeft_);
        panel->show();
        QWidget* other = Panel(pane == TPane::Book ? TPane::VerseList : TPane::Book);
        if (!other->isHidden()) SetVerseListHeight(Scaled(ColumnHeight(), settings.LeftTopPct));
        break;
    }
    }
    // The window's least size depends on how many columns and rows are now shown.
    UpdateMinimumSize();
    ScheduleUpdateActions();
}

// Hiding works whatever the maximised state; ToggleMaximizedPane uses this to hide the other
// panes.
void TMain::HidePane(TPane pane) {
    QWidget* panel = Panel(pane);
    panel->hide();
    const bool rightColumn = pane == TPane::Bible || pane == TPane::Commentary;
    QSplitter* column = rightColumn ? panelRight_ : panelLeft_;
    QWidget* other = Panel(pane == TPane::Bible        ? TPane::Commentary
                           : pane == TPane::Commentary ? TPane::Bible
                           : pane == TPane::Book       ? TPane::VerseList
                                                       : TPane::Book);
    // The remaining pane of the column takes the whole column by itself (the splitter hands
    // a hidden pane's space to its neighbour); with none left the column closes.
    if (other->isHidden()) CloseColumn(column);
    UpdateMinimumSize();
    ScheduleUpdateActions();
}

void TMain::ShowVerseListPane() {
    ShowPane(TPane::VerseList);
}
void TMain::ShowBiblePane() {
    ShowPane(TPane::Bible);
}
void TMain::ShowBookPane() {
    ShowPane(TPane::Book);
}
void TMain::ShowCommentaryPane() {
    ShowPane(TPane::Commentary);
}
void TMain::HideVerseListPane() {
    HidePane(TPane::VerseList);
}
void TMain::HideBiblePane() {
    HidePane(TPane::Bible);
}
void TMain::HideBookPane() {
    HidePane(TPane::Book);
}
void TMain::HideCommentaryPane() {
    HidePane(TPane::Commentary);
}

// A panel that is shown but has no width or height yet, as before the first layout, counts as not
// visible; the column's own hidden state counts too.
bool TMain::PaneVisible(TPane pane) const {
    const QWidget* panel = Panel(pane);
    const QWidget* column = pane == TPane::Bible || pane == TPane::Commentary ? panelRight_ : panelLeft_;
    return !panel->isHidden() && !column->isHidden() && panel->width() > 0 && panel->height() > 0;
}

// Counts panels not explicitly hidden, whichever column they are in.
int TMain::VisiblePaneCount() const {
    int count = 0;
    for (QWidget* panel : panels_)
        count += panel->isHidden() ? 0 : 1;
    return count;
}

// A column holds a pane, a row holds a pane: each needs room to be read while the frame is dragged.
void TMain::UpdateMinimumSize() {
    // Example: all four panes shown gives two columns and two rows. columnRoom is (400 - 4 - 2) /
    // 2 = 197, so the width is 2 × min(250, 197) = 394. With the menu bar, tool bar and status bar
    // at, say, 100 pixels together, rowRoom is (400 - 100 - 6) / 2 = 147 and the height is 294.
    // std::max guards the division when no pane is shown.
    const auto shown = [this](TPane pane) { return !Panel(pane)->isHidden(); };
    const int columns = int(shown(TPane::VerseList) || shown(TPane::Book)) +
                        int(shown(TPane::Bible) || shown(TPane::Commentary));
    const int rows = int(shown(TPane::VerseList) || shown(TPane::Bible)) +
                     int(shown(TPane::Book) || shown(TPane::Commentary));
    // At the window's least size the panes share what room there is, so that none is cut off.
    const int chromeHeight =
        menuBar()->sizeHint().height() + toolBar_->sizeHint().height() + statusBar()->sizeHint().height();
    const int columnRoom = (kWindowMinimum - kSplitterWidth - 2) / std::max(columns, 1);
    const int rowRoom = (kWindowMinimum - chromeHeight - kSplitterWidth - 2) / std::max(rows, 1);
    panelEverything_->setMinimumSize(columns * std::min(kDraggedPaneMinimum, columnRoom),
                                     rows * std::min(kDraggedPaneMinimum, rowRoom));
}

// Showing a hidden pane goes through ShowPane, so a pane without modules stays hidden.
void TMain::ToggleView(TPane pane) {
    if (Panel(pane)->isHidden()) {
        ShowPane(pane);
        return;
    }
    // At least one pane always stays: hiding the last one first brings in a neighbour.
    if (VisiblePaneCount() == 1) ShowPane(pane == TPane::Bible ? TPane::VerseList : TPane::Bible);
    HidePane(pane);
}

// Each pane still passes CanShowPane, so books or commentaries without modules stay hidden.
void TMain::ViewAll() {
    panelEverything_->setUpdatesEnabled(false);
    for (TPane pane : {TPane::Bible, TPane::VerseList, TPane::Book, TPane::Commentary})
        ShowPane(pane);
    panelEverything_->setUpdatesEnabled(true);
}

// All three ratios go back to 0.45, the panes that can be shown are shown, and the ratios are
// applied at once rather than at the next resize.
void TMain::RestoreDefaultWindowSizes() {
    TQMProperties& settings = Properties();
    panelEverything_->setUpdatesEnabled(false);
    settings.LeftPanelPct = settings.LeftTopPct = settings.RightBottomPct = 0.45;
    for (TPane pane : kAllPanes)
        ShowPane(pane);
    ApplyPaneRatios();
    panelEverything_->setUpdatesEnabled(true);
}

// suppressPaneShow_ is cleared only at the end of RunStartup, and suppressFontChange_ is set only
// while StepFontSizes runs, so any ShowPane call during either is dropped. The books and
// commentary panes also need modules of their kind.
bool TMain::CanShowPane(TPane pane) const {
    if (suppressPaneShow_ || suppressFontChange_) return false;
    return (pane != TPane::Book || HasBooks()) && (pane != TPane::Commentary || HasCommentaries());
}

// The first press records each pane's visibility, shows the pane and hides the other three; a
// second press on the same pane shows again those that were visible before.
void TMain::ToggleMaximizedPane(TPane pane) {
    // A pane that cannot be shown is not maximised: hiding the others would leave nothing.
    if (!CanShowPane(pane)) return;
    panelEverything_->setUpdatesEnabled(false);
    if (maximizedPane_ == int(pane)) {
        for (TPane other : kAllPanes)
            if (visibleBeforeMaximize_[int(other)]) ShowPane(other);
        // ShowPane clears maximizedPane_ for every pane but the maximised one, and this line also
        // covers the case where only that pane was visible before.
        maximizedPane_ = -1;
    } else {
        for (TPane other : kAllPanes)
            visibleBeforeMaximize_[int(other)] = PaneVisible(other);
        maximizedPane_ = int(pane);
        ShowPane(pane);
        for (TPane other : kAllPanes)
            if (other != pane) HidePane(other);
    }
    panelEverything_->setUpdatesEnabled(true);
    ScheduleUpdateActions();
}

// ---------------------------------------------------------------------------------------------
// Font sizes, focus, next and previous Bible

void TMain::StepFontSizes(int step) {
    // Each pane stops at its own limit: one already at kFontMaximum stays there while the others
    // step up, so sizes that differed can come closer together at the ends.
    suppressFontChange_ = true;
    for (TPane pane : kAllPanes) {
        std::int32_t& size = FontSize(pane);
        const bool canStep = step > 0 ? size < kFontMaximum : size > kFontMinimum;
        if (!canStep) continue;
        size += step;
        Pane(pane)->Redisplay(size);
    }
    suppressFontChange_ = false;
    ScheduleUpdateActions();
}

void TMain::RedisplayPane(TPane pane) {
    Pane(pane)->Redisplay(FontSize(pane));
}

// Showing first, then focusing the viewer; a pane that cannot be shown is left without focus.
void TMain::FocusPane(TPane pane) {
    if (!CanShowPane(pane)) return;
    ShowPane(pane);
    Pane(pane)->Viewer()->setFocus();
}

// Example: three Bibles, the current one at 0 and step -1 give (0 - 1 + 3) % 3 = 2, the last
// Bible. A current index of -1 (no module shown) counts as 0. With fewer than two Bibles nothing
// changes.
void TMain::StepBible(int step) {
    const int count = int(bibles_.size());
    if (count < 2) return;
    const int current = std::max(0, Pane(TPane::Bible)->CurrentModuleIndex());
    Pane(TPane::Bible)->SelectModule((current + step + count) % count);
}

// ---------------------------------------------------------------------------------------------
// Quick jump

void TMain::QuickJump() {
    // The box's UTF-8 text is turned into the Windows-1252 text the reference parser works on.
    const std::string text = cp1252::FromUtf8(editQuickJump_->text().toStdString());
    // Blank text, a missing reference Bible or a missing navigator skips the jump; the text is
    // still selected below.
    if (!NormalizeQuickJumpText(text).empty() && ReferenceBible && bibleNavigator_) {
        const TQMBibleModule* current = bibleNavigator_->CurrentBible();
        const TQuickJumpResult result = ResolveQuickJump(
            text, bibleNavigator_->TopVerse(), current ? *current : *ReferenceBible, *ReferenceBible);
        if (result.Unrecognized)
            QMessageBox::information(this, QApplication::applicationName(), tr("Unrecognized reference."));
        else if (result.Target > 0) {
            bibleNavigator_->JumpToVerse(result.Target);
            bibleNavigator_->SelectVerse(result.Target);
            // The commentary in view follows the reader to the verse.
            if (HasCommentaries() && PaneVisible(TPane::Commentary))
                commentaryPane_->ShowCommentAtVerse(result.Target - 1);
        }
    }
    // Selected either way, so the next typing replaces the reference.
    editQuickJump_->selectAll();
}

// ---------------------------------------------------------------------------------------------
// Copy and append

QTextBrowser* TMain::FocusedViewer() {
    // Null when the focus is anywhere but a text browser, such as the quick-jump box; the copy
    // functions then do nothing.
    return qobject_cast<QTextBrowser*>(QApplication::focusWidget());
}

void TMain::CopySelectedText() {
    QTextBrowser* viewer = FocusedViewer();
    if (!viewer || !viewer->textCursor().hasSelection()) return;
    // With the plain-text switch on, only the text reaches the clipboard; otherwise the viewer
    // copies formatted text as well.
    if (Properties().ForcePlainTextCopy)
        QApplication::clipboard()->setText(viewer->textCursor().selection().toPlainText());
    else
        viewer->copy();
}

void TMain::AppendSelectedText() {
    QTextBrowser* viewer = FocusedViewer();
    if (!viewer || !viewer->textCursor().hasSelection()) return;
    QClipboard* clipboard = QApplication::clipboard();
    // The selection is added after the clipboard text with a CR LF between them; an empty
    // clipboard leaves the result starting with that line break.
    clipboard->setText(clipboard->text() + "\r\n" + viewer->textCursor().selection().toPlainText());
}

// ---------------------------------------------------------------------------------------------
// Module menus

void TMain::RebuildModuleMenus(const TModuleMenuList& bibles, const TModuleMenuList& books,
                               const TModuleMenuList& commentaries) {
    // Copies of the three lists are kept: the user menus and StepBible read them, and RunStartup
    // without a library hands them back in.
    bibles_ = bibles;
    books_ = books;
    commentaries_ = commentaries;
    // Bibles are shown with a tab between abbreviation and title, so the title stands in the
    // menu's right column; books and commentaries use a dash.
    RebuildModuleMenu(Menu("MenuVerseList"), TPane::VerseList, bibles_, "%1\t%2");
    RebuildModuleMenu(Menu("MenuBible"), TPane::Bible, bibles_, "%1\t%2");
    RebuildModuleMenu(Menu("MenuBook"), TPane::Book, books_, "%1 - %2");
    RebuildModuleMenu(Menu("MenuCommentary"), TPane::Commentary, commentaries_, "%1 - %2");
    // A pane with no modules of its kind is hidden, and CanShowPane keeps it hidden until there
    // are some.
    if (!HasBooks()) HideBookPane();
    if (!HasCommentaries()) HideCommentaryPane();
    RebuildUserMenus();
    ScheduleUpdateActions();
}

void TMain::RebuildModuleMenu(QMenu* menu, TPane pane, const TModuleMenuList& modules, const char* format) {
    // The module items stand above the menu's first separator.
    const QList<QAction*> items = menu->actions();
    // Only the items above the first separator are module items; a menu with no separator loses
    // all of its items.
    for (QAction* item : items) {
        if (item->isSeparator()) break;
        menu->removeAction(item);
        delete item;
    }
    // New items go in before the first item left, which keeps them in list order above the
    // separator; with nothing left they are appended.
    QAction* before = menu->actions().isEmpty() ? nullptr : menu->actions().first();
    for (int index = 0; index < int(modules.size()); ++index) {
        auto* item =
            new QAction(QString(format).arg(modules[index].Abbreviation, modules[index].Title), menu);
        item->setCheckable(true);
        // The item's data holds its module index, which CheckModuleMenu compares with the pane's
        // current module.
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, pane, index] { ChooseModule(pane, index); });
        menu->insertAction(before, item);
    }
}

// The pane is shown first; a module already current is not selected again, and the viewer then
// takes the focus.
void TMain::ChooseModule(TPane pane, int index) {
    ShowPane(pane);
    if (Pane(pane)->CurrentModuleIndex() != index) Pane(pane)->SelectModule(index);
    Pane(pane)->Viewer()->setFocus();
}

namespace {

// The Commentary menu's two markers: a filled one for a commentary that has an entry at the
// commentary pane's verse, a hollow one for a commentary that has none.
const QIcon& CommentaryMarker(bool hasEntry) {
    // Both icons are drawn once, on first use, and kept as statics for every later call.
    static const auto draw = [](bool filled) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 80, 150), 1.5));
        painter.setBrush(filled ? QBrush(QColor(70, 130, 210)) : Qt::NoBrush);
        painter.drawRoundedRect(QRectF(3.5, 2.5, 9, 11), 1.5, 1.5);
        return QIcon(pixmap);
    };
    static const QIcon withEntry = draw(true), withoutEntry = draw(false);
    return hasEntry ? withEntry : withoutEntry;
}

} // namespace

// Checks the one item whose index matches the pane's current module and stops at the first
// separator. Only the Commentary menu gets the entry markers, tested at the commentary pane's
// current verse index.
void TMain::CheckModuleMenu(QMenu* menu, TPane pane) {
    const TQMCommentaryModuleArray& commentaries = commentaryPane_->Commentaries();
    const int verseIndex = commentaryPane_->CurrentVerseIndex();
    for (QAction* item : menu->actions()) {
        if (item->isSeparator()) break;
        const int index = item->data().toInt();
        item->setChecked(index == Pane(pane)->CurrentModuleIndex());
        if (pane == TPane::Commentary && index >= 0 && index < int(commentaries.size()))
            item->setIcon(CommentaryMarker(commentaries[size_t(index)]->HasEntry(verseIndex)));
    }
}

// Each table row builds one submenu from the book or commentary list: which list, the item text,
// whether the menu is disabled when empty, and the member function to run.
void TMain::RebuildUserMenus() {
    struct SubMenu {
        const char* name;
        const char* format;
        bool commentary;
        bool enabledOnlyWithItems;
        void (TMain::*run)(bool commentary, int index);
    };
    const SubMenu subMenus[] = {
        {"MenuDeleteUserCommentary", "Delete %1 (%2)", true, true, &TMain::DeleteUserModule},
        {"MenuRenameUserCommentary", "Rename %1 (%2)", true, true, &TMain::RenameUserModule},
        {"MenuExportUserCommentary", "Export %1 (%2)", true, false, &TMain::ExportUserModule},
        {"MenuDeleteUserBook", "Delete %1 (%2)", false, true, &TMain::DeleteUserModule},
        {"MenuRenameUserBook", "Rename %1 (%2)", false, true, &TMain::RenameUserModule},
        {"MenuExportUserBook", "Export %1 (%2)", false, false, &TMain::ExportUserModule},
    };
    for (const SubMenu& spec : subMenus) {
        QMenu* menu = Menu(spec.name);
        menu->clear();
        const TModuleMenuList& modules = spec.commentary ? commentaries_ : books_;
        for (int index = 0; index < int(modules.size()); ++index) {
            // Read-only modules are left out, so only the user's own modules can be deleted,
            // renamed or exported.
            if (modules[index].ReadOnly) continue;
            QAction* item =
                menu->addAction(QString(spec.format).arg(modules[index].Abbreviation, modules[index].Title));
            item->setData(index);
            // Queued: the operation rebuilds this menu, which deletes the item.
            connect(item, &QAction::triggered, this, [this, spec, index] {
                QTimer::singleShot(0, this,
                                   [this, spec, index] { (this->*spec.run)(spec.commentary, index); });
            });
        }
        // Delete and rename are disabled when empty; the export menus stay enabled even with no
        // items.
        menu->setEnabled(!spec.enabledOnlyWithItems || !menu->isEmpty());
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up, first idle, help windows

namespace {

// Module texts are held in Windows-1252 and shown through UTF-8.
QString Local(const std::string& text) {
    return QString::fromStdString(cp1252::ToUtf8(text));
}

template <typename Module> TModuleMenuList MenuList(const std::vector<Module*>& modules) {
    TModuleMenuList list;
    for (const Module* m : modules) {
        bool readOnly = true;
        // Bibles are always listed as read-only; other module types report it themselves.
        if constexpr (!std::is_same_v<Module, TQMBibleModule>) readOnly = m->ReadOnly();
        list.push_back({Local(m->GetAbbreviation()), Local(m->GetTitle()), readOnly});
    }
    return list;
}

} // namespace

void TMain::RebuildModuleMenusFromLibrary() {
    RebuildModuleMenus(MenuList(Library.Bibles), MenuList(Library.Books), MenuList(Library.Commentaries));
}

// Settings, the required files and the module library; false when the program must close.
bool TMain::OpenLibrary(TFormSplashScreen* splash) {
    // Defaults are set first and the stored settings loaded over them, so a setting missing from
    // storage keeps its default.
    SetDefaultSettings(Properties());
    LoadSettings(Properties());
    TQMProperties& settings = Properties();
    settings.HelpVer = 20050629;

    LibraryLoadOptions options;
    options.hiddenTabs = settings.HiddenTabs.Items();
    options.excludeFromLinking = settings.ExcludeFromLinking.Items();
    // Load progress reaches the splash screen only when there is one.
    options.status = [splash](const std::string& text) {
        if (splash) splash->Status(Local(text));
    };
    // An installed program folder cannot be written: verse links rebuilt for its modules
    // are kept in the user's cache.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // With no writable cache location the link cache folder stays unset.
    if (!cache.isEmpty()) options.linkCacheFolder = (cache + "/quillmere").toStdString();
    // ... and the user's own modules go to the user's data folder.
    options.userDataFolder = folders_.userData.toStdString();
    options.programFolderReadOnly = folders_.installed;
    options.importedWorksFolder = folders_.importedWorks.toStdString();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LibraryLoadResult result = Library.Load(ProgramFolder.toStdString(), options);
    QApplication::restoreOverrideCursor();
    // Any result other than Loaded shows the library's message and ends start-up.
    if (result != LibraryLoadResult::Loaded) {
        if (splash) splash->hide();
        QMessageBox::critical(nullptr, QApplication::applicationName(), Local(Library.LoadMessage));
        return false;
    }
    if (!Library.LoadProblems.empty() || !Library.RebuildProblems.empty()) {
        // The splash is hidden while the report is up and shown again once the report is done.
        if (splash) splash->hide();
        const bool loaded = ReportLibraryProblems(options);
        if (splash) splash->show();
        if (!loaded) return false;
    }
    // Kept in a separate variable that QuickJump and the timing test read.
    ReferenceBible = Library.ReferenceBible;
    return true;
}

// Returns false only when the reload after a restore fails; no restorable file, or declining the
// restore, keeps the library as loaded and returns true.
bool TMain::ReportLibraryProblems(const LibraryLoadOptions& options) {
    QString text;
    QStringList restorable;
    if (!Library.LoadProblems.empty()) {
        text += tr("These module files were not loaded:") + "\n";
        for (const ModuleLoadProblem& problem : Library.LoadProblems) {
            text += "\n" + QString::fromStdString(problem.path) + "\n    " +
                    QString::fromStdString(problem.reason) + "\n";
            if (problem.restorable) restorable << QString::fromStdString(problem.path);
        }
    }
    if (!Library.RebuildProblems.empty()) {
        if (!text.isEmpty()) text += "\n";
        text +=
            tr("The verse links of these modules could not be stored; they serve for this run only:") + "\n";
        for (const std::string& problem : Library.RebuildProblems)
            text += "\n" + QString::fromStdString(problem) + "\n";
    }
    // Without restorable files the report is a plain warning with no question.
    if (restorable.isEmpty()) {
        QMessageBox::warning(nullptr, QApplication::applicationName(), text);
        return true;
    }
    text += "\n" + tr("The backups of these user modules open correctly:") + "\n\n" + restorable.join("\n") +
            "\n\n" + tr("Restore them from their backups? Each damaged file is replaced by its backup.");
    if (QMessageBox::warning(nullptr, QApplication::applicationName(), text,
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) != QMessageBox::Yes)
        return true;

    QStringList failures;
    // Every restorable path is tried; errors are collected rather than stopping, and the library
    // is loaded again with the same options afterwards.
    for (const QString& path : restorable) {
        std::string error;
        if (!ModuleLibrary::RestoreFromBackup(path.toStdString(), &error))
            failures << QString::fromStdString(error);
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const LibraryLoadResult result = Library.Load(ProgramFolder.toStdString(), options);
    QApplication::restoreOverrideCursor();
    if (result != LibraryLoadResult::Loaded) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), Local(Library.LoadMessage));
        return false;
    }
    if (!failures.isEmpty())
        QMessageBox::warning(nullptr, QApplication::applicationName(),
                             tr("These modules could not be restored:") + "\n\n" + failures.join("\n"));
    return true;
}

// Without openLibrary no library is read, no image viewer or file check is created, the menus are
// rebuilt from the lists already held, and saveSettingsAtShutdown_ stays false, so closing saves
// nothing.
bool TMain::RunStartup(TFormSplashScreen* splash, bool openLibrary) {
    maximizedPane_ = -1;
    suppressFontChange_ = false;
    if (splash) splash->Status(tr("Initializing"));
    if (openLibrary && !OpenLibrary(splash)) return false;
    saveSettingsAtShutdown_ = openLibrary;
    if (openLibrary) CreateImageViewer(splash);

    const TQMProperties& settings = Properties();
    // A window closed maximised opens maximised; otherwise the stored placement is restored.
    if (settings.ClosedMaximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        RestorePlacement(this, settings.StateMain, nullptr);
    }
    ApplyTabAppearance();
    if (splash) splash->Status(tr("Initializing"));

    // The visibility settings apply after the window has its size, the verse list here and the
    // books and commentary panes after the menus are rebuilt.
    if (!settings.ViewVerseList) HideVerseListPane();

    // The panes receive the library here, in this order: the Bible pane (lexicons, Webster
    // volumes, the text view's commentaries and books, the Bibles, the Strong's data) and
    // its Bible from "ActiveResources" item 0; the verse list pane and its Bible from item
    // 5; its start verse from "LastBibleVerse"; the book pane from items 3 and 4; the
    // commentary pane from items 1 and 2; then the verse list pane's Strong's data and
    // lexicons.
    if (openLibrary) RestoreBiblePane();
    if (openLibrary) SetUpVerseListPane();
    if (openLibrary) RestoreBookPane();
    if (openLibrary) RestoreCommentaryPane();
    if (openLibrary) GiveVerseListPaneLexicons();
    if (settings.StartupFavTabs)
        ShowSelectedTabs();
    else
        ShowAllTabs();

    // Rebuilding the menus also hides the books or commentary pane when it has no modules.
    if (openLibrary)
        RebuildModuleMenusFromLibrary();
    else
        RebuildModuleMenus(bibles_, books_, commentaries_);
    if (!settings.ViewDict) HideBookPane();
    if (!settings.ViewComment) HideCommentaryPane();

    // From here on closing may save the settings, and ShowPane may show panes again.
    startupComplete_ = true;
    suppressPaneShow_ = false;
    verseListPane_->RefreshVerses();
    if (settings.HookVersePasteHotKey) SetVersePasteHotKey(true);
    if (openLibrary) {
        // A stat per module file a second: cheap, and soon after a copy over a module.
        moduleFileCheck_ = new QTimer(this);
        connect(moduleFileCheck_, &QTimer::timeout, this, &TMain::CheckModuleFiles);
        moduleFileCheck_->start(1000);
    }
    ScheduleUpdateActions();
    return true;
}

void TMain::CheckModuleFiles() {
    // A modal dialog (the search dialog's word list, say) may hold views into a module's
    // data across its event loop: the modules are opened again once it has closed.
    if (QApplication::activeModalWidget()) return;
    // Nothing is redrawn when no module file changed.
    const std::vector<ModuleFileChange> changes = Library.ReopenChangedModules();
    if (changes.empty()) return;
    QStringList texts;
    for (const ModuleFileChange& change : changes) {
        const QString name = QString::fromLocal8Bit(change.fileName.c_str());
        if (change.reopened)
            texts << tr("The module file %1 changed on disk and was opened again.").arg(name);
        else
            texts << tr("The module file %1 changed on disk and cannot be read (%2); it shows no text until "
                        "the file can be read again.")
                         .arg(name, QString::fromLocal8Bit(change.reason.c_str()));
    }
    // After any change every pane redraws from the reopened modules; books and commentaries only
    // when there are some.
    biblePane_->RedisplayChapter();
    verseListPane_->RefreshVerses();
    if (HasBooks()) bookPane_->ReloadBooks(Library.Books);
    if (HasCommentaries()) {
        commentaryPane_->ReloadEntryTitles();
        commentaryPane_->RedisplayComment();
    }
    // One sentence per changed file, all joined on the status line.
    SetStatusText(texts.join(' '));
}

// The Bible from ActiveResources item 0 is shown, needing at least five items, else the reference
// Bible.
void TMain::RestoreBiblePane() {
    TQMProperties& settings = Properties();
    biblePane_->SetLibrary(Library);
    biblePane_->ShowTab(ActiveResourceBible(0, 5));
    // A StartupVerse of 1 opens at today's proverb and skips the last verse and its scroll
    // position.
    if (settings.StartupVerse == 1) {
        biblePane_->TodaysProverb();
        return;
    }
    const TQMBibleModule* shown = biblePane_->CurrentBible();
    if (!shown) return;
    // A stored verse outside 1 to the Bible's verse count restarts at verse 1 with the scroll
    // position at 0.
    if (settings.LastBibleVerse < 1 || settings.LastBibleVerse > shown->VerseCount()) {
        settings.LastBibleVerse = 1;
        settings.DocPosBible = 0;
    }
    biblePane_->JumpToVerse(settings.LastBibleVerse);
    // Kept until the window is shown, when RestoreScrollPositions applies it.
    bibleScroll_ = settings.DocPosBible;
}

// Nothing is done without commentaries, and the pane is not given the library then.
void TMain::RestoreCommentaryPane() {
    if (Library.Commentaries.empty()) return;
    const TQMProperties& settings = Properties();
    commentaryPane_->SetLibrary(Library);
    // The Bible's top verse counts from 1, the commentary's index from 0; -1 when there is no
    // navigator.
    const int bibleVerseIndex = bibleNavigator_ ? bibleNavigator_->TopVerse() - 1 : -1;
    const std::vector<std::string>& items = settings.ActiveResources;
    // Fewer than five items, an empty item 1 or an abbreviation the library does not know opens
    // the first commentary at the Bible's verse.
    if (items.size() <= 4 || items[1].empty() || !Library.CommentaryAbbreviations.Contains(items[1])) {
        commentaryPane_->ShowCommentaryAt(0, bibleVerseIndex);
        return;
    }
    // Searched from the end down to the second commentary; the first when none matches.
    size_t index = 0;
    // The loop ends at the first match from the end; with no match index stays 0.
    for (size_t i = Library.Commentaries.size() - 1; i >= 1 && index == 0; --i)
        if (cp1252::SameText(Library.Commentaries[i]->GetAbbreviation(), items[1])) index = i;
    bool isNumber = false;
    int verseIndex = QString::fromStdString(items[2]).toInt(&isNumber);
    // Example: an item 2 of "abc" fails toInt, so the commentary opens at the Bible's verse index
    // instead; so does an index at or past the commentary's entry count.
    if (!isNumber || verseIndex < 0 || verseIndex >= Library.Commentaries[index]->EntryCount())
        verseIndex = bibleVerseIndex;
    commentaryPane_->ShowCommentaryAt(int(index), verseIndex);
    commentaryScroll_ = settings.DocPosCommentary;
}

// Each stored position is applied at most once: all three are cleared at the end, so a later show
// restores nothing.
void TMain::RestoreScrollPositions() {
    if (bibleScroll_) {
        // The position stands only while it shows the verse the reader left at the top; on a
        // page laid out at another width the verse itself is what counts.
        TFrameTextView* view = biblePane_->TextView();
        view->verticalScrollBar()->setValue(*bibleScroll_);
        const int verse = Properties().LastBibleVerse;
        if (view->TopVisibleVerse() != verse) view->GoToVerse(verse);
    }
    // The book and commentary positions are applied as stored, with no check against their
    // content.
    if (bookScroll_) bookPane_->ResourceView()->verticalScrollBar()->setValue(*bookScroll_);
    if (commentaryScroll_) commentaryPane_->Viewer()->verticalScrollBar()->setValue(*commentaryScroll_);
    bibleScroll_ = bookScroll_ = commentaryScroll_ = std::nullopt;
}

// Writes the window's placement, hidden tabs, verses, pane modules, scroll positions, pane
// visibility and linking choices into the settings, which closeEvent then saves.
void TMain::RecordStateForShutdown() {
    TQMProperties& settings = Properties();
    settings.StateMain = CurrentPlacement(this);
    settings.ClosedMaximized = isMaximized();

    settings.HiddenTabs.Clear();
    // The reference Bible is never recorded as hidden.
    for (const TQMBibleModule* bible : Library.Bibles)
        if (bible != Library.ReferenceBible && !bible->TabVisible)
            settings.HiddenTabs.Add(bible->GetAbbreviation());
    for (const TQMDictionaryModule* book : Library.Books)
        if (!book->TabVisible) settings.HiddenTabs.Add(book->GetAbbreviation());
    for (const TQMCommentaryModule* commentary : Library.Commentaries)
        if (!commentary->TabVisible) settings.HiddenTabs.Add(commentary->GetAbbreviation());

    if (bibleNavigator_) settings.LastBibleVerse = bibleNavigator_->TopVerse();
    // The Bible selected in the search dialog, or the KJV when it has none selected; a run
    // that never opened the dialog keeps the Bible searched last time.
    if (searchBible_) {
        const TQMBibleModule* searched = searchBible_->SelectedBible();
        settings.LastSearchedVersion = searched ? searched->GetAbbreviation() : "KJV";
    }

    // The pane modules for the next start: a pane without a module leaves its items empty;
    // the verse list's Bible is named only when it has one.
    settings.ActiveResources.assign(5, std::string());
    if (biblePane_ && biblePane_->CurrentBible())
        settings.ActiveResources[0] = biblePane_->CurrentBible()->GetAbbreviation();
    if (verseListPane_ && verseListPane_->ListBible())
        settings.ActiveResources.push_back(verseListPane_->ListBible()->GetAbbreviation());
    // The Bible scroll position is saved with the verse, and RestoreScrollPositions uses it only
    // if it still shows that verse.
    if (biblePane_) settings.DocPosBible = biblePane_->Viewer()->verticalScrollBar()->value();
    RecordBookPaneState();
    // With no commentary in view the commentary items stay empty and the position is 0.
    settings.DocPosCommentary = 0;
    if (const TQMCommentaryModule* commentary = commentaryPane_->CurrentCommentary()) {
        settings.ActiveResources[1] = commentary->GetAbbreviation();
        settings.ActiveResources[2] = std::to_string(commentaryPane_->CurrentVerseIndex());
        settings.DocPosCommentary = commentaryPane_->Viewer()->verticalScrollBar()->value();
    }

    // While a pane is maximised, the visibility from before maximising is saved, so the next start
    // shows the normal layout.
    if (maximizedPane_ < 0) {
        settings.ViewVerseList = PaneVisible(TPane::VerseList);
        settings.ViewBible = PaneVisible(TPane::Bible);
        // With no modules of their kind the books and commentary panes are recorded as shown.
        settings.ViewDict = Library.Books.empty() || PaneVisible(TPane::Book);
        settings.ViewComment = Library.Commentaries.empty() || PaneVisible(TPane::Commentary);
    } else {
        settings.ViewVerseList = visibleBeforeMaximize_[int(TPane::VerseList)];
        settings.ViewBible = visibleBeforeMaximize_[int(TPane::Bible)];
        settings.ViewDict = visibleBeforeMaximize_[int(TPane::Book)];
        settings.ViewComment = visibleBeforeMaximize_[int(TPane::Commentary)];
    }

    // Updated, not rebuilt: names of modules that are not loaded stay in the list.
    auto updateLinking = [&settings](const auto& modules) {
        for (const auto* m : modules) {
            if (m->LinkingEnabled)
                settings.ExcludeFromLinking.Remove(m->GetAbbreviation());
            else
                settings.ExcludeFromLinking.Add(m->GetAbbreviation());
        }
    };
    updateLinking(Library.Commentaries);
    updateLinking(Library.Books);
}

// Closing the window ends the program: the editor may refuse, the tool windows close, the state is
// recorded and saved, and the hot key is released.
void TMain::closeEvent(QCloseEvent* event) {
    // The editor asks about its unsaved text first; the program stays when it keeps it.
    if (editor_ && editor_->isVisible() && !editor_->close()) {
        event->ignore();
        return;
    }
    // Tool windows record their place as they close: those still open close now, before the
    // settings are saved.
    const std::initializer_list<QWidget*> toolWindows = {topicGuide_, englishStrongs_, resourceLinks_,
                                                         imageView_, bigSearch_};
    for (QWidget* toolWindow : toolWindows)
        if (toolWindow && toolWindow->isVisible()) toolWindow->close();
    // State is recorded whenever a library was opened, but written to storage only after start-up
    // completed.
    if (saveSettingsAtShutdown_) {
        RecordStateForShutdown();
        if (startupComplete_) SaveSettings(Properties());
    }
    // Released on every close that gets this far, whether or not settings were saved.
    SetVersePasteHotKey(false);
    QMainWindow::closeEvent(event);
}

void TMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Shown, the window has its size and its panes their share of it (the ratios are applied
    // just before): the viewers can now be scrolled to where the last run left them.
    if (bibleScroll_ || bookScroll_ || commentaryScroll_)
        QTimer::singleShot(0, this, [this] { RestoreScrollPositions(); });
}

// Takes ownership of the splash screen and deletes it.
void TMain::FirstIdle(TFormSplashScreen* splash) {
    delete splash;
    RunUpdateReminder();
    if (Properties().ShowQuickStart) QuickStartWindow()->show();
}

// Created on first use and kept for the rest of the run.
THelpWindow* TMain::HelpWindow() {
    // Help pages are shipped with the executable, whatever folder the library is in.
    if (!helpWindow_) helpWindow_ = new THelpWindow(FindHelpFolder(QApplication::applicationDirPath()), this);
    return helpWindow_;
}

// The topic is set first, then the window is brought up.
void TMain::ShowHelpTopic(int topic) {
    THelpWindow* help = HelpWindow();
    help->ShowTopic(topic);
    help->PresentSoon();
}

// Created on first use; its requests go to help, to the Todays Reading action and to the Import
// Works window.
TFormQuickStart* TMain::QuickStartWindow() {
    if (!quickStart_) {
        quickStart_ = new TFormQuickStart(this);
        connect(quickStart_, &TFormQuickStart::HelpTopicRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
        connect(quickStart_, &TFormQuickStart::TodaysReadingRequested, Action("ActionTodaysReading"),
                &QAction::trigger);
        connect(quickStart_, &TFormQuickStart::ImportWorksRequested, this,
                [this] { ShowInFront(ImportWorksWindow()); });
    }
    return quickStart_;
}

// Created on first use; the timing test returns nothing when there is no reference Bible,
// otherwise it times reading every verse of that Bible.
TAboutDlg* TMain::AboutDialog() {
    if (!about_) {
        about_ = new TAboutDlg(this);
        about_->SetTimingTest([this]() -> std::optional<QString> {
            if (!ReferenceBible) return std::nullopt;
            const TQMBibleModule& bible = *ReferenceBible;
            return RunVerseTimingTest(bible.VerseCount(),
                                      [&bible](int verse) { bible.GetVerseText(verse, true, false); });
        });
    }
    return about_;
}

// Created on first use; a chosen entry opens in the book pane with the given verse as both verse
// arguments.
TDlgResourceLink2* TMain::ResourceLinkDialog() {
    if (!resourceLinks_) {
        resourceLinks_ = new TDlgResourceLink2(this);
        connect(resourceLinks_, &TDlgResourceLink2::EntryRequested, this,
                [this](const TQMDictionaryModule* book, int entry, int verse) {
                    bookPane_->ShowBookEntry(book, entry, verse, verse);
                });
    }
    return resourceLinks_;
}

// A leaf of the guide shows its item in the pane of its kind, marking the verses looked up.
TTopicGuideForm* TMain::TopicGuideWindow() {
    // Created on first use; a commentary that is not in the library's list is ignored, and a book
    // is selected before its entry is shown.
    if (!topicGuide_) {
        topicGuide_ = new TTopicGuideForm(Library, this);
        connect(topicGuide_, &TTopicGuideForm::BibleVerseRequested, this,
                [this](TQMBibleModule* bible, int verse) {
                    biblePane_->ShowTab(bible);
                    biblePane_->JumpToVerse(verse);
                    biblePane_->TextView()->SelectVerse(verse);
                });
        connect(topicGuide_, &TTopicGuideForm::CommentaryRequested, this,
                [this](TQMCommentaryModule* commentary, int verseIndex, int first, int last) {
                    const auto& all = Library.Commentaries;
                    const auto at = std::find(all.begin(), all.end(), commentary);
                    if (at != all.end())
                        commentaryPane_->ShowCommentaryAt(int(at - all.begin()), verseIndex, last, first);
                });
        connect(topicGuide_, &TTopicGuideForm::BookEntryRequested, this,
                [this](TQMDictionaryModule* book, int entry, int first, int last) {
                    bookPane_->SelectBook(book);
                    bookPane_->ShowBookEntry(book, entry, last, first);
                });
        connect(topicGuide_, &TTopicGuideForm::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return topicGuide_;
}

// Created on first use; word requests become verse lists and help requests open the help window.
TFormEnglishStrongs* TMain::EnglishStrongsWindow() {
    if (!englishStrongs_) {
        englishStrongs_ = new TFormEnglishStrongs(Library, this);
        connect(englishStrongs_, &TFormEnglishStrongs::VerseListRequested, this, &TMain::ShowVerseListOf);
        connect(englishStrongs_, &TFormEnglishStrongs::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return englishStrongs_;
}

// A minimised window is restored first, then raised and activated.
void TMain::BringToFront() {
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}

// An empty text clears the status bar; repaint draws it at once instead of waiting for the event
// loop, so the text shows even while a long step is running.
void TMain::SetStatusText(const QString& text) {
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
    statusBar()->repaint();
}
