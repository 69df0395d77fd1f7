// Bookmarks as the user meets them: set from each pane's right-click menu and from the
// Bookmarks menu, titled, followed, cleared, kept across a restart, and a slot whose
// module is gone.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/BookmarkDialogs.h"
#include "app/MainForm.h"
#include "modules/CommentaryWriter.h"
#include "modules/TQMBible.h"
#include "modules/TQMDictionary.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/VerseListView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace {

// The overall verse number of John 3:16; commentary entries and commentary bookmarks use this
// number minus one.
constexpr int kJohn3v16 = 26137;

// The action of that name in one of the right-click menu's sub-menus.
QAction* SubMenuAction(QMenu* menu, const QString& action) {
    // Looks only one level down, inside sub-menus; top-level actions are skipped, and the result
    // is null when nothing matches.
    for (QAction* item : menu->actions())
        if (item->menu())
            for (QAction* inner : item->menu()->actions())
                if (inner->objectName() == action) return inner;
    return nullptr;
}

// The position of the title in the book's title list; a missing title gives the list's size, not
// -1.
int EntryIndex(const TQMDictionaryModule& book, const std::string& title) {
    const auto& titles = book.Titles();
    return int(std::find(titles.begin(), titles.end(), title) - titles.begin());
}

} // namespace

// Settings go to one temporary folder and the cache to another through XDG_CACHE_HOME; library_
// holds the small program folder with a commentary the tests write themselves.
class BookmarkTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    QTemporaryDir cacheFolder_;
    TempDir library_;

    // A started, shown window on the small library, with the settings as stored.
    std::unique_ptr<TMain> Start() {
        // Resetting Properties first means the window starts from what is stored and from nothing
        // left in memory.
        Properties() = TQMProperties();
        auto window = std::make_unique<TMain>();
        bool started = false;
        // Any message box raised during startup is answered with Ok, so startup cannot block the
        // test.
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window->RunStartup(nullptr); });
        // A failed startup or a window that never shows returns null, which the callers' QVERIFY
        // catches.
        if (!started) return nullptr;
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) return nullptr;
        return window;
    }

    // UpdateActions runs first because the Go captions are refreshed there, not when a bookmark
    // changes.
    static QString Go(TMain& window, int slot) {
        window.UpdateActions();
        return window.Action(QString("ActionGoBookmark%1").arg(slot))->text();
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid() && cacheFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        qputenv("XDG_CACHE_HOME", cacheFolder_.path().toLocal8Bit());
        WriteProgramFolder(library_.Path());
        // The commentary's entries titled as the picker shows them.
        const TQMBibleModule kjv(library_.File("Bibles/KJV.qmb"));
        CommentaryModuleSource mhcc{
            "Matthew Henry's Concise Commentary", "MHCC", "", true, {}, CommentaryVerseTitles(kjv)};
        // Sized to every verse; only Genesis 1:1, at index 0, and John 3:16, at kJohn3v16 - 1, get
        // text.
        mhcc.entries.resize(kStandardVerseCount);
        mhcc.entries[0] = "In the beginning.";
        mhcc.entries[kJohn3v16 - 1] = "God so loved the world.";
        std::string error;
        QVERIFY2(WriteCommentaryModule(library_.File("Commentaries/MHCC.qmc"), mhcc, &error), error.c_str());
        // Set only after the files are written, for the windows the tests start later.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_.Path()));
    }

    // Deleting the stored settings before each test means every first start finds no saved
    // bookmarks.
    void init() { QFile::remove(OpenSettingsStore()->fileName()); }

    void setFromEveryPaneFollowedAndKeptAcrossARestart() {
        std::unique_ptr<TMain> window = Start();
        QVERIFY(window);
        TFrameBibleView* bible = window->BiblePane();
        TFrameCommentView* commentary = window->CommentaryPane();
        TFrameDictView* book = window->BookPane();
        TFrameVerseListView* verseList = window->VerseListPane();

        // Slot 1 from the Bible pane, 2 from the verse list, 3 from the commentary pane and
        // 4 from the book pane, each through its right-click menu.
        bible->JumpToVerse(kJohn3v16);
        // A click built by hand carries only the verse, which is enough for the menu to offer the
        // set-bookmark items.
        TTextViewRightClick click;
        click.Verse = kJohn3v16;
        QAction* set =
            SubMenuAction(bible->PrepareRightClickMenu(click), "ActionSetBookmark1");
        QVERIFY(set);
        set->trigger();
        verseList->LoadVerses({1, 2}, {}, "User verse list", false);
        // In the verse list the click's verse is the overall verse number, so 2 is Genesis 1:2.
        click.Verse = 2;
        set = SubMenuAction(verseList->PrepareRightClickMenu(click), "ActionSetBookmark2");
        QVERIFY(set);
        set->trigger();
        // The commentary pane takes a commentary index and a verse index that counts from 0.
        commentary->ShowCommentaryAt(0, kJohn3v16 - 1);
        commentary->UpdateActions();
        QVERIFY(commentary->Action("ActionSetBookmark3")->isEnabled());
        commentary->Action("ActionSetBookmark3")->trigger();
        book->SelectBookByName("Nave");
        // The book pane is on the Nave entry LOVE, which slot 4 and the dialog below both read.
        book->ShowBookEntry(EntryIndex(*book->CurrentBook(), "LOVE"));
        book->UpdateActions();
        book->Action("ActionSetBookmark4")->trigger();

        // Bookmark 10 from the Bookmarks menu, choosing the commentary.
        const int unused = RunModalSteps(
            [&] { window->Action("ActionSetBookmark0")->trigger(); }, {[](QWidget* modal) {
                // Each step receives the modal window that the trigger opened.
                auto* dialog = qobject_cast<TDlgBookmark*>(modal);
                QVERIFY(dialog);
                QCOMPARE(dialog->findChild<QLabel*>("LabelHeading")->text(), QString("Set Bookmark #10"));
                QCOMPARE(dialog->findChild<QLabel*>("LabelState")->text(), QString("Currently not in use."));
                // Each choice is named after that pane's current place; picking the commentary
                // makes slot 10 the same as slot 3.
                QCOMPARE(dialog->ChoiceButton(PassageBookmark)->text(), QString("Joh 3:16"));
                QCOMPARE(dialog->ChoiceButton(BookBookmark)->text(), QString("Nave: LOVE"));
                dialog->ChoiceButton(CommentaryBookmark)->setChecked(true);
                dialog->accept();
            }});
        QCOMPARE(unused, 0);

        // A title with a comma and quotes, as the comma text must keep it.
        const QString title = "Sermon, \"one\"";
        QCOMPARE(RunModalSteps([&] { window->Action("ActionSetTitles")->trigger(); }, {[&](QWidget* modal) {
                                   auto* dialog = qobject_cast<TDlgTitleBmarks*>(modal);
                                   QVERIFY(dialog);
                                   QTableWidget* grid = dialog->Grid();
                                   // Row 9 is slot 10 and row 1 is slot 2; each row shows the slot
                                   // number and its place.
                                   QCOMPARE(grid->item(9, 0)->text(), QString("10 (MHCC: John 3:16)"));
                                   QCOMPARE(grid->item(1, 0)->text(), QString("2 (Gen 1:2)"));
                                   // Row 0 is slot 1; the surrounding spaces are trimmed, as the
                                   // caption check below shows.
                                   grid->item(0, 1)->setText("  " + title + " ");
                                   dialog->accept();
                               }}),
                 0);

        QCOMPARE(Go(*window, 1), "&1 (" + title + "): Joh 3:16");
        QCOMPARE(Go(*window, 2), QString("&2: Gen 1:2"));
        QCOMPARE(Go(*window, 3), QString("&3: MHCC: John 3:16"));
        QCOMPARE(Go(*window, 4), QString("&4: Nave: LOVE"));
        // Slot 0 appears as 10, with its mnemonic on the 0.
        QCOMPARE(Go(*window, 0), QString("1&0: MHCC: John 3:16"));
        QCOMPARE(Go(*window, 5), QString("&5: Not in use"));
        // A slot that is not in use is shown but cannot be followed.
        QVERIFY(!window->Action("ActionGoBookmark5")->isEnabled());
        // A copy taken before closing, so the stored set can be compared after the restart.
        const auto bookmarks = Properties().Bookmarks;
        window->close();
        // Destroying the window lets the next Start load only what was written to the settings.
        window.reset();

        // A second run finds them all and follows each.
        window = Start();
        QVERIFY(window);
        QVERIFY(Properties().Bookmarks == bookmarks);
        // The title was saved under index 1, matching its slot.
        QCOMPARE(QString::fromStdString(Properties().BookmarkTitles[1]), title);
        bible = window->BiblePane();
        commentary = window->CommentaryPane();
        book = window->BookPane();
        window->UpdateActions();
        window->Action("ActionGoBookmark2")->trigger();
        QCOMPARE(bible->CurrentVerse(), 2);
        window->Action("ActionGoBookmark1")->trigger();
        QCOMPARE(bible->CurrentVerse(), kJohn3v16);
        // Moves the pane away first, so arriving at the bookmarked place can be seen.
        commentary->ShowCommentaryAt(0, 0);
        window->Action("ActionGoBookmark3")->trigger();
        QCOMPARE(commentary->CurrentVerseIndex(), kJohn3v16 - 1);
        book->ShowBookEntry(EntryIndex(*book->CurrentBook(), "ABBA"));
        window->Action("ActionGoBookmark4")->trigger();
        QCOMPARE(book->CurrentEntry(), EntryIndex(*book->CurrentBook(), "LOVE"));

        // Clearing one, then all.
        window->Action("ActionClearBookmark4")->trigger();
        QCOMPARE(Go(*window, 4), QString("&4: Not in use"));
        QVERIFY(!Properties().Bookmarks[4].InUse());
        QVERIFY(Properties().Bookmarks[3].InUse());
        window->Action("ActionClearAllBookmarks")->trigger();
        for (const TBookmark& slot : Properties().Bookmarks)
            QVERIFY(!slot.InUse());
        QCOMPARE(Go(*window, 0), QString("1&0: Not in use"));
    }

    // A commentary or book slot is disabled while its module is not loaded; a slot whose entry
    // the book no longer has leads to the book and says why it stops there.
    void aSlotLeadsOnlyWhereItsModuleIs_data() {
        // One row per case: the kind and module of slot 7, its stored caption, whether Go should
        // be enabled, and the status text expected after following it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("abbreviation");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("status");
        QTest::newRow("commentary not loaded") << int(CommentaryBookmark) << "Gill"
                                               << "John 3:16" << false << "";
        QTest::newRow("book not loaded") << int(BookBookmark) << "Easton"
                                         << "LOVE" << false << "";
        QTest::newRow("entry gone")
            << int(BookBookmark) << "Nave"
            << "HATE" << true
            << "Bookmark 7 points to the entry \"HATE\" of the book \"Nave\", which the book no longer has.";
    }

    void aSlotLeadsOnlyWhereItsModuleIs() {
        QFETCH(int, kind);
        QFETCH(QString, abbreviation);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(QString, status);
        Properties() = TQMProperties();
        // Commentary slots store a verse index; book slots store -1 and rely on the caption to
        // find the entry.
        Properties().Bookmarks[7] = {kind, abbreviation.toStdString(),
                                     kind == CommentaryBookmark ? kJohn3v16 - 1 : -1, caption.toStdString()};
        // Saved before Start, so the window loads slot 7 from storage.
        QVERIFY(SaveSettings(Properties(), false));
        std::unique_ptr<TMain> window = Start();
        QVERIFY(window);
        TFrameCommentView* commentary = window->CommentaryPane();
        TFrameDictView* book = window->BookPane();
        // Each pane is put at a known place and the book pane is hidden, so any move or reveal
        // caused by the bookmark shows up in the checks.
        commentary->ShowCommentaryAt(0, 0);
        book->ShowBookEntry(EntryIndex(*book->CurrentBook(), "ABBA"));
        window->HideBookPane();
        const int bibleVerse = window->BiblePane()->CurrentVerse();

        window->UpdateActions();
        QAction* go = window->Action("ActionGoBookmark7");
        QCOMPARE(go->isEnabled(), enabled);
        if (enabled) {
            const ShownMessageBox seen = AnswerMessageBox(QMessageBox::Ok, [&] { go->trigger(); });
            // A missing entry raises no message box: the book pane is shown, stays on ABBA, and
            // the status bar says why.
            QVERIFY2(!seen.shown, qPrintable(seen.text));
            QVERIFY2(window->PaneVisible(TPane::Book), "the book is shown");
            QCOMPARE(book->CurrentBook()->GetAbbreviation(), abbreviation.toStdString());
            QCOMPARE(book->CurrentEntry(), EntryIndex(*book->CurrentBook(), "ABBA"));
            QCOMPARE(window->statusBar()->currentMessage(), status);
        }
        // The other panes stay where they were, whether the slot was followed or not.
        QCOMPARE(commentary->CurrentVerseIndex(), 0);
        QCOMPARE(window->BiblePane()->CurrentVerse(), bibleVerse);
        // A slot that cannot be followed is still kept as stored.
        QCOMPARE(Properties().Bookmarks[7].Abbreviation, abbreviation.toStdString()); // kept
    }
};

QTEST_MAIN(BookmarkTests)
#include "BookmarkTests.moc"
