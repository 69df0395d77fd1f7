#pragma once
#include <QTabBar>
#include <string>

#include "settings/QMProperties.h"

class QPainterPath;

// The four tab outlines the user can choose ("RzTabsStyle").
enum class TTabShape { SingleSlant, DoubleSlant, CutCorner, RoundCorners };

// The "RzTabs" settings: how every tab strip looks.
struct TTabAppearance {
    std::string Font;
    std::int32_t FontSize = 9;
    TColor TextColor = clBtnText;
    bool TextBold = false;
    std::int32_t Style = 0;
    bool Align = false;
    TColor ActiveColor = clBtnFace;
    TColor InactiveColor = clBtnHighlight;
    TColor CorrespondingColor = 0x00FFFF00;

    static TTabAppearance FromSettings(const TQMProperties& settings);
    void StoreIn(TQMProperties& settings) const;
    bool operator==(const TTabAppearance&) const = default;
};

// The tab strip of every pane: one tab per module, drawn with the user's tab appearance
// (font, colours, shape, alignment). Book and commentary panes mark the tabs of modules
// that have an entry for what the pane shows; those tabs take the "corresponding" colour.
class TResourceTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit TResourceTabBar(QWidget* parent = nullptr);

    // Takes the tab appearance settings and repaints.
    void ApplyAppearance();
    // Takes an appearance that need not be stored (the preferences' sample strip).
    void ApplyAppearance(const TTabAppearance& appearance);
    // The shape a stored "RzTabsStyle" selects: 1, 2 and 3 the double slant, cut corner and
    // round corners, every other value the single slant.
    static TTabShape ShapeFromStyle(int style);
    TTabShape Shape() const { return shape_; }
    QColor TextColor() const { return textColor_; }
    // The fill of a tab: the active colour for the current tab, the corresponding colour
    // for a tab marked with HasCorrespondingEntry, the inactive colour for the others.
    QColor TabColor(int index) const;

    void SetCorrespondingEntry(int index, bool hasEntry);
    bool HasCorrespondingEntry(int index) const;

    // A selected tab is one the user chose to see (its module's TabVisible flag).
    void SetTabSelected(int index, bool selected);
    bool TabSelected(int index) const;
    // "Show All Tabs" and "Show Only Selected Tabs". The current tab always stays shown, so
    // the pane never loses the module it shows (nor its last tab when none is selected).
    void ShowAllTabs();
    void ShowSelectedTabs();
    bool AnyTabHidden() const;
    // True while ShowSelectedTabs would change what is shown.
    bool TabsDifferFromSelection() const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum Flag { Corresponding = 1, Selected = 2 };
    bool Has(int index, Flag flag) const;
    void Set(int index, Flag flag, bool on);
    bool ShownWithSelection(int index) const;
    void ShowTab(int index, bool shown);
    // Lays the tabs out again and lets the pane give the strip its new size.
    void LayOutTabs();
    // How far a slanted side leans over the tab's width, for a tab `height` pixels high.
    int SlantWidth(int height) const;
    QPainterPath Outline(const QRectF& rect) const;
    void PaintTab(QPainter& painter, int index) const;

    TTabShape shape_ = TTabShape::SingleSlant;
    QColor textColor_, activeColor_, inactiveColor_, correspondingColor_;
};
