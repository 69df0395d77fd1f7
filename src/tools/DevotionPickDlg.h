#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

// "Select Devotional": a month, a day and the morning or the evening reading. The days a
// month offers come from the devotional days; the dialog keeps its choice between uses.
class TDlgDevotionPick : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 160;

    TDlgDevotionPick(const std::vector<std::string>& devotionDays, QWidget* parent = nullptr);

    QListWidget* MonthList() const { return monthList_; }
    QListWidget* DayList() const { return dayList_; }
    QListWidget* TimeList() const { return timeList_; }
    // The choice: month 1..12, day from 1, and whether the evening reading.
    int Month() const;
    int Day() const;
    bool Evening() const;

signals:
    void HelpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FillDays(int month);

    const std::vector<std::string>& devotionDays_;
    QListWidget* monthList_ = nullptr;
    QListWidget* dayList_ = nullptr;
    QListWidget* timeList_ = nullptr;
};
