// The Bible pane's parallel view on a real X server with a window manager: Bibles side by
// side at Psalm 119, a Bible that lacks a verse, moving and removing columns, copying,
// printing the table, and a restart that brings the view back.
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTextTable>
#include <QtTest>
#include <X11/keysym.h>
#include <memory>

#include "LibraryFolder.h"
#include "PdfText.h"
#include "X11Keys.h"
#include "app/MainForm.h"
#include "modules/BibleWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/TQMBible.h"
#include "panes/BibleView.h"
#include "render/HtmlPrinting.h"
#include "render/PageDecoding.h"
#include "render/TextView.h"
#include "settings/QMProperties.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace {

// Book number of Psalms as the verse sources, GetVerseNumber and GetLongBookTitle take it; every
// test here works in its chapter 119.
constexpr int kPsalms = 19;
// Tests derive row positions from it: in the rows layout the four rows of 119:3 begin at (3 - 1) *
// 4 = 8.
constexpr int kLackedVerse = 3; // the fixture WEB has no Psalm 119:3

// The fixture program folder with three Bibles whose Psalm 119 reads "<ABBR> says <verse>";
// the WEB lacks Psalm 119:3.
void WriteThreeBibles(const std::string& folder) {
    // The program folder is written first, and each Bible then goes into its Bibles subfolder as
    // "<abbreviation>.qmb".
    WriteProgramFolder(folder);
    std::string error;
    // The order of this list makes no column order; ShowPane's list and the stored ParallelBibles
    // decide that.
    for (const char* abbreviation : {"KJV", "WEB", "RV1909"}) {
        // Every Bible starts from the same KJV-shaped verse list, so the three share one verse
        // numbering and their rows line up; only the title and the texts of Psalm 119 change.
        BibleModuleSource source = KjvShapedSource(abbreviation);
        source.title = std::string("Translation ") + abbreviation;
        // Texts such as "WEB says 105" let the tests compare cells with exact strings instead of
        // real translations.
        for (BibleVerseSource& verse : source.verses)
            if (verse.book == kPsalms && verse.chapter == 119)
                verse.text = std::string(abbreviation) + " says " + std::to_string(verse.verse);
        // Only the WEB gets the gap, so one column of row 3 is the only empty cell in the table.
        if (std::string(abbreviation) == "WEB") {
            for (BibleVerseSource& verse : source.verses)
                if (verse.book == kPsalms && verse.chapter == 119 && verse.verse == kLackedVerse) {
                    // The verse keeps its place in the list but is marked as having no text, and
                    // its text is emptied as well.
                    verse.hasText = false;
                    verse.text.clear();
                }
        }
        // On failure QVERIFY2 returns from this helper with the writer's error as its message and
        // records the failure for the running test function.
        QVERIFY2(WriteBibleModule(folder + "/Bibles/" + abbreviation + ".qmb", source, &error),
                 error.c_str());
    }
}

// The cells of the first table of a document, as plain text, row by row.
QList<QStringList> TableText(QTextDocument* document) {
    // Stays empty when the document has no table, so callers index the result with value() or
    // after checking its size.
    QList<QStringList> rows;
    QTextTable* table = nullptr;
    // Only direct children of the root frame are searched; the assignment inside the condition
    // keeps the first table found and stops the loop.
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if ((table = qobject_cast<QTextTable*>(frame))) break;
    // A document with no table yields an empty list rather than a failure.
    if (!table) return rows;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // The cursor runs from the cell's first to its last position, so the selection covers
            // all paragraphs of that cell and nothing of its neighbours.
            QTextCursor text = cell.firstCursorPosition();
            text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            // selectedText marks paragraph breaks with U+2029; replacing them with spaces and
            // simplifying collapses a multi-paragraph cell into one line, e.g. "119:105" and its
            // links read as "119:105 …" in one string.
            cells << text.selectedText().replace(QChar::ParagraphSeparator, ' ').simplified();
        }
        rows << cells;
    }
    return rows;
}

// The header row of the pane's table, or an empty list when the pane shows no table at all, as
// after the parallel view ends.
QStringList Header(TFrameBibleView& pane) {
    const QList<QStringList> rows = TableText(pane.TextView()->document());
    return rows.isEmpty() ? QStringList() : rows.front();
}

// A point inside the cell of the parallel table at (row, column), in viewport coordinates.
QPoint CellPoint(TFrameTextView* view, int row, int column) {
    // Uses the first table among the root frame's children, the same table TableText reads, so row
    // and column indexes match its rows.
    for (QTextFrame* frame : view->document()->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            // The point lies at the cell's first cursor position, i.e. at the start of its text,
            // not at the geometric centre of the cell.
            QTextCursor at = table->cellAt(row, column).firstCursorPosition();
            return view->cursorRect(at).center();
        }
    // Without a table the result is the viewport's top-left point (0, 0).
    return {};
}

// Looks up menu items by objectName rather than caption, since the captions carry Bible
// abbreviations; returns nullptr when the menu lacks the item.
QAction* MenuItem(QMenu* menu, const QString& name) {
    for (QAction* item : menu->actions())
        if (item->objectName() == name) return item;
    return nullptr;
}

// Turns a module's own verse text into what the table cell shows, so a real library with unknown
// texts can still be checked.
QString PlainVerse(const TQMBibleModule& bible, int verse) {
    // The two flags are passed as false; the result is still page text and may contain the marks
    // removed below.
    std::string text = bible.GetVerseText(verse, false, false);
    // Each pass of the inner loop searches again from the start, so every occurrence of the mark
    // is erased, not just the first.
    for (const char* mark : {"[", "]", "<<", ">>"})
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark))
            text.erase(at, std::string_view(mark).size());
    // FromPageText converts the page text into displayable text, and simplified collapses
    // whitespace the same way TableText does for cells.
    return FromPageText(text).simplified();
}

} // namespace

// Runs under a real X server: windows are activated and keys pressed through x11keys, so focus and
// scrolling behave as for a user.
class ParallelViewX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // Holds the three-Bible fixture written once in initTestCase and shared by every test.
    TempDir folder_;
    // The fixture library loaded from folder_; ShowPane panes and Verse use it.
    ModuleLibrary fixture_;
    // Only the restart test creates a main window; cleanup destroys it.
    std::unique_ptr<TMain> window_;

    // Maps a verse number within Psalm 119 to the reference Bible's verse index, the number
    // JumpToVerse and TopVerse work with.
    int Verse(int verse) const { return fixture_.ReferenceBible->GetVerseNumber(kPsalms, 119, verse); }

    // A Bible pane of its own, shown and active, on the library, in the parallel view of `bibles`.
    std::unique_ptr<TFrameBibleView> ShowPane(const ModuleLibrary& library,
                                              const std::vector<std::string>& bibles) {
        // Properties are reset for each pane, because an earlier test may have changed them, e.g.
        // removing a column rewrites ParallelBibles.
        Properties() = TQMProperties();
        Properties().ParallelView = true;
        Properties().ParallelBibles = bibles;
        Properties().BibleView.ShowFootnotes = false; // each cell then reads as the verse's plain text
        auto pane = std::make_unique<TFrameBibleView>();
        pane->SetLibrary(library);
        // Wide enough for a reference column and three Bible columns side by side.
        pane->resize(900, 500);
        // A window that could not be activated yields nullptr, which each caller rejects with
        // QVERIFY(pane).
        if (!x11keys::ActivateWindow(pane.get())) return nullptr;
        return pane;
    }

    // The old window is destroyed before the settings are saved, and the settings are written
    // before the new window starts, so startup reads exactly `stored`.
    void Start(const TQMProperties& stored) {
        window_.reset();
        QVERIFY(SaveSettings(stored, false));
        // Cleared so that the new window's values come only from the settings file, not from the
        // previous run in this process.
        Properties() = TQMProperties();
        window_ = std::make_unique<TMain>();
        QVERIFY(window_->RunStartup(nullptr));
        QVERIFY(x11keys::ActivateWindow(window_.get()));
    }

    // The window is closed before being destroyed so that it saves its settings; a fresh
    // TQMProperties then shows only what reached the file.
    TQMProperties CloseAndReadSaved() {
        window_->close();
        window_.reset();
        TQMProperties saved;
        LoadSettings(saved);
        return saved;
    }

private slots:
    // Runs once before all tests: points settings at a temporary folder, writes the fixture and
    // tells the program where its folder is.
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // Must come before any settings are read or written, or the tests would use the user's
        // real settings file.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        WriteThreeBibles(folder_.Path());
        // An empty second argument loads the library from the folder alone; the fixture must load
        // fully or every test is void.
        QCOMPARE(fixture_.Load(folder_.Path(), {}), LibraryLoadResult::Loaded);
        // TMain reads this variable at startup, so the restart test runs on the fixture's Bibles.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder_.Path()));
    }
    // Runs after each test, also after a failing one.
    void cleanup() {
        window_.reset();
        // The print-dialog substitute captures a test's local PDF path; clearing it keeps it from
        // outliving that test.
        SetPrintDialogSubstitute({});
    }

    // The row of Psalm 119:105 holds the verse of every Bible, in column order.
    void threeBiblesSideBySideAtPsalm119_data() {
        // The same checks run against the fixture and against a built library whose texts the test
        // does not know.
        QTest::addColumn<bool>("defaultLibrary");
        QTest::newRow("fixture") << false;
        QTest::newRow("default library") << true;
    }
    void threeBiblesSideBySideAtPsalm119() {
        QFETCH(bool, defaultLibrary);
        // Declared before the pane, so the pane is destroyed before the library it was given.
        ModuleLibrary real;
        const ModuleLibrary* library = &fixture_;
        if (defaultLibrary) {
            QString whyNot;
            const std::string folder = BuiltLibraryFolder(whyNot);
            // Without a built library folder the row is skipped with the reason the helper
            // reports.
            if (folder.empty()) QSKIP(qPrintable(whyNot));
            QCOMPARE(real.Load(folder, {}), LibraryLoadResult::Loaded);
            library = &real;
        }
        const std::unique_ptr<TFrameBibleView> pane = ShowPane(*library, {"KJV", "WEB", "RV1909"});
        QVERIFY(pane);
        const int verse105 = Verse(105);
        // The jump is followed by a waiting compare because the scroll position settles only after
        // the table has been laid out.
        pane->JumpToVerse(verse105);
        QTRY_COMPARE(pane->TopVerse(), verse105);
        QVERIFY(pane->ParallelViewOn());

        const QList<QStringList> rows = TableText(pane->TextView()->document());
        // A header row plus one row for each of the 176 verses of Psalm 119, so rows[105] is verse
        // 105.
        QCOMPARE(rows.size(), 1 + 176);
        QCOMPARE(rows[0], QStringList({"", "KJV", "WEB", "RV1909"}));
        const QStringList& row = rows[105];
        // The first cell begins with the reference; what follows it in the same cell is not
        // checked.
        QVERIFY2(row[0].startsWith("119:105"), qPrintable(row[0])); // then the links of the row
        // The Bibles in column order, so column 1 of the table belongs to shown[0].
        const std::vector<const TQMBibleModule*> shown = pane->ParallelViewBibles();
        for (int column = 1; column <= 3; ++column) {
            // "contains" instead of equality leaves room for anything else a cell shows beside the
            // verse text.
            const QString expected = PlainVerse(*shown[size_t(column - 1)], verse105);
            QVERIFY2(!expected.isEmpty() && row[column].contains(expected),
                     qPrintable(row[column] + " / " + expected));
        }
        // A word double-clicked in a cell is looked up in the books, as in the single view.
        if (defaultLibrary) {
            QSignalSpy lookups(pane.get(), &TFrameBibleView::BookLookupRequested);
            QTextDocument* document = pane->TextView()->document();
            // Finds the RV1909 text of verse 105, which lies inside the fourth cell of that row.
            const QTextCursor cell = document->find(PlainVerse(*shown[2], verse105));
            QVERIFY(!cell.isNull());
            QTextCursor word(document);
            word.setPosition(cell.selectionStart() + 2); // inside the RV1909 cell's first word
            // The click point is taken before the cursor selects the word, and both use the same
            // position, so the expected word is the clicked one.
            const QPoint at = pane->TextView()->cursorRect(word).center();
            word.select(QTextCursor::WordUnderCursor);
            QTest::mouseDClick(pane->TextView()->viewport(), Qt::LeftButton, {}, at);
            // Exactly one lookup is expected; a second request from the double click would fail
            // the count.
            QTRY_COMPARE(lookups.count(), 1);
            // The signal's first argument must be the word under the cursor at the click point.
            QCOMPARE(lookups[0][0].toString(), word.selectedText());
        }
        // The page is one table: no second text under the verses, no paragraph numbers.
        QVERIFY(!pane->Action("ActionToggleParaMode")->isEnabled());
        QMenu compare;
        // The compare menu is filled into a local menu and must come out disabled as a whole.
        pane->FillCompareMenu(&compare);
        QVERIFY(!compare.isEnabled());
    }

    // A Bible lacking a verse leaves its cell empty; the rows stay aligned, in columns and in rows.
    void aBibleLackingAVerseLeavesAnEmptyCell() {
        // Uses the fixture only, since only it is known to lack WEB 119:3.
        const std::unique_ptr<TFrameBibleView> pane = ShowPane(fixture_, {"KJV", "WEB", "RV1909"});
        QVERIFY(pane);
        pane->JumpToVerse(Verse(1));
        QList<QStringList> rows = TableText(pane->TextView()->document());
        QCOMPARE(rows.size(), 1 + 176);
        // Row v holds verse v: its reference, then KJV, WEB and RV1909; for v = 3 the WEB cell
        // must be empty, not shifted.
        for (int v = 1; v <= 176; ++v) {
            const QString n = QString::number(v);
            const QString web = v == kLackedVerse ? QString() : "WEB says " + n;
            QCOMPARE(rows[v], QStringList({"119:" + n, "KJV says " + n, web, "RV1909 says " + n}));
        }

        // The rows layout stacks each verse as four table rows: a title row, then one row per
        // Bible with its abbreviation and text.
        pane->SetParallelRows(true);
        rows = TableText(pane->TextView()->document());
        // 176 verses × 4 rows = 704 rows, with no separate header row in this layout.
        QCOMPARE(rows.size(), 176 * 4);
        const QString long3 = FromPageText(fixture_.ReferenceBible->GetLongBookTitle(kPsalms)) + " 119:3";
        const int group = (kLackedVerse - 1) * 4;
        // value(0) yields an empty string instead of crashing if the title row has no cells; the
        // title is the long book name plus "119:3".
        QCOMPARE(rows[group].value(0), long3);
        QCOMPARE(rows[group + 1], QStringList({"KJV", "KJV says 3"}));
        // The WEB still gets its row with an empty text, so the groups stay four rows long.
        QCOMPARE(rows[group + 2], QStringList({"WEB", ""}));
        QCOMPARE(rows[group + 3], QStringList({"RV1909", "RV1909 says 3"}));
    }

    // Moving and removing a column, a larger font and a narrower window keep the verse at the top.
    void reorderAndRemoveKeepTheTopVerse() {
        // Exercises the right-click column commands and relayouts with the view scrolled to Psalm
        // 119:100.
        const std::unique_ptr<TFrameBibleView> pane = ShowPane(fixture_, {"KJV", "WEB", "RV1909"});
        QVERIFY(pane);
        const int verse100 = Verse(100);
        pane->JumpToVerse(verse100);
        QTRY_COMPARE(pane->TopVerse(), verse100);
        // A positive scroll value proves the view really is scrolled, so keeping the top verse is
        // a real check.
        QVERIFY(pane->TextView()->verticalScrollBar()->value() > 0);
        TFrameTextView* view = pane->TextView();

        // Builds the right-click menu for a cell in row 100 (verse 100, since row 0 is the
        // header); the column picks which Bible the column items name.
        const auto cellMenu = [&](int column) {
            TTextViewRightClick click;
            click.Verse = verse100;
            click.GlobalPos = view->viewport()->mapToGlobal(CellPoint(view, 100, column));
            return pane->PrepareRightClickMenu(click);
        };
        // Column 2 is the WEB in the order KJV, WEB, RV1909.
        QAction* left = MenuItem(cellMenu(2), "PUParallelMoveLeft"); // on a WEB cell
        QVERIFY(left && left->isEnabled());
        QCOMPARE(left->text(), QString("Move WEB Column Left"));
        left->trigger();
        // Moving WEB left swaps it with KJV; RV1909 stays last.
        QCOMPARE(Header(*pane), QStringList({"", "WEB", "KJV", "RV1909"}));
        QTRY_COMPARE(pane->TopVerse(), verse100);

        // After the move column 3 is still RV1909.
        QAction* remove = MenuItem(cellMenu(3), "PUParallelRemove"); // on an RV1909 cell
        QVERIFY(remove);
        QCOMPARE(remove->text(), QString("Remove RV1909 from Parallel View"));
        remove->trigger();
        QCOMPARE(Header(*pane), QStringList({"", "WEB", "KJV"}));
        QTRY_COMPARE(pane->TopVerse(), verse100);
        // The removal also rewrites the stored choice, in the new order.
        QCOMPARE(Properties().ParallelBibles, std::vector<std::string>({"WEB", "KJV"}));

        // Six points larger, applied through RedisplayChapter, which rebuilds the page from the
        // current properties.
        Properties().BibleView.MainSize += 6;
        pane->RedisplayChapter();
        QTRY_COMPARE(pane->TopVerse(), verse100);
        pane->resize(500, 400);
        // The resize goes through the window manager, so the test waits until it has taken effect
        // before checking the top verse.
        QTRY_COMPARE(pane->size(), QSize(500, 400));
        QTRY_COMPARE(pane->TopVerse(), verse100);

        // Removing the last but one column ends the parallel view: back to one Bible.
        MenuItem(cellMenu(1), "PUParallelRemove")->trigger();
        QVERIFY(!pane->ParallelViewOn());
        // With one Bible the pane may show no table, so Header can be empty; the check only rules
        // out the three-cell header of two Bibles.
        QVERIFY(Header(*pane).size() != 3);
        QTRY_COMPARE(pane->TopVerse(), verse100);
    }

    // Copy Chapter in Parallel: verse by verse a line per Bible, and a table; Copy <verse>
    // copies it in every Bible with its tag, a cell's own item only that Bible's.
    void copyFormats() {
        // Covers the chapter copy in text and HTML and the two verse items of a cell's right-click
        // menu.
        const std::unique_ptr<TFrameBibleView> pane = ShowPane(fixture_, {"KJV", "WEB", "RV1909"});
        QVERIFY(pane);
        pane->JumpToVerse(Verse(1));
        pane->Action("ActionCopyAllVerses")->trigger();
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        // Verses are separated by a blank line (CRLF CRLF); each block is a title line and then
        // one "ABBR<TAB>text" line per Bible in column order.
        const QStringList verses = copied->text().split("\r\n\r\n");
        QCOMPARE(verses.size(), 176);
        const QString psalms = FromPageText(fixture_.ReferenceBible->GetLongBookTitle(kPsalms));
        // For 119:3 the WEB line keeps its tab and ends there, so every block has the same number
        // of lines.
        QCOMPARE(verses[kLackedVerse - 1],
                 psalms + " 119:3\r\nKJV\tKJV says 3\r\nWEB\t\r\nRV1909\tRV1909 says 3");
        // Index 175 is the last verse, 119:176.
        QCOMPARE(verses[175],
                 psalms + " 119:176\r\nKJV\tKJV says 176\r\nWEB\tWEB says 176\r\nRV1909\tRV1909 says 176");
        QTextDocument html;
        // The HTML flavour is parsed into a document so TableText reads it like the pane: a header
        // row plus 176 rows.
        html.setHtml(copied->html());
        const QList<QStringList> rows = TableText(&html);
        QCOMPARE(rows.size(), 177);
        QCOMPARE(rows[0], QStringList({"", "KJV", "WEB", "RV1909"}));
        // Unlike the pane, whose first cell starts with "119:3", the copied table's first cell
        // holds the long book title with the reference.
        QCOMPARE(rows[kLackedVerse], QStringList({psalms + " 119:3", "KJV says 3", "", "RV1909 says 3"}));

        TTextViewRightClick click;
        click.Verse = Verse(5);
        // Right-click in row 5, column 3, i.e. the RV1909 cell of verse 5.
        click.GlobalPos = pane->TextView()->viewport()->mapToGlobal(CellPoint(pane->TextView(), 5, 3));
        QMenu* menu = pane->PrepareRightClickMenu(click);
        MenuItem(menu, "PUCopyVerse")->trigger();
        // PUCopyVerse gives one block per Bible in column order, each tagged "(ABBR)" and ending
        // with that Bible's text.
        const QStringList each = QApplication::clipboard()->text().split("\r\n\r\n");
        QCOMPARE(each.size(), 3);
        const char* const tags[] = {"KJV", "WEB", "RV1909"};
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(each[i].contains(QString("(%1)").arg(tags[i])), qPrintable(each[i]));
            QVERIFY2(each[i].endsWith(QString("%1 says 5").arg(tags[i])), qPrintable(each[i]));
        }
        // Taken from the same menu, which is still valid after the first item ran.
        QAction* cell = MenuItem(menu, "PUCopyCellVerse");
        QVERIFY(cell);
        cell->trigger();
        const QString one = QApplication::clipboard()->text();
        // Only the clicked cell's Bible is copied: RV1909's tag and text, and no KJV.
        QVERIFY2(one.contains("(RV1909)") && one.endsWith("RV1909 says 5") && !one.contains("KJV"),
                 qPrintable(one));
    }

    // Print this window prints the table: each verse's texts side by side on one line.
    void printingPrintsTheTable() {
        const std::unique_ptr<TFrameBibleView> pane = ShowPane(fixture_, {"KJV", "WEB", "RV1909"});
        QVERIFY(pane);
        pane->JumpToVerse(Verse(1));
        TTextViewRightClick click;
        click.Verse = Verse(1);
        // The print item is found by object name in the pane's right-click menu.
        QAction* print = MenuItem(pane->PrepareRightClickMenu(click), "Printthiswindow1");
        QVERIFY(print);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("psalm119.pdf");
        // Stands in for the print dialog: it sends output to a PDF in the temporary folder and
        // returns true, which goes on with printing.
        SetPrintDialogSubstitute([&](QPrinter& printer, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        print->trigger();
        // PdfPageCount returns -1 for an unreadable file, so this check also fails when no PDF was
        // written; 176 verses in table form fill at least two pages.
        const int pages = PdfPageCount(pdf);
        QVERIFY(pages >= 2);
        QString all;
        // pdftotext with -layout keeps the columns on one line separated by runs of spaces, which
        // the patterns below match with " +".
        for (int page = 1; page <= pages; ++page)
            all += PdfPageText(pdf, page);
        QVERIFY2(all.contains(QRegularExpression("KJV +WEB +RV1909")), qPrintable(all.left(400)));
        // First, middle and last verse; "\b" stops "says 1" from matching inside "says 10" or
        // "says 176".
        for (const int v : {1, 105, 176}) {
            const QString n = QString::number(v);
            const QRegularExpression line("119:" + n + " +KJV says " + n + " +WEB says " + n +
                                          " +RV1909 says " + n + "\\b");
            QVERIFY2(all.contains(line), qPrintable(all.mid(all.indexOf("says " + n) - 300, 600)));
        }
        // In row 3 the empty WEB cell leaves only spaces between the KJV and RV1909 texts.
        QVERIFY2(all.contains(QRegularExpression("119:3 +KJV says 3 +RV1909 says 3\\b")),
                 "the empty cell of 119:3");
    }

    // The choice, its order, the layout and on/off come back at the next start; a Bible
    // whose tab is hidden drops out without a word; F8 copies the chapter in parallel.
    void aRestartRestoresTheView() {
        // Stored before the first start: not maximized, with a fixed window geometry.
        TQMProperties stored;
        stored.ClosedMaximized = false;
        stored.StateMain = {40, 40, 700, 1000};
        Start(stored);
        TFrameBibleView* pane = window_->BiblePane();
        // Finds a Bible by abbreviation in the window's library; nullptr when it is missing.
        const auto bibleNamed = [&](const char* name) -> const TQMBibleModule* {
            for (const TQMBibleModule* bible : window_->Library.Bibles)
                if (bible->GetAbbreviation() == name) return bible;
            return nullptr;
        };
        pane->ShowTab(bibleNamed("KJV"));
        pane->AddToParallelView(bibleNamed("RV1909")); // the current Bible comes first
        pane->AddToParallelView(bibleNamed("WEB"));
        pane->SetParallelRows(true);
        pane->JumpToVerse(Verse(100));
        QTRY_COMPARE(pane->TopVerse(), Verse(100));
        // Action states follow the pane only after UpdateActions, so they are refreshed before
        // being checked.
        window_->UpdateActions();
        QVERIFY(window_->Action("ActionParallelView")->isChecked());
        QVERIFY(!window_->Action("ActionToggleParaMode")->isEnabled());
        // Closing saves; the saved choice keeps KJV first and then the two Bibles in the order
        // they were added.
        TQMProperties saved = CloseAndReadSaved();
        QVERIFY(saved.ParallelView);
        QCOMPARE(saved.ParallelBibles, std::vector<std::string>({"KJV", "RV1909", "WEB"}));
        QVERIFY(saved.ParallelRows);

        // Starts again from exactly what the first run saved.
        Start(saved);
        pane = window_->BiblePane();
        QVERIFY(pane->ParallelViewOn());
        QTRY_COMPARE(pane->TopVerse(), Verse(100));
        QList<QStringList> rows = TableText(pane->TextView()->document());
        // In the rows layout row 0 is the title of 119:1, so rows 1–3 show the saved order KJV,
        // RV1909, WEB.
        QCOMPARE(rows.value(1), QStringList({"KJV", "KJV says 1"}));
        QCOMPARE(rows.value(2), QStringList({"RV1909", "RV1909 says 1"}));
        QCOMPARE(rows.value(3), QStringList({"WEB", "WEB says 1"}));

        // F8 as the server delivers it, with the focus in the Bible pane.
        QApplication::clipboard()->clear();
        // The key must reach the Bible pane's text view, so the test waits until it really has the
        // focus.
        pane->TextView()->setFocus();
        QTRY_VERIFY(pane->TextView()->hasFocus());
        x11keys::Press({XK_F8});
        // The clipboard was cleared first, so only F8's copy can satisfy this; its start shows the
        // saved column order with RV1909 second.
        QTRY_VERIFY(QApplication::clipboard()->text().startsWith(
            FromPageText(fixture_.ReferenceBible->GetLongBookTitle(kPsalms)) +
            " 119:1\r\nKJV\tKJV says 1\r\nRV1909\t"));

        saved = CloseAndReadSaved();
        // RV1909's tab is hidden before the third start; the view comes back on with the remaining
        // two Bibles.
        saved.HiddenTabs.Add("RV1909");
        Start(saved);
        pane = window_->BiblePane();
        QVERIFY(pane->ParallelViewOn());
        rows = TableText(pane->TextView()->document());
        QCOMPARE(rows.value(1), QStringList({"KJV", "KJV says 1"}));
        QCOMPARE(rows.value(2), QStringList({"WEB", "WEB says 1"}));
        // No message box may be left open about the dropped Bible.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }
};

// Creates the QApplication and runs every private slot of the class in order.
QTEST_MAIN(ParallelViewX11Test)
#include "ParallelViewX11Test.moc"
