#pragma once
#include <QWidget>

#include "settings/QMProperties.h"

// Tool windows keep their place between runs: the saved one, or centred on the main window
// the first time.
inline void RestorePlacement(QWidget* window, const TWindowPlacement& placement, QWidget* mainWindow) {
    if (placement.Saved()) {
        window->move(placement.Left, placement.Top);
        window->resize(placement.Width, placement.Height);
    } else if (mainWindow) {
        window->move(mainWindow->window()->geometry().center() - window->rect().center());
    }
}

inline TWindowPlacement CurrentPlacement(const QWidget* window) {
    const QRect bounds = window->geometry();
    return {bounds.left(), bounds.top(), bounds.height(), bounds.width()};
}
