// The main window's layout, view toggles, maximised pane, font steps, copying, module menus
// and quick jump.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>
#include <cmath>
#include <memory>

#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "app/QuickJump.h"
#include "app/QuickStartForm.h"
#include "app/SplashScreen.h"
#include "modules/BibleWriter.h"
#include "modules/TQMBible.h"
#include "panes/BibleView.h"
#include "render/HintText.h"
#include "render/LinkViewer.h"
#include "render/TextView.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"

using Visibility = std::array<bool, kPaneCount>; // verse list, Bible, book, commentary
// Visibility is a column type of the data-driven toggle test, and QTest::addColumn and QFETCH can
// hold it in their table only once it is declared as a meta-type.
Q_DECLARE_METATYPE(Visibility)
Q_DECLARE_METATYPE(TPane)

namespace {

// Each entry gives an abbreviation, a title and a flag. The tests expect only entries whose flag
// is false in the user delete menus: "Mine" is the one entry of the delete-commentary menu, and a
// book list holding only Nave, with true, leaves the delete-book menu disabled.
const TModuleMenuList kBibles = {{"KJV", "King James Version", true}, {"WEB", "World English Bible", true}};
// Two books make the book pane available at start-up. Without any, as in
// viewAllShowsEveryAvailablePane, the book pane stays hidden and its toggle is disabled.
const TModuleMenuList kBooks = {{"Nave", "Nave's Topical Bible", true}, {"Notes", "My Study Notes", false}};
const TModuleMenuList kCommentaries = {{"MHCC", "Matthew Henry Concise", true},
                                       {"Mine", "My Commentary", false}};

// Pane sizes are compared with this rounding of size times ratio. For example, a ratio of 0.3 on
// 997 pixels gives 299.1, which rounds to 299.
int Rounded(double value) {
    return int(std::nearbyint(value));
}

// A Bible with the full KJV verse table, opened from a temporary file.
std::unique_ptr<TQMBibleModule> FixtureBible() {
    // The folder is static, so it lives until the test program ends and every module returned
    // keeps its file. Each call writes KJV.qmb again into that same folder.
    static TempDir folder;
    const std::string path = folder.File("KJV.qmb");
    std::string error;
    // If writing fails, the caller gets nullptr. Callers check this with QVERIFY before they use
    // the Bible.
    if (!WriteBibleModule(path, KjvShapedSource(), &error)) return nullptr;
    return std::make_unique<TQMBibleModule>(path);
}

// The Bible pane as the quick-jump box sees it.
struct TestNavigator : TBibleNavigator {
    // The navigator keeps a reference to the Bible, so the Bible must outlive it. topVerse is the
    // place the quick-jump box resolves relative references from.
    TestNavigator(const TQMBibleModule& bible, int verse) : bible(bible), topVerse(verse) {}
    const TQMBibleModule* CurrentBible() const override { return &bible; }
    int TopVerse() const override { return topVerse; }
    // Jumps and selections are recorded instead of moving any pane, so a test can compare the
    // verse numbers the window asked for.
    void JumpToVerse(int verse) override { jumps.push_back(verse); }
    void SelectVerse(int verse) override { selected.push_back(verse); }
    const TQMBibleModule& bible;
    int topVerse;
    std::vector<int> jumps, selected;
};

} // namespace

// Every test function calls Start to get a window of its own, and cleanup destroys it afterwards.
// No window state carries from one test or data row to the next; the settings are reset by Start.
class MainWindowTests : public QObject {
    Q_OBJECT

    std::unique_ptr<TMain> window;

    // A started window of 1000x700 with two Bibles, two books and two commentaries loaded.
    void Start(const TModuleMenuList& books = kBooks, const TModuleMenuList& commentaries = kCommentaries) {
        // Properties() is the settings object the window reads and writes. It is reset so no test
        // sees values left by another, and ClosedMaximized is cleared so the window keeps the
        // 1000x700 size instead of opening maximised.
        Properties() = TQMProperties();
        Properties().ClosedMaximized = false;
        window = std::make_unique<TMain>();
        window->resize(1000, 700);
        // The menus are built before RunStartup so that start-up sees which kinds of module exist.
        // An empty book list passed here keeps the book pane hidden from the first frame.
        window->RebuildModuleMenus(kBibles, books, commentaries); // the library as start-up finds it
        // A failing QVERIFY here only returns from Start, not from the calling test, which goes on
        // with whatever window it has.
        QVERIFY(window->RunStartup(nullptr, false));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The pause lets the layout settle after the window is exposed, before any test reads
        // widget sizes.
        Settle();
    }

    // A 20 ms wait runs the queued layout, resize and show events, so sizes and visibility read
    // afterwards reflect the last change.
    static void Settle() { QTest::qWait(20); }

    // Panes are read in enumeration order, index 0 to kPaneCount - 1. This matches the order of
    // the Visibility array given with its alias.
    Visibility Visible() const {
        Visibility result{};
        for (int pane = 0; pane < kPaneCount; ++pane)
            result[pane] = window->PaneVisible(TPane(pane));
        return result;
    }

    // All panes are shown first, then the unwanted ones are hidden in index order. The closing
    // comparison fails if the window refused a hide, for example if it kept one pane visible.
    void SetVisible(const Visibility& wanted) {
        window->ViewAll();
        for (int pane = 0; pane < kPaneCount; ++pane)
            if (!wanted[pane]) window->HidePane(TPane(pane));
        Settle();
        QCOMPARE(Visible(), wanted);
    }

    // UpdateActions refreshes the enabled and checked states first. The test then fails on a
    // disabled action instead of triggering it and silently getting nothing.
    void Trigger(const char* action) {
        window->UpdateActions();
        QAction* found = window->Action(action);
        QVERIFY2(found, action);
        QVERIFY2(found->isEnabled(), action);
        found->trigger();
        Settle();
    }

private slots:
    // Runs after each test function and each data row, so every Start builds a new window.
    void cleanup() { window.reset(); }

    void firstStartHidesTheVerseListOnly() {
        Start();
        QCOMPARE(Visible(), (Visibility{false, true, true, true}));
        QVERIFY(window->StartupComplete());
    }

    // Two windows are built in one test. The first sees freshly reset settings, so it opens
    // maximised. The second gets a stored frame, so it opens unmaximised at 700 wide by 500 high.
    void startupPlacesTheWindowAsStored() {
        Properties() = TQMProperties();
        TMain maximised;
        QVERIFY(maximised.RunStartup(nullptr, false)); // first start: maximised
        QVERIFY(maximised.windowState() & Qt::WindowMaximized);

        Properties().ClosedMaximized = false;
        Properties().StateMain = {30, 40, 500, 700}; // left, top, height, width
        TMain placed;
        QVERIFY(placed.RunStartup(nullptr, false));
        QVERIFY(!(placed.windowState() & Qt::WindowMaximized));
        QCOMPARE(placed.size(), QSize(700, 500));
    }

    void firstIdleClosesTheSplashAndMayShowQuickStart() {
        // Start is called on each pass, and assigning the new window destroys the one from the
        // previous pass.
        for (bool showQuickStart : {true, false}) {
            Start();
            Properties().ShowQuickStart = showQuickStart;
            // The QPointer becomes null once the splash is destroyed. The isNull check therefore
            // proves that FirstIdle deleted the splash rather than only hiding it.
            QPointer<TFormSplashScreen> splash = new TFormSplashScreen("Quillmere 4.8");
            splash->show();
            window->FirstIdle(splash);
            QVERIFY(splash.isNull());
            QCOMPARE(window->QuickStartWindow()->isVisible(), showQuickStart);
        }
    }

    // Each row gives the visible panes before, the toggle action triggered, and the panes expected
    // after. Hiding the last visible pane brings another one in: the verse list for the Bible, and
    // the Bible for the other panes.
    void viewTogglesKeepOnePaneVisible_data() {
        QTest::addColumn<Visibility>("before");
        QTest::addColumn<QString>("action");
        QTest::addColumn<Visibility>("after");
        const Visibility bibleOnly{false, true, false, false};
        QTest::newRow("F10 alone brings the verse list")
            << bibleOnly << "ActionViewBible" << Visibility{true, false, false, false};
        QTest::newRow("F9 beside the Bible")
            << bibleOnly << "ActionViewVerseList" << Visibility{true, true, false, false};
        QTest::newRow("F11 beside the Bible")
            << bibleOnly << "ActionViewDict" << Visibility{false, true, true, false};
        QTest::newRow("F12 beside the Bible")
            << bibleOnly << "ActionViewComment" << Visibility{false, true, false, true};
        QTest::newRow("F9 alone brings the Bible")
            << Visibility{true, false, false, false} << "ActionViewVerseList" << bibleOnly;
        QTest::newRow("F11 alone brings the Bible")
            << Visibility{false, false, true, false} << "ActionViewDict" << bibleOnly;
        QTest::newRow("F12 alone brings the Bible")
            << Visibility{false, false, false, true} << "ActionViewComment" << bibleOnly;
        // With other panes still visible, a toggle only hides its own pane.
        QTest::newRow("F12 among all") << Visibility{true, true, true, true} << "ActionViewComment"
                                       << Visibility{true, true, true, false};
        // Hiding the Bible leaves the commentary alone, since a visible pane remains, even though
        // the commentary sits below it in the same column.
        QTest::newRow("F10 above the commentary") << Visibility{false, true, false, true} << "ActionViewBible"
                                                  << Visibility{false, false, false, true};
    }

    void viewTogglesKeepOnePaneVisible() {
        QFETCH(Visibility, before);
        QFETCH(QString, action);
        QFETCH(Visibility, after);
        Start();
        SetVisible(before);
        Trigger(action.toLatin1().constData());
        QCOMPARE(Visible(), after);
        window->UpdateActions();
        // This array must follow the pane order of Visibility, because entry i is checked against
        // after[i].
        const char* toggles[] = {"ActionViewVerseList", "ActionViewBible", "ActionViewDict",
                                 "ActionViewComment"};
        for (int pane = 0; pane < kPaneCount; ++pane)
            QCOMPARE(window->Action(toggles[pane])->isChecked(), after[pane]);
    }

    // For example, with a content width W, the left column should be round(0.3 W) wide. The verse
    // list should take round(0.6 × left height) and the commentary round(0.25 × right height).
    void ratiosAreAppliedAndColumnsCloseAndReopen() {
        Start();
        Properties().LeftPanelPct = 0.3;
        Properties().LeftTopPct = 0.6;
        Properties().RightBottomPct = 0.25;
        window->ViewAll();
        // The ratios are set in the settings first and only take effect once ApplyPaneRatios runs.
        window->ApplyPaneRatios();
        Settle();
        QWidget* everything = window->findChild<QWidget*>("PanelEverything");
        QSplitter* left = window->findChild<QSplitter*>("PanelLeft");
        QSplitter* right = window->findChild<QSplitter*>("PanelRight");
        QCOMPARE(left->width(), Rounded(everything->width() * 0.3));
        QCOMPARE(window->Panel(TPane::VerseList)->height(), Rounded(left->height() * 0.6));
        QCOMPARE(window->Panel(TPane::Commentary)->height(), Rounded(right->height() * 0.25));

        // Closing the left column gives the right one the whole width; reopening uses the ratio.
        window->HideVerseListPane();
        window->HideBookPane();
        Settle();
        QVERIFY(left->isHidden());
        // With the whole left column hidden, the right column fills the content width except the
        // two padding pixels.
        QCOMPARE(right->width(), everything->width() - 2); // less the 1-pixel padding each side
        // Showing one pane of the closed column brings the column back at the stored 0.3 ratio,
        // and that pane then takes the column's full height.
        window->ShowBookPane();
        Settle();
        QCOMPARE(left->width(), Rounded(everything->width() * 0.3));
        QCOMPARE(window->Panel(TPane::Book)->height(), left->height());

        // A new window size keeps the proportions.
        window->resize(1200, 800);
        Settle();
        QCOMPARE(left->width(), Rounded(everything->width() * 0.3));
    }

    // The drag uses handle 1 of the left-right splitter, the handle between the two columns.
    void draggingASplitterStoresItsRatio() {
        Start();
        window->ViewAll();
        Settle();
        QSplitter* columns = window->findChild<QSplitter*>("SplitterLR");
        QSplitterHandle* handle = columns->handle(1);
        const QPoint grip = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, grip);
        // The move event is built by hand so that its button state carries the held left button.
        // Dragging the grip 100 pixels to the left should narrow the left column.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(-100, 0)),
                         handle->mapToGlobal(QPointF(grip + QPoint(-100, 0))), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(-100, 0));
        Settle();
        QSplitter* left = window->findChild<QSplitter*>("PanelLeft");
        const int everything = window->findChild<QWidget*>("PanelEverything")->width();
        // The new width must lie well under the default 45% share, with 50 pixels of slack,
        // showing that the drag took effect.
        QVERIFY(left->width() < Rounded(everything * 0.45) - 50);
        // The stored ratio must equal the new left width divided by the content width exactly, as
        // doubles, so the ratio is taken from the final sizes.
        QCOMPARE(Properties().LeftPanelPct, double(left->width()) / everything);
    }

    // The ratios and the hidden commentary are set up to differ from the defaults. Restoring must
    // bring all three ratios back to 0.45 and show every pane.
    void restoreDefaultSizesResetsRatiosAndShowsAll() {
        Start();
        Properties().LeftPanelPct = 0.2;
        Properties().LeftTopPct = 0.7;
        Properties().RightBottomPct = 0.6;
        window->HideCommentaryPane();
        Trigger("ActionRestoreSizes");
        QCOMPARE(Properties().LeftPanelPct, 0.45);
        QCOMPARE(Properties().LeftTopPct, 0.45);
        QCOMPARE(Properties().RightBottomPct, 0.45);
        QCOMPARE(Visible(), (Visibility{true, true, true, true}));
        QSplitter* left = window->findChild<QSplitter*>("PanelLeft");
        QCOMPARE(left->width(), Rounded(window->findChild<QWidget*>("PanelEverything")->width() * 0.45));
    }

    void viewAllShowsEveryAvailablePane() {
        // Without books the book pane stays hidden at start-up, and its toggle is disabled.
        Start({}, kCommentaries); // no books: the book pane cannot be shown
        QCOMPARE(Visible(), (Visibility{false, true, false, true}));
        window->UpdateActions();
        QVERIFY(!window->Action("ActionViewDict")->isEnabled());
        // Maximising a pane that cannot be shown changes nothing: the other panes stay visible.
        window->ToggleMaximizedPane(TPane::Book); // nothing to show: nothing is hidden either
        QCOMPARE(Visible(), (Visibility{false, true, false, true}));
        Trigger("ActionViewAll");
        QCOMPARE(Visible(), (Visibility{true, true, false, true}));
        window->UpdateActions();
        // Once every available pane is shown, View All is disabled.
        QVERIFY(!window->Action("ActionViewAll")->isEnabled()); // nothing left to show

        // Each column and each row with a pane keeps 250 pixels while the frame is dragged, as
        // far as the window's least size of 400x400 has room; there the panes share it.
        QWidget* everything = window->findChild<QWidget*>("PanelEverything");
        // Two columns need at least 150 pixels each. The minimum may not exceed the 400-pixel
        // least window width.
        QVERIFY(everything->minimumWidth() >= 2 * 150 && everything->minimumWidth() <= 400);
        // Two rows need at least 120 pixels each, within the 400-pixel least window height less
        // the menu bar.
        QVERIFY(everything->minimumHeight() >= 2 * 120 &&
                everything->minimumHeight() <= 400 - window->menuBar()->sizeHint().height());
        window->HideVerseListPane();
        window->HideCommentaryPane();
        // With only the Bible left, one column and one row remain, so each keeps the full 250
        // pixels.
        QCOMPARE(everything->minimumSize(), QSize(250, 250));
    }

    // MaximizedPane gives the pane's index while one is maximised and -1 when none is.
    void maximizeAndRestore() {
        Start();
        const Visibility before{false, true, true, true};
        Trigger("ActionMaxBible");
        QCOMPARE(window->MaximizedPane(), int(TPane::Bible));
        QCOMPARE(Visible(), (Visibility{false, true, false, false}));
        window->UpdateActions();
        QVERIFY(window->Action("ActionMaxBible")->isChecked());
        QVERIFY(window->BiblePane()->Action("ActionMax")->isChecked());
        // The same maximised state can be ended from the pane's own action. Both checked states
        // must follow it.
        window->BiblePane()->Action("ActionMax")->trigger(); // the pane's own button restores
        QCOMPARE(window->MaximizedPane(), -1);
        QCOMPARE(Visible(), before);
        window->UpdateActions();
        QVERIFY(!window->BiblePane()->Action("ActionMax")->isChecked());

        // Showing another pane in between ends the maximised state: the next toggle maximises.
        Trigger("ActionMaxBible");
        // Showing another pane while the Bible is maximised clears the maximised state. The next
        // Max action therefore maximises again instead of restoring.
        window->ShowBookPane();
        Settle();
        QCOMPARE(window->MaximizedPane(), -1);
        Trigger("ActionMaxBible");
        QCOMPARE(window->MaximizedPane(), int(TPane::Bible));
        QCOMPARE(Visible(), (Visibility{false, true, false, false}));
    }

    // The starting sizes sit on both sides of the limits. One step up takes the verse list from 19
    // to 20 and the commentary from 6 to 7. The Bible is already at 20, so it stays there and is
    // not redrawn.
    void fontStepsStopAtTheirLimits() {
        Start();
        TQMProperties& settings = Properties();
        settings.VerseListView.MainSize = 19;
        settings.BibleView.MainSize = 20;
        settings.DictView.MainSize = 7;
        settings.CommentView.MainSize = 6;
        const int bibleRenders = window->Pane(TPane::Bible)->RedisplayCount();
        Trigger("ActionFontPlus");
        QCOMPARE(settings.VerseListView.MainSize, 20);
        QCOMPARE(settings.BibleView.MainSize, 20);
        QCOMPARE(window->Pane(TPane::Bible)->RedisplayCount(), bibleRenders); // already at the limit
        QCOMPARE(settings.CommentView.MainSize, 7);
        QCOMPARE(window->Pane(TPane::Commentary)->Viewer()->font().pointSize(), 7);

        // The loops call StepFontSizes directly, so they keep stepping after the action has been
        // disabled. Twenty steps are more than enough to reach each limit, and the extra steps
        // must clamp there.
        for (int step = 0; step < 20; ++step)
            window->StepFontSizes(+1);
        window->UpdateActions();
        QVERIFY(!window->Action("ActionFontPlus")->isEnabled());
        for (int size : {settings.VerseListView.MainSize, settings.BibleView.MainSize,
                         settings.DictView.MainSize, settings.CommentView.MainSize})
            QCOMPARE(size, TMain::kFontMaximum);

        for (int step = 0; step < 20; ++step)
            window->StepFontSizes(-1);
        window->UpdateActions();
        QVERIFY(!window->Action("ActionFontMinus")->isEnabled());
        // Once the sizes reach the minimum, only the Minus action is disabled; Plus is enabled
        // again.
        QVERIFY(window->Action("ActionFontPlus")->isEnabled());
        for (int size : {settings.VerseListView.MainSize, settings.BibleView.MainSize,
                         settings.DictView.MainSize, settings.CommentView.MainSize})
            QCOMPARE(size, TMain::kFontMinimum);
    }

    void copyAndAppendWorkOnTheFocusedViewer() {
        Start();
        QTextBrowser* viewer = window->Pane(TPane::Bible)->Viewer();
        viewer->setPlainText("In the beginning was the Word");
        window->findChild<QLineEdit*>("EditQuickJump")->setFocus();
        QApplication::processEvents();
        window->UpdateActions();
        // Copy is enabled only while a viewer has the focus; the quick-jump box does not count as
        // one.
        QVERIFY(!window->Action("ActionMainCopy")->isEnabled()); // focus outside every viewer

        window->activateWindow();
        viewer->setFocus();
        QTRY_VERIFY(viewer->hasFocus());
        QTextCursor cursor = viewer->textCursor();
        // The selection runs from 7 to 16, skipping "In the " (7 characters) and covering
        // "beginning" (9 characters).
        cursor.setPosition(7);
        cursor.setPosition(16, QTextCursor::KeepAnchor);
        viewer->setTextCursor(cursor);
        // Ctrl+C in the viewer runs the window's copy, plain or rich as the setting says.
        for (bool plain : {true, false}) {
            Properties().ForcePlainTextCopy = plain;
            QApplication::clipboard()->clear();
            window->UpdateActions();
            QTest::keyClick(viewer, Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), QString("beginning"));
            // With plain copy forced, the clipboard holds no HTML; otherwise an HTML form is added
            // beside the text.
            QCOMPARE(QApplication::clipboard()->mimeData()->hasHtml(), !plain);
        }
        Properties().ForcePlainTextCopy = true;
        Trigger("ActionMainCopy");
        QCOMPARE(QApplication::clipboard()->text(), QString("beginning"));
        QApplication::clipboard()->setText("John 1:1");
        Trigger("ActionMainAppend");
        // Append keeps what the clipboard held, adds CR LF, then the new selection.
        QCOMPARE(QApplication::clipboard()->text(), QString("John 1:1\r\nbeginning"));
    }

    // Bible entries read abbreviation, tab, title, followed by a separator. Book entries read
    // abbreviation, dash, title.
    void moduleMenusFollowTheLibrary() {
        Start();
        QMenu* bibleMenu = window->Menu("MenuBible");
        QCOMPARE(bibleMenu->actions().at(0)->text(), QString("KJV\tKing James Version"));
        QCOMPARE(bibleMenu->actions().at(1)->text(), QString("WEB\tWorld English Bible"));
        QVERIFY(bibleMenu->actions().at(2)->isSeparator());
        QCOMPARE(window->Menu("MenuBook")->actions().at(0)->text(), QString("Nave - Nave's Topical Bible"));

        // Choosing a module shows its pane and gives the viewer the focus (the module itself
        // is selected on a loaded library: StartupTests).
        window->HideVerseListPane();
        // Triggering an entry of the verse-list menu shows the verse list again, even though it
        // was hidden before.
        window->Menu("MenuVerseList")->actions().at(1)->trigger();
        Settle();
        QVERIFY(window->PaneVisible(TPane::VerseList));

        // Only writable modules reach the user menu; rebuilding replaces, never adds.
        window->RebuildModuleMenus(kBibles, kBooks, kCommentaries);
        // Rebuilding with the same lists leaves the same number of Bible entries, so old entries
        // are replaced, not duplicated.
        QCOMPARE(window->Menu("MenuBible")->actions().size(), bibleMenu->actions().size());
        QMenu* deleteCommentary = window->Menu("MenuDeleteUserCommentary");
        QCOMPARE(deleteCommentary->actions().size(), 1);
        QCOMPARE(deleteCommentary->actions().at(0)->text(), QString("Delete Mine (My Commentary)"));
        QVERIFY(deleteCommentary->isEnabled());

        // Without books the book pane closes and nothing can open it.
        window->RebuildModuleMenus(kBibles, {{"Nave", "Nave's Topical Bible", true}}, kCommentaries);
        QVERIFY(!window->Menu("MenuDeleteUserBook")->isEnabled());
        QVERIFY(window->Menu("MenuExportUserBook")->isEnabled());
        window->RebuildModuleMenus(kBibles, {}, kCommentaries);
        Settle();
        QVERIFY(!window->PaneVisible(TPane::Book));
        // Once the book list is empty, ShowBookPane leaves the panel hidden.
        window->ShowBookPane();
        QVERIFY(window->Panel(TPane::Book)->isHidden());
    }

    void nextAndPreviousBibleWrapAround() {
        Start();
        TempDir dir;
        WriteBibleFixture(dir.File("KJV.qmb"), KjvShapedSource("KJV"));
        WriteBibleFixture(dir.File("WEB.qmb"), KjvShapedSource("WEB"));
        TQMBibleModule kjv(dir.File("KJV.qmb")), web(dir.File("WEB.qmb"));
        // The pane gets two Bibles in the order KJV, WEB. From the last, Next wraps to index 0,
        // and from the first, Prev wraps to index 1.
        window->BiblePane()->SetBibles({&kjv, &web});
        TPaneFrame* bible = window->Pane(TPane::Bible);
        QCOMPARE(bible, window->BiblePane());
        bible->SelectModule(1);
        Trigger("ActionNextBible");
        QCOMPARE(bible->CurrentModuleIndex(), 0);
        Trigger("ActionPrevBible");
        QCOMPARE(bible->CurrentModuleIndex(), 1);
    }

    void quickJumpBoxIsReachedByKeyAndByItsLabel() {
        Start();
        QLineEdit* edit = window->QuickJumpEdit();
        edit->setText("John 3:16");
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // Alt+G and F6 must each move the focus into the quick-jump box and select its whole text,
        // so typing replaces it.
        const struct {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{Qt::Key_G, Qt::AltModifier}, {Qt::Key_F6, Qt::NoModifier}};
        for (const auto& press : keys) {
            window->Pane(TPane::Bible)->Viewer()->setFocus();
            QTRY_VERIFY(!edit->hasFocus());
            QTest::keyClick(window.get(), press.key, press.modifiers);
            QTRY_VERIFY(edit->hasFocus());
            QTRY_COMPARE(edit->selectedText(), QString("John 3:16"));
        }
        window->Pane(TPane::Bible)->Viewer()->setFocus();
        // Clicking the label focuses the box too.
        QTest::mouseClick(window->findChild<QLabel*>("LabelQuickJump"), Qt::LeftButton);
        QTRY_VERIFY(edit->hasFocus());
    }

    // The typed text is cut at kQuickJumpLength characters. "Song of Solomon 2:1; John" is exactly
    // 25 characters, so the rest is dropped.
    void quickJumpBoxTakesAtMost25Characters() {
        Start();
        QLineEdit* edit = window->QuickJumpEdit();
        QCOMPARE(edit->maxLength(), TMain::kQuickJumpLength);
        edit->clear();
        QTest::keyClicks(edit, "Song of Solomon 2:1; John 3:16");
        QCOMPARE(edit->text(), QString("Song of Solomon 2:1; John"));
    }

    void enterInTheQuickJumpBoxMovesTheBiblePane() {
        Start();
        const std::unique_ptr<TQMBibleModule> bible = FixtureBible();
        QVERIFY(bible);
        // The top verse is John 1:1, so a reference without a book, such as "3:16", is read within
        // John, book 43.
        TestNavigator navigator(*bible, bible->GetVerseNumber(43, 1, 1));
        window->ReferenceBible = bible.get();
        window->SetBibleNavigator(&navigator);
        QLineEdit* edit = window->QuickJumpEdit();
        edit->setText("3:16");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(navigator.jumps, std::vector<int>{bible->GetVerseNumber(43, 3, 16)});
        // Each jump also selects the verse it went to, so the two lists must match.
        QCOMPARE(navigator.selected, navigator.jumps);   // the verse jumped to is marked
        QCOMPARE(edit->selectedText(), QString("3:16")); // ready to be typed over
        // A blank entry must not jump, so the count of jumps stays at one.
        edit->setText("   ");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(navigator.jumps.size(), size_t(1));
    }

    // Books are numbered in canonical order, so Matthew is 40, John is 43 and 1 John is 62. A book
    // of 0 means no target is expected.
    void quickJumpReadsEveryForm() {
        const std::unique_ptr<TQMBibleModule> owned = FixtureBible();
        QVERIFY(owned);
        const TQMBibleModule& bible = *owned;
        const int john = 43;
        const int john1v1 = bible.GetVerseNumber(john, 1, 1);
        const struct {
            const char* text;
            int book, chapter, verse; // 0 book: no target
            bool unrecognized;
        } cases[] = {
            {"1 john 3:16", 62, 3, 16, false},
            {"Jude 5", 65, 1, 5, false},
            {"2 John 4", 63, 1, 4, false},
            {"Matt 5:3", 40, 5, 3, false},
            {"Judg 6:12", 7, 6, 12, false},
            {"Phlm 4", 57, 1, 4, false},
            {"Jn3:16", john, 3, 16, false},
            {"3:16", john, 3, 16, false},
            {"3.16", john, 3, 16, false},
            {"3 : 16", john, 3, 16, false},
            {"5", john, 1, 5, false},
            {"12:", john, 12, 1, false},
            {"-7", john, 1, 7, false},
            {"x:3", 0, 0, 0, true},
            {"", 0, 0, 0, false},
            {"a:b", 0, 0, 0, true},
            {"1-2", 0, 0, 0, true},
        };
        for (const auto& c : cases) {
            // Each case resolves with John 1:1 as the current place. A bare number such as "5"
            // gives John 1:5, a trailing colon as in "12:" gives John 12:1, and "Jude 5" is read
            // as verse 5 of chapter 1.
            const TQuickJumpResult result = ResolveQuickJump(c.text, john1v1, bible, bible);
            const int expected = c.book ? bible.GetVerseNumber(c.book, c.chapter, c.verse) : 0;
            // Text that cannot be read yields no target and sets Unrecognized. Empty text yields
            // no target without the flag.
            QVERIFY2(result.Target == expected && result.Unrecognized == c.unrecognized, c.text);
        }
        // Runs of spaces collapse, the space between a leading number and the book name goes, and
        // so does the space after the colon.
        QCOMPARE(NormalizeQuickJumpText("  1  john   3: 16 "), std::string("1john 3:16"));
    }

    // While the pointer rests on a link, the hints of the controls stay out of the status
    // bar; off the link they come back.
    void statusBarHintsWaitWhileThePointerIsOnALink() {
        Start();
        TFrameTextView* viewer = window->BiblePane()->TextView();
        viewer->setHtml("<p>Read <a href=\"lc:0,0\">this comment</a> now</p>");
        QTextCursor link = viewer->document()->find("comment");
        link.setPosition(link.selectionStart());
        const QPoint onLink = viewer->cursorRect(link).center();
        // The status tip is sent to the menu bar, as a menu item's hint would be. The lambda
        // returns whatever the status bar then shows.
        const auto hover = [this] {
            QStatusTipEvent tip("Exit the program");
            QApplication::sendEvent(window->menuBar(), &tip); // where a menu item's hint goes
            return window->statusBar()->currentMessage();
        };
        // The status bar is cleared first, so an earlier message cannot pass for a shown hint.
        window->SetStatusText(QString());
        QTest::mouseMove(viewer->viewport(), onLink);
        QTRY_VERIFY(TLinkViewer::PointerOnLink());
        QCOMPARE(hover(), QString());
        // A point near the viewport's bottom-left corner lies off the one-line paragraph at the
        // top, and so off the link.
        QTest::mouseMove(viewer->viewport(), QPoint(2, viewer->viewport()->height() - 2));
        QTRY_VERIFY(!TLinkViewer::PointerOnLink());
        QCOMPARE(hover(), QString("Exit the program"));
        // A viewer hidden under the pointer leaves the hints free as well.
        QTest::mouseMove(viewer->viewport(), onLink);
        QTRY_VERIFY(TLinkViewer::PointerOnLink());
        window->HideBiblePane();
        // Hiding the pane must clear the flag at once without another mouse move, so this is a
        // plain check and not a polling one.
        QVERIFY(!TLinkViewer::PointerOnLink());
    }

    // The hint filter: blank hints are not shown, long ones wrap at 350 pixels.
    void toolTipsHideBlankHintsAndWrapLongOnes() {
        Start();
        QAction* action = window->Action("ActionSearchBible");
        auto* button =
            qobject_cast<QToolButton*>(window->findChild<QToolBar*>("ToolBar1")->widgetForAction(action));
        QVERIFY(button);
        const QFontMetrics metrics(QToolTip::font());
        const QString longHint =
            QString("Search every verse of the Bible for the words you type. ").repeated(4);
        const struct {
            QString hint;
            bool shown;
            int minimumLines;
        } cases[] = {{"Search Bible", true, 1}, {"   ", false, 0}, {longHint, true, 3}};
        for (const auto& c : cases) {
            QToolTip::hideText();
            QTRY_VERIFY(!QToolTip::isVisible());
            action->setToolTip(c.hint);
            // Sending the help event directly shows the tooltip at once, without waiting for the
            // hover delay.
            QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), button->mapToGlobal(QPoint(4, 4)));
            QApplication::sendEvent(button, &help);
            if (!c.shown) {
                // A tooltip that must stay hidden cannot be polled for, so the test waits a fixed
                // 50 ms and then checks.
                QTest::qWait(50);
                QVERIFY(!QToolTip::isVisible());
                continue;
            }
            QVERIFY(QToolTip::isVisible());
            QTextDocument shown;
            shown.setHtml(QToolTip::text());
            const QStringList lines = shown.toPlainText().split('\n');
            QVERIFY2(lines.size() >= c.minimumLines, qPrintable(c.hint));
            for (const QString& line : lines)
                QVERIFY2(metrics.horizontalAdvance(line) <= kHintWrapWidth, qPrintable(line));
            // Comparing the joined lines with simplified whitespace proves that wrapping broke
            // only at spaces and lost no word.
            QCOMPARE(lines.join(' ').simplified(), c.hint.simplified());
        }
        QToolTip::hideText();
    }

    // A link's hint stays up while the pointer rests on the link; a menu opening over it
    // takes it away.
    void aMenuThatOpensHidesTheHint_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("a menu of the menu bar") << "MenuFile";
        QTest::newRow("a pane's pop-up menu") << "pane";
    }
    void aMenuThatOpensHidesTheHint() {
        QFETCH(QString, menu);
        Start();
        QWidget* viewport = window->BiblePane()->TextView()->viewport();
        // The tooltip is given TLinkViewer::kHintHidePause so that it is still up when the menu
        // opens.
        QToolTip::showText(viewport->mapToGlobal(QPoint(20, 20)), "Matthew Henry on John 3:16", viewport,
                           QRect(), TLinkViewer::kHintHidePause);
        QTRY_VERIFY(QToolTip::isVisible());
        TTextViewRightClick click;
        // The right-click details name verse 1, so the pane has a verse to build its pop-up menu
        // for.
        click.Verse = 1;
        QMenu* opened =
            menu == "pane" ? window->BiblePane()->PrepareRightClickMenu(click) : window->Menu(menu);
        QVERIFY(opened);
        opened->popup(viewport->mapToGlobal(QPoint(30, 30)));
        QTRY_VERIFY(opened->isVisible());
        // Opening either kind of menu must take the hint away while the pointer has not moved.
        QTRY_VERIFY(!QToolTip::isVisible());
        opened->close();
    }

    // The three searches have icons of their own, and Qt greys them when disabled.
    void theSearchIconsDifferAndGreyWhenDisabled() {
        Start();
        const auto image = [this](const char* action, QIcon::Mode mode) {
            // Converting to ARGB32 makes pixelColor report each pixel's alpha, which the
            // saturation mean relies on.
            return window->Action(action)->icon().pixmap(24, mode).toImage().convertToFormat(
                QImage::Format_ARGB32);
        };
        // The mean colour saturation of the visible pixels.
        const auto saturation = [](const QImage& picture) {
            double sum = 0;
            int count = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    const QColor colour = picture.pixelColor(x, y);
                    // Pixels under half opacity are skipped, so transparent padding does not pull
                    // the mean towards zero. An icon with no visible pixel gives 0.
                    if (colour.alpha() < 128) continue;
                    sum += colour.hsvSaturationF();
                    ++count;
                }
            return count ? sum / count : 0.0;
        };
        const char* searches[] = {"ActionSearchBible", "ActionSearchDictionary", "ActionSearchCommentary"};
        for (const char* a : searches) {
            const QImage normal = image(a, QIcon::Normal);
            QVERIFY2(!normal.isNull(), a);
            for (const char* b : searches)
                if (a != b) QVERIFY2(normal != image(b, QIcon::Normal), a);
            // Qt's disabled rendering must keep under half the mean saturation of the normal icon.
            QVERIFY2(saturation(image(a, QIcon::Disabled)) < saturation(normal) / 2, a);
        }
    }

    void screenshot() {
        const QByteArray folder = qgetenv("QM_SCREENSHOT_DIR");
        // The test writes files only when QM_SCREENSHOT_DIR names a folder; otherwise it is
        // skipped, not failed.
        if (folder.isEmpty()) QSKIP("set QM_SCREENSHOT_DIR to write screenshots");
        Start();
        window->ViewAll();
        Settle();
        QVERIFY(window->grab().save(QDir(folder).filePath("main-window.png")));
        window->Menu("MenuView")->popup(window->mapToGlobal(QPoint(300, 25)));
        Settle();
        QVERIFY(window->Menu("MenuView")->grab().save(QDir(folder).filePath("view-menu.png")));
        window->Menu("MenuView")->close();
        window->QuickStartWindow()->show();
        Settle();
        QVERIFY(window->QuickStartWindow()->grab().save(QDir(folder).filePath("quick-start.png")));
        // The program folder is set to the folder above the help sources, so the help window can
        // load topic 1 from the source tree.
        window->ProgramFolder = QStringLiteral(QM_HELP_SOURCE_DIR) + "/../";
        window->ShowHelpTopic(1);
        Settle();
        QVERIFY(window->HelpWindow()->grab().save(QDir(folder).filePath("help.png")));
    }
};

// QTEST_MAIN supplies main with a QApplication, which the widgets need. The moc include after it
// compiles the meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(MainWindowTests)
#include "MainWindowTests.moc"
