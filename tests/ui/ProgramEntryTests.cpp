// The pieces around the main window: single instance, splash, help, About box, Quick Start.
#include <QCommandLinkButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QtTest>

#include "app/AboutDlg.h"
#include "app/HelpWindow.h"
#include "app/QuickStartForm.h"
#include "app/SingleInstance.h"
#include "app/SplashScreen.h"

// Each slot builds its objects fresh on the stack, so no state carries from one test to the next.
class ProgramEntryTests : public QObject {
    Q_OBJECT

private slots:
    void secondStartAsksTheFirstToComeForward() {
        // The process id goes into the title so that two test runs at the same time do not share
        // an instance name.
        const QString title = QString("Quillmere test %1").arg(QCoreApplication::applicationPid());
        TSingleInstance first(title);
        QVERIFY(!first.AnotherInstanceRuns());
        // The spy is attached before the second instance exists, so the activation it sends cannot
        // be missed.
        QSignalSpy activations(&first, &TSingleInstance::ActivationRequested);

        TSingleInstance second(title);
        QVERIFY(second.AnotherInstanceRuns());
        // The request reaches the first instance through the event loop, so wait() spins the loop
        // for up to 2000 ms, and exactly one signal is expected.
        QVERIFY(activations.wait(2000));
        QCOMPARE(activations.count(), 1);
    }

    void staleSocketOfACrashedCopyIsTakenOver() {
        const QString title = QString("Quillmere stale %1").arg(QCoreApplication::applicationPid());
        // An ordinary file at the server name's path in the temp folder imitates a socket left
        // behind by a copy that ended without removing it.
        const QString path = QDir::temp().filePath(SingleInstanceServerName(title));
        QFile stale(path);
        QVERIFY(stale.open(QIODevice::WriteOnly)); // a socket file nobody listens on
        stale.close();
        TSingleInstance first(title);
        // The first instance must still claim the name despite the leftover file, and the second
        // must then find it running.
        QVERIFY(!first.AnotherInstanceRuns());
        TSingleInstance second(title);
        QVERIFY(second.AnotherInstanceRuns());
    }

    void splashShowsItsStatus() {
        TFormSplashScreen splash("Quillmere 4.8");
        splash.show();
        splash.Status("Initializing Bibles");
        QCOMPARE(splash.StatusText(), QString("Initializing Bibles"));
        // The splash is expected to stay above other windows while startup runs.
        QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
    }

    void helpShowsPagesByTopicNumber() {
        // QM_HELP_SOURCE_DIR is defined by the build; the trailing slash lets topic file names be
        // appended directly.
        const QString folder = QStringLiteral(QM_HELP_SOURCE_DIR) + "/";
        THelpWindow help(folder);
        help.ShowTopic(1);
        QVERIFY(help.Browser()->toPlainText().contains("Contents"));
        // A topic with no page still shows a page, and that page names the requested number.
        help.ShowTopic(99999);
        QVERIFY(help.Browser()->toPlainText().contains("99999"));
        // Every topic the main window and the Quick Start window open has its page.
        for (int topic : {1, 460, 470, 480, 490, 500, 510})
            QVERIFY2(QFile::exists(folder + THelpWindow::TopicFileName(topic)),
                     qPrintable(QString::number(topic)));
    }

    void quickStartOpensTheTutorialIndexFirst() {
        TFormQuickStart quickStart;
        QSignalSpy topics(&quickStart, &TFormQuickStart::HelpTopicRequested);
        // One click on the button with this object name must emit two requests: the tutorial index
        // 510 first, then topic 480.
        quickStart.findChild<QCommandLinkButton*>("Tutorial480")->click();
        QCOMPARE(topics.count(), 2);
        QCOMPARE(topics.at(0).at(0).toInt(), 510);
        QCOMPARE(topics.at(1).at(0).toInt(), 480);
    }

    void timingTestReadsAllButTheLastVerseElevenTimes() {
        int reads = 0;
        int highest = 0;
        // With 31102 verses the callback must run 11 × 31101 = 342111 times and never for verse
        // 31102, and the result must be a whole number followed by " milliseconds.".
        const QString text = RunVerseTimingTest(31102, [&](int verse) {
            ++reads;
            highest = std::max(highest, verse);
        });
        QCOMPARE(reads, 11 * 31101);
        QCOMPARE(highest, 31101);
        QVERIFY(QRegularExpression("^\\d+ milliseconds\\.$").match(text).hasMatch());

        TAboutDlg about;
        about.RunTimingTest(); // no test set: nothing happens
        QVERIFY(about.TimingText().isEmpty());
        // The installed test returns a fixed text, so the shown result does not depend on real
        // timing.
        about.SetTimingTest([] { return std::optional<QString>("12 milliseconds."); });
        about.show();
        QVERIFY(QTest::qWaitForWindowActive(&about));
        // Ctrl+Shift+B starts the timing test; the dialog has to be active first so the key click
        // reaches it.
        QTest::keyClick(&about, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(about.TimingText(), QString("12 milliseconds."));

        // Sized from its contents: every label whole, and room for the title beside the
        // title bar's buttons.
        for (const QLabel* label : about.findChildren<QLabel*>())
            QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->objectName()));
        QFont bold = about.font();
        bold.setBold(true);
        // The title is measured in bold, and 100 pixels beyond it is the room required for the
        // title bar's buttons.
        QVERIFY(about.width() >= QFontMetrics(bold).horizontalAdvance(about.windowTitle()) + 100);
    }
};

QTEST_MAIN(ProgramEntryTests)
#include "ProgramEntryTests.moc"
