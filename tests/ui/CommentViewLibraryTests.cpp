// The commentary pane on the default library (QUILLMERE_LIBRARY): the commentary links under
// John 3:16 in the Bible pane, and what clicking them shows.
#include <QComboBox>
#include <QtTest>
#include <filesystem>

#include "LibraryFolder.h"
#include "modules/ModuleLibrary.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "render/ResourceView.h"
#include "settings/QMProperties.h"

class CommentViewLibraryTests : public QObject {
    Q_OBJECT

    ModuleLibrary library;

private slots:
    // Without a built library the whole test is skipped, with the reason BuiltLibraryFolder gives.
    void initTestCase() {
        QString whyNot;
        const std::string folder = BuiltLibraryFolder(whyNot);
        if (folder.empty()) QSKIP(qPrintable(whyNot));
        QCOMPARE(library.Load(folder, {}), LibraryLoadResult::Loaded);
    }

    void noteLineLinksLeadIntoTheCommentaryPane() {
        Properties() = TQMProperties();
        TFrameBibleView bible;
        TFrameCommentView comments;
        bible.SetLibrary(library);
        comments.SetLibrary(library);
        // Ties the Bible pane's request to the commentary pane, as the main window would, so a
        // link click can be checked end to end.
        connect(&bible, &TFrameBibleView::CommentaryRequested, &comments,
                [&](int commentary, int verseIndex) { comments.ShowCommentaryAt(commentary, verseIndex); });

        // The commentary's index in the library, or -1 if it is absent, which the next check
        // rejects.
        const int mhcc = [&] {
            for (int i = 0; i < int(library.Commentaries.size()); ++i)
                if (library.Commentaries[size_t(i)]->GetAbbreviation() == "MHCC") return i;
            return -1;
        }();
        QVERIFY(mhcc >= 0);
        const int john3v1 = 26122, john3v16 = 26137;
        // A commentary is linked under a verse exactly when it has an entry there.
        for (int verse : {john3v1, john3v16}) {
            bible.JumpToVerse(verse);
            const std::string page = bible.TextView()->Page().Page();
            for (int i = 0; i < int(library.Commentaries.size()); ++i) {
                // A commentary link holds the commentary's index and the verse index counting from
                // 0; the check then holds both ways, link present exactly when the entry exists.
                const std::string link = "lc:" + std::to_string(i) + "," + std::to_string(verse - 1);
                QCOMPARE(page.find(link) != std::string::npos,
                         library.Commentaries[size_t(i)]->HasEntry(verse - 1));
            }
        }
        QVERIFY(library.Commentaries[size_t(mhcc)]->HasEntry(john3v1 - 1)); // its note on the chapter

        // Clicking the link on John 3:1 should show that entry in the commentary pane and select
        // it in the entry picker.
        bible.TextView()->HotSpotClick(QString("lc:%1,%2").arg(mhcc).arg(john3v1 - 1));
        QCOMPARE(comments.CurrentCommentary(), library.Commentaries[size_t(mhcc)]);
        QCOMPARE(comments.CurrentVerseIndex(), john3v1 - 1);
        const QString text = comments.ResourceView()->toPlainText();
        QVERIFY(text.startsWith("John 3:1"));
        QVERIFY2(text.contains("Nicodemus"), qPrintable(text.left(300)));
        QVERIFY(!text.contains("No MHCC text on this verse."));
        QCOMPARE(comments.EntryPicker()->currentText(), QString("John 3:1"));
    }
};

QTEST_MAIN(CommentViewLibraryTests)
#include "CommentViewLibraryTests.moc"
