// The print dialog as a user meets it on a desktop without a printer: it offers a PDF file,
// and the pages chosen in it are the pages printed.
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "ModalSteps.h"
#include "PdfText.h"
#include "modules/ModuleLibrary.h"
#include "panes/VerseListView.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"

class PrintDialogX11Test : public QObject {
    Q_OBJECT

    TempDir dir_;
    // Loaded once in initTestCase from the written program folder; the verse list pane reads its
    // Bible from it.
    ModuleLibrary library_;

private slots:
    void initTestCase() {
        WriteProgramFolder(dir_.Path());
        QCOMPARE(library_.Load(dir_.Path(), {}), LibraryLoadResult::Loaded);
    }

    void printsTheChosenPagesToAPdfFile() {
        // Resets properties to defaults so a kept page setup cannot change how many pages the list
        // lays out.
        Properties() = TQMProperties();
        TFrameVerseListView pane;
        pane.SetLibrary(library_);
        pane.SetListBible(library_.ReferenceBible);
        TVerseList verses;
        // Verse numbers 1 to 250, enough text for the at least five pages checked below.
        for (int v = 1; v <= 250; ++v)
            verses.push_back(uint16_t(v));
        pane.LoadVerses(verses, {}, "References", false);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));

        const QString pdf = QString::fromStdString(dir_.File("chosen.pdf"));
        // Stays a failure text unless ChoosePdfPages runs and returns an empty string, so a dialog
        // that never opens fails the check.
        QString problem = "the print dialog did not open";
        int lastPage = 0;
        const int unused =
            RunModalSteps([&] { pane.Action("ActionVLPrint")->trigger(); },
                          {[&](QWidget* modal) { problem = ChoosePdfPages(modal, pdf, 2, 3, lastPage); }});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(unused, 0);
        QVERIFY2(lastPage >= 5, qPrintable(QString::number(lastPage)));
        // Pages 2 to 3 were chosen, so the file must hold exactly two pages.
        QCOMPARE(PdfPageCount(pdf), 2);
        // Gen 1:1 is on page 1 of the whole job, so it must not appear on the first page printed
        // from the range; the trailing space keeps "Gen 1:10" and similar from matching.
        QVERIFY2(!PdfPageText(pdf, 1).contains("Gen 1:1 "), qPrintable(PdfPageText(pdf, 1)));
    }

private:
    // In the print dialog: the PDF file `pdf`, pages from..to; `lastPage` gets the highest
    // page the dialog offers. Returns what went wrong, or nothing; closes the dialog either way.
    static QString ChoosePdfPages(QWidget* modal, const QString& pdf, int from, int to, int& lastPage) {
        auto* dialog = qobject_cast<QPrintDialog*>(modal);
        if (!dialog) {
            // Another kind of window is closed through its reject slot by name, since its type is
            // not known here, so the modal run can go on.
            QMetaObject::invokeMethod(modal, "reject");
            return QString("a %1 opened instead of the print dialog").arg(modal->metaObject()->className());
        }
        QComboBox* printers = nullptr;
        int pdfItem = -1;
        // Every combo box is searched for the exact, case-sensitive entry; if several have it, the
        // last one found wins.
        for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
            const int item = combo->findText("Print to File (PDF)");
            if (item >= 0) printers = combo, pdfItem = item;
        }
        auto* file = dialog->findChild<QLineEdit*>("filename");
        auto* range = dialog->findChild<QRadioButton*>("printRange");
        auto* first = dialog->findChild<QSpinBox*>("from");
        auto* last = dialog->findChild<QSpinBox*>("to");
        // Any widget missing from the lookups by object name ends the step with a rejected dialog
        // and an error text.
        if (!printers || !file || !range || !first || !last) {
            dialog->reject();
            return "the print dialog offers no PDF file or no page range";
        }
        printers->setCurrentIndex(pdfItem);
        file->setText(pdf);
        // Read before the range is changed: the "to" box's maximum is the highest page the dialog
        // offers.
        lastPage = last->maximum();
        // click() goes through the button's signals as a user click would, rather than only
        // setting it checked.
        range->click();
        first->setValue(from);
        last->setValue(to);
        // Accepting closes the dialog and lets printing go on with the PDF file and the page range
        // set above.
        dialog->accept();
        return QString();
    }
};

QTEST_MAIN(PrintDialogX11Test)
#include "PrintDialogX11Test.moc"
