// The reading plan in the main window: Today's Reading from the Bible menu and the Quick
// Start window, the Reading Plan window, and the days read and missed across a restart.
// "Today" is set by each test; nothing here reads the clock.
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "app/MainForm.h"
#include "app/QuickStartForm.h"
#include "app/ReadingPlanForm.h"
#include "panes/VerseListView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace {

constexpr double kStart = 46373; // 2026-12-17 as a day count from 1899-12-30

TVerseList DaysVerses(const TReadingPlan& plan, const std::vector<int>& days) {
    TVerseList verses;
    for (int day : days) {
        const TVerseList some = plan.DayVerses(day);
        verses.insert(verses.end(), some.begin(), some.end());
    }
    return verses;
}

std::vector<Qt::CheckState> CheckStates(const QListWidget* list) {
    std::vector<Qt::CheckState> states;
    for (int row = 0; row < list->count(); ++row)
        states.push_back(list->item(row)->checkState());
    return states;
}

} // namespace

class ReadingPlanTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> folder_;
    std::unique_ptr<TMain> window_;

    void Start() {
        window_.reset();
        window_ = std::make_unique<TMain>();
        bool started = false;
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { started = window_->RunStartup(nullptr); });
        QVERIFY2(!seen.shown, qPrintable(seen.text));
        QVERIFY(started);
        window_->resize(1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        window_->UpdateActions();
    }

    // The plan window of the running main window, with "today" `daysAfterStart` after kStart.
    TFormReadingPlan* PlanWindow(int daysAfterStart) {
        TFormReadingPlan* plan = window_->ReadingPlanWindow();
        if (plan) plan->SetToday([daysAfterStart] { return kStart + daysAfterStart; });
        return plan;
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void init() {
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        folder_ = std::make_unique<TempDir>();
        WriteProgramFolder(folder_->Path());
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder_->Path()));
    }

    void cleanup() {
        window_.reset();
        folder_.reset();
    }

    // From the Bible menu's action and from the Quick Start window alike, today's day of
    // the plan comes up in the verse list.
    void todaysReadingShowsTheDayInTheVerseList() {
        Start();
        TFormReadingPlan* plan = PlanWindow(6);
        QVERIFY(plan);
        QVERIFY(window_->Menu("MenuBible")->actions().contains(window_->Action("ActionTodaysReading")));
        QVERIFY(window_->Menu("MenuBible")->actions().contains(window_->Action("ActionReadingPlan")));
        plan->StartPlan(*BuiltInPlan("nt90"), kStart);
        QCOMPARE(plan->TodaysDay(), 7);
        const TVerseList day7 = plan->Plan()->DayVerses(7);
        QVERIFY(!day7.empty());
        QCOMPARE(int(day7.front()), plan->Plan()->Day(6).end + 1);
        const std::string title = "Reading plan day 7: " + plan->Plan()->DayText(7);

        window_->Action("ActionTodaysReading")->trigger();
        QCOMPARE(window_->VerseListPane()->Verses(), day7);
        QCOMPARE(window_->VerseListPane()->Title(), title);
        QVERIFY(window_->VerseListPane()->isVisible());

        window_->VerseListPane()->LoadVerses({1, 2}, {}, "User verse list", false);
        auto* quickStartButton = window_->QuickStartWindow()->findChild<QCommandLinkButton*>("TodaysReading");
        QVERIFY(quickStartButton);
        quickStartButton->click();
        QCOMPARE(window_->VerseListPane()->Verses(), day7);
        QCOMPARE(window_->VerseListPane()->Title(), title);
    }

    // Before the first day and after the last there is no reading of the day, and the
    // status bar says why; without a plan the window to choose one comes up.
    void withoutADayOfThePlanTheStatusBarSaysWhy() {
        Start();
        TFormReadingPlan* plan = PlanWindow(0);
        QVERIFY(plan);
        QVERIFY(!plan->Plan());
        window_->Action("ActionTodaysReading")->trigger();
        QVERIFY(plan->isVisible());
        QVERIFY(window_->VerseListPane()->Verses().empty());
        QVERIFY(window_->statusBar()->currentMessage().startsWith("No reading plan is started"));

        plan->StartPlan(*BuiltInPlan("psalms-proverbs"), kStart + 1);
        window_->Action("ActionTodaysReading")->trigger();
        QVERIFY(window_->VerseListPane()->Verses().empty());
        QVERIFY(window_->statusBar()->currentMessage().startsWith("The reading plan starts on "));
        plan->SetToday([] { return kStart + 40; });
        window_->Action("ActionTodaysReading")->trigger();
        QVERIFY(window_->VerseListPane()->Verses().empty());
        QVERIFY(window_->statusBar()->currentMessage().startsWith("The reading plan's last day is past"));
    }

    // Days marked in the list and missed days stay as they are after the program is closed
    // and started again; Catch up shows every unread day up to today.
    void markingAndCatchUpSurviveARestart() {
        Start();
        TFormReadingPlan* plan = PlanWindow(6);
        QVERIFY(plan);
        plan->StartPlan(*BuiltInPlan("psalms-proverbs"), kStart);
        plan->show();
        QCOMPARE(plan->DayList()->count(), 31);
        QCOMPARE(plan->DayList()->currentRow(), 6); // today
        for (int row : {0, 1, 3})
            plan->DayList()->item(row)->setCheckState(Qt::Checked); // as a click on the box does
        QCOMPARE(plan->ReadDays(), (std::set<int>{1, 2, 4}));
        QCOMPARE(plan->CatchUpDays(), (std::vector<int>{3, 5, 6, 7}));
        QCOMPARE(plan->ProgressLabel()->text(),
                 QString("Today is day 7 of 31. 3 of 31 days read; 3 earlier days not read."));

        plan->findChild<QPushButton*>("CatchUpButton")->click();
        QCOMPARE(window_->VerseListPane()->Verses(), DaysVerses(*plan->Plan(), {3, 5, 6, 7}));
        QCOMPARE(window_->VerseListPane()->Title(), std::string("Reading plan catch up: days 3,5-7"));
        const std::vector<Qt::CheckState> states = CheckStates(plan->DayList());

        window_->close(); // writes the settings
        Properties() = TQMProperties();
        Start();
        plan = PlanWindow(6);
        QVERIFY(plan);
        QVERIFY(plan->Plan());
        QCOMPARE(plan->Plan()->Choice().name, std::string("psalms-proverbs"));
        QCOMPARE(plan->ReadDays(), (std::set<int>{1, 2, 4}));
        QCOMPARE(plan->CatchUpDays(), (std::vector<int>{3, 5, 6, 7}));
        QVERIFY(CheckStates(plan->DayList()) == states);

        // A missed day stays unread until it is read; days go on being missed.
        plan->SetDayRead(3, true);
        QCOMPARE(plan->DayList()->item(2)->checkState(), Qt::Checked);
        QCOMPARE(plan->CatchUpDays(), (std::vector<int>{5, 6, 7}));
        plan->SetToday([] { return kStart + 9; });
        QCOMPARE(plan->CatchUpDays(), (std::vector<int>{5, 6, 7, 8, 9, 10}));
        plan->DayList()->item(4)->setCheckState(Qt::Checked);
        plan->SetDayRead(4, false);
        QCOMPARE(plan->CatchUpDays(), (std::vector<int>{4, 6, 7, 8, 9, 10}));
    }

    // A plan of the user's own books from the window's boxes; starting another plan over
    // days already read asks first.
    void customPlanStartsFromTheBoxesAndAsksBeforeReplacingProgress() {
        Start();
        TFormReadingPlan* plan = PlanWindow(0);
        QVERIFY(plan);
        plan->show();
        QVERIFY(!plan->FirstBookBox()->isEnabled());
        plan->PlanBox()->setCurrentIndex(plan->PlanBox()->findData("custom"));
        QVERIFY(plan->FirstBookBox()->isEnabled());
        plan->FirstBookBox()->setCurrentIndex(44); // Romans
        plan->LastBookBox()->setCurrentIndex(47);  // Galatians
        plan->DaysBox()->setValue(20);
        plan->StartDateBox()->setDate(QDate(2026, 12, 17));
        plan->StartButton()->click();
        QVERIFY(plan->Plan());
        QCOMPARE(plan->Plan()->Choice().title, std::string("Romans to Galatians in 20 days"));
        QCOMPARE(Properties().ReadingPlan, std::string("custom"));
        QCOMPARE(Properties().ReadingPlanFirstBook, 45);
        QCOMPARE(Properties().ReadingPlanLastBook, 48);
        QCOMPARE(Properties().ReadingPlanDays, 20);
        QCOMPARE(Properties().ReadingPlanStart, kStart);
        QCOMPARE(plan->DayList()->count(), 20);

        plan->SetDayRead(1, true);
        plan->PlanBox()->setCurrentIndex(plan->PlanBox()->findData("year"));
        ShownMessageBox seen = AnswerMessageBox(QMessageBox::No, [&] { plan->StartButton()->click(); });
        QVERIFY(seen.shown);
        QCOMPARE(Properties().ReadingPlan, std::string("custom"));
        QCOMPARE(plan->ReadDays(), std::set<int>{1});
        plan->PlanBox()->setCurrentIndex(plan->PlanBox()->findData("year"));
        seen = AnswerMessageBox(QMessageBox::Yes, [&] { plan->StartButton()->click(); });
        QVERIFY(seen.shown);
        QCOMPARE(Properties().ReadingPlan, std::string("year"));
        QVERIFY(plan->ReadDays().empty());
        QCOMPARE(plan->DayList()->count(), 365);
    }

    // Damaged plan settings read as no plan, and unreadable days as unread; nothing fails.
    void damagedPlanSettingsReadAsNoPlan() {
        TQMProperties settings;
        settings.ReadingPlan = "custom";
        settings.ReadingPlanFirstBook = 70;
        settings.ReadingPlanLastBook = 2;
        settings.ReadingPlanDays = -5;
        settings.ReadingPlanRead = "x,1-99999999999,,";
        QVERIFY(SaveSettings(settings, false));
        Start();
        QCOMPARE(Properties().ReadingPlanFirstBook, 70); // read as stored
        TFormReadingPlan* plan = PlanWindow(3);
        QVERIFY(plan);
        QVERIFY(!plan->Plan());
        QCOMPARE(plan->DayList()->count(), 0);
        window_->Action("ActionTodaysReading")->trigger();
        QVERIFY(window_->VerseListPane()->Verses().empty());

        Properties().ReadingPlan = "year";
        Properties().ReadingPlanStart = kStart;
        plan->SetToday([] { return kStart + 3; });
        QVERIFY(plan->Plan());
        QVERIFY(plan->ReadDays().empty()); // "1-99999999999" is no number of days
        QCOMPARE(plan->CatchUpDays(), (std::vector<int>{1, 2, 3, 4}));
    }
};

QTEST_MAIN(ReadingPlanTests)
#include "ReadingPlanTests.moc"
