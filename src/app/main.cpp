// The program entry: one running copy per user, the splash window, the main window and
// its start-up, then the event loop until the main window closes.
#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/MainForm.h"
#include "app/SingleInstance.h"
#include "app/SplashScreen.h"
#include "app/StartupReport.h"
#include "core/SafeFileWriter.h"

int main(int argc, char* argv[]) {
    // Beyond a file size limit, writes fail and say so instead of the process being killed.
    IgnoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    const QString title = "Quillmere 4.8";
    QApplication::setApplicationName(title);
    QApplication::setApplicationVersion("4.8.0");
    QApplication::setQuitOnLastWindowClosed(true);
    // Window lists and Wayland compositors find the desktop entry, and with it the icon, by
    // this name.
    QGuiApplication::setDesktopFileName("org.quillmere.Quillmere");
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/quillmere-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    // A second start hands over to the first one and opens nothing itself.
    TSingleInstance instance(title);
    if (instance.AnotherInstanceRuns()) return 0;

    auto* splash = new TFormSplashScreen(title);
    splash->show();
    splash->Status(QObject::tr("Initializing"));
    QApplication::processEvents();

    TMain main;
    QObject::connect(&instance, &TSingleInstance::ActivationRequested, &main, &TMain::BringToFront);
    if (!main.RunStartup(splash)) {
        delete splash;
        return 1;
    }
    main.show();
    TStartupReport::AttachIfRequested(main);
    // The first idle moment: the event loop has shown the window and has nothing else to do.
    QTimer::singleShot(0, &main, [&main, splash] { main.FirstIdle(splash); });
    return app.exec();
}
