/*
 * Builds the start-up window once, in the constructor: a fixed 420 by 220 frameless box with the
 * title, a motto and a small status label. Status replaces that label's text and StatusText reads
 * it back.
 */
#include "app/SplashScreen.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

TFormSplashScreen::TFormSplashScreen(const QString& title)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("FormSplashScreen");
    // Closing only hides it; with no parent, whoever created it must delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(420, 220);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0x2b, 0x3a, 0x55));
    colours.setColor(QPalette::WindowText, QColor(0xf4, 0xf0, 0xe6));
    setPalette(colours);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 28, 16, 10);

    auto* name = new QLabel(title, this);
    QFont big = name->font();
    big.setPointSize(22);
    big.setBold(true);
    name->setFont(big);
    layout->addWidget(name);

    auto* motto = new QLabel(tr("Bible study: read, compare, search, annotate"), this);
    layout->addWidget(motto);
    layout->addStretch(1);

    status_ = new QLabel(this);
    status_->setObjectName("StatusLabel");
    status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = status_->font();
    // Two points smaller but never under 6; a font sized in pixels reports -1 and so gets 6.
    small.setPointSize(std::max(6, small.pointSize() - 2));
    status_->setFont(small);
    layout->addWidget(status_);

    // On a 1920 by 1040 available area at the origin, the centre (959, 519) minus the window's
    // (209, 109) puts it at (750, 410).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFormSplashScreen::Status(const QString& text) {
    status_->setText(text);
    status_->repaint();
}

QString TFormSplashScreen::StatusText() const {
    return status_->text();
}
