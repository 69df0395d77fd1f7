// The image viewer on a real X server with a window manager: a window of its own, and the
// wheel, a drag and Ctrl+C as the server delivers them.
#include <QClipboard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <X11/keysym.h>
#include <filesystem>

#include "MessageBoxAnswer.h"
#include "X11Keys.h"
#include "X11Pointer.h"
#include "app/MainForm.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/ImageViewForm.h"

using x11pointer::PointerAt;

class ImageViewerX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void viewerTakesTheWheelADragAndCtrlC() {
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        TempDir folder;
        WriteProgramFolder(folder.Path());
        std::filesystem::create_directories(folder.File("Images/Maps"));
        QImage map(900, 700, QImage::Format_RGB32);
        map.fill(Qt::darkCyan);
        QVERIFY(map.save(QString::fromStdString(folder.File("Images/Maps/Jerusalem.jpg")), "JPG"));
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder.Path()));
        TMain window;
        bool started = false;
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window.RunStartup(nullptr); });
        QVERIFY(started);
        QVERIFY(x11keys::ActivateWindow(&window));

        window.OpenModuleLink("qmimage:maps\\JERUSALEM.jpg");
        TImageViewForm* viewer = window.ImageViewer();
        QVERIFY(viewer->isVisible());
        // A window of its own, not one that hangs on the main window.
        QVERIFY(viewer->windowHandle() && !viewer->windowHandle()->transientParent());
        viewer->resize(640, 420);
        QVERIFY(x11keys::ActivateWindow(viewer));
        viewer->SetFitMode(false);
        QWidget* picture = viewer->Picture();
        QCOMPARE(picture->size(), QSize(900, 700));

        // Positions on the view, which stays where it is while the picture moves in it.
        QScrollArea* area = viewer->PictureArea();
        QWidget* view = area->viewport();
        PointerAt(view, {100, 100}, {{4, true}, {4, false}}); // one wheel step up
        QCOMPARE(viewer->Zoom(), 105);
        PointerAt(view, {100, 100}, {{5, true}, {5, false}});
        QCOMPARE(viewer->Zoom(), 100);

        PointerAt(view, {200, 150}, {{1, true}});
        PointerAt(view, {170, 130});
        PointerAt(view, {150, 110}, {{1, false}});
        QCOMPARE(area->horizontalScrollBar()->value(), 50);
        QCOMPARE(area->verticalScrollBar()->value(), 40);

        QApplication::clipboard()->clear();
        x11keys::Press({XK_Control_L, XK_c});
        QTRY_COMPARE(QApplication::clipboard()->image().size(), QSize(900, 700));

        // QM_SCREENSHOT=FILE keeps a picture of the screen, to look at by hand.
        const QByteArray screenshot = qgetenv("QM_SCREENSHOT");
        if (!screenshot.isEmpty()) {
            viewer->SetFitMode(true);
            QTest::qWait(300);
            QVERIFY(viewer->screen()->grabWindow(0).save(QString::fromLocal8Bit(screenshot)));
        }
        window.close();
        QVERIFY(!viewer->isVisible());
    }
};

QTEST_MAIN(ImageViewerX11Test)
#include "ImageViewerX11Test.moc"
