#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QString>
#include <memory>

#include "app/VersePasteHotKey.h"

// The system-wide hot key Ctrl+Alt+V on X11: grabbed on the root window through Qt's own
// X connection, its presses picked out of the event stream by a native event filter. It
// also serves the verse paste as its desktop: the focused window, activation, and Ctrl+V
// sent through the XTest extension. Without X11 (Wayland, the offscreen platform) the key
// cannot be registered and says why; nothing else changes.
class TGlobalHotKey : public QObject, public QAbstractNativeEventFilter, public THotKeyDesktop {
    Q_OBJECT
public:
    explicit TGlobalHotKey(QObject* parent = nullptr);
    ~TGlobalHotKey() override;

    // Grabs the key; false, with UnavailableReason() telling why, when it cannot be had.
    bool Register();
    void Unregister();
    bool Registered() const { return registered_; }
    QString UnavailableReason() const { return unavailableReason_; }

    WindowId FocusedWindow() override;
    bool ActivateWindow(WindowId window) override;
    void SendPasteKeys() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    // Delivered from the event loop, never from inside the event filter, since handling a
    // press opens a modal dialog.
    void Pressed();

private:
    struct X11; // the connection and the key codes; none without X11
    std::unique_ptr<X11> x11_;
    bool registered_ = false;
    QString unavailableReason_;
};
