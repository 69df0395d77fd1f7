/*
 * Moves the X pointer to a point of a widget and presses or releases buttons through the XTest
 * extension, then uses the key helpers' server round trip so the program has handled what those
 * events caused before the call returns.
 */
#include "X11Pointer.h"

#include "X11Keys.h"

#include <QGuiApplication>
#include <QtTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace x11pointer {

void PointerAt(QWidget* widget, QPoint at, std::initializer_list<std::pair<unsigned, bool>> buttons) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display* display = x11 ? x11->display() : nullptr;
    QVERIFY2(display, "not running on an X server");
    const QPoint global = widget->mapToGlobal(at);
    XTestFakeMotionEvent(display, -1, global.x(), global.y(), CurrentTime);
    for (const auto& [button, press] : buttons)
        XTestFakeButtonEvent(display, button, press, CurrentTime);
    XSync(display, False);
    x11keys::ProcessServerEvents();
}

} // namespace x11pointer
