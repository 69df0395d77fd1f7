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
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>
#include <filesystem>
#include <sys/stat.h>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/MainForm.h"
#include "core/SafeFileWriter.h"
#include "modules/BibleWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/ResourceTabBar.h"
#include "panes/VerseListView.h"
#include "render/PageResources.h"
#include "render/ResourceView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/SearchBibleDlg.h"

namespace {

// Every picture on a viewer's page: its name and what the page got for it.
std::vector<std::pair<QString, QVariant>> PagePictures(const QTextBrowser& viewer) {
    std::vector<std::pair<QString, QVariant>> pictures;
    QTextDocument* document = viewer.document();
    // Walks every fragment of every block. A picture is a fragment whose character format is an
    // image format, so a name used twice on the page gives two entries.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QString name = it.fragment().charFormat().toImageFormat().name();
                // The value is whatever the document's resource lookup holds for that name, so it
                // shows what the page loaded rather than what the markup asked for.
                pictures.emplace_back(name, document->resource(QTextDocument::ImageResource, QUrl(name)));
            }
    return pictures;
}

} // namespace

// init resets each test to a fresh program folder from WriteProgramFolder, default Properties()
// and no settings file. The settings and cache folders stay the same for the whole run. Most tests
// store settings and then start a TMain through RunStartup while message boxes are answered
// automatically. They then inspect panes, menus and the settings saved when the window closes.
class StartupTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    QTemporaryDir cacheFolder_; // the user's cache, where links of unwritable modules go
    // Replaced in every init, so module files a test writes into it never reach the next test.
    std::unique_ptr<TempDir> library_;

    std::string LibraryFile(const std::string& name) const { return library_->File(name); }
    // The file exists only after a save, because init deletes it before each test.
    bool SettingsWritten() const { return QFile::exists(OpenSettingsStore()->fileName()); }

    // Starts a window on the library and answers any message box with OK.
    ShownMessageBox Start(std::unique_ptr<TMain>& window, bool& started) {
        // The program folder is handed over through this variable, so it is set before the window
        // is built.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
        window = std::make_unique<TMain>();
        // AnswerMessageBox runs the start-up and answers any box it raises with OK. started is
        // written only inside the lambda, so each caller chooses its starting value.
        return AnswerMessageBox(QMessageBox::Ok, [&] { started = window->RunStartup(nullptr); });
    }

    // Starts a window on the library and shows it; false when either fails.
    bool StartShown(std::unique_ptr<TMain>& window) {
        bool started = false;
        Start(window, started);
        // A failed start is never shown, so the caller's QVERIFY fails without a window left
        // exposed.
        if (!started) return false;
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Stores "ActiveResources" as the previous run would have, then starts a window.
    bool StartWithActiveResources(std::unique_ptr<TMain>& window, const QStringList& items) {
        // ActiveResources is positional. The tests below read item 0 as the Bible pane's Bible,
        // items 1 and 2 as commentary and verse index, items 3 and 4 as book and entry, and item 5
        // as the verse list's Bible.
        Properties().ActiveResources.clear();
        for (const QString& item : items)
            Properties().ActiveResources.push_back(item.toStdString());
        return StartWithStoredSettings(window);
    }

    // Stores the settings as a previous run would have left them, then starts on them.
    bool StartWithStoredSettings(std::unique_ptr<TMain>& window) {
        // Saves with false as SaveSettings' second argument, then resets the shared properties.
        // The window can then only see these values by loading them from the store, as a later run
        // would.
        if (!SaveSettings(Properties(), false)) return false;
        Properties() = TQMProperties();
        bool started = false;
        Start(window, started);
        return started;
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // User-scope INI settings go to a temporary folder for the whole run, so
        // OpenSettingsStore's file lives there.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        QVERIFY(cacheFolder_.isValid());
        // Everything the program writes to the user's cache during these tests lands in
        // cacheFolder_.
        qputenv("XDG_CACHE_HOME", cacheFolder_.path().toLocal8Bit());
    }

    void init() {
        // Deleting the store first lets SettingsWritten tell whether this test's own start-up
        // saved.
        QFile::remove(OpenSettingsStore()->fileName());
        // Properties() is shared process state. It is reset so one test's settings don't leak into
        // the next.
        Properties() = TQMProperties();
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
    }

    void missingRequiredFilesStopTheStartWithTheirMessages_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("message");
        // Each row names a library file to delete and the exact message expected. A %1 in the
        // message is filled in with the program folder path by the test.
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
        // The path is relative to the fresh library, so the kjv row removes the file inside
        // Bibles/.
        std::filesystem::remove(LibraryFile(missing.toStdString()));
        std::unique_ptr<TMain> window;
        // Starts true, so the check below passes only if RunStartup itself returned false.
        bool started = true;
        const ShownMessageBox seen = Start(window, started);
        QVERIFY(!started);
        QVERIFY(seen.shown);
        // Only the stgdat message names the folder; the other messages are compared exactly as
        // written.
        if (message.contains("%1")) message = message.arg(QString::fromStdString(library_->Path()));
        QCOMPARE(seen.text, message);
        // The window is closed and destroyed before the check, since closing is when a complete
        // start-up saves.
        window->close();
        window.reset();
        QVERIFY2(!SettingsWritten(), "an incomplete start-up writes no settings");
    }

    void aCompleteStartOpensTheLibraryAndSavesAtShutdown() {
        std::unique_ptr<TMain> window;
        bool started = false;
        const ShownMessageBox seen = Start(window, started);
        // The stock folder holds every required file, so no box may appear.
        QVERIFY(!seen.shown);
        QVERIFY(started);
        QVERIFY(window->StartupComplete());
        // The library's Bibles come in this order: KJV first, then its Strong's-links twin KJVSL.
        QCOMPARE(window->Library.Bibles.size(), size_t(2));
        QCOMPARE(window->Library.Bibles[0]->GetAbbreviation(), std::string("KJV"));
        QCOMPARE(window->Library.Bibles[1]->GetAbbreviation(), std::string("KJVSL"));
        // The window's ReferenceBible is the same pointer the library holds.
        QCOMPARE(window->ReferenceBible, window->Library.ReferenceBible);
        // The Bible menu lists the library's Bibles, the Strong's-links twin included.
        const QList<QAction*> items = window->Menu("MenuBible")->actions();
        QVERIFY(items.size() >= 2);
        // Each item's text is the abbreviation, a tab, then more text that is not checked here.
        QVERIFY(items[0]->text().startsWith("KJV\t"));
        QVERIFY(items[1]->text().startsWith("KJVSL\t"));
        // Start-up itself writes nothing; the save happens on close.
        QVERIFY(!SettingsWritten());
        window->close();
        QVERIFY2(SettingsWritten(), "a complete start-up saves its settings when the window closes");
        TQMProperties saved;
        LoadSettings(saved);
        // A first start with no stored settings saves six active resources, the first and sixth
        // naming KJV. It also saves LastBibleVerse 26046, which the rows below call John 1:1.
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
        // Each row gives the stored ActiveResources as a comma list, the stored verse, then the
        // expected Bible and verse. "kjvsl,,,," splits into five items and selects KJVSL even in
        // lower case, while "KJVSL,,," gives only four items and falls back to KJV.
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
        // Splitting an empty string gives one empty item, so the first-start row stores no items
        // at all.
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
        // The corrected verse is written back into Properties at start-up; for example, a stored
        // 40000 or 0 becomes 1.
        QCOMPARE(Properties().LastBibleVerse, verse);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_COMPARE(pane->TopVerse(), verse); // the deferred scroll reaches the verse once shown
    }

    void theVerseListPaneTakesItsBibleFromTheSixthActiveResource_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("bible");
        // Item 5 names the list's Bible. With only five items, or an unknown name, the pane falls
        // back to KJV.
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
        // The first status pane shows the list Bible's abbreviation.
        QCOMPARE(pane->StatusPane(0), bible);
        QVERIFY(!pane->HasList());
        window->UpdateActions(); // as the first idle moment does
        // With no list loaded, copying all verses is disabled.
        QVERIFY(!window->Action("ActionVLCopyAllVerses")->isEnabled());
        // A list: the pane shows, and the main window's commands work on it.
        pane->LoadVerses({26137}, {}, "User verse list", false);
        window->UpdateActions();
        QVERIFY(window->Action("ActionVLCopyAllRefs")->isEnabled());
        window->Action("ActionVLCopyAllRefs")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("John 3:16"));
        window->close();
    }

    void theVerseListMenuShowsTheListInTheChosenBible() {
        std::unique_ptr<TMain> window;
        QVERIFY(StartWithActiveResources(window, {"KJV", "", "", "", "", "KJV"}));
        TFrameVerseListView* pane = window->VerseListPane();
        pane->LoadVerses({26137}, {}, "User verse list", false); // John 3:16, with Strong's numbers
        QMenu* menu = window->Menu("MenuVerseList");
        emit menu->aboutToShow();
        // Items follow the library's Bible order, with item 0 KJV and item 1 KJVSL. aboutToShow is
        // emitted so the check marks are refreshed before they are read.
        QVERIFY(menu->actions().at(0)->isChecked());
        // In KJV the page holds no g:2316 link; after the switch to KJVSL the same verse carries
        // it.
        QVERIFY(!pane->TextView()->toHtml().contains("g:2316"));

        menu->actions().at(1)->trigger(); // KJVSL
        QCOMPARE(QString::fromStdString(pane->ListBible()->GetAbbreviation()), QString("KJVSL"));
        QCOMPARE(pane->StatusPane(0), QString("KJVSL"));
        QVERIFY2(pane->TextView()->toHtml().contains("g:2316"), "the list is shown in the chosen Bible");
        emit menu->aboutToShow();
        QVERIFY(menu->actions().at(1)->isChecked());
        QVERIFY(!menu->actions().at(0)->isChecked());
        window->close();
        TQMProperties saved;
        LoadSettings(saved);
        // The Bible chosen in the menu is saved as item 5 of ActiveResources.
        QCOMPARE(saved.ActiveResources.at(5), std::string("KJVSL"));
    }

    // The KJV's Strong's-links twin is not among the selected tabs ("HiddenTabs").
    void startupShowsAllOrOnlyTheSelectedTabs_data() {
        QTest::addColumn<bool>("onlySelected");
        QTest::newRow("only the selected tabs") << true;
        QTest::newRow("all tabs") << false;
    }

    void startupShowsAllOrOnlyTheSelectedTabs() {
        QFETCH(bool, onlySelected);
        // KJVSL goes into HiddenTabs, so it is the one unselected tab. StartupFavTabs decides
        // whether start-up hides it.
        Properties().StartupFavTabs = onlySelected;
        Properties().HiddenTabs.Add("KJVSL");
        std::unique_ptr<TMain> window;
        QVERIFY(StartWithStoredSettings(window));
        const TResourceTabBar* tabs = window->BiblePane()->TabBar();
        // Tab 0 is KJV and tab 1 is KJVSL. The tab stays in the bar in both rows; only its
        // visibility changes.
        QCOMPARE(tabs->count(), 2);
        QVERIFY(tabs->isTabVisible(0));
        QCOMPARE(tabs->isTabVisible(1), !onlySelected);
        QVERIFY(tabs->TabSelected(0) && !tabs->TabSelected(1));
        window->UpdateActions();
        // ActionTabsShowAll is enabled only while tabs are hidden, and ActionTabsShowFavs only
        // while all are shown.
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
        // Item 1 names the commentary, matched without regard to case, and item 2 its verse index.
        // An index that is not a number, negative or too large, an unknown commentary or only four
        // items start MHCC at john1v1. Five items are enough.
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
        // The stored verse is opened directly, so no earlier entry lands in the Back history.
        QVERIFY(pane->BackHistory().empty());
        window->close();
        TQMProperties saved;
        LoadSettings(saved);
        // For every row the saved list is six items long. It holds the canonical MHCC abbreviation
        // and the index actually shown, as a decimal string.
        QCOMPARE(saved.ActiveResources.size(), size_t(6));
        QCOMPARE(saved.ActiveResources[1], std::string("MHCC"));
        QCOMPARE(saved.ActiveResources[2], std::to_string(verseIndex));
    }

    // Each commentary of the Commentary menu shows one marker when it has an entry at the
    // commentary pane's verse and the other when it has none.
    void theCommentaryMenuMarksWhichCommentariesHaveAnEntry() {
        // Gill is written into the library before start-up, with one entry at index 5. The stock
        // MHCC is expected to have entries at 26136 and 0 but not at 5 or 7, as the cases table
        // records.
        CommentaryModuleSource gill;
        gill.title = "Gill's Exposition";
        gill.abbreviation = "Gill";
        gill.entries.resize(kStandardVerseCount);
        gill.entries[5] = "And God called the firmament Heaven.";
        gill.verseTitles.resize(kStandardVerseCount, "verse");
        std::string error;
        QVERIFY2(WriteCommentaryModule(LibraryFile("Commentaries/Gill.qmc"), gill, &error), error.c_str());
        std::unique_ptr<TMain> window;
        QVERIFY(StartShown(window));
        TFrameCommentView* pane = window->CommentaryPane();
        QMenu* menu = window->Menu("MenuCommentary");
        const struct {
            int verseIndex;
            bool mhcc, gill; // which of them has an entry there
        } cases[] = {{26136, true, false}, {5, false, true}, {7, false, false}, {0, true, false}};
        QList<QImage> withEntry, withoutEntry;
        // For each case the pane moves to the verse and the menu refreshes. Each commentary item's
        // icon is then filed under "with entry" or "without entry" by what the table expects.
        for (const auto& c : cases) {
            pane->ShowCommentaryAt(0, c.verseIndex);
            QCOMPARE(pane->CurrentVerseIndex(), c.verseIndex);
            emit menu->aboutToShow();
            for (QAction* item : menu->actions()) {
                // Commentary items come before the first separator; the rest of the menu is not
                // checked.
                if (item->isSeparator()) break;
                const bool isGill = item->text().startsWith("Gill");
                QVERIFY2(!item->icon().isNull(), qPrintable(item->text()));
                const QImage marker = item->icon().pixmap(16, 16).toImage();
                ((isGill ? c.gill : c.mhcc) ? withEntry : withoutEntry).append(marker);
            }
        }
        // Four cases times two commentaries give eight icons. Three have an entry (MHCC at 26136
        // and 0, Gill at 5) and five have none.
        QCOMPARE(withEntry.size(), 3);
        QCOMPARE(withoutEntry.size(), 5);
        for (const QImage& marker : withEntry)
            QCOMPARE(marker, withEntry.first());
        for (const QImage& marker : withoutEntry)
            QCOMPARE(marker, withoutEntry.first());
        QVERIFY2(withEntry.first() != withoutEntry.first(), "the two markers differ");
    }

    // The stored book and entry open at once: the Back list holds no entry the reader never saw.
    void theBookPaneStartsWithTheStoredBookAndEntry_data() {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("entry");
        // Items 3 and 4 name the book and the entry index. An index beyond the book opens entry 0,
        // and an unknown book opens the first book, Nave, at entry 0.
        QTest::newRow("second book, second entry")
            << QStringList{"KJV", "", "", "Smith", "1", ""} << "Smith" << 1;
        QTest::newRow("first book, second entry")
            << QStringList{"KJV", "", "", "Nave", "1", ""} << "Nave" << 1;
        QTest::newRow("beyond the book") << QStringList{"KJV", "", "", "Smith", "7", ""} << "Smith" << 0;
        QTest::newRow("absent book") << QStringList{"KJV", "", "", "XYZ", "1", ""} << "Nave" << 0;
    }
    void theBookPaneStartsWithTheStoredBookAndEntry() {
        QFETCH(QStringList, items);
        QFETCH(QString, book);
        QFETCH(int, entry);
        BookModuleSource smith;
        smith.title = "Smith's Bible Dictionary";
        smith.abbreviation = "Smith";
        // Smith has two entries, so 1 is its last index and 7 lies beyond it.
        smith.entries = {{"AARON", "The brother of Moses."}, {"ABEL", "The second son of Adam."}};
        std::string error;
        QVERIFY2(WriteBookModule(LibraryFile("Books/Smith.qmk"), smith, &error), error.c_str());
        std::unique_ptr<TMain> window;
        QVERIFY(StartWithActiveResources(window, items));
        TFrameDictView* pane = window->BookPane();
        QVERIFY(pane->CurrentBook());
        QCOMPARE(QString::fromStdString(pane->CurrentBook()->GetAbbreviation()), book);
        QCOMPARE(pane->CurrentEntry(), entry);
        // On failure the message is the caption of the first Back item, so the unexpected entry is
        // named.
        QVERIFY2(pane->BackHistory().empty(),
                 qPrintable(pane->BackHistory().empty() ? QString()
                                                        : pane->HistoryCaption(pane->BackHistory().front())));
    }

    // One message after loading lists every module file left out; a damaged user commentary
    // whose backup opens is restored from it when the user agrees.
    void damagedModulesAreReportedAndAUserCommentaryRestoredFromItsBackup_data() {
        QTest::addColumn<bool>("restore");
        QTest::newRow("restored") << true;
        QTest::newRow("left out") << false;
    }
    void damagedModulesAreReportedAndAUserCommentaryRestoredFromItsBackup() {
        QFETCH(bool, restore);
        CommentaryModuleSource notes;
        notes.title = "My Notes";
        notes.abbreviation = "MYN";
        notes.tag = "USER";
        // The commentary covers kStandardVerseCount verse slots, and only index 26136 is filled.
        notes.entries.resize(kStandardVerseCount);
        notes.entries[26136] = "My note on John 3:16.";
        notes.verseTitles.resize(kStandardVerseCount, "verse");
        // The intact bytes are the .bak backup. The damaged copy differs from them only in the
        // 32-bit value written at offset 70.
        const std::string backup = BuildCommentaryModule(notes);
        std::string damaged = backup;
        PutU32(damaged, 70, 0x7FFFFFF0); // the entry table outside the file
        const std::string path = LibraryFile("User/MYN.qmc");
        WriteFileBytes(path, damaged);
        WriteFileBytes(path + ".bak", backup);
        // A second bad file that has no backup shows that one message lists several files.
        WriteFileBytes(LibraryFile("Books/broken.qmk"), "not a book");

        // Same as Start, except the box is answered Yes or No according to the row.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
        auto window = std::make_unique<TMain>();
        bool started = false;
        const ShownMessageBox seen = AnswerMessageBox(restore ? QMessageBox::Yes : QMessageBox::No,
                                                      [&] { started = window->RunStartup(nullptr); });
        QVERIFY(started);
        QVERIFY(seen.shown);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        // Each listed file is its path, a newline, then the reason indented by four spaces.
        QVERIFY2(seen.text.contains(QString::fromStdString(LibraryFile("Books/broken.qmk")) +
                                    "\n    File too short for a book module"),
                 qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QString::fromStdString(path) + "\n    Damaged commentary module"),
                 qPrintable(seen.text));
        QVERIFY(seen.text.contains("Restore them from their backups?"));

        const std::vector<TQMCommentaryModule*>& user = window->Library.UserCommentaries;
        // Answered No: the commentary stays out of the library and its damaged file is left byte
        // for byte as it was.
        if (!restore) {
            QVERIFY(user.empty());
            QVERIFY(ReadFileBytes(path) == damaged);
            return;
        }
        QCOMPARE(user.size(), size_t(1));
        QCOMPARE(user[0]->GetAbbreviation(), std::string("MYN"));
        QCOMPARE(user[0]->GetEntryText(26136), std::string("My note on John 3:16."));
        QVERIFY(ReadFileBytes(path) == backup);
        QCOMPARE(window->Library.LoadProblems.size(), size_t(1)); // the book has no backup to restore
        // The restored commentary is in the menus like any other.
        bool listed = false;
        for (const QAction* item : window->Menu("MenuCommentary")->actions())
            listed = listed || item->text().startsWith("MYN - ");
        QVERIFY(listed);
        window->close();
    }

    // Stale verse links that can be stored neither in the module nor in the cache are
    // reported in the same message, and serve from memory.
    void verseLinksThatCannotBeStoredAreReported() {
        std::string nave = ReadFileBytes(LibraryFile("Books/Nave.qmk"));
        PutU16(nave, 99, 10); // links of an older version
        WriteFileBytes(LibraryFile("Books/Nave.qmk"), nave);
        // Every safe write fails with EROFS, so neither the module nor the cache can take the
        // rewritten links. The hook is cleared straight after start-up, before any check can end
        // the test, so no later write in the process sees it.
        SetSafeWriteFaultHook([](SafeWriteStep) { return EROFS; });
        std::unique_ptr<TMain> window;
        bool started = false;
        const ShownMessageBox seen = Start(window, started);
        SetSafeWriteFaultHook(nullptr);
        QVERIFY(started);
        QVERIFY(seen.shown);
        // This box offers only OK, with no Yes/No choice.
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(seen.text.contains("verse links of these modules could not be stored"),
                 qPrintable(seen.text));
        QVERIFY2(seen.text.contains(QString::fromStdString(LibraryFile("Books/Nave.qmk")) + ": Cannot write"),
                 qPrintable(seen.text));
        // The module on disk still holds the older links.
        QVERIFY(ReadFileBytes(LibraryFile("Books/Nave.qmk")) == nave);
        // The links were rebuilt in memory, so index 26136 now leads to book entry 1.
        QCOMPARE(window->Library.Books[0]->GetVerseLinks(26136), TEntryIndex{1});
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
        // The verse jumped to is marked in the Bible text.
        const TFrameTextView* bibleText = window->BiblePane()->TextView();
        QVERIFY(bibleText->textCursor().hasSelection());
        // The Bible text's selection starts at verse number 26137, the same John 3:16.
        QCOMPARE(bibleText->textCursor().selectionStart(), bibleText->VersePosition(26137));
        // ...but not while it is hidden.
        window->HideCommentaryPane();
        window->QuickJumpEdit()->setText("gen 1:2");
        window->QuickJump();
        QCOMPARE(comments->CurrentVerseIndex(), 26136);
        // The Bible pane's menu item for the active commentary shows the pane again.
        emit window->BiblePane()->CommentaryRequested(-1, 1);
        // Waits, because the pane may become visible only after queued events are handled.
        QTRY_VERIFY(window->PaneVisible(TPane::Commentary));
        QCOMPARE(comments->CurrentVerseIndex(), 1);
        window->close();
    }
    // The Bible and Verse List menus carry out the panes' own commands: each item is
    // enabled and checked as the pane's action, and acts on the pane.
    void theBibleMenusActOnTheirPanes() {
        BibleModuleSource kjv = KjvShapedSource(); // with footnotes, so that every switch works
        kjv.title = "King James Version";
        kjv.hasStrongs = kjv.hasFootnotes = true;
        std::string error;
        QVERIFY(WriteBibleModule(LibraryFile("Bibles/KJV.qmb"), kjv, &error));
        std::unique_ptr<TMain> window;
        QVERIFY(StartShown(window));
        TFrameBibleView* pane = window->BiblePane();
        QMenu* menu = window->Menu("MenuBible");

        const struct {
            const char* action;
            // Member pointer to the TPropertiesBibleView flag that the action flips.
            bool TPropertiesBibleView::*setting;
        } switches[] = {
            {"ActionBibleToggleCommentaryLinks", &TPropertiesBibleView::LinkCommentaries},
            {"ActionBibleToggleDictionaryLinks", &TPropertiesBibleView::LinkDictionaries},
            {"ActionBibleToggleFootnotes", &TPropertiesBibleView::ShowFootnotes},
            {"ActionToggleParaMode", &TPropertiesBibleView::ParaMode},
        };
        for (const auto& row : switches) {
            QAction* item = window->Action(row.action);
            QVERIFY2(menu->actions().contains(item), row.action);
            for (int step = 0; step < 2; ++step) { // on and off again
                // Each trigger must flip the stored flag, and the next menu refresh must show the
                // new state. Two rounds leave every flag as it started.
                const bool before = Properties().BibleView.*row.setting;
                emit menu->aboutToShow();
                QVERIFY2(item->isEnabled(), row.action);
                QVERIFY2(item->isChecked() == before, row.action);
                item->trigger();
                QVERIFY2(Properties().BibleView.*row.setting != before, row.action);
                emit menu->aboutToShow();
                QVERIFY2(item->isChecked() != before, row.action);
            }
        }
        // The switch shows in the page: commentary links come and go.
        pane->JumpToVerse(1); // Genesis 1:1 has a comment
        // "lc:0," begins a link to commentary 0, like the "lc:0,0" link used above.
        QVERIFY(pane->TextView()->toHtml().contains("lc:0,"));
        window->Action("ActionBibleToggleCommentaryLinks")->trigger();
        // The loop left commentary links as they started, on; this single trigger turns them off.
        QVERIFY(!pane->TextView()->toHtml().contains("lc:0,"));

        // Today's Proverb, from the Bible and the Devotional menus alike.
        QAction* proverb = window->Action("ActionProverb");
        QVERIFY(menu->actions().contains(proverb));
        QVERIFY(window->Menu("MenuDevotional")->actions().contains(proverb));
        QVERIFY(proverb->isEnabled());
        proverb->trigger();
        const TQMBibleModule* bible = pane->CurrentBible();
        QCOMPARE(pane->CurrentVerse(), bible->GetVerseNumber(20, QDate::currentDate().day(), 1));

        // Compare Version: "None", then one item per Bible (KJV, KJVSL).
        QMenu* compare = window->Menu("MenuBibleCompare");
        emit menu->aboutToShow();
        QVERIFY(compare->isEnabled());
        // "None" plus two Bibles gives three items.
        QCOMPARE(compare->actions().size(), 3);
        QVERIFY(compare->actions().at(0)->isChecked());
        compare->actions().at(2)->trigger();
        QCOMPARE(QString::fromStdString(pane->CompareBible()->GetAbbreviation()), QString("KJVSL"));
        emit menu->aboutToShow();
        QVERIFY(compare->actions().at(2)->isChecked());
        compare->actions().at(2)->trigger(); // the Bible compared now: no comparison
        QVERIFY(!pane->CompareBible());
        window->Action("ActionToggleParaMode")->trigger();
        emit menu->aboutToShow();
        QVERIFY(!compare->isEnabled()); // not in paragraph mode

        QMenu* listMenu = window->Menu("MenuVerseList");
        QMenu* listCompare = window->Menu("MenuVerseListCompare");
        emit listMenu->aboutToShow();
        // The verse list's compare submenu stays enabled while the Bible pane is in paragraph
        // mode.
        QVERIFY(listCompare->isEnabled());
        listCompare->actions().at(2)->trigger();
        QCOMPARE(QString::fromStdString(window->VerseListPane()->ListCompareBible()->GetAbbreviation()),
                 QString("KJVSL"));
        window->close();
    }

    // Commands of the panes that lead into other windows and panes.
    void paneCommandsReachTheSearchThePrinterAndTheBookPane() {
        BookModuleSource nave;
        nave.title = "Nave's Topical Bible";
        nave.abbreviation = "Nave";
        nave.entries = {{"ABBA", "Father."}, {"WORLD", "The earth."}};
        std::string error;
        // Overwrites the stock Nave with two entries, so WORLD is entry 1.
        QVERIFY(WriteBookModule(LibraryFile("Books/Nave.qmk"), nave, &error));
        std::unique_ptr<TMain> window;
        QVERIFY(StartShown(window));

        // The commentary pane searches the Bible for its selected text.
        TFrameCommentView* comments = window->CommentaryPane();
        comments->ShowCommentaryAt(0, 26136);
        QTextBrowser* commentText = comments->ResourceView();
        // Selecting "so loved" and refreshing the pane's actions is what enables the search
        // command.
        commentText->setTextCursor(commentText->document()->find("so loved"));
        comments->UpdateActions();
        QAction* search = comments->Action("ActionSearchSelected");
        QVERIFY(search->isEnabled());
        QString query;
        // RunModalSteps triggers the search and hands the dialog that opens to the step, and the
        // test expects 0 back. Rejecting closes the dialog so the test can go on.
        QCOMPARE(RunModalSteps([&] { search->trigger(); }, {[&](QWidget* dialog) {
                                   query = window->SearchBibleDialog()->QueryText();
                                   QMetaObject::invokeMethod(dialog, "reject");
                               }}),
                 0);
        QCOMPARE(query, QString("so loved"));

        // The Bible pane prints what it shows.
        TFrameBibleView* bible = window->BiblePane();
        // A right-click on the current verse builds the pane's popup; the print item is then found
        // by its object name.
        TTextViewRightClick click;
        click.Verse = bible->CurrentVerse();
        QMenu* popup = bible->PrepareRightClickMenu(click);
        QAction* print = nullptr;
        for (QAction* item : popup->actions())
            if (item->objectName() == "Printthiswindow1") print = item;
        QVERIFY(print && print->isEnabled());
        QString dialogClass, status;
        QCOMPARE(RunModalSteps([&] { print->trigger(); }, {[&](QWidget* dialog) {
                                   dialogClass = dialog->metaObject()->className();
                                   status = window->statusBar()->currentMessage();
                                   QMetaObject::invokeMethod(dialog, "reject");
                               }}),
                 0);
        QVERIFY2(dialogClass.contains("PrintDialog"), qPrintable(dialogClass));
        // The status bar reads "Printing..." while the dialog is open and is cleared once it
        // closes.
        QCOMPARE(status, QString("Printing..."));
        QVERIFY(window->statusBar()->currentMessage().isEmpty());

        // A double-clicked word of the verse list is looked up in the book pane.
        TFrameVerseListView* list = window->VerseListPane();
        list->LoadVerses({26137}, {}, "User verse list", false); // "For God so loved the world."
        window->ShowVerseListPane();
        QTextBrowser* listText = list->TextView();
        // Waits until the viewport has a size, so the double-click position falls on laid-out
        // text.
        QTRY_VERIFY(listText->viewport()->height() > 0);
        QTextCursor word = listText->document()->find("world");
        QVERIFY(!word.isNull());
        // Moves the cursor two characters into "world", so the double-click lands inside the word
        // rather than at its edge.
        word.setPosition(word.selectionStart() + 2);
        QTest::mouseDClick(listText->viewport(), Qt::LeftButton, {}, listText->cursorRect(word).center());
        // WORLD is entry 1 of the Nave written above.
        QTRY_COMPARE(window->BookPane()->CurrentEntry(), 1);
        window->close();
    }

    // Module text is other people's: a picture it names may not read a device or pipe, or
    // any file outside "Images/". A Bible verse, a commentary entry and a book entry shown
    // at start-up each name such pictures; the start-up completes and only the pictures
    // below "Images/" are shown, the rest as placeholders.
    void modulePicturesComeOnlyFromTheImagesFolder() {
        const std::string folder = library_->Path();
        std::filesystem::create_directories(folder + "/Images/Maps");
        QVERIFY(QImage(7, 5, QImage::Format_RGB32)
                    .save(QString::fromStdString(folder + "/Images/Maps/good.png")));
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(QString::fromStdString(folder + "/outside.png")));
        // Named pipes, one named like a picture inside Images/ and one outside it. Reading either
        // would wait for a writer that never comes.
        QCOMPARE(mkfifo((folder + "/Images/pipe.png").c_str(), 0600), 0);
        QCOMPARE(mkfifo((folder + "/pipe").c_str(), 0600), 0);
        // The refused names cover devices, the pipe under Images/, an absolute pipe path, a system
        // file, a relative climb out of Images/, and a file: URL outside it.
        const QStringList refused = {
            "file:///dev/zero", "/dev/zero",
            "pipe.png",         QString::fromStdString(folder + "/pipe"),
            "/etc/hostname",    "file:///etc/hostname",
            "../outside.png",   QString::fromStdString("file://" + folder + "/outside.png")};
        // A bare name relative to Images/ and the qmimage: scheme both reach Images/Maps/good.png.
        const QStringList shown = {"Maps/good.png", "qmimage:Maps/good.png"};
        std::string markup;
        // The same ten pictures (eight refused, two shown) go into every module, so each page must
        // name all ten.
        for (const QString& name : refused + shown)
            markup += "<img src=\"" + name.toStdString() + "\">";

        std::string error;
        BibleModuleSource kjv = KjvShapedSource();
        // Index 26045 is John 1:1, the verse a first start shows. MHCC's entry at that index and
        // Nave's only entry carry the same pictures, so all three panes show them at start-up.
        kjv.verses[26045].text = "In the beginning " + markup + " was the Word.";
        QVERIFY(WriteBibleModule(folder + "/Bibles/KJV.qmb", kjv, &error));
        CommentaryModuleSource mhcc;
        mhcc.title = "Matthew Henry's Concise Commentary";
        mhcc.abbreviation = "MHCC";
        mhcc.entries.resize(kStandardVerseCount);
        mhcc.entries[26045] = "The Word. " + markup;
        mhcc.verseTitles.resize(kStandardVerseCount, "verse");
        QVERIFY(WriteCommentaryModule(folder + "/Commentaries/MHCC.qmc", mhcc, &error));
        BookModuleSource nave;
        nave.title = "Nave's Topical Bible";
        nave.abbreviation = "Nave";
        nave.entries = {{"ABBA", "Father. " + markup}};
        QVERIFY(WriteBookModule(folder + "/Books/Nave.qmk", nave, &error));

        std::unique_ptr<TMain> window;
        bool started = false;
        const ShownMessageBox seen = Start(window, started);
        QVERIFY(!seen.shown);
        QVERIFY(started && window->StartupComplete());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        FinishPagePictures(); // each shown page gets its pictures
        const std::pair<const char*, const QTextBrowser*> viewers[] = {
            {"Bible verse", window->BiblePane()->TextView()},
            {"commentary entry", window->CommentaryPane()->ResourceView()},
            {"book entry", window->BookPane()->ResourceView()}};
        for (const auto& [where, viewer] : viewers) {
            const auto pictures = PagePictures(*viewer);
            QVERIFY2(pictures.size() == size_t(refused.size() + shown.size()), where);
            for (const auto& [name, value] : pictures) {
                const QString what = QString("%1: %2").arg(where, name);
                QVERIFY2(value.userType() == QMetaType::QImage, qPrintable(what));
                // good.png is 7 by 5, and every refused name gets a 16 by 16 placeholder. A 40 by
                // 30 image would mean outside.png was read.
                const QSize expected = shown.contains(name) ? QSize(7, 5) : QSize(16, 16);
                QVERIFY2(value.value<QImage>().size() == expected, qPrintable(what));
            }
        }
        window->close();
    }

    void aModuleFileCutShortWhileRunningIsReportedAndTheSettingsStillSaved() {
        std::unique_ptr<TMain> window;
        QVERIFY(StartShown(window));
        const std::string kjv = LibraryFile("Bibles/KJV.qmb");
        const std::string original = ReadFileBytes(kjv);
        TFrameBibleView* bible = window->BiblePane();

        // kStandardVerseCount is the last verse, and its page shows "Rev 22:21".
        bible->JumpToVerse(kStandardVerseCount);
        QVERIFY(bible->TextView()->toPlainText().contains("Rev 22:21"));
        bible->JumpToVerse(1);

        // As a copy over the file begins: it is cut short, and the pane reads lost pages.
        std::filesystem::resize_file(kjv, 4096);
        // After the cut, jumping to the end can no longer show Revelation.
        bible->JumpToVerse(kStandardVerseCount);
        QVERIFY(!bible->TextView()->toPlainText().contains("Rev 22:21"));
        // QTRY waits, because the status message may come after the jump returns.
        QTRY_VERIFY(window->statusBar()->currentMessage().contains("KJV.qmb"));
        QVERIFY(window->statusBar()->currentMessage().contains("cannot be read"));

        // The copy ends: the module is opened again and the pane shows its text anew.
        WriteFileBytes(kjv, original);
        QTRY_VERIFY(
            window->statusBar()->currentMessage().contains("KJV.qmb changed on disk and was opened again"));
        // The reopened page must not carry the error text a failed read could have left.
        QVERIFY(!bible->TextView()->toPlainText().contains("Non-fatal internal error"));
        bible->JumpToVerse(kStandardVerseCount);
        QVERIFY(bible->TextView()->toPlainText().contains("Rev 22:21"));

        // The top verse after the last jump is what closing must save as LastBibleVerse, even
        // after the read failure.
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
