// "Check for Updates" and its start-up reminder: the page's address, when the reminder is
// due, and what each of its answers does. The browser is never started: the window hands
// its addresses to the test instead.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

#include "ModalSteps.h"
#include "app/MainForm.h"
#include "app/UpdateCheck.h"
#include "settings/QMProperties.h"

// Each test builds a fresh main window through Start, and cleanup destroys it. OpenExternalUrl is
// replaced, so every address the window would open is appended to opened instead.
class UpdateCheckTests : public QObject {
    Q_OBJECT

    std::unique_ptr<TMain> window;
    // This list is cleared in init, so its size counts only the pages opened during the current
    // test.
    QList<QUrl> opened;

    void Start() {
        // ClosedMaximized is set before the window is built, so the window created next reads it
        // as false.
        Properties().ClosedMaximized = false;
        window = std::make_unique<TMain>();
        window->OpenExternalUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        // RunStartup must succeed before the window is shown and exposed, so the tests drive a
        // started, visible window.
        QVERIFY(window->RunStartup(nullptr, false));
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

private slots:
    void initTestCase() { QApplication::setApplicationVersion("4.8.0"); }
    void init() {
        // Each test starts from default properties with the quick start off, and later steps
        // change only the fields they need.
        Properties() = TQMProperties();
        Properties().ShowQuickStart = false;
        opened.clear();
    }
    void cleanup() { window.reset(); }

    // A three-part version is padded with a build of 0, so "4.8.0" gives 4, 8, 0, 0 and
    // cp=4.8.0.0. Spaces around the host are trimmed. A host with a path, a query or a user part,
    // or no host at all, gives no valid URL; the row marks this with an empty expected address.
    void theAddressCarriesTheVersionToTheHost_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("address");
        // %1 is the host, %2 to %5 are the four version parts, and %6 is the dotted four-part
        // version.
        const QString page = "https://%1/updatecheck4.php?major=%2&minor=%3&release=%4&build=%5&cp=%6"
                             "&site=ProgramUpdateCheck";
        QTest::newRow("three numbers")
            << "4.8.0"
            << "quillmere.org" << page.arg("quillmere.org", "4", "8", "0", "0", "4.8.0.0");
        QTest::newRow("four numbers") << "4.10.2.317"
                                      << " updates.example.org "
                                      << page.arg("updates.example.org", "4", "10", "2", "317", "4.10.2.317");
        QTest::newRow("a path in the host") << "4.8.0"
                                            << "evil.example/x?major=9" << QString();
        QTest::newRow("a user in the host") << "4.8.0"
                                            << "me@evil.example" << QString();
        QTest::newRow("no host") << "4.8.0"
                                 << "" << QString();
    }

    void theAddressCarriesTheVersionToTheHost() {
        QFETCH(QString, version);
        QFETCH(QString, host);
        QFETCH(QString, address);
        const QUrl url = UpdateCheckUrl(version, host);
        // The URL is valid exactly when the row expects an address; only then is the full text
        // compared.
        QCOMPARE(url.isValid(), !address.isEmpty());
        if (!address.isEmpty()) QCOMPARE(url.toString(), address);
    }

    void checkForUpdatesOpensThePageOfTheHostSetting() {
        Start();
        Properties().UpdateCheckHost = "updates.example.org";
        // The stored check date is put three days back so the final compare shows the menu command
        // leaves it alone.
        Properties().LastUpdateCheckDate = CurrentDate() - 3;
        // UpdateActions runs by hand so the command's enabled state reflects the changed
        // properties before it is checked.
        window->UpdateActions();
        QAction* check = window->Action("ActionCheckUpdates");
        QVERIFY(check->isEnabled());
        QVERIFY(window->Menu("MenuHelp")->actions().contains(check));
        check->trigger();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].host(), QString("updates.example.org"));
        QCOMPARE(QUrlQuery(opened[0]).queryItemValue("cp"), QString("4.8.0.0"));
        QCOMPARE(Properties().LastUpdateCheckDate, CurrentDate() - 3); // only the reminder moves it
    }

    // A reminder is due when it is on and at least interval days have passed. With an interval of
    // 30, 29 days is not due and 30 or 400 days is due. An interval of 0 is due on the same day,
    // and a switched-off reminder is never due.
    void theReminderComesOnItsDay_data() {
        QTest::addColumn<bool>("reminder");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("daysSince");
        QTest::addColumn<bool>("due");
        QTest::newRow("a day early") << true << 30 << 29 << false;
        QTest::newRow("on the day") << true << 30 << 30 << true;
        QTest::newRow("days late") << true << 30 << 400 << true;
        QTest::newRow("interval 0, same day") << true << 0 << 0 << true;
        QTest::newRow("switched off") << false << 30 << 400 << false;
        QTest::newRow("a first start stores today") << true << 30 << 0 << false;
    }

    // At the first idle moment: a due reminder shows its interval and moves the stored date
    // to today; one that is not due shows nothing and moves nothing.
    void theReminderComesOnItsDay() {
        QFETCH(bool, reminder);
        QFETCH(int, interval);
        QFETCH(int, daysSince);
        QFETCH(bool, due);
        const double today = CurrentDate();
        // Default properties are not due on today's date.
        QCOMPARE(UpdateReminderDue(TQMProperties(), today), false);
        Properties().UpdateReminder = reminder;
        Properties().UpdateReminderInterval = interval;
        Properties().LastUpdateCheckDate = today - daysSince;
        Start();
        QString middle;
        std::deque<ModalStep> steps;
        // A modal step is queued only when the row expects the reminder. A row that is not due
        // runs with no steps.
        if (due)
            steps.push_back([&](QWidget* modal) {
                auto* form = qobject_cast<TFormCheckUpdateReminder*>(modal);
                QVERIFY(form);
                // The "later" button's text is read before it is clicked, because it names the
                // interval compared below.
                middle = form->Button(TFormCheckUpdateReminder::RemindLater)->text();
                form->Button(TFormCheckUpdateReminder::RemindLater)->click();
            });
        QCOMPARE(RunModalSteps([&] { window->FirstIdle(nullptr); }, steps), 0);
        // A due reminder moves the stored date to today even when the answer is "later". A
        // reminder that is not due leaves the date exactly as it was set.
        QCOMPARE(Properties().LastUpdateCheckDate, due ? today : today - daysSince);
        if (due) QCOMPARE(middle, QString("No, remind me again in %1 days.").arg(interval));
        // Neither "later" nor a reminder that is not due opens a page.
        QVERIFY(opened.isEmpty());
    }

    // CheckNow opens the page and keeps the reminder on. RemindLater keeps it on without opening
    // anything. NeverRemind turns the reminder off.
    void eachAnswerDoesItsPart_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("pageOpened");
        QTest::addColumn<bool>("remindAgain");
        QTest::newRow("yes") << int(TFormCheckUpdateReminder::CheckNow) << true << true;
        QTest::newRow("later") << int(TFormCheckUpdateReminder::RemindLater) << false << true;
        QTest::newRow("never") << int(TFormCheckUpdateReminder::NeverRemind) << false << false;
    }

    void eachAnswerDoesItsPart() {
        QFETCH(int, answer);
        QFETCH(bool, pageOpened);
        QFETCH(bool, remindAgain);
        // The last check is set 30 days back before the window starts.
        Properties().LastUpdateCheckDate = CurrentDate() - 30;
        Start();
        // The answer travels through the data table as an int and is cast back to the form's
        // Answer type to pick the button.
        QCOMPARE(RunModalSteps([&] { window->RunUpdateReminder(); }, {[answer](QWidget* modal) {
                                   auto* form = qobject_cast<TFormCheckUpdateReminder*>(modal);
                                   QVERIFY(form);
                                   form->Button(TFormCheckUpdateReminder::Answer(answer))->click();
                               }}),
                 0);
        QCOMPARE(opened.size(), pageOpened ? 1 : 0);
        if (pageOpened) QCOMPARE(opened[0].path(), QString("/updatecheck4.php"));
        QCOMPARE(Properties().UpdateReminder, remindAgain);
        // Whatever the answer, the next start is not reminded again.
        QCOMPARE(RunModalSteps([&] { window->RunUpdateReminder(); }, {}), 0);
        // "Check for Updates" still works after "never".
        window->Action("ActionCheckUpdates")->trigger();
        // The menu command opens the page whatever the reminder answer was, adding one to the
        // count the reminder left.
        QCOMPARE(opened.size(), pageOpened ? 2 : 1);
    }
};

QTEST_MAIN(UpdateCheckTests)
#include "UpdateCheckTests.moc"
