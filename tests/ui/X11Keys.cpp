#include "X11Keys.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QtTest>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <vector>
#include <xcb/xcb.h>

namespace x11keys {

namespace {

Display* ServerDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// A window of our own whose property changes come back as PropertyNotify events; seeing the
// latest one means every event sent before it has been read.
class ServerMarker : public QAbstractNativeEventFilter {
public:
    explicit ServerMarker(Display* display) : display_(display) {
        window_ = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(display, window_, PropertyChangeMask);
        atom_ = XInternAtom(display, "QUILLMERE_TEST_MARKER", False);
        qGuiApp->installNativeEventFilter(this);
    }

    // Changes the property and waits until its notification has arrived.
    bool RoundTrip() {
        const long value = ++sent_;
        XChangeProperty(display_, window_, atom_, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&value), 1);
        XFlush(display_);
        return QTest::qWaitFor([this] { return seen_ == sent_; }, 10000);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->window == window_ && notify->atom == atom_) seen_ = sent_;
        return false;
    }

private:
    Display* display_;
    Window window_ = 0;
    Atom atom_ = 0;
    long sent_ = 0;
    long seen_ = 0;
};

} // namespace

void ProcessServerEvents() {
    Display* display = ServerDisplay();
    QVERIFY2(display, "not running on an X server");
    static ServerMarker marker(display);
    QVERIFY2(marker.RoundTrip(), "the X server did not answer");
    // What the events posted (queued slots, zero timers, layout) runs now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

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
    ProcessServerEvents();
}

} // namespace x11keys
