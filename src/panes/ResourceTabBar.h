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
};
