/*
 * Shows and edits one stored colour value as a tool button. The button face is a framed swatch of
 * the colour. A click or the Custom item opens the colour dialog, and the Default item restores
 * the colour given at construction. Every change goes through SetColor, which redraws the swatch
 * and emits ColorChanged.
 */
#include "app/ColorBox.h"

#include <QApplication>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

TColorBox::TColorBox(TColor defaultColor, QWidget* parent)
    : QToolButton(parent), color_(defaultColor), defaultColor_(defaultColor) {
    setPopupMode(QToolButton::MenuButtonPopup);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(40, 14));
    auto* menu = new QMenu(this);
    menu->addAction(tr("Default"), this, [this] { SetColor(defaultColor_); });
    menu->addAction(tr("Custom..."), this, &TColorBox::ChooseColor);
    setMenu(menu);
    connect(this, &QToolButton::clicked, this, &TColorBox::ChooseColor);
    ShowSwatch();
}

void TColorBox::SetColor(TColor color) {
    // An unchanged colour neither redraws nor emits ColorChanged.
    if (color == color_) return;
    color_ = color;
    ShowSwatch();
    emit ColorChanged(color_);
}

void TColorBox::ChooseColor() {
    // Qt's own dialog: the same on every desktop, and one a test can answer.
    QColorDialog dialog(ScreenColor(color_), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() == QDialog::Accepted) SetColor(StoredColor(dialog.selectedColor()));
}

QColor TColorBox::ScreenColor(TColor color) {
    // A clear high byte means a plain 0x00BBGGRR colour: 0x00FF8000 gives red 0x00, green 0x80 and
    // blue 0xFF. Otherwise the low byte picks a palette role, and any unlisted value falls back to
    // the window colour.
    if ((color & 0xFF000000u) == 0)
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    const QPalette palette = QApplication::palette();
    switch (color & 0xFFu) {
    case 5:
        return palette.color(QPalette::Base);
    case 8:
        return palette.color(QPalette::Text);
    case 15:
        return palette.color(QPalette::Button);
    case 18:
        return palette.color(QPalette::ButtonText);
    case 20:
        return palette.color(QPalette::Light);
    default:
        return palette.color(QPalette::Window);
    }
}

TColor TColorBox::StoredColor(const QColor& color) {
    // Alpha is dropped and the high byte stays clear, so a picked colour is always stored as a
    // plain colour, never as a system colour.
    return TColor(color.red()) | TColor(color.green()) << 8 | TColor(color.blue()) << 16;
}

void TColorBox::ShowSwatch() {
    QPixmap swatch(iconSize());
    swatch.fill(ScreenColor(color_));
    QPainter frame(&swatch);
    frame.setPen(palette().color(QPalette::Dark));
    // The frame is drawn one pixel in from the right and bottom edges so that it stays inside the
    // pixmap.
    frame.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
    frame.end();
    setIcon(QIcon(swatch));
    setToolTip(ScreenColor(color_).name().toUpper() +
               ((color_ & 0xFF000000u) ? tr(" (system colour)") : QString()));
}
