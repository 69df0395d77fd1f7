// The start-up sequence on small program folders: the required files with their
// messages, the library handed to the window, and settings written only after a
// complete start-up.
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "MessageBoxAnswer.h"
#include "app/MainForm.h"
#include "panes/BibleView.h"
#include "panes/ResourceTabBar.h"
#include "panes/CommentView.h"
#include "panes/VerseListView.h"
#include "render/ResourceView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

class StartupTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> library_;

    std::string LibraryFile(const std::string& name) const { return library_->File(name); }
    bool SettingsWritten() const { return QFile::exists(OpenSettingsStore()->fileName()); }

    // Starts a window on the library and answers any message box with OK.
    ShownMessageBox Start(std::unique_ptr<TMain>& window, bool& started) {
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
        window = std::make_unique<TMain>();
        return AnswerMessageBox(QMessageBox::Ok, [&] { started = window->RunStartup(nullptr); });
    }

    // Starts a window on the library and shows it; false when either fails.
    bool StartShown(std::unique_ptr<TMain>& window) {
        bool started = false;
        Start(window, started);
        if (!started) return false;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Stores "ActiveResources" as the previous run would have, then starts a window.
    bool StartWithActiveResources(std::unique_ptr<TMain>& window, const QStringList& items) {
        Properties().ActiveResources.clear();
        for (const QString& item : items)
            Properties().ActiveResources.push_back(item.toStdString());
        return StartWithStoredSettings(window);
    }

    // Stores the settings as a previous run would have left them, then starts on them.
    bool StartWithStoredSettings(std::unique_ptr<TMain>& window) {
        if (!SaveSettings(Properties(), false)) return false;
        Properties() = TQMProperties();
        bool started = false;
        Start(window, started);
        return started;
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void init() {
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
    }

    void missingRequiredFilesStopTheStartWithTheirMessages_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        QTest::newRow("pmap") << "pmap.dat"
                              << "pmap.dat file not found. Reinstallation may be necessary.";
        QTest::newRow("stgdat") << "stgdat.qm4"
                                << "%1/stgdat.qm4 not found. Can not continue loading.";
        QTest::newRow("kjv") << "Bibles/KJV.qmb"
                             << "KJV Bible Module unable to load or not found.\nQuillmere requires the KJV "
                                "Module to function.";
    }

    void missingRequiredFilesStopTheStartWithTheirMessages() {
        QFETCH(QString, missing);
        QFETCH(QString, message);
        std::filesystem::remove(LibraryFile(missing.toStdString()));
        std::unique_ptr<TMain> window;
        bool started = true;
        const ShownMessageBox seen = Start(window, started);
        QVERIFY(!started);
        QVERIFY(seen.shown);
        if (message.contains("%1")) message = message.arg(QString::fromStdString(library_->Path()));
        QCOMPARE(seen.text, message);
        window->close();
        window.reset();
        QVERIFY2(!SettingsWritten(), "an incomplete start-up writes no settings");
    }

    void aCompleteStartOpensTheLibraryAndSavesAtShutdown() {
        std::unique_ptr<TMain> window;
        bool started = false;
        const ShownMessageBox seen = Start(window, started);
        QVERIFY(!seen.shown);
        QVERIFY(started);
        QVERIFY(window->StartupComplete());
        QCOMPARE(window->Library.Bibles.size(), size_t(2));
        QCOMPARE(window->Library.Bibles[0]->GetAbbreviation(), std::string("KJV"));
        QCOMPARE(window->Library.Bibles[1]->GetAbbreviation(), std::string("KJVSL"));
        QCOMPARE(window->ReferenceBible, window->Library.ReferenceBible);
        // The Bible menu lists the library's Bibles, the Strong's-links twin included.
        const QList<QAction*> items = window->Menu("MenuBible")->actions();
        QVERIFY(items.size() >= 2);
        QVERIFY(items[0]->text().startsWith("KJV\t"));
        QVERIFY(items[1]->text().startsWith("KJVSL\t"));
        QVERIFY(!SettingsWritten());
        window->close();
        QVERIFY2(SettingsWritten(), "a complete start-up saves its settings when the window closes");
        TQMProperties saved;
        LoadSettings(saved);
        QCOMPARE(saved.ActiveResources.size(), size_t(6));
        QCOMPARE(saved.ActiveResources[0], std::string("KJV"));
        QCOMPARE(saved.ActiveResources[5], std::string("KJV"));
        QCOMPARE(saved.LastBibleVerse, 26046);
    }

    void theBiblePaneStartsWithTheStoredBibleAndVerse_data() {
        QTest::addColumn<QString>("activeResources");
        QTest::addColumn<int>("storedVerse");
        QTest::addColumn<QString>("bible");
        QTest::addColumn<int>("verse");
        QTest::newRow("first start: John 1:1") << "" << 26046 << "KJV" << 26046;
        QTest::newRow("five items name the Bible") << "kjvsl,,,," << 26046 << "KJVSL" << 26046;
        QTest::newRow("four items are not enough") << "KJVSL,,," << 26046 << "KJV" << 26046;
        QTest::newRow("an absent Bible falls back to the first") << "NIV,,,,," << 5 << "KJV" << 5;
        QTest::newRow("a verse beyond the Bible starts at 1") << "" << 40000 << "KJV" << 1;
        QTest::newRow("verse 0 starts at 1") << "" << 0 << "KJV" << 1;
        QTest::newRow("inside a chapter: John 1:16") << "" << 26061 << "KJV" << 26061;
    }
    void theBiblePaneStartsWithTheStoredBibleAndVerse() {
        QFETCH(QString, activeResources);
        QFETCH(int, storedVerse);
        QFETCH(QString, bible);
        QFETCH(int, verse);
        Properties().ActiveResources.clear();
        if (!activeResources.isEmpty())
            for (const QString& item : activeResources.split(','))
                Properties().ActiveResources.push_back(item.toStdString());
        Properties().LastBibleVerse = storedVerse;
        std::unique_ptr<TMain> window;
        QVERIFY(StartWithStoredSettings(window));
        TFrameBibleView* pane = window->BiblePane();
        QCOMPARE(QString::fromStdString(pane->CurrentBible()->GetAbbreviation()), bible);
        QCOMPARE(pane->CurrentVerse(), verse);
        QCOMPARE(pane->TopVerse(), verse);
        QCOMPARE(Properties().LastBibleVerse, verse);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(pane->TopVerse(), verse); // the deferred scroll reaches the verse once shown
    }

    void theVerseListPaneTakesItsBibleFromTheSixthActiveResource_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("bible");
        QTest::newRow("six items") << QStringList{"KJV", "", "", "", "", "KJVSL"} << "KJVSL";
        QTest::newRow("five items") << QStringList{"KJVSL", "", "", "", ""} << "KJV";
        QTest::newRow("absent Bible") << QStringList{"KJV", "", "", "", "", "NONE"} << "KJV";
    }

    void theVerseListPaneTakesItsBibleFromTheSixthActiveResource() {
        QFETCH(QStringList, items);
        QFETCH(QString, bible);
        std::unique_ptr<TMain> window;
        QVERIFY(StartWithActiveResources(window, items));
        TFrameVerseListView* pane = window->VerseListPane();
        QVERIFY(pane && pane->ListBible());
        QCOMPARE(QString::fromStdString(pane->ListBible()->GetAbbreviation()), bible);
        QCOMPARE(pane->StatusPane(0), bible);
        QVERIFY(!pane->HasList());
        window->UpdateActions(); // as the first idle moment does
        QVERIFY(!window->Action("ActionVLCopyAllVerses")->isEnabled());
        // A list: the pane shows, and the main window's commands work on it.
        pane->LoadVerses({26137}, {}, "User verse list", false);
        window->UpdateActions();
        QVERIFY(window->Action("ActionVLCopyAllRefs")->isEnabled());
        window->Action("ActionVLCopyAllRefs")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("John 3:16"));
        window->close();
    }

    // The KJV's Strong's-links twin is not among the selected tabs ("HiddenTabs").
    void startupShowsAllOrOnlyTheSelectedTabs_data() {
        QTest::addColumn<bool>("onlySelected");
        QTest::newRow("only the selected tabs") << true;
        QTest::newRow("all tabs") << false;
    }

    void startupShowsAllOrOnlyTheSelectedTabs() {
        QFETCH(bool, onlySelected);
        Properties().StartupFavTabs = onlySelected;
        Properties().HiddenTabs.Add("KJVSL");
        std::unique_ptr<TMain> window;
        QVERIFY(StartWithStoredSettings(window));
        const TResourceTabBar* tabs = window->BiblePane()->TabBar();
        QCOMPARE(tabs->count(), 2);
        QVERIFY(tabs->isTabVisible(0));
        QCOMPARE(tabs->isTabVisible(1), !onlySelected);
        QVERIFY(tabs->TabSelected(0) && !tabs->TabSelected(1));
        window->UpdateActions();
        QCOMPARE(window->Action("ActionTabsShowAll")->isEnabled(), onlySelected);
        QCOMPARE(window->Action("ActionTabsShowFavs")->isEnabled(), !onlySelected);

        // Shown or not, the twin stays out of the selection the next start reads.
        window->close();
        TQMProperties saved;
        LoadSettings(saved);
        QVERIFY(saved.HiddenTabs.Contains("KJVSL"));
    }

    void theCommentaryPaneStartsWithTheStoredCommentaryAndVerse_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("verseIndex");
        const int john1v1 = 26045; // the Bible pane's first verse, as an index
        QTest::newRow("stored commentary and verse")
            << QStringList{"KJV", "mhcc", "26136", "", "", ""} << 26136;
        QTest::newRow("not a number") << QStringList{"KJV", "MHCC", "x", "", "", ""} << john1v1;
        QTest::newRow("negative") << QStringList{"KJV", "MHCC", "-1", "", ""} << john1v1;
        QTest::newRow("beyond the commentary") << QStringList{"KJV", "MHCC", "31102", "", ""} << john1v1;
        QTest::newRow("absent commentary") << QStringList{"KJV", "ABC", "5", "", ""} << john1v1;
        QTest::newRow("four items are not enough") << QStringList{"KJV", "MHCC", "5", ""} << john1v1;
    }
    void theCommentaryPaneStartsWithTheStoredCommentaryAndVerse() {
        QFETCH(QStringList, items);
        QFETCH(int, verseIndex);
        std::unique_ptr<TMain> window;
        QVERIFY(StartWithActiveResources(window, items));
        TFrameCommentView* pane = window->CommentaryPane();
        QVERIFY(pane->CurrentCommentary());
        QCOMPARE(pane->CurrentCommentary()->GetAbbreviation(), std::string("MHCC"));
        QCOMPARE(pane->CurrentVerseIndex(), verseIndex);
        QVERIFY(pane->BackHistory().empty());
        window->close();
        TQMProperties saved;
        LoadSettings(saved);
        QCOMPARE(saved.ActiveResources.size(), size_t(6));
        QCOMPARE(saved.ActiveResources[1], std::string("MHCC"));
        QCOMPARE(saved.ActiveResources[2], std::to_string(verseIndex));
    }

    void linksAndQuickJumpLeadTheCommentaryPane() {
        std::unique_ptr<TMain> window;
        QVERIFY(StartShown(window));
        TFrameCommentView* comments = window->CommentaryPane();
        // An "lc:" link of the Bible text: commentary 0 at Genesis 1:1.
        window->BiblePane()->TextView()->HotSpotClick("lc:0,0");
        QCOMPARE(comments->CurrentVerseIndex(), 0);
        QVERIFY(comments->ResourceView()->toPlainText().contains("In the beginning."));
        // The commentary in view follows a quick jump...
        window->QuickJumpEdit()->setText("jn 3:16");
        window->QuickJump();
        QCOMPARE(comments->CurrentVerseIndex(), 26136);
        // ...but not while it is hidden.
        window->HideCommentaryPane();
        window->QuickJumpEdit()->setText("gen 1:2");
        window->QuickJump();
        QCOMPARE(comments->CurrentVerseIndex(), 26136);
        // The Bible pane's menu item for the active commentary shows the pane again.
        emit window->BiblePane()->CommentaryRequested(-1, 1);
        QTRY_VERIFY(window->PaneVisible(TPane::Commentary));
        QCOMPARE(comments->CurrentVerseIndex(), 1);
        window->close();
    }

    void aModuleFileCutShortWhileRunningIsReportedAndTheSettingsStillSaved() {
        std::unique_ptr<TMain> window;
        QVERIFY(StartShown(window));
        const std::string kjv = LibraryFile("Bibles/KJV.qmb");
        const std::string original = ReadFileBytes(kjv);
        TFrameBibleView* bible = window->BiblePane();

        bible->JumpToVerse(kStandardVerseCount);
        QVERIFY(bible->TextView()->toPlainText().contains("Rev 22:21"));
        bible->JumpToVerse(1);

        // As a copy over the file begins: it is cut short, and the pane reads lost pages.
        std::filesystem::resize_file(kjv, 4096);
        bible->JumpToVerse(kStandardVerseCount);
        QVERIFY(!bible->TextView()->toPlainText().contains("Rev 22:21"));
        QTRY_VERIFY(window->statusBar()->currentMessage().contains("KJV.qmb"));
        QVERIFY(window->statusBar()->currentMessage().contains("cannot be read"));

        // The copy ends: the module is opened again and the pane shows its text anew.
        WriteFileBytes(kjv, original);
        QTRY_VERIFY(
            window->statusBar()->currentMessage().contains("KJV.qmb changed on disk and was opened again"));
        QVERIFY(!bible->TextView()->toPlainText().contains("Non-fatal internal error"));
        bible->JumpToVerse(kStandardVerseCount);
        QVERIFY(bible->TextView()->toPlainText().contains("Rev 22:21"));

        const int top = bible->TopVerse();
        window->close();
        QVERIFY(SettingsWritten());
        TQMProperties saved;
        LoadSettings(saved);
        QCOMPARE(saved.LastBibleVerse, top);
    }
};

QTEST_MAIN(StartupTests)
#include "StartupTests.moc"
