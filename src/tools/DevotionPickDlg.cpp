/*
 * Builds the devotional picker from three side-by-side lists: the twelve months, the days of the
 * chosen month, and morning or evening. Choosing a month refills the day list from the devotional
 * days and selects its first day. Double-clicking a day or a time accepts the dialog. The first
 * showing selects today's month, today's day (clamped to the month's length) and the morning
 * reading; later showings keep the earlier choice. Month, Day and Evening read the selected rows,
 * and Month and Day turn no selection into 1.
 */
#include "tools/DevotionPickDlg.h"

#include <QDate>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/DevotionDays.h"

TDlgDevotionPick::TDlgDevotionPick(const std::vector<std::string>& devotionDays, QWidget* parent)
    : QDialog(parent), devotionDays_(devotionDays) {
    setObjectName("DlgDevotionPick");
    setWindowTitle(tr("Select Devotional"));

    monthList_ = new QListWidget(this);
    monthList_->setObjectName("MonthList");
    monthList_->addItems({tr("January"), tr("February"), tr("March"), tr("April"), tr("May"), tr("June"),
                          tr("July"), tr("August"), tr("September"), tr("October"), tr("November"),
                          tr("December")});
    dayList_ = new QListWidget(this);
    dayList_->setObjectName("DayList");
    timeList_ = new QListWidget(this);
    timeList_->setObjectName("TimeList");
    timeList_->addItems({tr("Morning"), tr("Evening")});
    // The row is -1 when the list has no current item; otherwise month = row + 1, so January's row
    // 0 is month 1.
    connect(monthList_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0) FillDays(row + 1);
    });
    for (QListWidget* list : {dayList_, timeList_})
        connect(list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });

    auto* lists = new QHBoxLayout;
    // Stretch factors 3:1:2 make the month list the widest and the day list the narrowest.
    lists->addWidget(monthList_, 3);
    lists->addWidget(dayList_, 1);
    lists->addWidget(timeList_, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addWidget(buttons);
    resize(380, 260);
}

void TDlgDevotionPick::FillDays(int month) {
    dayList_->clear();
    const int count = DevotionDayCount(devotionDays_, month);
    for (int day = 1; day <= count; ++day)
        dayList_->addItem(QString::number(day));
    // Selecting row 0 after each refill keeps a day chosen. A month with no days leaves no
    // selection, which Day() reads as day 1.
    dayList_->setCurrentRow(count > 0 ? 0 : -1);
}

void TDlgDevotionPick::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    monthList_->setFocus();
    // A month already chosen means the dialog was shown before, and that choice stays.
    if (monthList_->currentRow() >= 0) return;
    // The first time: today's readings, the morning one.
    const QDate today = QDate::currentDate();
    // On the first showing no row is current, so this fires currentRowChanged, and FillDays has
    // filled the day list before the next line counts it.
    monthList_->setCurrentRow(today.month() - 1);
    // Clamped to the month's days: today being the 31st in a 30-day month gives min(31, 30) - 1 =
    // row 29, day 30.
    if (dayList_->count() > 0) dayList_->setCurrentRow(std::min(today.day(), dayList_->count()) - 1);
    timeList_->setCurrentRow(0);
}

int TDlgDevotionPick::Month() const {
    // With no selection, currentRow() is -1, max makes it 0, and the month is 1.
    return std::max(monthList_->currentRow(), 0) + 1;
}

int TDlgDevotionPick::Day() const {
    return std::max(dayList_->currentRow(), 0) + 1;
}

bool TDlgDevotionPick::Evening() const {
    return timeList_->currentRow() == 1;
}
