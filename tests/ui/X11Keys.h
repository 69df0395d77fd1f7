#pragma once
#include <QWidget>
#include <initializer_list>

// Real key presses for the tests that run on an X server: the server delivers them to the
// window that has its input focus, as it does what a user types, so they pass through every
// layer a QTest key event skips (focus proxies, shortcut maps, input methods).
namespace x11keys {

// Shows `window`, has the window manager activate it and waits until it is.
bool ActivateWindow(QWidget* window);

// Presses the keys (X key symbols such as XK_Control_L, XK_Next) in order, releases them in
// reverse order, and lets the program handle what arrives.
void Press(std::initializer_list<unsigned long> keySymbols);

// Waits until every event the X server has sent this program so far has arrived and been
// handled, then runs the work those events posted. Events come in the order the server sends
// them, so a property change of our own, once seen, vouches for everything before it; no
// waiting for a guessed time.
void ProcessServerEvents();

} // namespace x11keys
