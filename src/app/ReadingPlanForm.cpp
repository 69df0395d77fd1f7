/*
 * Shows and drives a reading plan whose whole state lives in the settings: the plan name, the
 * first and last book, the day count, the start date as a day count, and the read days as a text
 * list. Reload rebuilds plan_ from those settings and refills the controls. It runs on
 * construction, on each show, after SetToday and after StartPlan, so the form follows the settings
 * rather than plan_. FillDays lists one checkable row per day, and SetDayRead writes each check
 * back to the settings; filling_ stops list changes made by the code from writing again. The show
 * buttons only emit VersesRequested or StatusTextRequested.
 */
#include "app/ReadingPlanForm.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "core/Cp1252.h"
#include "settings/QMProperties.h"

namespace {

// Dates are kept as day counts from this day, as the settings keep every date.
const QDate kDayZero(1899, 12, 30);

// Floors the count so that a fraction of a day still falls on that day: 1.75 and 1.0 give the same
// date.
QDate DateOf(double dayCount) {
    return kDayZero.addDays(qint64(std::floor(dayCount)));
}

// Book titles and plan texts come as Windows-1252 bytes and are turned into UTF-8, the encoding
// QString::fromStdString reads.
QString FromCp1252(const std::string& text) {
    return QString::fromStdString(cp1252::ToUtf8(text));
}

QString DateText(double dayCount) {
    return QLocale().toString(DateOf(dayCount), QLocale::ShortFormat);
}

} // namespace

TFormReadingPlan::TFormReadingPlan(const TQMBibleModule& bible, QWidget* parent)
    : QDialog(parent), bible_(PlanBibleOf(bible)), today_(CurrentDate) {
    setObjectName("FormReadingPlan");
    setWindowTitle(tr("Reading Plan"));
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* choice = new QGridLayout;
    auto* planLabel = new QLabel(tr("&Plan:"), this);
    choice->addWidget(planLabel, 0, 0);
    planBox_ = new QComboBox(this);
    planBox_->setObjectName("PlanBox");
    // Each entry shows a translated title and carries the plan's name as data; ChosenPlan, Reload
    // and showChoice find plans by that name, not by row.
    for (const TPlanChoice& plan : BuiltInPlans())
        planBox_->addItem(tr(plan.title.c_str()), QString::fromStdString(plan.name));
    planBox_->addItem(tr("Books of your own"), QString::fromStdString(std::string(kCustomPlanName)));
    choice->addWidget(planBox_, 0, 1, 1, 5);
    planLabel->setBuddy(planBox_);

    firstBookBox_ = new QComboBox(this);
    firstBookBox_->setObjectName("FirstBookBox");
    lastBookBox_ = new QComboBox(this);
    lastBookBox_->setObjectName("LastBookBox");
    // One entry per book title, in order, so box index 0 is book 1; ChosenPlan adds 1 and Reload
    // subtracts 1.
    for (const std::string& title : bible_.longTitles) {
        firstBookBox_->addItem(FromCp1252(title));
        lastBookBox_->addItem(FromCp1252(title));
    }
    daysBox_ = new QSpinBox(this);
    daysBox_->setObjectName("DaysBox");
    daysBox_->setRange(1, kMaxPlanDays);
    choice->addWidget(new QLabel(tr("Books:"), this), 1, 0);
    choice->addWidget(firstBookBox_, 1, 1);
    choice->addWidget(new QLabel(tr("to"), this), 1, 2);
    choice->addWidget(lastBookBox_, 1, 3);
    choice->addWidget(new QLabel(tr("Days:"), this), 1, 4);
    choice->addWidget(daysBox_, 1, 5);

    startDateBox_ = new QDateEdit(this);
    startDateBox_->setObjectName("StartDateBox");
    startDateBox_->setCalendarPopup(true);
    startButton_ = new QPushButton(tr("&Start Plan"), this);
    startButton_->setObjectName("StartButton");
    choice->addWidget(new QLabel(tr("Start on:"), this), 2, 0);
    choice->addWidget(startDateBox_, 2, 1);
    choice->addWidget(startButton_, 2, 5);
    layout->addLayout(choice);

    planLabel_ = new QLabel(this);
    planLabel_->setObjectName("PlanLabel");
    planLabel_->setWordWrap(true);
    layout->addWidget(planLabel_);
    dayList_ = new QListWidget(this);
    dayList_->setObjectName("DayList");
    dayList_->setMinimumSize(420, 260);
    layout->addWidget(dayList_, 1);
    progressLabel_ = new QLabel(this);
    progressLabel_->setObjectName("ProgressLabel");
    progressLabel_->setWordWrap(true);
    layout->addWidget(progressLabel_);

    auto* buttons = new QHBoxLayout;
    auto* showDay = new QPushButton(tr("Show &Day"), this);
    showDay->setObjectName("ShowDayButton");
    auto* today = new QPushButton(tr("&Today's Reading"), this);
    today->setObjectName("TodayButton");
    auto* catchUp = new QPushButton(tr("&Catch Up"), this);
    catchUp->setObjectName("CatchUpButton");
    auto* close = new QPushButton(tr("Close"), this);
    for (QPushButton* button : {showDay, today, catchUp})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // Enables the book and day boxes only for the custom entry; built-in plans come with their own
    // books and days.
    const auto showChoice = [this] {
        const bool custom = planBox_->currentData().toString() == QLatin1String(kCustomPlanName.data());
        for (QWidget* box : std::initializer_list<QWidget*>{firstBookBox_, lastBookBox_, daysBox_})
            box->setEnabled(custom);
    };
    connect(planBox_, &QComboBox::currentIndexChanged, this, showChoice);
    connect(startButton_, &QPushButton::clicked, this, &TFormReadingPlan::StartChosenPlan);
    connect(dayList_, &QListWidget::itemChanged, this, &TFormReadingPlan::DayItemChanged);
    // Rows count from 0 and days from 1: row 0 is day 1.
    connect(dayList_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowDay(dayList_->row(item) + 1); });
    connect(showDay, &QPushButton::clicked, this, [this] {
        // currentRow is -1 when no row is current, and nothing is shown then.
        if (dayList_->currentRow() >= 0) ShowDay(dayList_->currentRow() + 1);
    });
    connect(today, &QPushButton::clicked, this, &TFormReadingPlan::ShowTodaysReading);
    connect(catchUp, &QPushButton::clicked, this, &TFormReadingPlan::ShowCatchUp);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    Reload();
    // Also called directly, because Reload may leave the plan box on row 0, where it already was,
    // and currentIndexChanged then never fires.
    showChoice();
}

// Replaces the source of today's date, then reloads so the bold row, the selected row and the
// progress text follow the new date.
void TFormReadingPlan::SetToday(std::function<double()> today) {
    today_ = std::move(today);
    Reload();
}

void TFormReadingPlan::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Reload(); // the date may have changed since the window was last open
}

// Today's plan day, counted from the stored start; callers read a value below 1 as not yet started
// and one above DayCount as past the end.
int TFormReadingPlan::TodaysDay() const {
    return PlanDayOn(Properties().ReadingPlanStart, Today());
}

// Parsed from the setting on each call and bounded by the plan's day count; with no plan there are
// no read days.
std::set<int> TFormReadingPlan::ReadDays() const {
    return plan_ ? ParseDayList(Properties().ReadingPlanRead, plan_->DayCount()) : std::set<int>{};
}

// Unread days up to and including today; empty when there is no plan.
std::vector<int> TFormReadingPlan::CatchUpDays() const {
    return plan_ ? UnreadDaysUpTo(ReadDays(), TodaysDay(), plan_->DayCount()) : std::vector<int>{};
}

TPlanChoice TFormReadingPlan::ChosenPlan() const {
    const std::string name = planBox_->currentData().toString().toStdString();
    // A built-in name wins; anything else is read from the custom book and day boxes, whose
    // indexes are 0-based.
    if (std::optional<TPlanChoice> plan = BuiltInPlan(name)) return *plan;
    return CustomPlan(bible_, firstBookBox_->currentIndex() + 1, lastBookBox_->currentIndex() + 1,
                      daysBox_->value());
}

void TFormReadingPlan::StartChosenPlan() {
    const TPlanChoice choice = ChosenPlan();
    std::string error;
    // The plan is checked before anything is asked or stored, so a plan the Bible cannot give
    // changes no setting.
    if (!TReadingPlan::Make(bible_, choice, &error)) {
        QMessageBox::warning(this, windowTitle(),
                             tr("This plan cannot be made: %1.").arg(QString::fromStdString(error)));
        return;
    }
    // Confirmation is asked only when some day of a running plan is already marked read.
    if (plan_ && !ReadDays().empty() &&
        QMessageBox::question(this, windowTitle(),
                              tr("Start a new plan? The days read of the current plan are forgotten.")) !=
            QMessageBox::Yes)
        return;
    // The date box's date as whole days from the zero day, the form the setting keeps: the zero
    // day itself gives 0 and the day after it gives 1.
    StartPlan(choice, double(kDayZero.daysTo(startDateBox_->date())));
}

void TFormReadingPlan::StartPlan(const TPlanChoice& choice, double startDate) {
    TQMProperties& settings = Properties();
    settings.ReadingPlan = choice.name;
    settings.ReadingPlanFirstBook = choice.firstBook;
    settings.ReadingPlanLastBook = choice.lastBook;
    settings.ReadingPlanDays = choice.days;
    // Floored so that the stored start is a whole day, whatever fraction the caller passes.
    settings.ReadingPlanStart = std::floor(startDate);
    settings.ReadingPlanRead.clear();
    // plan_ is not set here; Reload builds it from the settings just written.
    Reload();
}

void TFormReadingPlan::SetDayRead(int day, bool read) {
    // Days outside 1..DayCount are ignored, as is any day when there is no plan.
    if (!plan_ || day < 1 || day > plan_->DayCount()) return;
    std::set<int> days = ReadDays();
    if (read)
        days.insert(day);
    else
        days.erase(day);
    // The settings are written before the row is touched; filling_ keeps the row's own itemChanged
    // from calling back in here.
    Properties().ReadingPlanRead = FormatDayList(days);
    if (QListWidgetItem* item = dayList_->item(day - 1)) {
        filling_ = true;
        item->setCheckState(read ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
    }
    UpdateProgress();
}

void TFormReadingPlan::DayItemChanged(QListWidgetItem* item) {
    // Only the user's checks reach SetDayRead; changes made while filling_ is set come from the
    // code itself.
    if (!filling_) SetDayRead(dayList_->row(item) + 1, item->checkState() == Qt::Checked);
}

void TFormReadingPlan::Reload() {
    const TQMProperties& settings = Properties();
    // Cleared first, so a setting that names no plan, or a plan the Bible cannot give, leaves no
    // plan.
    plan_.reset();
    std::optional<TPlanChoice> choice = BuiltInPlan(settings.ReadingPlan);
    if (!choice && settings.ReadingPlan == kCustomPlanName)
        choice = CustomPlan(bible_, settings.ReadingPlanFirstBook, settings.ReadingPlanLastBook,
                            settings.ReadingPlanDays);
    // A plan the Bible cannot give (a damaged or hand-edited setting) counts as none; the
    // setting stays as it is until another plan is started.
    if (choice) plan_ = TReadingPlan::Make(bible_, *choice);

    // With no plan the box shows "year"; findData gives -1 when no entry has that name, and the
    // max turns that into row 0.
    const int index = planBox_->findData(QString::fromStdString(plan_ ? plan_->Choice().name : "year"));
    planBox_->setCurrentIndex(std::max(index, 0));
    // A custom plan puts its books and days back into the boxes, and no plan resets them to the
    // whole Bible over 365 days; a built-in plan leaves them as they were.
    if (plan_ && plan_->Choice().name == kCustomPlanName) {
        firstBookBox_->setCurrentIndex(plan_->Choice().firstBook - 1);
        lastBookBox_->setCurrentIndex(plan_->Choice().lastBook - 1);
        daysBox_->setValue(plan_->Choice().days);
    } else if (!plan_) {
        firstBookBox_->setCurrentIndex(0);
        lastBookBox_->setCurrentIndex(lastBookBox_->count() - 1);
        daysBox_->setValue(365);
    }
    // The start box offers today, not the stored start.
    startDateBox_->setDate(DateOf(Today()));
    FillDays();
}

void TFormReadingPlan::FillDays() {
    // Set over the whole fill, because each new row's setFlags and setCheckState raise
    // itemChanged.
    filling_ = true;
    dayList_->clear();
    if (!plan_) {
        planLabel_->setText(tr("No plan is started. Choose one and press Start Plan."));
    } else {
        planLabel_->setText(
            tr("%1, started on %2.")
                .arg(FromCp1252(plan_->Choice().title), DateText(Properties().ReadingPlanStart)));
        const std::set<int> read = ReadDays();
        const int today = TodaysDay();
        for (int day = 1; day <= plan_->DayCount(); ++day) {
            auto* item = new QListWidgetItem(
                tr("Day %1 (%2): %3")
                    .arg(day)
                    .arg(DateText(Properties().ReadingPlanStart + day - 1), FromCp1252(plan_->DayText(day))),
                dayList_);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(read.contains(day) ? Qt::Checked : Qt::Unchecked);
            // Today's row is bold; when today lies outside the plan's days, no row is bold.
            if (day == today) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
        }
        // Before the start today clamps to the first row, and after the end to the last: today 0
        // selects day 1, and today 400 of a 365-day plan selects day 365.
        const int current = std::clamp(today, 1, plan_->DayCount()) - 1;
        dayList_->setCurrentRow(current);
        dayList_->scrollToItem(dayList_->item(current), QAbstractItemView::PositionAtCenter);
    }
    filling_ = false;
    UpdateProgress();
}

void TFormReadingPlan::UpdateProgress() {
    if (!plan_) {
        progressLabel_->clear();
        return;
    }
    const int today = TodaysDay();
    QString text;
    if (today < 1)
        text = tr("The plan starts on %1.").arg(DateText(Properties().ReadingPlanStart));
    else if (today > plan_->DayCount())
        text = tr("The plan's last day is past.");
    else
        text = tr("Today is day %1 of %2.").arg(today).arg(plan_->DayCount());
    const std::set<int> read = ReadDays();
    // Counts unread days only up to yesterday, so today's own reading is not yet missed;
    // CatchUpDays, by contrast, includes today.
    const size_t missed = UnreadDaysUpTo(read, today - 1, plan_->DayCount()).size();
    text += " " + tr("%1 of %2 days read; %3 earlier days not read.")
                      .arg(read.size())
                      .arg(plan_->DayCount())
                      .arg(missed);
    progressLabel_->setText(text);
}

void TFormReadingPlan::ShowDay(int day) {
    if (!plan_ || day < 1 || day > plan_->DayCount()) return;
    emit VersesRequested(plan_->DayVerses(day),
                         tr("Reading plan day %1: %2").arg(day).arg(FromCp1252(plan_->DayText(day))));
}

// Each case without a reading for today ends in a status text instead of verses: no plan, a start
// still ahead, or a plan already ended.
void TFormReadingPlan::ShowTodaysReading() {
    if (!plan_) {
        emit StatusTextRequested(tr("No reading plan is started: choose one in Reading Plan..."));
        return;
    }
    const int today = TodaysDay();
    if (today < 1) {
        emit StatusTextRequested(
            tr("The reading plan starts on %1.").arg(DateText(Properties().ReadingPlanStart)));
        return;
    }
    if (today > plan_->DayCount()) {
        emit StatusTextRequested(
            tr("The reading plan's last day is past: Catch Up shows the days not read."));
        return;
    }
    ShowDay(today);
}

void TFormReadingPlan::ShowCatchUp() {
    const std::vector<int> days = CatchUpDays();
    // An empty list means either no plan or every day up to today read; plan_ tells the two apart.
    if (days.empty()) {
        emit StatusTextRequested(plan_ ? tr("Every day of the reading plan up to today is read.")
                                       : tr("No reading plan is started: choose one in Reading Plan..."));
        return;
    }
    TVerseList verses;
    // The days' verses are joined in the order CatchUpDays gives them.
    for (int day : days) {
        const TVerseList dayVerses = plan_->DayVerses(day);
        verses.insert(verses.end(), dayVerses.begin(), dayVerses.end());
    }
    // The days pass through a set for FormatDayList, the same form in which the read days are
    // stored.
    const std::string dayList = FormatDayList({days.begin(), days.end()});
    emit VersesRequested(verses, tr("Reading plan catch up: days %1").arg(QString::fromStdString(dayList)));
}
