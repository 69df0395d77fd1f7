#pragma once
#include <QRect>

#include "settings/QMProperties.h"

class QWidget;

// Every window that keeps its place (the main window, the tool windows, the editor, the image
// viewer) stores and restores the same thing: its inside, the part the program draws. The
// frame around it belongs to the window manager, so a window stored by its inside and put
// back by its frame would move down by the title bar's height at every start.

// The stored bounds where a screen shows enough of them to grab the window (at most that
// screen's size); otherwise the same size, at most the screen's, centred on the primary screen.
QRect OnScreen(const QRect& bounds);

// Puts the window where it was stored and returns true; with nothing stored it is centred on
// `mainWindow` when one is given, and false is returned.
bool RestorePlacement(QWidget* window, const TWindowPlacement& placement, const QWidget* mainWindow);

// The window's inside as RestorePlacement takes it back; a maximised window gives its normal bounds.
TWindowPlacement CurrentPlacement(const QWidget* window);
