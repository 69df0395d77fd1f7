// The English-Strong's Indexer window over the fixture program folder: Go with its checks,
// the page, the testament buttons re-running the last word and the verse list request.
#include <QAction>
#include <QButtonGroup>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "app/MainForm.h"
#include "modules/ModuleLibrary.h"
#include "panes/VerseListView.h"
#include "render/ResourceView.h"
#include "settings/HistoryComboBox.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"
#include "tools/EnglishStrongsForm.h"
#include "tools/EnglishStrongsIndexer.h"

class EnglishStrongsFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.Path()));
        WriteProgramFolder(dir_.Path()); // John 3:16: "For God<G2316> so loved<G25> the world."
        QCOMPARE(library_.Load(dir_.Path(), {}), LibraryLoadResult::Loaded);
        Properties() = TQMProperties();
    }

    void goIndexesTheWordAndTheTestamentButtonsRunItAgain() {
        TFormEnglishStrongs form(library_);
        form.show();
        QSignalSpy lists(&form, &TFormEnglishStrongs::VerseListRequested);
        form.WordBox()->setEditText(" Loved ");
        form.Go();
        QCOMPARE(form.LastIndexedWord(), std::string("loved"));
        QCOMPARE(form.WordBox()->History().value(0), QString("loved"));
        const QString page = form.ResultView()->toPlainText();
        QVERIFY2(page.contains("G25 agape (1)") && page.contains("SO LOVED (1)"), qPrintable(page));

        QVERIFY(form.LoadVersesAction()->isEnabled());
        form.LoadVersesAction()->trigger();
        QCOMPARE(lists.count(), 1);
        QCOMPARE(qvariant_cast<TVerseList>(lists[0][0]), TVerseList({26137}));
        QCOMPARE(lists[0][1].toString(), QString("English-Strongs Indexer References"));

        form.TestamentGroup()->button(kEsiOldTestament)->click();
        QCOMPARE(Properties().EngStrBooks, int(kEsiOldTestament));
        QVERIFY(form.ResultView()->toPlainText().contains("No results found in the Old Testament."));
        form.TestamentGroup()->button(kEsiBoth)->click();
        QVERIFY(form.ResultView()->toPlainText().contains("SO LOVED (1)"));
    }

    void goRefusesWhatItCannotIndex() {
        TFormEnglishStrongs form(library_);
        const struct {
            const char* typed;
            const char* message;
        } cases[] = {{"two words", "Please enter a single word to index."},
                     {"zebra", "\"zebra\" not found in the KJV."}};
        for (const auto& c : cases) {
            form.WordBox()->setEditText(c.typed);
            const ShownMessageBox shown = AnswerMessageBox(QMessageBox::Ok, [&] { form.Go(); });
            QCOMPARE(shown.text, QString(c.message));
        }
        QVERIFY(form.LastIndexedWord().empty());
        QVERIFY(!form.LoadVersesAction()->isEnabled());
    }

    // The main window's command opens the indexer; its verse list goes to the verse list pane.
    void mainWindowOpensItAndLoadsTheVerseList() {
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(dir_.Path()));
        Properties() = TQMProperties();
        TMain window;
        QVERIFY(window.RunStartup(nullptr));
        QAction* action = window.Action("ActionESI");
        QVERIFY(action->isEnabled());
        action->trigger();
        TFormEnglishStrongs* indexer = window.EnglishStrongsWindow();
        QVERIFY(indexer->isVisible());
        indexer->RunIndexer("loved");
        indexer->LoadVersesAction()->trigger();
        QCOMPARE(window.VerseListPane()->Verses(), TVerseList({26137}));
    }

private:
    TempDir settings_;
    TempDir dir_;
    ModuleLibrary library_;
};

QTEST_MAIN(EnglishStrongsFormTest)
#include "EnglishStrongsFormTest.moc"
