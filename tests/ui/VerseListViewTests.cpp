// The verse list pane on a fixture program folder: paging, status line, whole-list
// commands, export, printing and the right-click menu.
#include <QClipboard>
#include <QMenu>
#include <QPrinter>
#include <QTabBar>
#include <QtTest>
#include <filesystem>

#include "PdfText.h"
#include "modules/CommentaryWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/StrongsWriter.h"
#include "modules/TQMBible.h"
#include "panes/ResourceTabBar.h"
#include "panes/VerseListView.h"
#include "render/HtmlPrinting.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"

namespace {

// A program folder with "KJV" (Strong's numbers, so "KJVSL" too), "WEB", a commentary and
// the Strong's data.
struct ProgramFolder {
    // Builds the folder in order (subfolders, verse map, Strong's data, two Bibles, commentary)
    // and loads it last; qFatal stops the whole run because a constructor cannot use QVERIFY.
    ProgramFolder() {
        for (const char* sub : {"Bibles", "Books", "Commentaries", "User"})
            std::filesystem::create_directories(dir.File(sub));
        // The verse map is one zero byte per standard verse.
        WriteFileBytes(dir.File("pmap.dat"), std::string(kStandardVerseCount, '\0'));
        StrongsModuleSource strongs;
        // Every Strong's entry gets the same placeholder fields; only the counts matter to the
        // loader.
        strongs.hebrew.resize(kHebrewStrongsCount, {"hw", "hebrewword", "hs"});
        strongs.greek.resize(kGreekStrongsCount, {"gw", "greekword", "gs"});
        std::string error;
        if (!WriteStrongsModule(dir.File("stgdat.qm4"), strongs, &error)) qFatal("%s", error.c_str());

        BibleModuleSource kjv = KjvShapedSource("KJV");
        kjv.hasStrongs = true;
        // The first verse carries a Strong's code for 430, the number the right-click test looks
        // up as H430.
        kjv.verses[0].text = "In the beginning God" + StrongsCode(2, 430) + " created.";
        WriteBibleModule(dir.File("Bibles/KJV.qmb"), kjv, &error);
        BibleModuleSource web = KjvShapedSource("WEB");
        for (auto& verse : web.verses)
            verse.text = "WEB " + verse.text;
        WriteBibleModule(dir.File("Bibles/WEB.qmb"), web, &error);

        CommentaryModuleSource comments{"Commentary MHC", "MHC", "", true, {}, {}};
        // One entry and one title per standard verse; only the first entry has text, which the
        // commentary-links test relies on.
        comments.entries.resize(kStandardVerseCount);
        comments.entries[0] = "On the beginning.";
        comments.verseTitles.resize(kStandardVerseCount, "t");
        WriteFileBytes(dir.File("Commentaries/MHC.qmc"), BuildCommentaryModule(comments));

        if (library.Load(dir.Path(), {}) != LibraryLoadResult::Loaded) qFatal("fixture library did not load");
    }
    TempDir dir;
    ModuleLibrary library;
};

// Verse numbers 1 to `count` in order; these follow the standard numbering, so 1 is Gen 1:1 and 3
// is Gen 1:3. A count of zero gives an empty list.
TVerseList FirstVerses(int count) {
    TVerseList verses;
    for (int v = 1; v <= count; ++v)
        verses.push_back(uint16_t(v));
    return verses;
}

} // namespace

// The program folder is built once for all tests; the pane is rebuilt before each test.
class VerseListViewTests : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<TFrameVerseListView> pane;
    const TQMBibleModule* kjv = nullptr;
    const TQMBibleModule* web = nullptr;

    QString ViewText() const { return pane->TextView()->toPlainText(); }

private slots:
    void initTestCase() {
        folder = std::make_unique<ProgramFolder>();
        // The KJVSL twin is skipped; only the exact abbreviations are kept.
        for (const TQMBibleModule* bible : folder->library.Bibles) {
            if (bible->GetAbbreviation() == "KJV") kjv = bible;
            if (bible->GetAbbreviation() == "WEB") web = bible;
        }
        QVERIFY(kjv && web);
    }

    // Properties are reset before the pane is built, so toggles and bookmarks start from defaults
    // in every test.
    void init() {
        Properties() = TQMProperties();
        pane = std::make_unique<TFrameVerseListView>();
        pane->resize(600, 400);
        pane->SetLibrary(folder->library);
        pane->SetListBible(kjv);
    }

    // Status pane 0 names the list Bible, 1 the verse count, 2 the list title.
    void startsEmptyWithTheCommandsDisabled() {
        QCOMPARE(pane->TabBar()->count(), 1);
        QCOMPARE(pane->TabBar()->tabText(0), QString("Verse List"));
        QCOMPARE(pane->StatusPane(0), QString("KJV"));
        QCOMPARE(pane->StatusPane(1), QString());
        QCOMPARE(pane->StatusPane(2), QString());
        for (const char* name :
             {"ActionVLCopyAllVerses", "ActionVLCopyAllRefs", "ActionVLExport", "ActionVLPrint"})
            QVERIFY2(!pane->Action(name)->isEnabled(), name);
        QVERIFY(pane->Action("ActionVLToggleCommentaryLinks")->isEnabled());  // one commentary
        QVERIFY(!pane->Action("ActionVLToggleDictionaryLinks")->isEnabled()); // no books
        QVERIFY(!pane->Action("ActionVLToggleEditLinks")->isEnabled());       // no user commentary
    }

    void longListIsPagedAndTheNextLinkMovesOn() {
        int shown = 0;
        // The pane asks to be shown once per load.
        connect(pane.get(), &TFrameVerseListView::ShowPaneRequested, this, [&shown] { ++shown; });
        pane->LoadVerses(FirstVerses(250), {}, "KJV search: beginning", false);
        QCOMPARE(shown, 1);
        QCOMPARE(pane->StatusPane(0), QString("KJV"));
        QCOMPARE(pane->StatusPane(1), QString("250"));
        QCOMPARE(pane->StatusPane(2), QString("KJV search: beginning"));
        QVERIFY2(ViewText().contains("Showing 1 to 100 of 250."), qPrintable(ViewText().left(200)));
        // A page holds 100 entries; Genesis 1 to 3 have 31, 25 and 24 verses (80), so entry 100 is
        // Genesis 4:20 and entry 101 is 4:21.
        QVERIFY(ViewText().contains("Genesis 4:20")); // entry 100
        QVERIFY(!ViewText().contains("Genesis 4:21"));

        // The next link carries the zero-based start of the next page: "pn:100" shows entries 101
        // to 200.
        pane->TextView()->HotSpotClick("pn:100");
        QCOMPARE(pane->TextView()->Page().PageStart, 100);
        QVERIFY(ViewText().contains("Showing 101 to 200 of 250."));
        QVERIFY(ViewText().contains("Genesis 4:21"));
        QVERIFY(!ViewText().contains("Genesis 4:20"));
        for (const char* name :
             {"ActionVLCopyAllVerses", "ActionVLCopyAllRefs", "ActionVLExport", "ActionVLPrint"})
            QVERIFY2(pane->Action(name)->isEnabled(), name);
    }

    void oneVerseShowsItsCountAndTitle() {
        // 26137 is the verse the copy test renders as Joh 3:16.
        pane->LoadVerses({26137}, {}, "KJV search: loved", false);
        QCOMPARE(pane->StatusPane(1), QString("1"));
        QCOMPARE(pane->StatusPane(2), QString("KJV search: loved"));
        // A single verse gets no paging line.
        QVERIFY(!ViewText().contains("Showing"));
    }

    void versionChangeShowsTheSameVersesInTheOtherBible() {
        pane->LoadVerses(FirstVerses(3), {}, "References", false);
        // Changing the Bible keeps the verse list; RefreshVerses renders it again in the new
        // Bible.
        pane->SetListBible(web);
        pane->RefreshVerses();
        QCOMPARE(pane->StatusPane(0), QString("WEB"));
        QVERIFY(ViewText().contains("WEB Gen 1:3"));
        QCOMPARE(pane->Verses(), FirstVerses(3));
    }

    void togglesFlipTheirSettingAndRenderAgain() {
        pane->LoadVerses(FirstVerses(2), {}, "References", false);
        QVERIFY(!ViewText().contains("MHC")); // commentary links start off in the list
        pane->Action("ActionVLToggleCommentaryLinks")->trigger();
        // The trigger flips the stored setting and the action's check mark, then renders again
        // with the links.
        QVERIFY(Properties().VerseListView.LinkCommentaries);
        QVERIFY(pane->Action("ActionVLToggleCommentaryLinks")->isChecked());
        QVERIFY(ViewText().contains("MHC"));
        QCOMPARE(pane->Verses(), FirstVerses(2));
    }

    void copyAllVersesAndReferences() {
        // Turns book, chapter and verse into a verse number through the KJV module.
        const auto at = [this](int book, int chapter, int verse) {
            return uint16_t(kjv->GetVerseNumber(book, chapter, verse));
        };
        pane->LoadVerses(
            {at(43, 3, 16), at(43, 3, 17), at(43, 3, 18), at(43, 3, 20), at(43, 4, 1), at(45, 1, 1)}, {},
            "References", false);
        pane->Action("ActionVLCopyAllRefs")->trigger();
        // Consecutive verses merge into a range (16-18), a gap in the same chapter adds ",20", a
        // new chapter adds "; 4:1", and a new book starts "; Romans".
        QCOMPARE(QApplication::clipboard()->text(), QString("John 3:16-18,20; 4:1; Romans 1:1"));

        pane->LoadVerses({26137, 26138}, {}, "References", false);
        pane->Action("ActionVLCopyAllVerses")->trigger();
        // Each verse is reference, two spaces, text; entries are separated by a CRLF blank line
        // with nothing after the last.
        QCOMPARE(QApplication::clipboard()->text(), QString("Joh 3:16  Joh 3:16\r\n\r\nJoh 3:17  Joh 3:17"));
    }

    void exportWritesHtmlOrPlainLines() {
        pane->LoadVerses({26137, 26138}, {}, "References", false);
        const std::string html = folder->dir.File("list.html");
        QVERIFY(pane->ExportVersesToFile(QString::fromStdString(html), true));
        QCOMPARE(QString::fromStdString(ReadFileBytes(html)),
                 QString("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
                         "<b>Joh 3:16  </b>Joh 3:16\n<p>\n<b>Joh 3:17  </b>Joh 3:17\n<p>\n"));
        const std::string text = folder->dir.File("list.txt");
        QVERIFY(pane->ExportVersesToFile(QString::fromStdString(text), false));
        QCOMPARE(QString::fromStdString(ReadFileBytes(text)),
                 QString("Joh 3:16  Joh 3:16\n\nJoh 3:17  Joh 3:17\n\n"));
        // A folder that does not exist: reported, nothing claimed.
        QString error;
        QVERIFY(!pane->ExportVersesToFile(QString::fromStdString(folder->dir.File("none/list.txt")), false,
                                          &error));
        QVERIFY(!error.isEmpty());
    }

    void printsTheListToPdf() {
        pane->LoadVerses(FirstVerses(250), {}, "References", false);
        // The whole 250-verse list must print to at least three A4 pages.
        const QString html = pane->PrintHtml();
        QVERIFY(html.contains("<b>Gen 1:1  </b>In the beginning God created.<p>"));

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString all = QString::fromStdString(folder->dir.File("all.pdf"));
        printer.setOutputFileName(all);
        THtmlPrintDocument document(html);
        const int pages = document.PageCount(printer);
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        // Pages are numbered from 1; an end beyond the last page prints through the last.
        document.Print(printer, 1, 9999); // "All" prints to the end, however many pages
        QCOMPARE(PdfPageCount(all), pages);

        QPrinter range(QPrinter::HighResolution);
        range.setOutputFormat(QPrinter::PdfFormat);
        range.setPageSize(QPageSize(QPageSize::A4));
        const QString part = QString::fromStdString(folder->dir.File("part.pdf"));
        range.setOutputFileName(part);
        THtmlPrintDocument again(html);
        // A fresh document over the same HTML and page size gives the same page count, so the
        // range can be checked against it.
        QCOMPARE(again.PageCount(range), pages);
        // Pages 2 to 3 inclusive give two pages.
        again.Print(range, 2, 3);
        QCOMPARE(PdfPageCount(part), 2);
        // Setting QM_KEEP_PDF to a path keeps a copy of the full PDF for inspection.
        if (qEnvironmentVariableIsSet("QM_KEEP_PDF")) QFile::copy(all, qEnvironmentVariable("QM_KEEP_PDF"));
    }

    void rightClickMenuFollowsTheClick() {
        pane->LoadVerses(FirstVerses(3), {}, "References", false);
        TTextViewRightClick click;
        click.Verse = 1;
        click.Word = "beginning";
        // The Hebrew Strong's address behind the clicked word, so the menu offers H430 and no
        // Greek search.
        click.Address = "h:430";
        QMenu* menu = pane->PrepareRightClickMenu(click);
        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        QVERIFY(captions.contains("Copy Genesis 1:1"));
        QVERIFY(captions.contains("Search Bible for H430"));
        QVERIFY(!captions.contains("Search Bible for G430"));
        QVERIFY(captions.contains("Open English-Strong's Indexer for \"beginning\""));
        QVERIFY(captions.contains("Go to Genesis 1:1 in Active Commentary"));
        QVERIFY(captions.contains("Set &Bookmark to Genesis 1:1"));

        // Without an address and with a word the indexer does not know, both the Strong's search
        // and the indexer entry disappear.
        click.Address.clear();
        click.Word = "zzzz";
        menu = pane->PrepareRightClickMenu(click);
        captions.clear();
        for (QAction* action : menu->actions())
            captions << action->text();
        QVERIFY(!captions.join('|').contains("Search Bible for H"));
        QVERIFY(!captions.join('|').contains("Indexer"));

        // Copy Verse, a bookmark, the version submenu.
        pane->Action("ActionCopyVerse")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QString("Gen 1:1  In the beginning God created."));
        // Bookmark slot 3 stores the short caption and the verse number, and its action text shows
        // the caption.
        pane->Action("ActionSetBookmark3")->trigger();
        QCOMPARE(Properties().Bookmarks[3].Caption, std::string("Gen 1:1"));
        QCOMPARE(Properties().Bookmarks[3].Number, 1);
        QCOMPARE(pane->Action("ActionSetBookmark3")->text(), QString("&3: currently \"Gen 1:1\""));
        QMenu* version = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == "Version") version = action->menu();
        QVERIFY(version);
        QAction* webItem = nullptr;
        for (QAction* action : version->actions())
            if (action->text().startsWith("WEB\t")) webItem = action;
        QVERIFY(webItem);
        // Choosing WEB switches the list Bible and renders the list again in WEB.
        webItem->trigger();
        QCOMPARE(pane->ListBible(), web);
        QVERIFY(ViewText().contains("WEB Gen 1:1"));
    }
};

QTEST_MAIN(VerseListViewTests)
#include "VerseListViewTests.moc"
