#pragma once
#include <QPoint>
#include <QWidget>
#include <initializer_list>
#include <utility>

// Real pointer events for the tests that run on an X server, as a user's mouse makes them.
namespace x11pointer {

// Moves the pointer to `at` (a point of `widget`), then presses (true) or releases (false)
// the buttons in turn (1 left, 4 and 5 the wheel up and down), and lets the program handle
// what arrives.
void PointerAt(QWidget* widget, QPoint at, std::initializer_list<std::pair<unsigned, bool>> buttons = {});

} // namespace x11pointer
