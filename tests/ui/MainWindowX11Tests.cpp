// The main window on a real X server with a window manager: where it is placed, where the
// reader's place is after a start or a resize, and keys as the server delivers them.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextCursor>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <X11/keysym.h>
#include <memory>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "X11Keys.h"
#include "app/MainForm.h"
#include "app/PrefsDlg.h"
#include "app/UpdateCheck.h"
#include "modules/BibleWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/TQMBible.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/ResourceTabBar.h"
#include "panes/VerseListView.h"
#include "render/ResourceView.h"
#include "render/TextView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace {

constexpr int kJohn3v1 = 26122;
// Verse numbers are 1-based across the fixture Bible: subtracting 1 gives the index into a
// module's verses or entries. kJohn3v16 and kJohn3v20 lie 15 and 19 past kJohn3v1, so both fall
// inside the verses that WriteLongTexts lengthens.
constexpr int kJohn3v16 = 26137;
constexpr int kJohn3v20 = 26141;
// The lengthening loop runs from kJohn3v1 up to, but not including, kJohn3v1 + 36, so exactly 36
// verses get long text.
constexpr int kJohn3Verses = 36;

// Appends the same sentence twelve times after `start`. Nesting the call, as the commentary and
// book entries do, adds twelve more each time: three levels give 36 sentences after the start.
std::string LongText(const std::string& start) {
    std::string text = start;
    for (int i = 0; i < 12; ++i)
        text +=
            " and the light shineth in darkness; and the darkness comprehended it not, for the word was made";
    return text;
}

// The standard fixture folder with John 3, the MHCC comment on John 3:16 and Nave's entry
// LOVE long enough to be scrolled at every window size.
void WriteLongTexts(const std::string& folder) {
    WriteProgramFolder(folder);
    BibleModuleSource kjv = KjvShapedSource();
    kjv.title = "King James Version";
    kjv.hasStrongs = true;
    for (int verse = kJohn3v1; verse < kJohn3v1 + kJohn3Verses; ++verse)
        kjv.verses[size_t(verse - 1)].text = LongText(kjv.verses[size_t(verse - 1)].text);
    std::string error;
    // QVERIFY2 returns from this void function on failure, so a failed write skips the remaining
    // modules; `error` carries the writer's message.
    QVERIFY2(WriteBibleModule(folder + "/Bibles/KJV.qmb", kjv, &error), error.c_str());
    // Two more translations give the Bible pane's tab bar more than one tab to keep in reach.
    for (const char* abbreviation : {"RV1909", "WEB"}) {
        // Copies the KJV source after its lengthening, so every translation has the same long John
        // 3 and differs only in its names.
        BibleModuleSource other = kjv;
        other.abbreviation = abbreviation;
        other.title = std::string("Translation ") + abbreviation;
        QVERIFY2(WriteBibleModule(folder + "/Bibles/" + abbreviation + ".qmb", other, &error), error.c_str());
    }
    CommentaryModuleSource mhcc;
    mhcc.title = "Matthew Henry's Concise Commentary";
    mhcc.abbreviation = "MHCC";
    // Entries and verse titles are sized to kStandardVerseCount so that index kJohn3v16 - 1
    // exists; every other entry stays empty.
    mhcc.entries.resize(kStandardVerseCount);
    mhcc.entries[kJohn3v16 - 1] = LongText(LongText(LongText("God so loved the world.")));
    mhcc.verseTitles.resize(kStandardVerseCount, "verse");
    QVERIFY2(WriteCommentaryModule(folder + "/Commentaries/MHCC.qmc", mhcc, &error), error.c_str());

    BookModuleSource nave;
    nave.title = "Nave's Topical Bible";
    nave.abbreviation = "Nave";
    // LOVE is entry index 1, the one that ShowBookEntry(1) opens in the tests; ABBA at index 0
    // stays short.
    nave.entries = {{"ABBA", "Father."}, {"LOVE", LongText(LongText(LongText("Love.")))}};
    QVERIFY2(WriteBookModule(folder + "/Books/Nave.qmk", nave, &error), error.c_str());
}

} // namespace

// Each test starts a fresh TMain through Start, and the tests that check what was saved close it
// through CloseAndReadSaved. The settings file lives in settingsFolder_ and the modules in
// library_, and both last for the whole run.
class MainWindowX11Tests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // Fixture folder for the whole run; initTestCase writes the modules into it and points the
    // program at it through an environment variable.
    std::unique_ptr<TempDir> library_;
    // The window under test. It is reset before each start and after each test, so only one TMain
    // exists at a time.
    std::unique_ptr<TMain> window;

    // Settings as a previous run left them: a window of 900x700 at 60,80 that is not maximised.
    static TQMProperties StoredSettings() {
        TQMProperties settings;
        settings.ClosedMaximized = false;
        settings.StateMain = {60, 80, 700, 900};
        // The verse list pane is shown, which the small-window test relies on when it checks that
        // pane is visible and whole.
        settings.ViewVerseList = true;
        return settings;
    }

    // Stores `stored`, starts the program's window on the fixture folder, shows and activates it.
    void Start(const TQMProperties& stored) {
        // The previous window goes before the new settings are stored, so nothing it does can
        // interfere with what the new one reads.
        window.reset();
        QVERIFY(SaveSettings(stored, false));
        // Clears the in-memory properties, so nothing left from the previous window carries over
        // into the new one.
        Properties() = TQMProperties();
        window = std::make_unique<TMain>();
        QVERIFY(window->RunStartup(nullptr));
        // Activation goes through the X server, so the key presses that x11keys sends later reach
        // this window.
        QVERIFY(x11keys::ActivateWindow(window.get()));
    }

    // Closes the window (which saves the settings) and reads back what it saved.
    TQMProperties CloseAndReadSaved() {
        // close() comes before reset so the saving on close happens; LoadSettings then reads back
        // what was written.
        window->close();
        window.reset();
        TQMProperties saved;
        LoadSettings(saved);
        return saved;
    }

    // Goes through window->ReferenceBible, so this needs a started window. The tests use it to
    // build the expected verse numbers for the chapter keys and the commentary box.
    int VerseNumber(int book, int chapter, int verse) const {
        return window->ReferenceBible->GetVerseNumber(book, chapter, verse);
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // INI settings of user scope go to the temporary folder for this run, so saving and
        // loading here stay inside it.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        library_ = std::make_unique<TempDir>();
        WriteLongTexts(library_->Path());
        // Set only after the folder has been written and before any TMain starts.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
    }
    // Destroys the window after every test function, including one that stopped early on a failed
    // check.
    void cleanup() { window.reset(); }

    void theWindowOpensWhereItWasLeft_data() {
        QTest::addColumn<QPoint>("stored");
        QTest::newRow("on the screen") << QPoint(51, 70);
        // A point that no screen contains: the first start only checks that the window is wholly
        // on screen, and the later starts expect it where it was shown.
        QTest::newRow("far off every screen") << QPoint(100000, -100000);
    }
    void theWindowOpensWhereItWasLeft() {
        QFETCH(QPoint, stored);
        TQMProperties settings = StoredSettings();
        settings.StateMain.Left = stored.x();
        settings.StateMain.Top = stored.y();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Decides whether the first start must bring the window back exactly at the stored point.
        const bool onScreen = screen.contains(stored);
        QPoint expected = stored;
        // Three starts in a row: each one stores what the previous one showed, so any drift
        // between the frame and the inside would show up here.
        for (int start = 0; start < 3; ++start) {
            Start(settings);
            // The window manager frames the window: its title bar lies above the inside.
            QTRY_VERIFY(window->frameGeometry().top() < window->geometry().top());
            QTRY_VERIFY2(screen.contains(window->frameGeometry()), "the whole window is on the screen");
            // geometry() is the inside of the frame, which is what StateMain stores. For example,
            // a stored 51,70 must come back as an inside top-left of 51,70.
            if (onScreen) QTRY_COMPARE(window->geometry().topLeft(), expected);
            const QRect shown = window->geometry();
            settings = CloseAndReadSaved();
            // The saved position and size are the inside geometry that was just shown, not the
            // frame.
            QCOMPARE(QPoint(settings.StateMain.Left, settings.StateMain.Top), shown.topLeft());
            QCOMPARE(QSize(settings.StateMain.Width, settings.StateMain.Height), shown.size());
            expected = shown.topLeft(); // and there it stays from now on
        }
    }

    void theReadersPlaceSurvivesEveryStart_data() {
        QTest::addColumn<bool>("maximized");
        QTest::newRow("maximised") << true;
        QTest::newRow("placed") << false;
    }
    void theReadersPlaceSurvivesEveryStart() {
        QFETCH(bool, maximized);
        TQMProperties settings = StoredSettings();
        settings.ClosedMaximized = maximized;
        Start(settings);
        // A loaded machine's window manager may maximise late: take the place at the final width.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Requires at least nine tenths of the available width: on a 1920-pixel screen that means
        // 1728 or more. isMaximized alone may turn true before the new size arrives.
        if (maximized) QTRY_VERIFY(window->isMaximized() && window->width() * 10 >= screen.width() * 9);
        window->BiblePane()->JumpToVerse(kJohn3v20);
        // The commentary takes the index, which is the verse number minus 1.
        window->CommentaryPane()->ShowCommentaryAt(0, kJohn3v16 - 1);
        QScrollBar* comment = window->CommentaryPane()->Viewer()->verticalScrollBar();
        // Waits until the long entry is laid out; with a maximum above 100 px, half of it is
        // clearly above 0.
        QTRY_VERIFY(comment->maximum() > 100);
        comment->setValue(comment->maximum() / 2);
        TFrameDictView* books = window->BookPane();
        books->ShowBookEntry(1);
        QScrollBar* book = books->ResourceView()->verticalScrollBar();
        QTRY_VERIFY(book->maximum() > 100);
        // A third rather than a half, so the book place and the commentary place differ and cannot
        // be mixed up on restore.
        book->setValue(book->maximum() / 3);
        // Waiting on the top verse first makes the Bible scroll value read next the one that
        // belongs to verse 20.
        QTRY_COMPARE(window->BiblePane()->TopVerse(), kJohn3v20);
        const int bibleScroll = window->BiblePane()->TextView()->verticalScrollBar()->value();
        const int commentScroll = comment->value(), bookScroll = book->value();
        // A positive offset proves that the Bible pane really scrolled; at 0 the restore checks
        // below would pass without restoring anything.
        QVERIFY(bibleScroll > 0);
        settings = CloseAndReadSaved();

        // Each start loads what the previous close saved, so a place that drifts on any round trip
        // fails here.
        for (int start = 0; start < 3; ++start) {
            Start(settings);
            QTRY_COMPARE(window->BiblePane()->TopVerse(), kJohn3v20);
            QTRY_COMPARE(window->BiblePane()->TextView()->verticalScrollBar()->value(), bibleScroll);
            QTRY_COMPARE(window->CommentaryPane()->Viewer()->verticalScrollBar()->value(), commentScroll);
            QTRY_COMPARE(window->BookPane()->ResourceView()->verticalScrollBar()->value(), bookScroll);
            settings = CloseAndReadSaved();
            QCOMPARE(settings.LastBibleVerse, kJohn3v20);
            // The DocPos fields hold exactly the scroll bar values that were read before the first
            // close.
            QCOMPARE(settings.DocPosBible, bibleScroll);
            QCOMPARE(settings.DocPosCommentary, commentScroll);
            QCOMPARE(settings.DocPosBook, bookScroll);
        }
    }

    void resizingKeepsTheVerseAtTheTop() {
        Start(StoredSettings());
        window->BiblePane()->JumpToVerse(kJohn3v16);
        QTRY_COMPARE(window->BiblePane()->TopVerse(), kJohn3v16);
        // Shrinks, grows and shrinks again, so the top verse has to survive both directions of
        // reflow.
        for (const QSize size : {QSize(600, 480), QSize(1200, 900), QSize(800, 600)}) {
            window->resize(size);
            QTRY_COMPARE(window->size(), size);
            x11keys::ProcessServerEvents(); // the ratios are applied once the resize has reached the window
            // A plain QCOMPARE, not QTRY: once the server events are processed, the top verse must
            // already be right.
            QCOMPARE(window->BiblePane()->TopVerse(), kJohn3v16);
        }
    }

    // Every redraw keeps the reader's place: the verse at the top of the Bible pane, and the
    // line at the top of the commentary and book panes, whatever the new font makes of the
    // pixel offsets.
    void redrawsKeepTheReadersPlace_data() {
        QTest::addColumn<QString>("redraw");
        QTest::newRow("Preferences, Bible font 16, Apply") << "prefs bible 16";
        QTest::newRow("Preferences, every font 12, OK") << "prefs all 12";
        QTest::newRow("Ctrl+] twice") << "zoom in";
        QTest::newRow("Ctrl+[") << "zoom out";
    }
    void redrawsKeepTheReadersPlace() {
        QFETCH(QString, redraw);
        Start(StoredSettings());
        TFrameBibleView* bible = window->BiblePane();
        bible->JumpToVerse(kJohn3v20);
        QTRY_COMPARE(bible->TopVerse(), kJohn3v20);
        window->CommentaryPane()->ShowCommentaryAt(0, kJohn3v16 - 1);
        window->BookPane()->ShowBookEntry(1);
        QTextBrowser* entryViewers[] = {window->CommentaryPane()->Viewer(),
                                        window->BookPane()->ResourceView()};
        // Text positions of the first line in view, not pixel offsets, because a new font changes
        // every offset.
        int entryPlaces[2] = {};
        for (int k = 0; k < 2; ++k) {
            QScrollBar* bar = entryViewers[k]->verticalScrollBar();
            QTRY_VERIFY(bar->maximum() > 100);
            bar->setValue(bar->maximum() / 3);
            entryPlaces[k] = TopTextPosition(*entryViewers[k]);
            QVERIFY(entryPlaces[k] > 0);
        }
        // The Bible font size before the redraw, which the zoom branch compares against.
        const int bibleSize = Properties().BibleView.MainSize;

        if (redraw.startsWith("prefs")) {
            const bool all = redraw == "prefs all 12";
            const QString size = all ? "12" : "16";
            // Opens Preferences on the fonts page; the single step below receives the modal dialog
            // this opens.
            const int left = RunModalSteps(
                [this] { window->ShowPreferences(TDlgPrefs::FontsAndColors); }, {[&](QWidget* modal) {
                    auto* dialog = qobject_cast<TDlgPrefs*>(modal);
                    QVERIFY(dialog);
                    for (const TPane pane :
                         {TPane::VerseList, TPane::Bible, TPane::Book, TPane::Commentary}) {
                        // "prefs bible 16" changes only the Bible pane's size, while "prefs all
                        // 12" sets all four panes.
                        if (!all && pane != TPane::Bible) continue;
                        QComboBox* sizes = dialog->DisplayGroup(pane).Size;
                        sizes->setCurrentIndex(sizes->findText(size));
                    }
                    const auto button = all ? QDialogButtonBox::Ok : QDialogButtonBox::Apply;
                    dialog->Buttons()->button(button)->click();
                    // Whichever button was clicked, a dialog that is still shown is rejected so
                    // the modal call returns; the check below then requires the chosen Bible size
                    // to have taken effect.
                    if (dialog->isVisible()) dialog->reject();
                }});
            QCOMPARE(left, 0);
            QCOMPARE(Properties().BibleView.MainSize, size.toInt());
        } else {
            const bool in = redraw == "zoom in";
            // ] zooms in and [ zooms out. Each press moves the Bible size by one, so two presses
            // of ] give +2 and one press of [ gives -1.
            const unsigned long key = in ? XK_bracketright : XK_bracketleft;
            for (int step = 0; step < (in ? 2 : 1); ++step)
                x11keys::Press({XK_Control_L, key});
            // For example, a size of 10 becomes 12 after two zoom-in presses, or 9 after one
            // zoom-out press.
            QTRY_COMPARE(Properties().BibleView.MainSize, bibleSize + (in ? 2 : -1));
        }

        QCOMPARE(bible->TopVerse(), kJohn3v20);
        for (int k = 0; k < 2; ++k) {
            QTextBrowser* viewer = entryViewers[k];
            QTextCursor place(viewer->document());
            place.setPosition(entryPlaces[k]);
            // The reader's line is still the first one in view, wholly or in part.
            const QRect line = viewer->cursorRect(place);
            // The line must start within 2 px of the top of the view and end below it. A top of -5
            // with a bottom of 10 passes; a top of 5 fails.
            QVERIFY2(line.top() <= 2 && line.bottom() > 0,
                     qPrintable(QString("%1: the reader's line is %2 px from the top")
                                    .arg(k == 0 ? "commentary" : "book")
                                    .arg(line.top())));
        }
    }

    // A small window moves tool buttons into overflow menus and lets tab bars scroll, but
    // never cuts a pane off or hides the quick-jump box.
    void everyControlStaysReachableInASmallWindow_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("least size") << QSize(400, 400);
        QTest::newRow("800x600") << QSize(800, 600);
    }
    void everyControlStaysReachableInASmallWindow() {
        QFETCH(QSize, size);
        Start(StoredSettings());
        window->resize(size);
        QTRY_COMPARE(window->size(), size);
        // Lets the resize reach the window before any layout is measured.
        x11keys::ProcessServerEvents();
        const QRect inside = window->rect();
        const auto placeInWindow = [this](const QWidget* widget) {
            // Maps the widget's origin into window coordinates, giving a rectangle in the same
            // space as `inside`, which starts at 0,0.
            return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        };
        const auto wholeAndInside = [&](const QWidget* widget, const char* what) {
            QVERIFY2(widget->isVisible(), what);
            QVERIFY2(inside.contains(placeInWindow(widget)), what);
            // A bounding rectangle equal to the widget's own rect means that no parent or sibling
            // clips any part of it.
            QVERIFY2(widget->visibleRegion().boundingRect() == widget->rect(), what);
        };

        QLineEdit* jump = window->QuickJumpEdit();
        wholeAndInside(jump, "the quick-jump box");
        // The box covers no tool button: the bar's own overflow button stays clickable.
        const QRect jumpPanel = placeInWindow(jump->parentWidget());
        for (const QToolButton* button :
             window->findChild<QToolBar*>("ToolBar1")->findChildren<QToolButton*>())
            if (button->isVisible())
                QVERIFY2(!placeInWindow(button).intersects(jumpPanel),
                         qPrintable(button->objectName() + " " + button->toolTip()));

        for (const TPane pane : {TPane::VerseList, TPane::Bible, TPane::Book, TPane::Commentary}) {
            TPaneFrame* frame = window->Pane(pane);
            wholeAndInside(frame, "a pane");
            wholeAndInside(frame->Viewer(), "a pane's text");
        }
        // Every Bible's tab is in view or a scroll button away.
        QTabBar* tabs = window->BiblePane()->TabBar();
        wholeAndInside(tabs, "the Bible tabs");
        // The fixture writes three Bibles (KJV, RV1909 and WEB), so the bar needs at least three
        // tabs.
        QVERIFY(tabs->count() >= 3);
        const QRect lastTab = tabs->tabRect(tabs->count() - 1);
        bool scrollable = false;
        // QTabBar's scroll arrows are QToolButton children; any visible one means the tab bar can
        // scroll to the last tab.
        for (const QToolButton* button : tabs->findChildren<QToolButton*>())
            scrollable = scrollable || button->isVisible();
        QVERIFY2(tabs->rect().contains(lastTab) || scrollable, "the last Bible tab is in reach");
        QScrollBar* scroll = window->BiblePane()->TextView()->verticalScrollBar();
        // Waits for the scroll bar to appear, which needs the long John 3 text to be laid out.
        QTRY_VERIFY(scroll->isVisible());
        wholeAndInside(scroll, "the Bible text's scroll bar");
    }

    // The update reminder comes at the first idle moment, possibly before the window manager
    // has placed the main window: it sits at the main window's centre all the same.
    void theUpdateReminderIsCentredOnTheWindow() {
        // A window that was closed maximised: the window manager maximises it late.
        TQMProperties settings = StoredSettings();
        settings.ClosedMaximized = true;
        settings.UpdateReminder = true;
        settings.UpdateReminderInterval = 30;
        // The last check lies 40 before today, which is past the interval of 30, so the reminder
        // is due at the first idle moment.
        settings.LastUpdateCheckDate = CurrentDate() - 40;
        QPoint reminderCentre, windowCentre;
        bool answered = false;
        const int left = RunModalSteps(
            [&] {
                // As the program starts: the reminder's turn comes at the first idle moment.
                QVERIFY(SaveSettings(settings, false));
                Properties() = TQMProperties();
                window = std::make_unique<TMain>();
                QVERIFY(window->RunStartup(nullptr));
                // Only shown, not activated, so the reminder can come before the window manager
                // has placed or maximised the window.
                window->show();
                // A zero-delay timer runs FirstIdle once control is back in the event loop, as at
                // the program's first idle moment.
                QTimer::singleShot(0, window.get(), [this] { window->FirstIdle(nullptr); });
                // Keeps events flowing for up to 10 s until the step below has answered the
                // reminder.
                QTRY_VERIFY_WITH_TIMEOUT(answered, 10000);
            },
            {[&](QWidget* modal) {
                auto* reminder = qobject_cast<TFormCheckUpdateReminder*>(modal);
                QVERIFY(reminder);
                // The window manager places both in its own time; the reminder follows the window.
                const auto centresAgree = [&] {
                    reminderCentre = reminder->frameGeometry().center();
                    windowCentre = window->frameGeometry().center();
                    // A Manhattan distance of 40 px at most: an offset of 25,15 passes, and 30,20
                    // fails.
                    return (reminderCentre - windowCentre).manhattanLength() <= 40;
                };
                (void)QTest::qWaitFor(centresAgree, 10000); // asserted below, once answered
                reminder->Button(TFormCheckUpdateReminder::RemindLater)->click();
                answered = true;
            }});
        QCOMPARE(left, 0);
        QVERIFY2((reminderCentre - windowCentre).manhattanLength() <= 40,
                 qPrintable(QString("reminder centre %1,%2, window centre %3,%4")
                                .arg(reminderCentre.x())
                                .arg(reminderCentre.y())
                                .arg(windowCentre.x())
                                .arg(windowCentre.y())));
    }

    void chapterKeysWorkFromEveryPane_data() {
        QTest::addColumn<int>("pane"); // -1: the quick-jump box
        QTest::addColumn<bool>("bibleHidden");
        QTest::newRow("Bible pane") << int(TPane::Bible) << false;
        QTest::newRow("verse list pane") << int(TPane::VerseList) << false;
        QTest::newRow("book pane") << int(TPane::Book) << false;
        QTest::newRow("commentary pane") << int(TPane::Commentary) << false;
        QTest::newRow("quick-jump box") << -1 << false;
        QTest::newRow("book pane, Bible pane hidden") << int(TPane::Book) << true;
    }
    void chapterKeysWorkFromEveryPane() {
        QFETCH(int, pane);
        QFETCH(bool, bibleHidden);
        Start(StoredSettings());
        // Starting with the Bible pane hidden; the check at the end requires the chapter keys to
        // have shown it again.
        if (bibleHidden) window->HideBiblePane();
        QWidget* target =
            pane < 0 ? static_cast<QWidget*>(window->QuickJumpEdit()) : window->Pane(TPane(pane))->Viewer();
        TFrameBibleView* bible = window->BiblePane();
        bible->JumpToVerse(kJohn3v20);
        target->setFocus();
        // Waits for real focus, so that the key presses from the server go to `target`.
        QTRY_COMPARE(QApplication::focusWidget(), target);

        // Each step is one key pressed with Ctrl and the current verse the Bible pane must then
        // reach. Each step starts where the previous one left off, starting from the jump to
        // kJohn3v20.
        const struct {
            unsigned long key;
            int verse;
        } steps[] = {
            {XK_Next, VerseNumber(43, 4, 1)},   // Ctrl+PgDn: next chapter
            {XK_Down, VerseNumber(43, 4, 2)},   // Ctrl+Down: one verse down
            {XK_Up, VerseNumber(43, 4, 1)},     // Ctrl+Up: one verse up
            {XK_Prior, VerseNumber(43, 3, 36)}, // Ctrl+PgUp: previous chapter, at its last verse
            {XK_End, VerseNumber(44, 1, 1)},    // Ctrl+End: next book
            {XK_Home, VerseNumber(43, 1, 1)},   // Ctrl+Home: previous book
        };
        for (const auto& step : steps) {
            x11keys::Press({XK_Control_L, step.key});
            // Checks the current verse, not the top verse, so what matters is where the keys move
            // the reader.
            QTRY_COMPARE(bible->CurrentVerse(), step.verse);
        }
        QVERIFY(window->PaneVisible(TPane::Bible));
    }

    void enterInTheCommentaryReferenceBoxIsRead_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("keypad");
        QTest::newRow("Return") << "Rom 8:1" << false;
        QTest::newRow("keypad Enter") << "Rom 8:1" << true;
        QTest::newRow("unknown, Return") << "xyz" << false;
        QTest::newRow("unknown, keypad Enter") << "xyz" << true;
    }
    void enterInTheCommentaryReferenceBoxIsRead() {
        QFETCH(QString, typed);
        QFETCH(bool, keypad);
        Start(StoredSettings());
        TFrameCommentView* pane = window->CommentaryPane();
        pane->ShowCommentaryAt(0, kJohn3v16 - 1);
        QComboBox* box = pane->EntryPicker();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        // Puts the text into the editable line without choosing a list item, as typing would.
        box->setEditText(typed);
        const unsigned long enter = keypad ? XK_KP_Enter : XK_Return;
        // The Enter key goes through the X server; any message box it raises is answered with OK
        // and reported in `seen`, with its text.
        const ShownMessageBox seen = AnswerMessageBox(QMessageBox::Ok, [&] { x11keys::Press({enter}); });
        if (typed == "xyz") {
            QVERIFY(seen.shown);
            QCOMPARE(seen.text, QString("Unrecognized reference."));
            // After an unknown reference the pane stays on the John 3:16 entry it was showing.
            QCOMPARE(pane->CurrentVerseIndex(), kJohn3v16 - 1);
        } else {
            QVERIFY(!seen.shown);
            // The pane reports an index, which is the verse number minus 1.
            QCOMPARE(pane->CurrentVerseIndex(), VerseNumber(45, 8, 1) - 1);
        }
        // In both cases the box ends with its whole text selected.
        QCOMPARE(box->lineEdit()->selectedText(), box->currentText()); // the text is selected
    }
};

// Creates the application and runs each private slot in turn, with initTestCase first and cleanup
// after each test.
QTEST_MAIN(MainWindowX11Tests)
#include "MainWindowX11Tests.moc"
