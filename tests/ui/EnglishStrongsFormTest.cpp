// The English-Strong's Indexer window over the fixture program folder: Go with its checks,
// the page, the testament buttons re-running the last word and the verse list request.
#include <QAction>
#include <QButtonGroup>
#include <QLabel>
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
        // Points user-scope INI settings at the temporary settings_ folder, so whatever the form
        // stores (such as the testament choice) lands there and not in the real user settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(settings_.Path()));
        WriteProgramFolder(dir_.Path()); // John 3:16: "For God<G2316> so loved<G25> the world."
        // The library is loaded once here and shared by every test below, each of which builds its
        // own form over it.
        QCOMPARE(library_.Load(dir_.Path(), {}), LibraryLoadResult::Loaded);
        // Properties go back to their defaults so the first test starts from the default testament
        // choice and not from anything stored earlier.
        Properties() = TQMProperties();
    }

    void goIndexesTheWordAndTheTestamentButtonsRunItAgain() {
        TFormEnglishStrongs form(library_);
        form.show();
        QSignalSpy lists(&form, &TFormEnglishStrongs::VerseListRequested);
        // The padding and the capital are deliberate: Go trims and lower-cases the word, so the
        // indexed word and the newest history entry (index 0) are both "loved".
        form.WordBox()->setEditText(" Loved ");
        form.Go();
        QCOMPARE(form.LastIndexedWord(), std::string("loved"));
        QCOMPARE(form.WordBox()->History().value(0), QString("loved"));
        const QString page = form.ResultView()->toPlainText();
        // The page shows the Strong's number with its word and count, and the KJV phrase in
        // capitals with its count; on failure the whole page is printed.
        QVERIFY2(page.contains("G25 agape (1)") && page.contains("SO LOVED (1)"), qPrintable(page));

        // A successful Go enables the load action, and triggering it emits VerseListRequested
        // exactly once with the verse list and the caption as its two arguments.
        QVERIFY(form.LoadVersesAction()->isEnabled());
        form.LoadVersesAction()->trigger();
        QCOMPARE(lists.count(), 1);
        QCOMPARE(qvariant_cast<TVerseList>(lists[0][0]), TVerseList({26137}));
        QCOMPARE(lists[0][1].toString(), QString("English-Strongs Indexer References"));

        // Clicking a testament button stores the choice in Properties().EngStrBooks and re-runs
        // the last word; the fixture's only match lies in John, so the Old Testament has none, and
        // Both brings the match back.
        form.TestamentGroup()->button(kEsiOldTestament)->click();
        QCOMPARE(Properties().EngStrBooks, int(kEsiOldTestament));
        QVERIFY(form.ResultView()->toPlainText().contains("No results found in the Old Testament."));
        form.TestamentGroup()->button(kEsiBoth)->click();
        QVERIFY(form.ResultView()->toPlainText().contains("SO LOVED (1)"));
    }

    // The footer's note is read whole at every width the window can take.
    void theFooterNoteIsNeverCutOff_data() {
        // A width of 0 keeps the size the window opens with.
        QTest::addColumn<int>("width");
        QTest::newRow("as it opens") << 0;
        QTest::newRow("narrow") << 320;
        QTest::newRow("narrowest") << 200;
    }
    void theFooterNoteIsNeverCutOff() {
        QFETCH(int, width);
        TFormEnglishStrongs form(library_);
        // The form is resized before it is shown, so the first layout already uses the narrow
        // width.
        if (width > 0) form.resize(width, form.height());
        form.show();
        // Geometry is only final once the window is exposed, so measuring before this could read
        // sizes from before layout.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* note = form.findChild<QLabel*>("LabelNote");
        QVERIFY(note);
        QCOMPARE(note->text(),
                 QString("Note: Italic words of the KJV are not included in the English-Strong's index."));
        // QTRY_VERIFY polls, because visibility can settle only after more events are processed.
        QTRY_VERIFY(note->isVisible());
        const QRect room = note->contentsRect();
        // Wrapping the text at the label's content width inside a very tall rectangle gives the
        // height the whole note needs; both that width and that height must fit inside the label's
        // contents rectangle.
        const QRect needed = note->fontMetrics().boundingRect(QRect(0, 0, room.width(), 100000),
                                                              Qt::TextWordWrap, note->text());
        QVERIFY2(needed.width() <= room.width() && needed.height() <= room.height(),
                 qPrintable(QString("needs %1x%2, has %3x%4")
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(room.width())
                                .arg(room.height())));
        // The label must also lie wholly inside the form, so the window edge cannot clip it
        // either.
        QVERIFY(form.rect().contains(QRect(note->mapTo(&form, QPoint(0, 0)), note->size())));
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
            // AnswerMessageBox presses OK on the box that Go raises and returns the box's text, so
            // each refusal is checked by its exact wording.
            const ShownMessageBox shown = AnswerMessageBox(QMessageBox::Ok, [&] { form.Go(); });
            QCOMPARE(shown.text, QString(c.message));
        }
        // Neither refused word was ever indexed, so there is no last word and nothing to load.
        QVERIFY(form.LastIndexedWord().empty());
        QVERIFY(!form.LoadVersesAction()->isEnabled());
    }

    // The main window's command opens the indexer; its verse list goes to the verse list pane.
    void mainWindowOpensItAndLoadsTheVerseList() {
        // The main window takes its program folder from this environment variable, so it opens the
        // same fixture folder as library_.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(dir_.Path()));
        // Reset again so that Properties changed by the earlier tests do not carry over into the
        // main window.
        Properties() = TQMProperties();
        TMain window;
        QVERIFY(window.RunStartup(nullptr));
        QAction* action = window.Action("ActionESI");
        QVERIFY(action->isEnabled());
        action->trigger();
        // The window keeps the indexer it opened; RunIndexer indexes a word without going through
        // the word box.
        TFormEnglishStrongs* indexer = window.EnglishStrongsWindow();
        QVERIFY(indexer->isVisible());
        indexer->RunIndexer("loved");
        indexer->LoadVersesAction()->trigger();
        // The indexer's request reaches the main window's verse list pane, which now holds the
        // single verse found.
        QCOMPARE(window.VerseListPane()->Verses(), TVerseList({26137}));
    }

private:
    // Holds the INI files; it must outlive every form that writes settings.
    TempDir settings_;
    // The fixture program folder that both library_ and the main window read.
    TempDir dir_;
    // Loaded once in initTestCase and passed by reference to each form.
    ModuleLibrary library_;
};

QTEST_MAIN(EnglishStrongsFormTest)
#include "EnglishStrongsFormTest.moc"
