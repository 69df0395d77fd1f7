// The main window's resource tab commands, the tab appearance of its panes and the
// system-wide verse-paste hot key.
#include <QAction>
#include <QApplication>
#include <QLayout>

#include "app/GlobalHotKey.h"
#include "app/MainForm.h"
#include "panes/ResourceTabBar.h"

void TMain::ApplyTabAppearance() {
    // The wait cursor covers every pane's restyling and is restored once all tab bars are done.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (TPaneFrame* pane : panes_)
        if (TResourceTabBar* tabs = pane->TabBar()) tabs->ApplyAppearance();
    QApplication::restoreOverrideCursor();
}

// A pane without modules has no tabs, so the commands pass it by.
std::vector<TResourceTabBar*> TMain::TabCommandBars() const {
    std::vector<TResourceTabBar*> bars;
    // Only these three panes are asked, so the verse list never counts for the tab commands.
    for (TPane pane : {TPane::Book, TPane::Commentary, TPane::Bible})
        if (TResourceTabBar* tabs = Pane(pane)->TabBar()) bars.push_back(tabs);
    return bars;
}

void TMain::ShowAllTabs() {
    for (TResourceTabBar* tabs : TabCommandBars())
        tabs->ShowAllTabs();
    ScheduleUpdateActions();
}

void TMain::ShowSelectedTabs() {
    for (TResourceTabBar* tabs : TabCommandBars())
        tabs->ShowSelectedTabs();
    ScheduleUpdateActions();
}

void TMain::UpdateTabActions() {
    // Both flags are ORed over the bars: one bar with a hidden tab enables "show all", and one bar
    // whose shown tabs differ from its selection enables "show favourites".
    bool anyHidden = false, anyDiffers = false;
    for (const TResourceTabBar* tabs : TabCommandBars()) {
        anyHidden = anyHidden || tabs->AnyTabHidden();
        anyDiffers = anyDiffers || tabs->TabsDifferFromSelection();
    }
    Action("ActionTabsShowAll")->setEnabled(anyHidden);
    Action("ActionTabsShowFavs")->setEnabled(anyDiffers);
}

// --- The verse-paste hot key -----------------------------------------------------------------

bool TMain::SetVersePasteHotKey(bool armed) {
    // Disarming keeps the hot key object for a later registration and reports success even when
    // nothing was registered.
    if (!armed) {
        if (globalHotKey_) globalHotKey_->Unregister();
        return true;
    }
    // The object is created on the first arming, so Pressed is connected once and forwarded to
    // versePasteHotKey_.
    if (!globalHotKey_) {
        globalHotKey_ = new TGlobalHotKey(this);
        connect(globalHotKey_, &TGlobalHotKey::Pressed, this,
                [this] { versePasteHotKey_.Pressed(*globalHotKey_); });
    }
    // On failure the object stays and its reason goes to the status text, so a later call can try
    // again.
    if (globalHotKey_->Register()) return true;
    SetStatusText(globalHotKey_->UnavailableReason());
    return false;
}

bool TMain::VersePasteHotKeyArmed() const {
    return globalHotKey_ && globalHotKey_->Registered();
}

QString TMain::VersePasteHotKeyUnavailableReason() const {
    return globalHotKey_ ? globalHotKey_->UnavailableReason() : QString();
}

THotKeyDesktop::WindowId TMain::MainWindowId() const {
    return THotKeyDesktop::WindowId(winId());
}

std::optional<int> TMain::CopyVersesForPaste() {
    QAction* copyVerses = Action("ActionCopyVerses");
    // A disabled copy command gives nullopt, which is distinct from a copy of zero ranges.
    if (!copyVerses->isEnabled()) return std::nullopt;
    // The counter is reset before the trigger, so the returned value is only what the copy run by
    // this trigger recorded.
    copiedVerseRanges_ = 0;
    copyVerses->trigger();
    return copiedVerseRanges_;
}
