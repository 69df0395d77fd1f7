#pragma once
#include <QToolButton>

#include "settings/QMProperties.h"

// A colour setting as the preferences show it: a swatch of the colour that opens the colour
// dialog when clicked, with a menu that offers the setting's default colour. The value is
// kept as stored, so a system colour stays one until the user picks another.
class TColorBox : public QToolButton {
    Q_OBJECT
public:
    TColorBox(TColor defaultColor, QWidget* parent = nullptr);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    TColor DefaultColor() const { return defaultColor_; }

    // The colour dialog on the box's colour; the colour chosen there becomes the box's.
    void ChooseColor();

    // How a stored colour looks on this desktop (a system colour as the palette has it).
    static QColor ScreenColor(TColor color);
    // A plain stored colour: 0x00BBGGRR.
    static TColor StoredColor(const QColor& color);

signals:
    void ColorChanged(TColor color);

private:
    void ShowSwatch();

    TColor color_;
    TColor defaultColor_;
};
