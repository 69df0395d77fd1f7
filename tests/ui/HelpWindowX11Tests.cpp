// Help asked for in a modal dialog, on a real X server with a window manager: the help
// window must come up in front of the dialog, take the keys, close with Esc, and leave the
// dialog open. Offscreen there is no stacking and no blocked window to see.
#include <QDialogButtonBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>
#include <X11/keysym.h>
#include <memory>

#include "ModalSteps.h"
#include "X11Keys.h"
#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/SearchBibleDlg.h"

namespace {

bool HasKeyboard(QWidget* window) {
    return window->windowHandle() && QGuiApplication::focusWindow() == window->windowHandle();
}

} // namespace

class HelpWindowX11Tests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> library_;
    std::unique_ptr<TMain> window_;

    // The help window is in front of `dialog`, has the keyboard and shows the search help;
    // Esc, typed on the server, closes it and gives the keyboard back to the dialog.
    void CheckHelpInFrontOf(QWidget* dialog) {
        THelpWindow* help = window_->HelpWindow();
        QTRY_VERIFY_WITH_TIMEOUT(help->isVisible() && HasKeyboard(help), 5000);
        QVERIFY(help->Browser()->source().fileName() == "90.html" ||
                help->Browser()->toPlainText().contains("Help topic 90"));
        // Laid over the dialog, the help window is what the screen shows there.
        help->move(dialog->frameGeometry().topLeft());
        QTRY_VERIFY(help->frameGeometry().intersects(dialog->frameGeometry()));
        const QPoint overlap = help->geometry().intersected(dialog->geometry()).center();
        QTRY_COMPARE(QApplication::topLevelAt(overlap), static_cast<QWidget*>(help));
        QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == dialog);
        if (const QByteArray folder = qgetenv("QM_SCREENSHOT_DIR"); !folder.isEmpty())
            QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(
                QDir(folder).filePath(QString("help-over-dialog-%1.png").arg(QTest::currentTestFunction()))));

        // Keys reach the help window: Ctrl+A selects its page, Esc closes it.
        QVERIFY(!help->Browser()->textCursor().hasSelection());
        x11keys::Press({XK_Control_L, XK_a});
        QTRY_VERIFY(help->Browser()->textCursor().hasSelection());
        x11keys::Press({XK_Escape});
        QTRY_VERIFY(!help->isVisible());
        QVERIFY(dialog->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QTRY_VERIFY(HasKeyboard(dialog));
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
    }

    void init() {
        Properties() = TQMProperties();
        window_ = std::make_unique<TMain>();
        QVERIFY(window_->RunStartup(nullptr));
        QVERIFY(x11keys::ActivateWindow(window_.get()));
    }

    void cleanup() { window_.reset(); }

    // Help already open beside the main window (F1 there), then the search dialog's Help,
    // by its access key or by F1 in the dialog.
    void helpFromTheDialogComesInFrontOfIt_data() {
        QTest::addColumn<bool>("f1");
        QTest::newRow("Alt+H") << false;
        QTest::newRow("F1") << true;
    }
    void helpFromTheDialogComesInFrontOfIt() {
        QFETCH(bool, f1);
        x11keys::Press({XK_F1});
        QTRY_VERIFY(window_->HelpWindow()->isVisible());
        QVERIFY(x11keys::ActivateWindow(window_.get()));
        const int left = RunModalSteps(
            [this] { window_->Action("ActionSearchBible")->trigger(); }, {[this, f1](QWidget* dialog) {
                QCOMPARE(dialog, static_cast<QWidget*>(window_->SearchBibleDialog()));
                QTRY_VERIFY(HasKeyboard(dialog));
                if (f1)
                    x11keys::Press({XK_F1});
                else
                    x11keys::Press({XK_Alt_L, XK_h});
                CheckHelpInFrontOf(dialog);
                QMetaObject::invokeMethod(dialog, "reject");
            }});
        QCOMPARE(left, 0);
    }

    // A query of blanks brings a message box whose Help closes it; the dialog comes back,
    // and the help window must stand in front of it rather than be blocked behind it.
    void helpFromTheMessageBoxComesInFrontOfTheReturningDialog() {
        const int left =
            RunModalSteps([this] { window_->Action("ActionSearchBible")->trigger(); },
                          {[](QWidget* dialog) {
                               static_cast<TSearchBibleDlg*>(dialog)->SetQueryText("   ");
                               QMetaObject::invokeMethod(dialog, "accept");
                           },
                           [](QWidget* box) {
                               auto* message = qobject_cast<QMessageBox*>(box);
                               QVERIFY(message);
                               message->button(QMessageBox::Help)->click();
                           },
                           [this](QWidget* dialog) {
                               QCOMPARE(dialog, static_cast<QWidget*>(window_->SearchBibleDialog()));
                               CheckHelpInFrontOf(dialog);
                               QMetaObject::invokeMethod(dialog, "reject");
                           }});
        QCOMPARE(left, 0);
    }
};

QTEST_MAIN(HelpWindowX11Tests)
#include "HelpWindowX11Tests.moc"
