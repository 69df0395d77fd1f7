// The full reference search window on the small program folder: its messages, a search
// with its result tree, pages and links, and Stop.
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>
#include <thread>

#include "MessageBoxAnswer.h"
#include "app/MainForm.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "settings/HistoryComboBox.h"
#include "support/TestSupport.h"
#include "tools/BigSearchForm.h"

// initTestCase loads library_ once from the program folder written into dir_; the first four tests
// each build their own TFormBigSearch on it, and the last drives the search window through a
// started main window. QSettings is pointed at a temporary folder, so stored state stays out of
// the user's files.
class BigSearchFormTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    TempDir dir_;
    ModuleLibrary library_;

    // Flattens the two-level tree into one list, with children indented by two spaces, so a single
    // QCOMPARE checks names, counts and nesting.
    static QStringList TreeCaptions(QTreeWidget* tree) {
        QStringList captions;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* root = tree->topLevelItem(i);
            captions << root->text(0);
            for (int k = 0; k < root->childCount(); ++k)
                captions << "  " + root->child(k)->text(0);
        }
        return captions;
    }

    // Fills the query box as a user would and runs the search; the tests read the status bar, tree
    // and viewer as soon as it returns.
    static void Search(TFormBigSearch& form, const QString& query) {
        form.QueryBox()->setCurrentText(query);
        form.RunFullSearch();
    }

private slots:
    void initTestCase() {
        // Only IniFormat settings in user scope are redirected; the folder lives as long as the
        // test object.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        WriteProgramFolder(dir_.Path());
        // Both sides are cast to int because QCOMPARE then compares plain numbers.
        QCOMPARE(int(library_.Load(dir_.Path(), {})), int(LibraryLoadResult::Loaded));
    }

    void refusesWhatCannotBeSearched() {
        TFormBigSearch form;
        form.SetLibrary(&library_);
        form.show();
        // A query of spaces only is refused; AnswerMessageBox dismisses the box with Ok and
        // returns what it showed.
        ShownMessageBox seen = AnswerMessageBox(QMessageBox::Ok, [&] { Search(form, "   "); });
        QCOMPARE(seen.text, QString("Please enter text to search for."));

        // A user set that admits nothing loaded.
        TReferenceSets sets;
        // The set names only a module that is not loaded, so choosing it leaves nothing to search.
        sets["Empty Set"].Add("No Such Module");
        form.SetReferenceSets(&sets);
        form.RefreshSetList("Empty Set");
        // The count of 6 includes this user set, which RefreshSetList has also selected.
        QCOMPARE(form.RefSetBox()->count(), 6);
        QCOMPARE(form.RefSetBox()->currentText(), QString("Empty Set"));
        // The radio button makes the search use the chosen reference set.
        form.SetRadio()->click();
        seen = AnswerMessageBox(QMessageBox::Ok, [&] { Search(form, "love"); });
        QCOMPARE(seen.text, QString("No modules to search.  Widen search reference set."));
    }

    void searchesAndShowsHits() {
        TFormBigSearch form;
        form.SetLibrary(&library_);
        form.show();
        form.SetRadio()->click();
        form.RefSetBox()->setCurrentIndex(kSearchAll);
        form.SubstringBox()->setChecked(false);
        form.CaseBox()->setChecked(false);
        Properties().VerseListView.MainSize = 13; // the results take the verse list's font
        // The spaces around the word are dropped; with substring matching off, one KJV verse and
        // one commentary entry match, which is where the 2 comes from.
        Search(form, "  loved ");
        QCOMPARE(form.Viewer()->document()->defaultFont().pointSize(), 13);
        QCOMPARE(form.StatusBar()->currentMessage(), QString("2 Entries found."));
        QCOMPARE(TreeCaptions(form.Tree()), (QStringList{"Bibles", "  King James Version (1)", "Commentaries",
                                                         "  Matthew Henry's Concise Commentary (1)"}));
        // The page picker labels each page with its range of hit numbers and the references of its
        // first and last hits.
        QCOMPARE(form.IndexBox()->itemText(0), QString("1 - 1 (John 3:16 - John 3:16)"));
        const QString page = form.Viewer()->toPlainText();
        QVERIFY2(page.contains("Showing all 1 results in King James Version."), qPrintable(page));
        QVERIFY2(page.contains("For God so loved the world."), qPrintable(page));
        // Once the search is done, the progress window is hidden again and the form accepts input.
        QVERIFY(form.ProgressWindow()->isHidden());
        QVERIFY(form.isEnabled());

        QSignalSpy opened(&form, &TFormBigSearch::EntryRequested);
        // A loadentry link emits EntryRequested with the number after the colon and the trimmed
        // query, which the target pane can use to mark the word.
        form.Viewer()->HotSpotClick("loadentry:26137");
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened[0][1].toInt(), 26137);
        QCOMPARE(opened[0][2].toString(), QString("loved"));

        // With no hits, the tree is empty and the viewer holds only the no-match line.
        Search(form, "zebra");
        QCOMPARE(form.StatusBar()->currentMessage(), QString("0 Entries found."));
        QCOMPARE(form.Tree()->topLevelItemCount(), 0);
        QCOMPARE(form.Viewer()->toPlainText(), QString("No matches found."));

        // Closing keeps the window's place and the switches for the next run.
        form.move(40, 50);
        // Closing stores the geometry, the substring switch and the reference set in Properties,
        // and a new form reads them back.
        form.close();
        QCOMPARE(Properties().StateBigSearch.Left, form.geometry().left());
        QVERIFY(!Properties().BigSearchSubstring);
        QCOMPARE(Properties().BigSearchRefSet, int(kSearchAll));
        TFormBigSearch again;
        QCOMPARE(again.geometry().topLeft(), form.geometry().topLeft());
        QVERIFY(!again.SubstringBox()->isChecked());
    }

    // The results tree keeps the height the user gave it; -1 leaves the designed share.
    void treeKeepsItsHeight() {
        // A stored height is applied to the tree when the form is shown.
        Properties().BigSearchTreeHeight = 90;
        TFormBigSearch form;
        form.SetLibrary(&library_);
        form.show();
        QCOMPARE(form.Tree()->height(), 90);
        const QList<int> sizes = form.Splitter()->sizes();
        // Gives the tree 140 pixels while keeping the splitter's total, so only the split moves.
        form.Splitter()->setSizes({140, sizes[0] + sizes[1] - 140});
        form.close();
        QCOMPARE(Properties().BigSearchTreeHeight, 140);

        Properties().BigSearchTreeHeight = -1;
        TFormBigSearch designed;
        designed.show();
        const QList<int> shares = designed.Splitter()->sizes();
        // The numbers go into the failure message, so a failing run shows the split it got.
        QVERIFY2(shares[0] < shares[1], qPrintable(QString("%1 %2").arg(shares[0]).arg(shares[1])));
    }

    // Searching Bibles for "1" gives a count above 20000, large enough that a stop partway through
    // leaves a visibly smaller result.
    void stopEndsTheSearch() {
        TFormBigSearch form;
        form.SetLibrary(&library_);
        form.show();
        form.SetRadio()->click();
        form.RefSetBox()->setCurrentIndex(kSearchBibles);
        // Reads the leading number of the status message: "2 Entries found." gives 2.
        auto found = [&form] { return form.StatusBar()->currentMessage().section(' ', 0, 0).toInt(); };
        Search(form, "1"); // every "Gen 1:1" and "Gen 2:1" of the fixture Bible
        const int all = found();
        QVERIFY(all > 20000);

        // Stop as soon as the progress window shows: the search ends early and keeps what it had.
        // Each worker waits after its first block until Stop is pressed, so the stop always falls
        // inside the search however busy the machine is.
        form.SetBlockDoneHook([](TBigSearchProgress& progress) {
            while (!progress.Stop)
                std::this_thread::yield();
        });
        // A zero-delay timer fires once the search lets the event loop run, and it presses Stop
        // while the workers are held by the hook.
        QTimer::singleShot(0, &form, [&form] { form.ProgressWindow()->StopButton()->click(); });
        Search(form, "1");
        // An empty hook lets later searches run without waiting.
        form.SetBlockDoneHook({});
        QVERIFY(form.ProgressWindow()->isHidden());
        QVERIFY(form.isEnabled());
        QVERIFY2(found() < all, qPrintable(form.StatusBar()->currentMessage()));
        // The tree has rows exactly when the kept count is above zero.
        QCOMPARE(form.Tree()->topLevelItemCount() > 0, found() > 0);
    }

    // The main window's command opens the window; a hit link opens the hit in its pane.
    void hitLinksOpenThePanes() {
        // TMain's startup reads this variable to find the program folder, and Properties is reset
        // so no earlier test's settings carry over.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(dir_.Path()));
        Properties() = TQMProperties();
        TMain main;
        QVERIFY(main.RunStartup(nullptr));
        main.Action("ActionBigSearch")->trigger();
        TFormBigSearch* form = main.BigSearchWindow();
        QVERIFY(form->isVisible());
        form->SetRadio()->click();
        form->RefSetBox()->setCurrentIndex(kSearchAll);
        form->SubstringBox()->setChecked(true);
        Search(*form, "love"); // KJV and MHCC on John 3:16, the Nave topic LOVE by its title

        // Selects a result in the tree before clicking, so the link is opened for that row's
        // module; on this search, row 0 holds the Bible hits, 1 the book's and 2 the commentary's.
        auto open = [form](int row, int child, const char* link) {
            form->Tree()->setCurrentItem(form->Tree()->topLevelItem(row)->child(child));
            form->Viewer()->HotSpotClick(link);
        };
        open(0, 0, "loadentry:26137");
        QCOMPARE(main.BiblePane()->CurrentVerse(), 26137);
        open(2, 0, "loadentry:26137");
        // The commentary pane counts from 0, so verse 26137 is index 26136, and it selects the
        // word that was searched for.
        QCOMPARE(main.CommentaryPane()->CurrentVerseIndex(), 26136);
        QCOMPARE(main.CommentaryPane()->ResourceView()->textCursor().selectedText(), QString("love"));
        open(1, 0, "loadentry:1");
        QCOMPARE(main.BookPane()->CurrentEntry(), 1);
    }
};

// The moc include is needed because Q_OBJECT sits in a .cpp file.
QTEST_MAIN(BigSearchFormTests)
#include "BigSearchFormTests.moc"
