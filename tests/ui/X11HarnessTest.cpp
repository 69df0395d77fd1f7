// The real-X test harness itself: the tests labelled "x11" rely on a window manager that
// frames and focuses windows and on keys that come from the server.
#include <QGuiApplication>
#include <QLineEdit>
#include <QtTest>
#include <X11/keysym.h>

#include "X11Keys.h"

class X11HarnessTest : public QObject {
    Q_OBJECT

private slots:
    void windowsAreFramedAndTyped() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QLineEdit edit;
        edit.resize(200, 40);
        QVERIFY(x11keys::ActivateWindow(&edit));
        // The window manager's frame: a title bar above the inside.
        QTRY_VERIFY(edit.frameGeometry().top() < edit.geometry().top());
        x11keys::Press({XK_Shift_L, XK_a});
        x11keys::Press({XK_b});
        QTRY_COMPARE(edit.text(), QStringLiteral("Ab"));
    }
};

QTEST_MAIN(X11HarnessTest)
#include "X11HarnessTest.moc"
