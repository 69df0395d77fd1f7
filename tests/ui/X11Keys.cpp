#include "X11Keys.h"

#include <QGuiApplication>
#include <QtTest>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <vector>

namespace x11keys {

namespace {

Display* ServerDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

} // namespace

bool ActivateWindow(QWidget* window) {
    window->show();
    if (!QTest::qWaitForWindowExposed(window)) return false;
    // A busy window manager may map the window and leave the focus where it was: ask again.
    for (int attempt = 0; attempt < 10; ++attempt) {
        window->raise();
        window->activateWindow();
        if (QTest::qWaitForWindowActive(window, 1000)) return true;
    }
    return false;
}

void Press(std::initializer_list<unsigned long> keySymbols) {
    Display* display = ServerDisplay();
    QVERIFY2(display, "not running on an X server");
    std::vector<KeyCode> codes;
    for (unsigned long symbol : keySymbols) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        QVERIFY2(code != 0, "the key is not on the server's keyboard map");
        codes.push_back(code);
    }
    for (KeyCode code : codes)
        XTestFakeKeyEvent(display, code, True, CurrentTime);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display, *code, False, CurrentTime);
    XSync(display, False);
    // The events travel to the server and back; let them all arrive and be handled.
    QTest::qWait(100);
}

} // namespace x11keys
