// The Topic and Verse Guide window over a fixture program folder: both modes, the
// preferred root, what a selected leaf asks of the panes and the empty-input message.
#include <QAction>
#include <QLineEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "app/MainForm.h"
#include "modules/BookWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"
#include "tools/TopicGuideForm.h"

// Every test reads one fixture program folder and one library, both built once in initTestCase.
// Each test builds its own guide form over that library, so one test's search never reaches the
// next test's tree.
class TopicGuideFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        WriteProgramFolder(dir_.Path());
        BookModuleSource topics;
        topics.title = "Topical Index";
        topics.abbreviation = "TI";
        // The index holds two topics. "Grace" is a scripture reference to verse 26137, and "Grace,
        // Means of" is plain text. A search for "grace" therefore finds two roots, and a reference
        // search for verse 26137 can list GRACE as a topic.
        topics.entries = {{"Grace", ScriptureRef({VerseItem(26137)})}, {"Grace, Means of", "By faith."}};
        std::string error;
        QVERIFY2(WriteBookModule(dir_.File("Books/TI.qmk"), topics, &error), error.c_str());
        // The library is loaded after TI.qmk is written, so the topical index is among the modules
        // that every form in this class reads.
        QCOMPARE(library_.Load(dir_.Path(), {}), LibraryLoadResult::Loaded);
    }

    // Building the tree selects and expands the first root without emitting a request. Only
    // choosing a leaf afterwards emits BookEntryRequested.
    void topicModeExpandsThePreferredRootAndLeafShowsTheEntry() {
        TTopicGuideForm form(library_);
        QSignalSpy books(&form, &TTopicGuideForm::BookEntryRequested);
        form.SearchFor("grace");
        QTreeWidget* tree = form.TreeView();
        QCOMPARE(tree->topLevelItemCount(), 2);
        QCOMPARE(tree->topLevelItem(0)->text(0), QString("GRACE"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QString("GRACE, MEANS OF"));
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QCOMPARE(tree->currentItem(), tree->topLevelItem(0));
        QCOMPARE(books.count(), 0); // selecting the root while building loads nothing
        QCOMPARE(form.StatusBar()->currentMessage(),
                 QString("2 matches. Click on an item to load in viewer."));

        tree->setCurrentItem(tree->topLevelItem(1)->child(0));
        QCOMPARE(books.count(), 1);
        // The module comes through the signal as a QVariant holding a module pointer, so
        // qvariant_cast gets it back for the abbreviation check.
        const TQMDictionaryModule* book = qvariant_cast<TQMDictionaryModule*>(books[0][0]);
        QCOMPARE(QString::fromStdString(book->GetAbbreviation()), QString("TI"));
        // Entry index 1 is "Grace, Means of", the second entry written in initTestCase; "Grace" is
        // index 0.
        QCOMPARE(books[0][1].toInt(), 1);
    }

    // A reference search rewrites the typed abbreviation in the edit box ("jn 3:16" becomes "Joh
    // 3:16"). It then builds roots for Bibles and commentaries on the verse, followed by each
    // topic that cites it.
    void referenceModeRewritesTheInputAndLeavesShowVerses() {
        TTopicGuideForm form(library_);
        QSignalSpy bibles(&form, &TTopicGuideForm::BibleVerseRequested);
        QSignalSpy commentaries(&form, &TTopicGuideForm::CommentaryRequested);
        QSignalSpy books(&form, &TTopicGuideForm::BookEntryRequested);
        form.SearchFor("jn 3:16");
        QCOMPARE(form.EditTopic()->text(), QString("Joh 3:16"));
        QTreeWidget* tree = form.TreeView();
        QStringList roots;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            roots << tree->topLevelItem(i)->text(0);
        QCOMPARE(roots, QStringList({"BIBLES for Joh 3:16", "Commentaries ON Joh 3:16", "GRACE", "LOVE"}));

        tree->setCurrentItem(tree->topLevelItem(0)->child(0));
        QCOMPARE(bibles.count(), 1);
        QCOMPARE(bibles[0][1].toInt(), 26137);
        tree->setCurrentItem(tree->topLevelItem(1)->child(0));
        QCOMPARE(commentaries.count(), 1);
        // The Bible request carries 26137 but the commentary request carries 26136, one less.
        // Commentary positions count from zero, as the pane's CurrentVerseIndex does in
        // mainWindowShowsLeavesInThePanes.
        QCOMPARE(commentaries[0][1].toInt(), 26136);
        tree->setCurrentItem(tree->topLevelItem(2)->child(0));
        QCOMPARE(books.count(), 1);
        // For the topic leaf, the third and fourth signal arguments both carry the searched verse
        // 26137.
        QCOMPARE(books[0][2].toInt(), 26137);
        QCOMPARE(books[0][3].toInt(), 26137);
        tree->setCurrentItem(tree->topLevelItem(0)); // a root carries no item
        // The root selected here emits nothing, so the total is still the three leaf requests
        // above.
        QCOMPARE(bibles.count() + commentaries.count() + books.count(), 3);
    }

    void emptyInputAsksForTextAndKeepsTheResult() {
        TTopicGuideForm form(library_);
        form.SearchFor("grace");
        // Text that is only spaces counts as empty input.
        form.EditTopic()->setText("   ");
        const ShownMessageBox shown = AnswerMessageBox(QMessageBox::Ok, [&] { form.Search(); });
        QVERIFY(shown.shown);
        QCOMPARE(shown.text, QString("Please enter text."));
        // The refused search leaves the earlier "grace" tree with its two roots in place.
        QCOMPARE(form.TreeView()->topLevelItemCount(), 2);
    }

    // The main window's command opens the guide, and its leaves move the panes.
    void mainWindowShowsLeavesInThePanes() {
        // Settings are redirected to the temporary settings folder so this window's saved state
        // stays out of the user's real settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.Path()));
        // The program folder variable points the main window at the same fixture folder the shared
        // library was loaded from.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(dir_.Path()));
        // Properties are reset to defaults so nothing set before this test changes how the window
        // starts.
        Properties() = TQMProperties();
        TMain window;
        QVERIFY(window.RunStartup(nullptr));
        QAction* action = window.Action("ActionTopicGuide");
        QTRY_VERIFY(action->isEnabled()); // the window's commands follow the library at the next idle moment
        action->trigger();
        TTopicGuideForm* guide = window.TopicGuideWindow();
        QVERIFY(guide->isVisible());
        guide->SearchFor("jn 3:16");
        QTreeWidget* tree = guide->TreeView();

        tree->setCurrentItem(tree->topLevelItem(0)->child(0)); // KJV
        QCOMPARE(window.BiblePane()->CurrentVerse(), 26137);
        tree->setCurrentItem(tree->topLevelItem(1)->child(0)); // MHCC on John 3:16
        QCOMPARE(window.CommentaryPane()->CurrentVerseIndex(), 26136);
        // Root index 3 is LOVE, going by the root order checked in
        // referenceModeRewritesTheInputAndLeavesShowVerses.
        tree->setCurrentItem(tree->topLevelItem(3)->child(0)); // Nave's LOVE
        QCOMPARE(QString::fromStdString(window.BookPane()->CurrentBook()->GetAbbreviation()),
                 QString("Nave"));
        // The pane shows entry 1 of the chosen book, the same index form the signal carries in
        // topicModeExpandsThePreferredRootAndLeafShowsTheEntry.
        QCOMPARE(window.BookPane()->CurrentEntry(), 1);
    }

private:
    TempDir dir_;
    TempDir settings_;
    ModuleLibrary library_;
};

QTEST_MAIN(TopicGuideFormTest)
#include "TopicGuideFormTest.moc"
