// The preferences dialog on a real X server with a window manager: it opens in front with
// the focus, every page fits on the screen, and Escape typed there changes nothing.
#include <QAction>
#include <QScreen>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <X11/keysym.h>
#include <memory>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "X11Keys.h"
#include "app/ColorBox.h"
#include "app/MainForm.h"
#include "app/PrefsDlg.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

class PrefsDialogX11Tests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // Created in initTestCase after the settings path is redirected; it holds the program folder
    // whose path is put in QUILLMERE_PROGRAM_FOLDER, so it must live for the whole run.
    std::unique_ptr<TempDir> library_;

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // Redirects user-scope INI settings into the temporary folder, so the window started below
        // reads and writes no real settings file.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
    }

    void theDialogOpensInFrontFitsTheScreenAndEscapeChangesNothing() {
        TMain window;
        bool started = false;
        // RunStartup runs inside AnswerMessageBox with Ok, so a message box shown during startup
        // does not block the test.
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window.RunStartup(nullptr); });
        QVERIFY(started);
        QVERIFY(x11keys::ActivateWindow(&window));
        // Snapshot taken before the dialog opens; the colour changed inside the dialog and then
        // cancelled with Escape must leave the properties equal to it.
        const TQMProperties before = Properties();

        bool active = false, closedByEscape = false;
        QStringList outside;
        // The returned count is compared with 0 below, so the single step must have been used by a
        // modal window.
        const int unused =
            RunModalSteps([&] { window.Action("ActionPrefs")->trigger(); }, {[&](QWidget* modal) {
                              auto* dialog = qobject_cast<TDlgPrefs*>(modal);
                              QVERIFY(dialog);
                              active = QTest::qWaitFor([&] { return dialog->isActiveWindow(); });
                              const QRect screen = dialog->screen()->availableGeometry();
                              for (int page = 0; page < dialog->Pages()->count(); ++page) {
                                  dialog->SetPage(TDlgPrefs::Page(page));
                                  // Lets the X server and window manager apply the size change of
                                  // the new page, so frameGeometry, which includes the manager's
                                  // frame, is current.
                                  x11keys::ProcessServerEvents();
                                  if (!screen.contains(dialog->frameGeometry()))
                                      outside << dialog->Pages()->tabText(page);
                              }
                              // Gives Escape a real change to discard; the comparison with
                              // `before` at the end proves it was not kept.
                              dialog->DisplayGroup(TPane::Bible).Text->SetColor(0x00123456);
                              // Escape goes through the X server as a real key press, not as a Qt
                              // event posted to the dialog.
                              x11keys::Press({XK_Escape});
                              closedByEscape = !dialog->isVisible();
                              // Closes the dialog anyway so the modal loop ends; closedByEscape
                              // stays false and the test fails at its check.
                              if (!closedByEscape) dialog->reject();
                          }});
        QCOMPARE(unused, 0);
        QVERIFY2(active, "the window manager gives the dialog the focus");
        QVERIFY2(outside.isEmpty(), qPrintable("pages larger than the screen: " + outside.join(", ")));
        QVERIFY(closedByEscape);
        QVERIFY(Properties() == before);
    }
};

QTEST_MAIN(PrefsDialogX11Tests)
#include "PrefsDialogX11Tests.moc"
