/*
 * Keeps stored window bounds usable when screens change. OnScreen keeps a rectangle where it lies
 * if some screen shows at least 100 by 100 pixels of it, and otherwise centres it on the primary
 * screen. RestorePlacement applies the result to the window's inside, and CurrentPlacement reads
 * the inside back in the stored left, top, height, width order.
 */
#include "settings/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
// How much of a stored window a screen must show for the user to find it and grab it.
constexpr int kVisibleEnough = 100;
} // namespace

QRect OnScreen(const QRect& bounds) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const QRect seen = area.intersected(bounds);
        // Example: an 800x600 window at left 1900 on a single 1920-wide screen shows only 20
        // pixels across, so it falls through and is centred on the primary screen.
        if (seen.width() >= kVisibleEnough && seen.height() >= kVisibleEnough)
            return QRect(bounds.topLeft(), bounds.size().boundedTo(area.size()));
    }
    const QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return bounds;
    const QRect area = primary->availableGeometry();
    QRect placed(QPoint(), bounds.size().boundedTo(area.size()));
    placed.moveCenter(area.center());
    return placed;
}

bool RestorePlacement(QWidget* window, const TWindowPlacement& placement, const QWidget* mainWindow) {
    if (placement.Saved()) {
        // setGeometry places the inside; move() would place the frame.
        window->setGeometry(
            OnScreen(QRect(placement.Left, placement.Top, placement.Width, placement.Height)));
        return true;
    }
    if (mainWindow) window->move(mainWindow->window()->geometry().center() - window->rect().center());
    return false;
}

TWindowPlacement CurrentPlacement(const QWidget* window) {
    const bool enlarged = window->isMaximized() || window->isFullScreen();
    // A maximised window's geometry is the enlarged one, so its normal bounds are stored instead.
    const QRect bounds =
        enlarged && window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    return {bounds.left(), bounds.top(), bounds.height(), bounds.width()};
}
