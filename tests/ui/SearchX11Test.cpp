// The Bible search as a user meets it, on a real X server with a window manager and the
// default library: a query typed key by key with "Search as I type", two Bibles searched at
// once, the chart of where the hits fall (hover, click, copy, print) and a verse list saved
// and opened again.
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>
#include <X11/keysym.h>
#include <filesystem>
#include <memory>

#include "LibraryFolder.h"
#include "ModalSteps.h"
#include "PdfText.h"
#include "X11Keys.h"
#include "X11Pointer.h"
#include "app/MainForm.h"
#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "panes/HitsChart.h"
#include "panes/VerseListView.h"
#include "render/HtmlPrinting.h"
#include "settings/HistoryComboBox.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/LiveSearch.h"
#include "tools/SearchBible.h"
#include "tools/SearchBibleDlg.h"
#include "tools/SearchQuery.h"

namespace {

// The key a user presses for a character of a query (capitals with Shift).
void TypeCharacter(QChar c) {
    if (c == ' ') return x11keys::Press({XK_space});
    if (c == '-') return x11keys::Press({XK_minus});
    if (c >= 'a' && c <= 'z') return x11keys::Press({static_cast<unsigned long>(XK_a + (c.unicode() - 'a'))});
    if (c >= 'A' && c <= 'Z')
        return x11keys::Press({XK_Shift_L, static_cast<unsigned long>(XK_a + (c.unicode() - 'A'))});
    QFAIL(qPrintable(QString("no key for \"%1\"").arg(c)));
}

// The engine's own answer, asked without the dialog: the whole KJV, footnotes included.
bool EngineSearch(const TQMBibleModule& bible, const std::string& query, int matchType, TVerseList& verses) {
    BibleSearchRequest request;
    request.bible = &bible;
    request.typed = query;
    request.matchType = matchType;
    request.firstVerse = 1;
    request.lastVerse = bible.VerseCount();
    TKeyArray keys;
    return RunBibleSearch(request, verses, keys);
}

} // namespace

class SearchX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    TempDir copy_; // start-up may update verse links: it runs on a copy of the library
    std::unique_ptr<TMain> window_;

    const TQMBibleModule* Bible(const std::string& abbreviation) const {
        for (const TQMBibleModule* bible : window_->Library.Bibles)
            if (bible->GetAbbreviation() == abbreviation) return bible;
        return nullptr;
    }
    TFrameVerseListView* VerseList() const { return window_->VerseListPane(); }

    // Runs the Search Bible command with `step` answering the dialog.
    void RunSearch(const ModalStep& step) {
        QCOMPARE(RunModalSteps([this] { window_->Action("ActionSearchBible")->trigger(); }, {step}), 0);
    }
    // Chooses `bible` in the dialog with only it checked, the query mode or "All of the words".
    static void PrepareDialog(TSearchBibleDlg* dialog, const TQMBibleModule* bible, int matchType,
                              const TQMBibleModuleArray& bibles) {
        dialog->VersionBox()->setCurrentIndex(
            int(std::find(bibles.begin(), bibles.end(), bible) - bibles.begin()));
        for (const TQMBibleModule* other : bibles)
            dialog->SetAlsoSearched(other, false);
        dialog->MatchTypeGroup()->button(matchType)->setChecked(true);
        dialog->SetWholeBibleRange();
    }

private slots:
    void initTestCase() {
        QString whyNot;
        const std::string library = BuiltLibraryFolder(whyNot);
        if (library.empty()) QSKIP(qPrintable(whyNot));
        std::filesystem::copy(library, copy_.Path(), std::filesystem::copy_options::recursive);
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(copy_.Path()));
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        window_ = std::make_unique<TMain>();
        QVERIFY(window_->RunStartup(nullptr));
        QVERIFY(x11keys::ActivateWindow(window_.get()));
        QVERIFY(Bible("KJV") && Bible("WEB"));
    }

    void cleanupTestCase() {
        if (window_) window_->close();
        window_.reset();
    }

    // Each key the server delivers to the query box moves the list to the engine's answer for
    // what is typed so far; while the text cannot be read as a query ("faith OR", "hope -")
    // the list stays as it was.
    void theListFollowsEachKeyTyped() {
        const TQMBibleModule* kjv = Bible("KJV");
        const QString query = "faith OR hope -love";
        int checkedValid = 0, checkedKept = 0;
        RunSearch([&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            PrepareDialog(dialog, kjv, TSearchBibleDlg::kMatchQuery, window_->Library.Bibles);
            dialog->SetQueryText(QString());
            dialog->SearchAsYouTypeBox()->setChecked(true);
            QVERIFY(x11keys::ActivateWindow(dialog));
            dialog->QueryBox()->lineEdit()->setFocus();
            TVerseList shown;
            for (int typed = 1; typed <= query.size(); ++typed) {
                TypeCharacter(query[typed - 1]);
                window_->LiveSearch()->WaitForIdle();
                QCOMPARE(dialog->QueryText(), query.left(typed));
                TVerseList expected;
                const std::string prefix = query.left(typed).toStdString();
                if (EngineSearch(*kjv, prefix, BibleSearchRequest::kMatchQuery, expected)) {
                    shown = expected;
                    ++checkedValid;
                } else if (!TSearchQuery(prefix).IsValid()) {
                    ++checkedKept; // the list shown before stays
                }
                QVERIFY2(VerseList()->Verses() == shown, qPrintable(query.left(typed)));
            }
            QVERIFY(!shown.empty());
            dialog->reject();
        });
        QVERIFY(checkedValid >= 10);
        QCOMPARE(checkedKept, 3); // "faith OR", "faith OR " and "faith OR hope -"
    }

    // KJV and WEB searched at once: every hit is listed under its Bible's abbreviation, and the
    // status line gives each Bible's count, as the engine counts them.
    void twoBiblesAtOnceAreCountedPerBible() {
        const TQMBibleModule *kjv = Bible("KJV"), *web = Bible("WEB");
        RunSearch([&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            PrepareDialog(dialog, kjv, 0, window_->Library.Bibles);
            dialog->SearchAsYouTypeBox()->setChecked(false);
            QVERIFY(x11keys::ActivateWindow(dialog));
            // The user checks the WEB with the space bar on its row of the list.
            QListWidget* list = dialog->BiblesList();
            const int row =
                int(std::find(window_->Library.Bibles.begin(), window_->Library.Bibles.end(), web) -
                    window_->Library.Bibles.begin());
            list->setCurrentRow(row);
            list->setFocus();
            x11keys::ProcessServerEvents();
            x11keys::Press({XK_space});
            QCOMPARE(list->item(row)->checkState(), Qt::Checked);
            QCOMPARE(dialog->MoreBibles(), (std::vector<const TQMBibleModule*>{web}));
            dialog->QueryBox()->lineEdit()->setFocus();
            dialog->SetQueryText(QString());
            for (const QChar c : QString("love"))
                TypeCharacter(c);
            x11keys::Press({XK_Return}); // Enter runs the search, as it always did
        });
        TVerseList inKjv, inWeb;
        QVERIFY(EngineSearch(*kjv, "love", 0, inKjv));
        QVERIFY(EngineSearch(*web, "love", 0, inWeb));
        QVERIFY(!inKjv.empty() && !inWeb.empty() && inKjv != inWeb);
        QCOMPARE(VerseList()->StatusPane(1), QString("KJV %1, WEB %2").arg(inKjv.size()).arg(inWeb.size()));
        QCOMPARE(VerseList()->StatusPane(0), QString("KJV, WEB"));
        QCOMPARE(VerseList()->Title(), std::string("KJV, WEB search: love"));
        QCOMPARE(VerseList()->Verses().size(), inKjv.size() + inWeb.size());
        // The first page names the Bible of each hit: the first verse both Bibles found is
        // listed twice, the KJV's first.
        uint16_t both = 0;
        for (uint16_t v : inKjv)
            if (std::binary_search(inWeb.begin(), inWeb.end(), v)) {
                both = v;
                break;
            }
        QVERIFY(both > 0);
        const auto at = std::find(VerseList()->Verses().begin(), VerseList()->Verses().end(), both);
        const size_t index = size_t(at - VerseList()->Verses().begin());
        QCOMPARE(VerseList()->VerseBibles()[index], kjv);
        QCOMPARE(VerseList()->VerseBibles()[index + 1], web);
        const VerseLocation where = kjv->GetVerseLocation(both);
        const QString label =
            QString("%1 %2:%3")
                .arg(QString::fromStdString(cp1252::ToUtf8(kjv->GetLongBookTitle(where.book))))
                .arg(where.chapter)
                .arg(where.verse);
        QVERIFY(index + 1 < 100); // on the first page; its no-break spaces read as spaces
        const QString page = VerseList()->TextView()->toPlainText();
        QVERIFY2(page.contains("KJV " + label) && page.contains("WEB " + label), qPrintable(label));
        // The counts per book of both Bibles are the chart's bars.
        const std::vector<int> kjvBooks = HitsPerBook(*kjv, inKjv), webBooks = HitsPerBook(*web, inWeb);
        const std::vector<int>& bars = VerseList()->HitsChart()->Counts();
        QCOMPARE(bars.size(), size_t(66));
        for (size_t b = 0; b < bars.size(); ++b)
            QCOMPARE(bars[b], kjvBooks[b] + webBooks[b]);
        // The choice is kept for the next search.
        QCOMPARE(OpenSettingsStore()->value("SearchAlsoBibles").toStringList(), QStringList{"WEB"});
    }

    // The chart of "love" in the KJV: hovering a bar names its book and count; clicking it
    // lists that book's hits alone, clicking it again all of them; Copy Chart and the print
    // of the list carry it as a picture.
    void clickingABarShowsThatBookAlone() {
        const TQMBibleModule* kjv = Bible("KJV");
        RunSearch([&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            PrepareDialog(dialog, kjv, 0, window_->Library.Bibles);
            dialog->SetQueryText("love");
            dialog->accept();
        });
        TVerseList all;
        QVERIFY(EngineSearch(*kjv, "love", 0, all));
        QCOMPARE(VerseList()->Verses(), all);
        THitsChart* chart = VerseList()->HitsChart();
        QVERIFY(chart->isVisible());
        const std::vector<int> perBook = HitsPerBook(*kjv, all);
        QCOMPARE(chart->Counts(), perBook);

        constexpr int kSongOfSolomon = 22;
        TVerseList song;
        for (uint16_t v : all)
            if (kjv->GetVerseLocation(v).book == kSongOfSolomon) song.push_back(v);
        QVERIFY(!song.empty());
        const QPoint bar = chart->BarRect(kSongOfSolomon).center();
        QHelpEvent hover(QEvent::ToolTip, bar, chart->mapToGlobal(bar));
        QApplication::sendEvent(chart, &hover);
        QCOMPARE(QToolTip::text(), QString("%1: %2")
                                       .arg(QString::fromStdString(kjv->GetShortBookTitle(kSongOfSolomon)))
                                       .arg(song.size()));

        x11pointer::PointerAt(chart, bar, {{1, true}, {1, false}});
        QCOMPARE(VerseList()->ShownBook(), kSongOfSolomon);
        QCOMPARE(VerseList()->Verses(), song);
        QCOMPARE(VerseList()->StatusPane(1), QString::number(song.size()));
        x11pointer::PointerAt(chart, bar, {{1, true}, {1, false}});
        QCOMPARE(VerseList()->ShownBook(), 0);
        QCOMPARE(VerseList()->Verses(), all);

        // A book without a hit has nothing to show alone.
        const int empty = int(std::find(perBook.begin(), perBook.end(), 0) - perBook.begin()) + 1;
        QVERIFY(empty <= 66);
        x11pointer::PointerAt(chart, chart->BarRect(empty).center(), {{1, true}, {1, false}});
        QCOMPARE(VerseList()->Verses(), all);

        QApplication::clipboard()->clear();
        window_->Action("ActionVLCopyChart")->trigger();
        const QImage copied = QApplication::clipboard()->image();
        QCOMPARE(copied.size(), chart->Picture().size());

        QTemporaryDir dir;
        const QString pdf = dir.filePath("love.pdf");
        SetPrintDialogSubstitute([&](QPrinter& printer, int) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        });
        window_->Action("ActionVLPrint")->trigger();
        SetPrintDialogSubstitute({});
        QVERIFY(PdfPageCount(pdf) >= 2);
        // pdfimages lists the pictures of the first page: the chart, at its own pixel size.
        const QString images = RunPdfTool("pdfimages", {"-list", "-f", "1", "-l", "1", pdf});
        const QImage picture = chart->Picture();
        QVERIFY2(images.contains(QRegularExpression(
                     QString("image +%1 +%2 ").arg(picture.width()).arg(picture.height()))),
                 qPrintable(images));
        QVERIFY(PdfPageText(pdf, 2).contains("love")); // the verses follow the chart
    }

    // Save Verse List writes the title and a reference per line; Open Verse List brings the
    // same list back, and a line that is not a reference is reported by its number.
    void aSavedListOpensAgain() {
        const TQMBibleModule* kjv = Bible("KJV");
        RunSearch([&](QWidget* modal) {
            auto* dialog = qobject_cast<TSearchBibleDlg*>(modal);
            QVERIFY(dialog);
            PrepareDialog(dialog, kjv, 3, window_->Library.Bibles);
            dialog->SetQueryText("God is love");
            dialog->accept();
        });
        const TVerseList found = VerseList()->Verses();
        const std::string title = VerseList()->Title();
        QVERIFY(!found.empty());
        QTemporaryDir dir;
        const QString path = dir.filePath("god-is-love.txt");
        const auto chooseFile = [&path](QWidget* modal) {
            auto* files = qobject_cast<QFileDialog*>(modal);
            QVERIFY(files);
            files->selectFile(path);
            static_cast<QDialog*>(files)->accept(); // as the dialog's Save or Open button does
        };
        x11keys::ProcessServerEvents(); // the idle update that enables the commands of a list
        QCOMPARE(RunModalSteps([this] { window_->Action("ActionVLSaveList")->trigger(); }, {chooseFile}), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("KJV search: God is love"));
        QCOMPARE(lines.size(), 1 + int(found.size())); // no two of its verses follow each other
        file.close();

        VerseList()->LoadVerses({1}, {}, "something else", false);
        x11keys::ProcessServerEvents();
        QCOMPARE(RunModalSteps([this] { window_->Action("ActionVLOpenList")->trigger(); }, {chooseFile}), 0);
        QCOMPARE(VerseList()->Verses(), found);
        QCOMPARE(VerseList()->Title(), title);
        QVERIFY(!VerseList()->HitsChart()->isVisible());

        // The same file with a stray line: the user is told its number, the rest opens.
        QVERIFY(file.open(QIODevice::Append));
        file.write("not a reference\n");
        file.close();
        VerseList()->LoadVerses({1}, {}, "something else", false);
        x11keys::ProcessServerEvents();
        QString told;
        const auto readMessage = [&told](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            told = box->text();
            box->accept();
        };
        QCOMPARE(RunModalSteps([this] { window_->Action("ActionVLOpenList")->trigger(); },
                               {chooseFile, readMessage}),
                 0);
        QCOMPARE(told, QString("Line %1 is not a reference: \"not a reference\"\n").arg(lines.size() + 1));
        QCOMPARE(VerseList()->Verses(), found);
    }
};

QTEST_MAIN(SearchX11Test)
#include "SearchX11Test.moc"
