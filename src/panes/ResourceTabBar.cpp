/*
 * A QTabBar that draws its own tabs in one of four shapes, with font and colours from the
 * settings, keeps two flags per tab and can hide tabs outside a selection. Settings go through
 * TTabAppearance into the member colours and shape_, then LayOutTabs makes QTabBar measure the
 * tabs again through tabSizeHint. paintEvent draws the visible non-current tabs first, then the
 * current one, lifted and bold, over them. The flags are bits of each tab's integer data, so any
 * other setTabData call on these tabs would overwrite them.
 */
#include "panes/ResourceTabBar.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

#include "render/PageDecoding.h"
#include "settings/QMProperties.h"

namespace {

constexpr int kTextMargin = 8;     // between a tab's text and its sides
constexpr int kVerticalMargin = 3; // above and below the text
constexpr int kLift = 2;           // the current tab stands this much above the others

} // namespace

TResourceTabBar::TResourceTabBar(QWidget* parent) : QTabBar(parent) {
    setExpanding(false);
    setDrawBase(false);
    setUsesScrollButtons(true);
    // Names are never shortened; when tabs overflow, the scroll buttons take over.
    setElideMode(Qt::ElideNone);
    // Right clicks emit customContextMenuRequested for the owner to handle.
    setContextMenuPolicy(Qt::CustomContextMenu);
    ApplyAppearance();
}

// Styles 1–3 choose a shape; any other value, 0 included, gives SingleSlant.
TTabShape TResourceTabBar::ShapeFromStyle(int style) {
    switch (style) {
    case 1:
        return TTabShape::DoubleSlant;
    case 2:
        return TTabShape::CutCorner;
    case 3:
        return TTabShape::RoundCorners;
    default:
        return TTabShape::SingleSlant;
    }
}

TTabAppearance TTabAppearance::FromSettings(const TQMProperties& settings) {
    // FromSettings and StoreIn copy the same nine fields, so reading and storing back leaves the
    // settings unchanged.
    return {settings.RzTabsFont,        settings.RzTabsFontSize,      settings.RzTabsTextColor,
            settings.RzTabsTextBold,    settings.RzTabsStyle,         settings.RzTabsAlign,
            settings.RzTabsActiveColor, settings.RzTabsInactiveColor, settings.RzTabsCorrespondingColor};
}

void TTabAppearance::StoreIn(TQMProperties& settings) const {
    settings.RzTabsFont = Font;
    settings.RzTabsFontSize = FontSize;
    settings.RzTabsTextColor = TextColor;
    settings.RzTabsTextBold = TextBold;
    settings.RzTabsStyle = Style;
    settings.RzTabsAlign = Align;
    settings.RzTabsActiveColor = ActiveColor;
    settings.RzTabsInactiveColor = InactiveColor;
    settings.RzTabsCorrespondingColor = CorrespondingColor;
}

void TResourceTabBar::ApplyAppearance() {
    ApplyAppearance(TTabAppearance::FromSettings(Properties()));
}

void TResourceTabBar::ApplyAppearance(const TTabAppearance& appearance) {
    QFont tabFont = font();
    // An empty font name or a size of 0 or less keeps the widget's current family or size.
    if (!appearance.Font.empty()) tabFont.setFamily(FromPageText(appearance.Font));
    if (appearance.FontSize > 0) tabFont.setPointSize(appearance.FontSize);
    tabFont.setBold(appearance.TextBold);
    setFont(tabFont);

    const QPalette& system = palette();
    textColor_ = DisplayColor(appearance.TextColor, system.color(QPalette::ButtonText));
    activeColor_ = DisplayColor(appearance.ActiveColor, system.color(QPalette::Button));
    inactiveColor_ = DisplayColor(appearance.InactiveColor, system.color(QPalette::Light));
    correspondingColor_ = DisplayColor(appearance.CorrespondingColor, system.color(QPalette::Highlight));
    shape_ = ShapeFromStyle(appearance.Style);
    // Align stretches the tabs across the whole bar when set.
    setExpanding(appearance.Align);

    // Tab sizes follow the shape as well as the font.
    LayOutTabs();
}

QColor TResourceTabBar::TabColor(int index) const {
    // The current tab takes the active colour even when it also has a corresponding entry.
    if (index == currentIndex()) return activeColor_;
    return HasCorrespondingEntry(index) ? correspondingColor_ : inactiveColor_;
}

// --- Drawing ------------------------------------------------------------------------------

int TResourceTabBar::SlantWidth(int height) const {
    switch (shape_) {
    case TTabShape::SingleSlant:
    case TTabShape::DoubleSlant:
        // A 24-pixel tab slants by 12 pixels here; cut or rounded corners use 6.
        return height / 2;
    case TTabShape::CutCorner:
    case TTabShape::RoundCorners:
        break;
    }
    return height / 4;
}

// Room for the text in bold (the current tab is drawn bold) plus the slanted sides.
QSize TResourceTabBar::tabSizeHint(int index) const {
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // With a 16-pixel bold line this gives 16 + 6 + 2 = 24. A 50-pixel text then needs 66, plus 12
    // for SingleSlant (78) or 24 for DoubleSlant (90).
    const int height = metrics.height() + 2 * kVerticalMargin + kLift;
    int width = metrics.horizontalAdvance(tabText(index)) + 2 * kTextMargin;
    // SingleSlant slants only the right side, as Outline draws it. The corner shapes add no width.
    if (shape_ == TTabShape::SingleSlant) width += SlantWidth(height);
    if (shape_ == TTabShape::DoubleSlant) width += 2 * SlantWidth(height);
    return {width, height};
}

QSize TResourceTabBar::minimumTabSizeHint(int index) const {
    // The minimum equals the preferred size, so QTabBar never squeezes a tab; without eliding,
    // overflow goes to the scroll buttons.
    return tabSizeHint(index);
}

// The tab's sides and top; the bottom stays open towards the pane.
QPainterPath TResourceTabBar::Outline(const QRectF& rect) const {
    const qreal l = rect.left(), r = rect.right(), t = rect.top(), b = rect.bottom();
    // For a non-current tab the rectangle is kLift shorter, so its slant is slightly narrower: 22
    // pixels tall gives 11.
    const qreal s = SlantWidth(int(rect.height()));
    // The path runs from the bottom left to the bottom right without closing. drawPath leaves the
    // bottom edge unstroked, while fillPath still fills the closed area.
    QPainterPath path(QPointF(l, b));
    switch (shape_) {
    case TTabShape::SingleSlant:
        path.lineTo(l, t);
        path.lineTo(r - s, t);
        break;
    case TTabShape::DoubleSlant:
        path.lineTo(l + s, t);
        path.lineTo(r - s, t);
        break;
    case TTabShape::CutCorner:
        path.lineTo(l, t + s);
        path.lineTo(l + s, t);
        path.lineTo(r - s, t);
        path.lineTo(r, t + s);
        break;
    case TTabShape::RoundCorners:
        path.lineTo(l, t + s);
        // A quarter circle of radius s, from 180° sweeping clockwise to the top, rounds the top
        // left corner.
        path.arcTo(l, t, 2 * s, 2 * s, 180, -90);
        path.lineTo(r - s, t);
        path.arcTo(r - 2 * s, t, 2 * s, 2 * s, 90, -90);
        break;
    }
    path.lineTo(r, b);
    return path;
}

void TResourceTabBar::PaintTab(QPainter& painter, int index) const {
    const bool current = index == currentIndex();
    // The half-pixel insets put the 1-pixel antialiased lines on pixel centres. The bottom moves
    // down half a pixel to reach the base line.
    QRectF rect = QRectF(tabRect(index)).adjusted(0.5, 0.5, -0.5, 0.5);
    // Non-current tabs start kLift lower, which is what makes the current one stand above them.
    if (!current) rect.setTop(rect.top() + kLift);
    const QPainterPath outline = Outline(rect);

    // Shaded from white at the top into the tab's colour.
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, TabColor(index));
    painter.fillPath(outline, fill);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    painter.drawPath(outline);

    QRectF textRect = rect;
    const qreal slant = SlantWidth(int(rect.height()));
    // The text is centred in the flat part of the tab, without the slanted sides.
    if (shape_ == TTabShape::SingleSlant) textRect.adjust(0, 0, -slant, 0);
    if (shape_ == TTabShape::DoubleSlant) textRect.adjust(slant, 0, -slant, 0);
    QFont textFont = font();
    // Only the current tab is bold; tabSizeHint measured bold text, so every tab has room for it.
    if (current) textFont.setBold(true);
    painter.setFont(textFont);
    painter.setPen(isTabEnabled(index) ? textColor_
                                       : palette().color(QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, tabText(index));

    // The focus frame goes around the current tab's text only, widened by 2 pixels on each side.
    if (current && hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = painter.boundingRect(textRect, Qt::AlignCenter, tabText(index))
                         .toAlignedRect()
                         .adjusted(-2, 0, 2, 0);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// The other tabs first, then the current one over them and over the strip's base line.
void TResourceTabBar::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    // The base line runs along the bottom half-pixel. The current tab, painted last, covers it.
    painter.drawLine(QLineF(0, height() - 0.5, width(), height() - 0.5));
    for (int index = 0; index < count(); ++index)
        if (index != currentIndex() && isTabVisible(index) && tabRect(index).intersects(event->rect()))
            PaintTab(painter, index);
    if (currentIndex() >= 0 && isTabVisible(currentIndex())) PaintTab(painter, currentIndex());
}

// --- Tab flags and visibility ----------------------------------------------------------------

// Both flags live in the tab's data, so they move with the tab.
bool TResourceTabBar::Has(int index, Flag flag) const {
    // A tab without data converts to 0, so it has neither flag.
    return (tabData(index).toInt() & flag) != 0;
}

void TResourceTabBar::Set(int index, Flag flag, bool on) {
    if (index < 0 || index >= count()) return;
    const int flags = tabData(index).toInt();
    setTabData(index, on ? flags | flag : flags & ~flag);
}

void TResourceTabBar::SetCorrespondingEntry(int index, bool hasEntry) {
    // Nothing is repainted when the value is unchanged, and only this tab's area when it changes.
    if (index < 0 || index >= count() || HasCorrespondingEntry(index) == hasEntry) return;
    Set(index, Corresponding, hasEntry);
    update(tabRect(index));
}

bool TResourceTabBar::HasCorrespondingEntry(int index) const {
    return Has(index, Corresponding);
}

void TResourceTabBar::SetTabSelected(int index, bool selected) {
    // Changes only the flag; the strip follows it only at the next ShowSelectedTabs.
    Set(index, Selected, selected);
}

bool TResourceTabBar::TabSelected(int index) const {
    return Has(index, Selected);
}

bool TResourceTabBar::ShownWithSelection(int index) const {
    // The current tab counts as shown even when it is not selected, so filtering never hides the
    // tab in use.
    return TabSelected(index) || index == currentIndex();
}

void TResourceTabBar::ShowAllTabs() {
    for (int index = 0; index < count(); ++index)
        ShowTab(index, true);
    // The strip is laid out once, after every tab has been changed.
    LayOutTabs();
}

void TResourceTabBar::ShowSelectedTabs() {
    for (int index = 0; index < count(); ++index)
        ShowTab(index, ShownWithSelection(index));
    LayOutTabs();
}

// QTabBar::setTabVisible only marks the layout as stale, and a later call that changes nothing
// clears the mark again: the strip would keep gaps and miss tabs until the next resize.
void TResourceTabBar::ShowTab(int index, bool shown) {
    if (isTabVisible(index) != shown) setTabVisible(index, shown);
}

void TResourceTabBar::LayOutTabs() {
    // A font-change event goes through QTabBar's own handling, so the tabs are measured anew even
    // when the font stays the same.
    QEvent relayout(QEvent::FontChange);
    QCoreApplication::sendEvent(this, &relayout);
    // Tells the parent layout that the bar's size hint may have changed.
    updateGeometry();
    update();
}

bool TResourceTabBar::AnyTabHidden() const {
    for (int index = 0; index < count(); ++index)
        if (!isTabVisible(index)) return true;
    return false;
}

bool TResourceTabBar::TabsDifferFromSelection() const {
    // True, for example, after ShowAllTabs while some tabs are not selected, or after the
    // selection changes without ShowSelectedTabs.
    for (int index = 0; index < count(); ++index)
        if (isTabVisible(index) != ShownWithSelection(index)) return true;
    return false;
}
