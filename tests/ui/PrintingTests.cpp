// Printing from the program's commands into PDF files, each read back with poppler's tools:
// the Bible pane's chapter, the verse list with every page or a page range, the ranges of
// comments and book entries with their questions, the kept page set-up, the indexer's page
// and the preview. The print dialog is answered through the print jobs' test substitute.
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "PdfText.h"
#include "app/MainForm.h"
#include "panes/BibleView.h"
#include "panes/VerseListView.h"
#include "render/HtmlPrinting.h"
#include "render/ResourceView.h"
#include "settings/HistoryComboBox.h"
#include "settings/QMProperties.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/EnglishStrongsForm.h"
#include "usermodules/BookRangeDlg.h"

namespace {

// Verse numbers 1 to count in order; 250 of them run from Gen 1:1 to Gen 10:15 in the test
// library, as the checks below rely on.
TVerseList FirstVerses(int count) {
    TVerseList verses;
    for (int v = 1; v <= count; ++v)
        verses.push_back(uint16_t(v));
    return verses;
}

// An action of a menu by object name.
QAction* MenuItem(QMenu* menu, const QString& name) {
    for (QAction* item : menu->actions())
        if (item->objectName() == name) return item;
    return nullptr;
}

// Answers an input box with `text` (Cancel for a null string), after recording what it asked.
ModalStep AnswerInput(const QString& text, QStringList* asked = nullptr) {
    // Text and pointer are captured by value so the step outlives the call; a window that is not
    // an input dialog is rejected so the run goes on.
    return [text, asked](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        if (!input) {
            QMetaObject::invokeMethod(modal, "reject");
            return;
        }
        // Records title, label and the text already in the box, as "title|label|text", before
        // answering.
        if (asked) *asked << input->windowTitle() + "|" + input->labelText() + "|" + input->textValue();
        // Only a null string cancels; an empty but non-null string would be accepted as empty
        // input.
        if (text.isNull()) {
            input->reject();
            return;
        }
        input->setTextValue(text);
        input->accept();
    };
}

// Presses OK on a message box after recording its text.
ModalStep AnswerMessage(QStringList* shown) {
    return [shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // Text is recorded only when the window is a QMessageBox; any window is closed through its
        // reject slot.
        if (box) *shown << box->text();
        QMetaObject::invokeMethod(modal, "reject");
    };
}

} // namespace

class PrintingTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> library_;
    // Built by StartWindow in init and destroyed in cleanup, so each test gets a fresh main
    // window.
    std::unique_ptr<TMain> window_;

    // What the stand-in for the print dialog saw and chose.
    int asked_ = 0;
    int pagesOffered_ = 0;
    // The status bar message at the moment the substitute runs, so a test can check what was shown
    // while the dialog was up.
    QString statusWhenAsked_;
    // Set by PrintTo and read by the substitute as the output file.
    QString pdf_;
    int fromPage_ = 0; // 0: "All"
    // Used only when fromPage_ is above 0.
    int toPage_ = 0;

    // Every print job goes to `file` in the library folder, pages from..to (0: all).
    QString PrintTo(const QString& file, int from = 0, int to = 0) {
        // The file lies in the library folder, which init recreates for every test.
        pdf_ = QString::fromStdString(library_->File(file.toStdString()));
        fromPage_ = from;
        toPage_ = to;
        // Reset so asked_ counts only the print dialogs since this call.
        asked_ = 0;
        return pdf_;
    }

    bool StartWindow() {
        // Set before TMain is built, so the new window is started with the current library folder.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
        window_ = std::make_unique<TMain>();
        bool started = false;
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window_->RunStartup(nullptr); });
        // A failed startup returns false before the window is shown and waited on.
        if (!started) return false;
        window_->show();
        return QTest::qWaitForWindowExposed(window_.get());
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        // PdfPageCount and PdfPageText read files back with these tools, so without them no print
        // test can pass.
        QVERIFY2(!QStandardPaths::findExecutable("pdfinfo").isEmpty() &&
                     !QStandardPaths::findExecutable("pdftotext").isEmpty(),
                 "pdfinfo and pdftotext (poppler-utils) are needed: run scripts/setup");
        // One substitute serves every test; it reads the members set by PrintTo, and window_ is
        // checked because the substitute may run while no window exists.
        SetPrintDialogSubstitute([this](QPrinter& printer, int pages) {
            ++asked_;
            pagesOffered_ = pages;
            statusWhenAsked_ = window_ ? window_->statusBar()->currentMessage() : QString();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf_);
            // A range is applied only when one was asked for; for example PrintTo("range.pdf", 2,
            // 3) gives a PageRange from 2 to 3.
            if (fromPage_ > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(fromPage_, toPage_);
            }
            return true;
        });
    }

    void init() {
        // Deletes the settings file and resets properties so no test inherits choices from
        // another, such as a kept landscape page.
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path()); // John 3:16 "For God so loved the world."
        QVERIFY(StartWindow());
    }

    void cleanup() {
        // QM_KEEP_PDF names a folder that keeps the last file each test printed, to look at.
        const QString keep = qEnvironmentVariable("QM_KEEP_PDF");
        if (!keep.isEmpty() && QFile::exists(pdf_))
            QFile::copy(pdf_, keep + "/" + QTest::currentTestFunction() + ".pdf");
        // The window is destroyed only after the PDF has been copied.
        window_.reset();
    }

    void biblePanePrintsItsChapter() {
        TFrameBibleView* pane = window_->BiblePane();
        const TQMBibleModule* kjv = pane->CurrentBible();
        QVERIFY(kjv);
        // Book 43, chapter 3, verse 1 is John 3:1.
        pane->JumpToVerse(kjv->GetVerseNumber(43, 3, 1));
        TTextViewRightClick click;
        click.Verse = pane->CurrentVerse();
        QAction* print = MenuItem(pane->PrepareRightClickMenu(click), "Printthiswindow1");
        QVERIFY(print && print->isEnabled());

        const QString pdf = PrintTo("john3.pdf");
        print->trigger();
        QCOMPARE(asked_, 1);
        QCOMPARE(statusWhenAsked_, QString("Printing..."));
        // The "Printing..." message shown during the dialog must be cleared once printing ends.
        QVERIFY(window_->statusBar()->currentMessage().isEmpty());
        const int pages = PdfPageCount(pdf);
        QCOMPARE(pages, pagesOffered_);
        const QString first = PdfPageText(pdf, 1);
        QVERIFY2(first.contains("For God so loved the world."), qPrintable(first));
        QString all;
        for (int page = 1; page <= pages; ++page)
            all += PdfPageText(pdf, page);
        QVERIFY2(all.contains("Joh 3:36"), qPrintable(all));
        // The whole chapter and nothing else: its last verse is there, and the neighbouring verses
        // of chapters 2 and 4 are not.
        QVERIFY2(!all.contains("Joh 4:1") && !all.contains("Joh 2:25"), qPrintable(all));
    }

    // "All" prints every page; a range prints only its pages, the same ones.
    void verseListPrintsEveryPageOrTheChosenRange() {
        TFrameVerseListView* pane = window_->VerseListPane();
        pane->LoadVerses(FirstVerses(250), {}, "References", false);
        // Refreshes the action states after the list is loaded, before isEnabled is read.
        window_->UpdateActions();
        QAction* print = window_->Action("ActionVLPrint"); // File > Print Verses from Verse List
        QVERIFY(print->isEnabled());

        const QString all = PrintTo("all.pdf");
        print->trigger();
        QCOMPARE(asked_, 1);
        const int pages = PdfPageCount(all);
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
        QCOMPARE(pages, pagesOffered_);
        QVERIFY2(PdfPageText(all, 1).contains("Gen 1:1"), qPrintable(PdfPageText(all, 1)));
        QVERIFY2(PdfPageText(all, pages).contains("Gen 10:15"), qPrintable(PdfPageText(all, pages)));

        // The same list printed again with pages 2 to 3; they must match pages 2 and 3 of the full
        // print, so the range does not change the layout.
        const QString range = PrintTo("range.pdf", 2, 3);
        print->trigger();
        QCOMPARE(PdfPageCount(range), 2);
        QCOMPARE(PdfPageText(range, 1), PdfPageText(all, 2));
        QCOMPARE(PdfPageText(range, 2), PdfPageText(all, 3));
    }

    // A range without a comment says so and asks again (empty); an unrecognised one keeps
    // the answer; neither reaches the print dialog. Comments print in the order asked.
    void commentaryRangeAsksUntilItNamesComments() {
        QAction* print = window_->Action("ActionPrintCommentary");
        QVERIFY(print->isEnabled());
        PrintTo("comments.pdf");
        QStringList asked, messages;
        // Five steps in order: a range with no comment gives a message, "xyz" gives another, and
        // the last input is cancelled; a result of 0 means every step was used.
        QCOMPARE(RunModalSteps([&] { print->trigger(); },
                               {AnswerInput("Gen 2:1-3", &asked), AnswerMessage(&messages),
                                AnswerInput("xyz", &asked), AnswerMessage(&messages),
                                AnswerInput(QString(), &asked)}),
                 0);
        // Neither wrong answer nor the cancel reached the print dialog.
        QCOMPARE(asked_, 0);
        // The third question shows "xyz" again: an unrecognised reference keeps the answer, while
        // a range without a comment asks again with an empty box.
        QCOMPARE(asked, QStringList({"Print range of MHCC|Enter verse references to print:|",
                                     "Print range of MHCC|Enter verse references to print:|",
                                     "Print range of MHCC|Enter verse references to print:|xyz"}));
        QCOMPARE(messages,
                 QStringList({"No commentary text on specified verse(s).", "Unrecognized reference."}));

        QCOMPARE(RunModalSteps([&] { print->trigger(); }, {AnswerInput("John 3:16; Gen 1:1-2")}), 0);
        QCOMPARE(asked_, 1);
        const QString text = PdfPageText(pdf_, 1);
        const qsizetype john = text.indexOf("MHCC John 3:16");
        const qsizetype genesis = text.indexOf("MHCC Genesis 1:1");
        // John 3:16 must come before Genesis 1:1, the order they were typed in, and no Genesis 1:2
        // heading is printed.
        QVERIFY2(john >= 0 && genesis > john && text.contains("God so loved the world.") &&
                     !text.contains("Genesis 1:2"),
                 qPrintable(text));
    }

    void bookRangePrintsTheEntriesBetweenTheTwoChosen() {
        QAction* print = window_->Action("ActionPrintDict");
        QVERIFY(print->isEnabled());
        PrintTo("entries.pdf");
        QString caption;
        QCOMPARE(RunModalSteps([&] { print->trigger(); }, {[&](QWidget* modal) {
                                   auto* dialog = qobject_cast<TBookRangeDlg*>(modal);
                                   QVERIFY(dialog);
                                   caption = dialog->windowTitle();
                                   dialog->FromList()->setCurrentIndex(1); // LOVE, then back to ABBA
                                   dialog->ThroughList()->setCurrentIndex(0);
                                   dialog->accept();
                               }}),
                 0);
        // The caption names the book the entries come from.
        QCOMPARE(caption, QString("Print range of entries: Nave"));
        QCOMPARE(asked_, 1);
        const QString text = PdfPageText(pdf_, 1);
        const qsizetype abba = text.indexOf("Nave - ABBA");
        // ABBA must come before LOVE, with ABBA's text "Father." printed too.
        QVERIFY2(abba >= 0 && text.indexOf("Nave - LOVE") > abba && text.contains("Father."),
                 qPrintable(text));
    }

    // The range commands need a commentary or a book to print from; the page set-up does not.
    void rangeCommandsWaitForTheirModules() {
        QVERIFY(window_->Action("ActionPrintSetup")->isEnabled());
        // The window is destroyed before the module files are deleted and then restarted, so the
        // library is loaded again without them.
        window_.reset();
        std::filesystem::remove(library_->File("Commentaries/MHCC.qmc"));
        std::filesystem::remove(library_->File("Books/Nave.qmk"));
        QVERIFY(StartWindow());
        window_->UpdateActions();
        QVERIFY(!window_->Action("ActionPrintCommentary")->isEnabled());
        QVERIFY(!window_->Action("ActionPrintDict")->isEnabled());
        QVERIFY(window_->Action("ActionPrintSetup")->isEnabled());
    }

    // The page chosen in "Printer Setup..." is kept in the settings and used by later jobs,
    // after a restart too.
    void printerSetupKeepsThePage() {
        // The landscape button is found by object name and clicked, then the dialog is accepted
        // through its slot by name.
        QCOMPARE(RunModalSteps([&] { window_->Action("ActionPrintSetup")->trigger(); }, {[](QWidget* modal) {
                                   QVERIFY(qobject_cast<QPageSetupDialog*>(modal));
                                   auto* landscape = modal->findChild<QRadioButton*>("landscape");
                                   QVERIFY(landscape);
                                   landscape->click();
                                   QMetaObject::invokeMethod(modal, "accept");
                               }}),
                 0);
        QVERIFY(Properties().PrintPage.Chosen());
        QVERIFY(Properties().PrintPage.Landscape);
        window_->close(); // saves the settings
        window_.reset();
        // Properties are reset so that landscape can only come back from the settings saved on
        // close.
        Properties() = TQMProperties();
        QVERIFY(StartWindow());
        QVERIFY(Properties().PrintPage.Landscape);

        window_->VerseListPane()->LoadVerses(FirstVerses(3), {}, "References", false);
        const QString pdf = PrintTo("landscape.pdf");
        window_->VerseListPane()->Action("ActionVLPrint")->trigger();
        // PdfPageSize gives "width x height"; a landscape page is wider than it is tall.
        const QStringList size = PdfPageSize(pdf).split(" x ");
        QCOMPARE(size.size(), 2);
        QVERIFY2(size[0].toDouble() > size[1].toDouble(), qPrintable(PdfPageSize(pdf)));
    }

    // Settings from a damaged store must not leave the layout without room for text.
    void aKeptPageWithoutRoomForTextIsIgnored() {
        // A kept page that leaves no room for text must not change the printer at all, compared
        // with the layout taken before.
        Properties().PrintPage = {210, 297, false, 100, 10, 100, 10};
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        const QPageLayout before = printer.pageLayout();
        ApplyKeptPageSetup(printer);
        QVERIFY(printer.pageLayout().isEquivalentTo(before));
        // A sound kept page is applied: the test expects landscape and A5 from these values.
        Properties().PrintPage = {148, 210, true, 5, 5, 5, 5};
        ApplyKeptPageSetup(printer);
        QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A5);
    }

    void indexerPrintsItsPage() {
        TFormEnglishStrongs* indexer = window_->EnglishStrongsWindow();
        // Printing stays off until a search has filled the indexer's page.
        QVERIFY(!indexer->PrintAction()->isEnabled());
        indexer->WordBox()->setEditText("loved");
        indexer->Go();
        QVERIFY(indexer->PrintAction()->isEnabled());
        const QString pdf = PrintTo("indexer.pdf");
        indexer->PrintAction()->trigger();
        QCOMPARE(asked_, 1);
        const QString text = PdfPageText(pdf, 1);
        QVERIFY2(text.contains("G25") && text.contains("SO LOVED"), qPrintable(text));
    }

    void previewShowsTheLaidOutPages() {
        TFrameVerseListView* pane = window_->VerseListPane();
        pane->LoadVerses(FirstVerses(250), {}, "References", false);
        PrintTo("count.pdf");
        // Prints the list first to learn the real page count; the preview must lay out the same
        // number.
        pane->Action("ActionPrintWindow")->trigger();
        const int printed = PdfPageCount(pdf_);
        QVERIFY(printed > 1);
        int previewed = -1;
        QCOMPARE(RunModalSteps([&] { pane->Action("ActionPrintPreview")->trigger(); }, {[&](QWidget* modal) {
                                   auto* preview = modal->findChild<QPrintPreviewWidget*>();
                                   // previewed stays -1 if no preview widget is found, so the
                                   // comparison below fails.
                                   if (preview) previewed = preview->pageCount();
                                   QMetaObject::invokeMethod(modal, "reject");
                               }}),
                 0);
        QCOMPARE(previewed, printed);
    }
};

QTEST_MAIN(PrintingTests)
#include "PrintingTests.moc"
