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

void TResourceTabBar::SetCorrespondingEntry(int index, bool hasEntry) {
    if (index < 0 || index >= count() || HasCorrespondingEntry(index) == hasEntry) return;
    setTabData(index, hasEntry);
    update(tabRect(index));
}

bool TResourceTabBar::HasCorrespondingEntry(int index) const {
    return tabData(index).toBool();
}
