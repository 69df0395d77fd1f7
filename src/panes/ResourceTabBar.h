#pragma once
#include <QTabBar>

// The tab strip of every pane: one tab per module, drawn with the user's tab appearance
// (font, colours, shape, alignment). Book and commentary panes mark the tabs of modules
// that have an entry for what the pane shows; those tabs take the "corresponding" colour.
class TResourceTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TResourceTabBar(QWidget* parent = nullptr);

    // Takes the tab appearance settings and repaints.
    void ApplyAppearance();

    void SetCorrespondingEntry(int index, bool hasEntry);
    bool HasCorrespondingEntry(int index) const;

    // A selected tab is one the user chose to see (its module's TabVisible flag).
    void SetTabSelected(int index, bool selected);
    bool TabSelected(int index) const;
    // "Show All Tabs" and "Show Only Selected Tabs"; with no tab selected the current one
    // stays, so the pane never loses its last tab.
    void ShowAllTabs();
    void ShowSelectedTabs();
    bool AnyTabHidden() const;
    bool TabsDifferFromSelection() const;

private:
    enum Flag { Corresponding = 1, Selected = 2 };
    bool Has(int index, Flag flag) const;
    void Set(int index, Flag flag, bool on);
};
