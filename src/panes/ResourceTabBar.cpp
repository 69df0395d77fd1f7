#include "panes/ResourceTabBar.h"

#include "render/PageDecoding.h"
#include "settings/QMProperties.h"

TResourceTabBar::TResourceTabBar(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
}

// The selected tab in "RzTabsActiveColor" and bold, the others in "RzTabsInactiveColor",
// each shaded from white at the top.
void TResourceTabBar::ApplyAppearance() {
    const TQMProperties& settings = Properties();
    const QColor active = DisplayColor(settings.RzTabsActiveColor, palette().color(QPalette::Button));
    const QColor inactive = DisplayColor(settings.RzTabsInactiveColor, palette().color(QPalette::Light));
    const QString tab = "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 white, stop:1 %1);";
    setStyleSheet(QString("QTabBar::tab { padding: 3px 8px; border: 1px solid palette(mid); %1 }"
                          "QTabBar::tab:selected { font-weight: bold; %2 }")
                      .arg(tab.arg(inactive.name()), tab.arg(active.name())));
}

// Both flags live in the tab's data, so they move with the tab.
bool TResourceTabBar::Has(int index, Flag flag) const {
    return (tabData(index).toInt() & flag) != 0;
}

void TResourceTabBar::Set(int index, Flag flag, bool on) {
    if (index < 0 || index >= count()) return;
    const int flags = tabData(index).toInt();
    setTabData(index, on ? flags | flag : flags & ~flag);
}

void TResourceTabBar::SetCorrespondingEntry(int index, bool hasEntry) {
    if (index < 0 || index >= count() || HasCorrespondingEntry(index) == hasEntry) return;
    Set(index, Corresponding, hasEntry);
    update(tabRect(index));
}

bool TResourceTabBar::HasCorrespondingEntry(int index) const {
    return Has(index, Corresponding);
}

void TResourceTabBar::SetTabSelected(int index, bool selected) {
    Set(index, Selected, selected);
}

bool TResourceTabBar::TabSelected(int index) const {
    return Has(index, Selected);
}

void TResourceTabBar::ShowAllTabs() {
    for (int index = 0; index < count(); ++index)
        setTabVisible(index, true);
}

void TResourceTabBar::ShowSelectedTabs() {
    bool anySelected = false;
    for (int index = 0; index < count(); ++index)
        anySelected = anySelected || TabSelected(index);
    for (int index = 0; index < count(); ++index)
        setTabVisible(index, anySelected ? TabSelected(index) : index == currentIndex());
}

bool TResourceTabBar::AnyTabHidden() const {
    for (int index = 0; index < count(); ++index)
        if (!isTabVisible(index)) return true;
    return false;
}

bool TResourceTabBar::TabsDifferFromSelection() const {
    for (int index = 0; index < count(); ++index)
        if (isTabVisible(index) != TabSelected(index)) return true;
    return false;
}
