// Printing John 3 of the default library's KJV (QUILLMERE_LIBRARY) from the Bible pane into
// a PDF file, read back with poppler's tools.
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

#include "LibraryFolder.h"
#include "PdfText.h"
#include "modules/ModuleLibrary.h"
#include "panes/BibleView.h"
#include "render/HtmlPrinting.h"
#include "settings/QMProperties.h"

class PrintingLibraryTest : public QObject {
    Q_OBJECT

    ModuleLibrary library;

private slots:
    void initTestCase() {
        QString whyNot;
        const std::string folder = BuiltLibraryFolder(whyNot);
        // BuiltLibraryFolder returns an empty path with the reason in whyNot; the test is then
        // skipped, not failed.
        if (folder.empty()) QSKIP(qPrintable(whyNot));
        QCOMPARE(library.Load(folder, {}), LibraryLoadResult::Loaded);
    }

    void biblePanePrintsJohn3() {
        Properties() = TQMProperties();
        TFrameBibleView bible;
        bible.SetLibrary(library);
        bible.JumpToVerse(26122); // John 3:1
        TTextViewRightClick click;
        // The right click is placed on the same verse the pane jumped to.
        click.Verse = 26122;
        QAction* print = nullptr;
        for (QAction* item : bible.PrepareRightClickMenu(click)->actions())
            if (item->objectName() == "Printthiswindow1") print = item;
        QVERIFY(print && print->isEnabled());

        QTemporaryDir dir;
        const QString pdf = dir.filePath("john3.pdf");
        int offered = 0;
        // Stands in for the print dialog: it records how many pages were offered, sends output to
        // the PDF file and returns true so printing goes on.
        SetPrintDialogSubstitute([&](QPrinter& printer, int pages) {
            offered = pages;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        print->trigger();
        // Cleared at once so no later print is answered by this lambda, which refers to locals of
        // this function.
        SetPrintDialogSubstitute({});

        const int pages = PdfPageCount(pdf);
        QVERIFY2(pages >= 1 && pages == offered, qPrintable(QString("%1 of %2").arg(pages).arg(offered)));
        // simplified() collapses the line breaks in the extracted text so phrases wrapped across
        // lines still match.
        const QString first = PdfPageText(pdf, 1).simplified();
        QVERIFY2(first.contains("There was a man of the Pharisees, named Nicodemus"), qPrintable(first));
        QString all;
        for (int page = 1; page <= pages; ++page)
            all += PdfPageText(pdf, page).simplified() + " ";
        QVERIFY2(all.contains("For God so loved the world"), qPrintable(all));
        QVERIFY2(PdfPageText(pdf, pages)
                     .simplified()
                     .contains("He that believeth on the Son hath everlasting life"),
                 qPrintable(PdfPageText(pdf, pages)));
        QVERIFY2(!all.contains("John 4:1"), qPrintable(all));
    }
};

QTEST_MAIN(PrintingLibraryTest)
#include "PrintingLibraryTest.moc"
