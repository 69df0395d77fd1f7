#pragma once
#include <QDialog>
#include <functional>
#include <optional>
#include <set>
#include <vector>

#include "tools/ReadingPlan.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;

// "Reading Plan": choose and start a plan, see its days read and unread, mark them, and
// show a day, today's reading or every missed day in the verse list. The plan, its start
// date and the days read live in the settings object, which is written at shutdown.
class TFormReadingPlan : public QDialog {
    Q_OBJECT
public:
    // Plans are cut from `bible` (the reference Bible), which must outlive the window.
    explicit TFormReadingPlan(const TQMBibleModule& bible, QWidget* parent = nullptr);

    // What the window takes as today, in days since 1899-12-30; the computer's date unless set.
    void SetToday(std::function<double()> today);
    double Today() const { return today_(); }

    // The plan the settings name; none when none is started or it does not fit the Bible.
    const TReadingPlan* Plan() const { return plan_ ? &*plan_ : nullptr; }
    // The plan day of today: 1 on the start date; below 1 before it, past the end after it.
    int TodaysDay() const;
    std::set<int> ReadDays() const;
    // The days up to today that are not read.
    std::vector<int> CatchUpDays() const;

    // Starts a plan on `startDate`, with no day read; it replaces the running plan.
    void StartPlan(const TPlanChoice& choice, double startDate);
    void SetDayRead(int day, bool read);

    // Each shows its verses through VersesRequested, or says why there are none.
    void ShowDay(int day);
    void ShowTodaysReading();
    void ShowCatchUp();

    QComboBox* PlanBox() const { return planBox_; }
    QComboBox* FirstBookBox() const { return firstBookBox_; }
    QComboBox* LastBookBox() const { return lastBookBox_; }
    QSpinBox* DaysBox() const { return daysBox_; }
    QDateEdit* StartDateBox() const { return startDateBox_; }
    QPushButton* StartButton() const { return startButton_; }
    QListWidget* DayList() const { return dayList_; }
    QLabel* ProgressLabel() const { return progressLabel_; }

signals:
    void VersesRequested(const TVerseList& verses, const QString& title);
    void StatusTextRequested(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The plan the boxes describe.
    TPlanChoice ChosenPlan() const;
    void StartChosenPlan();
    // Reads the plan from the settings and fills the list of days.
    void Reload();
    void FillDays();
    void UpdateProgress();
    void DayItemChanged(QListWidgetItem* item);

    const TPlanBible bible_;
    std::function<double()> today_;
    std::optional<TReadingPlan> plan_;
    bool filling_ = false;

    QComboBox* planBox_ = nullptr;
    QComboBox* firstBookBox_ = nullptr;
    QComboBox* lastBookBox_ = nullptr;
    QSpinBox* daysBox_ = nullptr;
    QDateEdit* startDateBox_ = nullptr;
    QPushButton* startButton_ = nullptr;
    QLabel* planLabel_ = nullptr;
    QListWidget* dayList_ = nullptr;
    QLabel* progressLabel_ = nullptr;
};
