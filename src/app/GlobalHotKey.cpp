/*
 * Makes Ctrl+Alt+V a system-wide key on X11 through Qt's own xcb connection and Xlib display, and
 * gives the verse paste the desktop operations it needs. The constructor either fills the X11
 * state or records why the key cannot be had. Register grabs the key on the root window once for
 * each lock combination, then installs the native event filter, which turns matching presses into
 * a queued Pressed signal. FocusedWindow, ActivateWindow and SendPasteKeys read the focus, bring a
 * window forward and fake Ctrl+V through XTest. Without X11 every method is an empty stub.
 */
#include "app/GlobalHotKey.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>

#if QM_HAVE_X11 && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
// The X headers define macros (None, KeyPress, Bool...) that Qt's headers must not see.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
// Defined only when both X11 and xcb are configured; everything between the two #if branches below
// depends on it.
#define QM_X11_HOT_KEY 1
#endif

namespace {

QString NoX11Reason() {
    return TGlobalHotKey::tr("The verse-paste hot key Ctrl+Alt+V needs an X11 desktop; it is not available "
                             "on this one.");
}

} // namespace

#if QM_X11_HOT_KEY

namespace {

// How long a window may take to come to the front before the paste is given up.
constexpr int kActivationTimeoutMs = 1000;
// With a 1000 ms limit and 20 ms between checks, ActivateWindow looks at the focus about 50 times
// before it gives up.
constexpr int kActivationPollMs = 20;

} // namespace

// The connection and display are Qt's own, taken from its native interface; nothing here closes
// them. The key codes are looked up once, in the constructor.
struct TGlobalHotKey::X11 {
    xcb_connection_t* connection = nullptr;
    Display* display = nullptr;
    xcb_window_t root = 0;
    xcb_keycode_t keyV = 0;
    xcb_keycode_t keyControl = 0;
    xcb_atom_t activeWindow = 0; // _NET_ACTIVE_WINDOW, 0 when the server has no such atom

    // Ctrl with Mod1, the modifier this code treats as Alt; the filter requires both bits to be
    // set in an event's state.
    static constexpr std::uint16_t kHotKeyModifiers = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;
    // Caps Lock and Num Lock must not stop the key: it is grabbed with each of them.
    static constexpr std::uint16_t kLockCombinations[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

    // Runs the same loop as Register, so every grab Register may have made is released. The flush
    // sends the requests at once, because no reply is awaited.
    void Ungrab() const {
        for (std::uint16_t locks : kLockCombinations)
            xcb_ungrab_key(connection, keyV, root, kHotKeyModifiers | locks);
        xcb_flush(connection);
    }

    // The window the desktop calls active, or the one with the input focus when the window
    // manager does not say.
    xcb_window_t Focused() const {
        // Tries _NET_ACTIVE_WINDOW on the root window first and falls back to the X input focus
        // when that property is absent, malformed or 0.
        if (activeWindow != 0) {
            const xcb_get_property_cookie_t cookie =
                xcb_get_property(connection, 0, root, activeWindow, XCB_ATOM_WINDOW, 0, 1);
            if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr)) {
                xcb_window_t window = 0;
                // The value must be of type WINDOW and hold at least one 32-bit id; otherwise
                // window stays 0 and the input focus is used instead.
                if (reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) >= 4)
                    std::memcpy(&window, xcb_get_property_value(reply), sizeof window);
                std::free(reply);
                if (window != 0) return window;
            }
        }
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
        if (!reply) return 0;
        const xcb_window_t focus = reply->focus;
        std::free(reply);
        // PointerRoot focus names no particular window, so it is reported as 0, the same as no
        // window.
        return focus == XCB_INPUT_FOCUS_POINTER_ROOT ? 0 : focus;
    }

    // A failed attributes request gives a null reply, which means the id no longer names a window,
    // for example one closed since it was recorded.
    bool WindowExists(xcb_window_t window) const {
        xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
            connection, xcb_get_window_attributes(connection, window), nullptr);
        const bool exists = reply != nullptr;
        std::free(reply);
        return exists;
    }

    // The atom existing is not enough: the window manager must actually keep the property on the
    // root window before a client message is sent to it.
    bool WindowManagerActivates() const {
        if (activeWindow == 0) return false;
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, activeWindow, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const bool present = reply && reply->type == XCB_ATOM_WINDOW;
        std::free(reply);
        return present;
    }

    // With a window manager, asks it through a client message sent to the root window, with the
    // substructure masks it listens on. Without one, raises the window and gives it the focus
    // directly.
    void RequestActivation(xcb_window_t window) const {
        if (WindowManagerActivates()) {
            xcb_client_message_event_t message{};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = activeWindow;
            message.data.data32[0] = 2; // asked for by the user, not by the program itself
            message.data.data32[1] = XCB_CURRENT_TIME;
            xcb_send_event(connection, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&message));
        } else {
            const std::uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
            xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
        }
        xcb_flush(connection);
    }
};

// If any step fails, x11_ stays null and every other method returns early: false, 0 or nothing.
TGlobalHotKey::TGlobalHotKey(QObject* parent) : QObject(parent) {
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || !native->connection() || !native->display()) {
        unavailableReason_ = NoX11Reason();
        return;
    }
    Display* display = native->display();
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // XTest is needed for SendPasteKeys, so the key is refused without it even though grabbing
    // would work.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        unavailableReason_ = tr("The verse-paste hot key Ctrl+Alt+V needs the XTest extension of the X "
                                "server, which is missing.");
        return;
    }
    x11_ = std::make_unique<X11>();
    x11_->connection = native->connection();
    x11_->display = display;
    x11_->root = XDefaultRootWindow(display);
    x11_->keyV = XKeysymToKeycode(display, XK_v);
    x11_->keyControl = XKeysymToKeycode(display, XK_Control_L);
    const char name[] = "_NET_ACTIVE_WINDOW";
    if (xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            x11_->connection, xcb_intern_atom(x11_->connection, 1, sizeof name - 1, name), nullptr)) {
        x11_->activeWindow = atom->atom;
        std::free(atom);
    }
}

// Calling Register again while registered returns true at once. Each grab is checked on its own,
// so another client's grab of the same key shows up as an error reply.
bool TGlobalHotKey::Register() {
    if (registered_) return true;
    if (!x11_) return false;
    bool refused = false;
    for (std::uint16_t locks : X11::kLockCombinations) {
        // Not owner events: the key reaches the root window even while our own window has
        // the focus, so the hot key works there too.
        const xcb_void_cookie_t cookie =
            xcb_grab_key_checked(x11_->connection, 0, x11_->root, X11::kHotKeyModifiers | locks, x11_->keyV,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(x11_->connection, cookie)) {
            refused = true;
            std::free(error);
        }
    }
    // One refused combination undoes all four grabs, so the key is never left partly grabbed.
    if (refused) {
        x11_->Ungrab();
        unavailableReason_ = tr("Another program already uses Ctrl+Alt+V; the verse-paste hot key is not "
                                "available.");
        return false;
    }
    // The filter is installed only after every grab has succeeded.
    qGuiApp->installNativeEventFilter(this);
    registered_ = true;
    unavailableReason_.clear();
    return true;
}

void TGlobalHotKey::Unregister() {
    if (!registered_) return;
    qGuiApp->removeNativeEventFilter(this);
    x11_->Ungrab();
    registered_ = false;
}

bool TGlobalHotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (!registered_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7F clears the bit that marks an event as sent by SendEvent, so such events
    // are matched as well.
    const std::uint8_t type = event->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return false;
    const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // The modifier test masks out the lock bits, so a press with Caps Lock or Num Lock still
    // matches the grabs made for those combinations.
    if (key->event != x11_->root || key->detail != x11_->keyV ||
        (key->state & X11::kHotKeyModifiers) != X11::kHotKeyModifiers)
        return false;
    // Both press and release are consumed by returning true, but only the press emits Pressed.
    if (type == XCB_KEY_PRESS) QMetaObject::invokeMethod(this, &TGlobalHotKey::Pressed, Qt::QueuedConnection);
    return true;
}

THotKeyDesktop::WindowId TGlobalHotKey::FocusedWindow() {
    return x11_ ? x11_->Focused() : 0;
}

// Blocks the calling thread for up to kActivationTimeoutMs. It returns true without asking when
// the window already has the focus, and false for 0 or a window that no longer exists.
bool TGlobalHotKey::ActivateWindow(WindowId window) {
    if (!x11_ || window == 0 || !x11_->WindowExists(window)) return false;
    if (x11_->Focused() == window) return true;
    x11_->RequestActivation(window);
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < kActivationTimeoutMs) {
        if (x11_->Focused() == window) return true;
        QThread::msleep(kActivationPollMs);
    }
    return false;
}

void TGlobalHotKey::SendPasteKeys() {
    if (!x11_) return;
    // Ctrl down, V down, V up, Ctrl up: the focused window sees Ctrl+V. XFlush sends the faked
    // events to the server now.
    XTestFakeKeyEvent(x11_->display, x11_->keyControl, True, CurrentTime);
    XTestFakeKeyEvent(x11_->display, x11_->keyV, True, CurrentTime);
    XTestFakeKeyEvent(x11_->display, x11_->keyV, False, CurrentTime);
    XTestFakeKeyEvent(x11_->display, x11_->keyControl, False, CurrentTime);
    XFlush(x11_->display);
}

#else // no X11: the key is never available

struct TGlobalHotKey::X11 {};

TGlobalHotKey::TGlobalHotKey(QObject* parent) : QObject(parent) {
    unavailableReason_ = NoX11Reason();
}

bool TGlobalHotKey::Register() {
    return false;
}

void TGlobalHotKey::Unregister() {}

bool TGlobalHotKey::nativeEventFilter(const QByteArray&, void*, qintptr*) {
    return false;
}

THotKeyDesktop::WindowId TGlobalHotKey::FocusedWindow() {
    return 0;
}

bool TGlobalHotKey::ActivateWindow(WindowId) {
    return false;
}

void TGlobalHotKey::SendPasteKeys() {}

#endif

// Unregister removes the filter and the grabs in both builds; it does nothing when the key was
// never registered.
TGlobalHotKey::~TGlobalHotKey() {
    Unregister();
}
