// The main window's reading plan: today's reading in the verse list, and the window that
// chooses a plan and keeps the days read.
#include <QAction>

#include "app/MainForm.h"
#include "app/ReadingPlanForm.h"

TFormReadingPlan* TMain::ReadingPlanWindow() {
    if (!readingPlan_ && Library.ReferenceBible) {
        readingPlan_ = new TFormReadingPlan(*Library.ReferenceBible, this);
        connect(readingPlan_, &TFormReadingPlan::VersesRequested, this, &TMain::ShowVerseListOf);
        connect(readingPlan_, &TFormReadingPlan::StatusTextRequested, this, &TMain::SetStatusText);
    }
    return readingPlan_;
}

void TMain::ConnectReadingPlanActions() {
    BindAction("ActionTodaysReading", [this] {
        TFormReadingPlan* plan = ReadingPlanWindow();
        if (!plan) return;
        // Without a plan there is no reading: the window to choose one comes up instead.
        if (!plan->Plan()) {
            plan->show();
            plan->raise();
            plan->activateWindow();
        }
        plan->ShowTodaysReading();
    });
    BindAction("ActionReadingPlan", [this] {
        if (TFormReadingPlan* plan = ReadingPlanWindow()) {
            plan->show();
            plan->raise();
            plan->activateWindow();
        }
    });
}
