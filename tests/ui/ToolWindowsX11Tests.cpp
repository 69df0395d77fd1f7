// The tool windows (guide, indexer, full search, editor, image viewer) on a real X server
// with a window manager: the dialogs opened while one of them is up come over it, and each
// keeps its place from one start to the next.
#include <QGuiApplication>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "ModalSteps.h"
#include "X11Keys.h"
#include "app/MainForm.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/BigSearchForm.h"
#include "tools/EnglishStrongsForm.h"
#include "tools/ImageViewForm.h"
#include "tools/TopicGuideForm.h"
#include "usermodules/EditorForm.h"

// Last: Xlib defines names (None, Status, KeyPress) that Qt's headers use too.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Returns the Xlib display behind the Qt application, or null on any other platform; every X query
// below goes through it.
Display* ServerDisplay() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

// A window property of 32-bit items (windows or atoms), as the window manager set it.
QList<unsigned long> WindowProperty(unsigned long window, const char* name, Atom type) {
    Display* display = ServerDisplay();
    QList<unsigned long> items;
    // Without a display the list is empty, and so is every check built on it.
    if (!display) return items;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, False);
    // Reads up to 4096 items. Xlib returns format-32 data as an array of unsigned long, not of
    // 32-bit integers, hence the cast below.
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count,
                           &remaining, &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
            items.append(values[i]);
    }
    // The buffer is freed whether or not the read matched the expected format.
    if (data) XFree(data);
    return items;
}

// The program's windows as the window manager stacks them, bottom first.
QList<unsigned long> StackingOrder() {
    Display* display = ServerDisplay();
    return display ? WindowProperty(DefaultRootWindow(display), "_NET_CLIENT_LIST_STACKING", XA_WINDOW)
                   : QList<unsigned long>();
}

// True when the window manager lists the always-above state among the window's state atoms.
bool KeptAboveEverything(const QWidget* window) {
    const Atom above = XInternAtom(ServerDisplay(), "_NET_WM_STATE_ABOVE", False);
    return WindowProperty(window->winId(), "_NET_WM_STATE", XA_ATOM).contains(above);
}

// IsViewable requires the window and all its ancestors to be mapped.
bool Viewable(const QWidget* window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(ServerDisplay(), window->winId(), &attributes) &&
           attributes.map_state == IsViewable;
}

// Pairs a way to open one tool window with the settings member that stores that window's
// placement, so one data-driven test covers every tool.
struct ToolWindow {
    std::function<QWidget*(TMain&)> open;
    TWindowPlacement TQMProperties::*placement;
};

} // namespace

class ToolWindowsX11Tests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // Holds the fixture program folder for the whole run; window is rebuilt by every Start.
    std::unique_ptr<TempDir> library_;
    std::unique_ptr<TMain> window;

    TQMCommentaryModule* UserCommentary() const {
        // Null when the library holds no user commentary; the editor tool needs one, so Start
        // checks it after startup.
        return window->Library.UserCommentaries.empty() ? nullptr : window->Library.UserCommentaries[0];
    }

    // Maps a tool name to its opener and placement member; any name not matched above falls
    // through to the image viewer.
    ToolWindow Tool(const QString& name) {
        if (name == "guide")
            return {[](TMain& main) -> QWidget* {
                        main.Action("ActionTopicGuide")->trigger();
                        return main.TopicGuideWindow();
                    },
                    &TQMProperties::StateTopicGuide};
        if (name == "indexer")
            return {[](TMain& main) -> QWidget* {
                        main.Action("ActionESI")->trigger();
                        return main.EnglishStrongsWindow();
                    },
                    &TQMProperties::StateESI};
        if (name == "full search")
            return {[](TMain& main) -> QWidget* {
                        main.Action("ActionBigSearch")->trigger();
                        return main.BigSearchWindow();
                    },
                    &TQMProperties::StateBigSearch};
        if (name == "editor")
            return {[this](TMain& main) -> QWidget* {
                        main.EditCommentary(UserCommentary(),
                                            main.ReferenceBible->GetVerseNumber(43, 3, 16) - 1);
                        return main.Editor();
                    },
                    &TQMProperties::StateEditor};
        // The image viewer is shown directly rather than through a main window action.
        return {[](TMain& main) -> QWidget* {
                    TImageViewForm* viewer = main.ImageViewer();
                    viewer->show();
                    return viewer;
                },
                &TQMProperties::StateImageView};
    }

    // Stores `stored`, starts the program's window on the fixture folder, shows and activates it.
    void Start(const TQMProperties& stored) {
        // Any previous main window goes first. The settings are then written and the in-memory
        // Properties reset, so the new window starts only from what was just stored.
        window.reset();
        QVERIFY(SaveSettings(stored, false));
        Properties() = TQMProperties();
        window = std::make_unique<TMain>();
        QVERIFY(window->RunStartup(nullptr));
        // The main window must be active at the X server before dialogs or key presses are checked
        // against it.
        QVERIFY(x11keys::ActivateWindow(window.get()));
        QVERIFY(UserCommentary());
    }

    // Opens the tool window and waits until the window manager has framed and shown it.
    void OpenTool(const ToolWindow& tool, QWidget*& shown) {
        shown = tool.open(*window);
        QVERIFY(shown);
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        // The frame's top lies above the client's top only once the window manager has decorated
        // the window; until then, stacking and geometry are not final. The wait lasts up to 10
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(shown->frameGeometry().top() < shown->geometry().top(), 10000);
    }

    // A fixed, unmaximized main window placement, with the start-up prompts, reminder and hot key
    // turned off.
    static TQMProperties StoredSettings() {
        TQMProperties settings;
        settings.ClosedMaximized = false;
        settings.StateMain = {40, 60, 700, 900};
        settings.ShowQuickStart = false;
        settings.UpdateReminder = false;
        settings.HookVersePasteHotKey = false;
        return settings;
    }

private slots:
    // Points QSettings at a temporary folder, so the tests never read or write the real user
    // settings. It also builds a program folder holding one user commentary and passes that
    // folder's path through an environment variable.
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
        QVERIFY(TQMCommentaryModule::CreateUserCommentary("My Notes", "MINE", library_->File("User")));
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
        // Every test needs an X server, so the whole run stops here without one.
        QVERIFY2(ServerDisplay(), "not running on an X server");
    }
    void cleanup() {
        // Closes a still-visible editor before the main window is destroyed.
        if (window && window->Editor() && window->Editor()->isVisible()) window->Editor()->close();
        window.reset();
    }

    void dialogsOpenAboveTheToolWindows_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("dialog"); // an action of the main window, or the quick jump's message
        // Every tool except the image viewer, crossed with every dialog: 4 × 6 = 24 rows.
        for (const char* tool : {"guide", "indexer", "full search", "editor"})
            for (const char* dialog : {"ActionSearchBible", "ActionSearchDictionary", "ActionCopyVerses",
                                       "ActionSetBookmark1", "ActionSetTitles", "message box"})
                QTest::addRow("%s, %s", tool, dialog) << QString(tool) << QString(dialog);
    }
    void dialogsOpenAboveTheToolWindows() {
        QFETCH(QString, tool);
        QFETCH(QString, dialog);
        Start(StoredSettings());
        QWidget* toolWindow = nullptr;
        OpenTool(Tool(tool), toolWindow);
        // A failed QVERIFY inside OpenTool only returns from OpenTool, so the test has to check
        // and stop here itself.
        if (QTest::currentTestFailed()) return;
        const unsigned long main = window->winId(), owned = toolWindow->winId();
        // The tool window stays over the main window, as the main window's own, and over
        // nothing else.
        QTRY_VERIFY(StackingOrder().indexOf(owned) > StackingOrder().indexOf(main));
        QVERIFY(StackingOrder().indexOf(main) >= 0);
        QVERIFY2(!KeptAboveEverything(toolWindow), "the tool window is not kept above other programs");

        QList<unsigned long> stacking;
        bool topmost = false, viewable = false;
        // Actions are refreshed first so their enabled state matches the open tool. The "message
        // box" row opens its dialog through the quick jump instead of an action.
        const auto open = [&] {
            window->UpdateActions();
            if (dialog == "message box") {
                window->QuickJumpEdit()->setText("xyz");
                window->QuickJump();
            } else {
                QAction* action = window->Action(dialog.toLatin1().constData());
                QVERIFY2(action->isEnabled(), qPrintable(dialog));
                action->trigger();
            }
        };
        // The step's findings are copied out to locals and checked after RunModalSteps returns,
        // because a failed check inside the lambda would only leave the lambda.
        const int left = RunModalSteps(
            open, {[&](QWidget* modal) {
                QVERIFY(QTest::qWaitForWindowExposed(modal));
                const unsigned long id = modal->winId();
                // The window manager restacks as it maps the window.
                QTRY_VERIFY_WITH_TIMEOUT(!StackingOrder().isEmpty() && StackingOrder().last() == id, 10000);
                stacking = StackingOrder();
                topmost = stacking.last() == id;
                viewable = Viewable(modal);
                // Rejecting the dialog closes it the way Cancel would, letting its modal loop end.
                QMetaObject::invokeMethod(modal, "reject");
            }});
        QCOMPARE(left, 0);
        QVERIFY2(topmost, "the dialog is the topmost window");
        QVERIFY2(viewable, "the dialog is mapped and viewable");
        QVERIFY2(stacking.indexOf(owned) > stacking.indexOf(main),
                 "the tool window stays over the main window");
    }

    void escClosesTheToolWindow_data() {
        QTest::addColumn<QString>("tool");
        QTest::newRow("guide") << "guide";
        QTest::newRow("indexer") << "indexer";
        QTest::newRow("full search") << "full search";
    }
    void escClosesTheToolWindow() {
        QFETCH(QString, tool);
        Start(StoredSettings());
        QWidget* toolWindow = nullptr;
        OpenTool(Tool(tool), toolWindow);
        if (QTest::currentTestFailed()) return;
        // The tool window is activated at the server so the real Escape key press reaches it;
        // afterwards only the tool closes and the main window stays up.
        QVERIFY(x11keys::ActivateWindow(toolWindow));
        x11keys::Press({XK_Escape});
        QTRY_VERIFY(!toolWindow->isVisible());
        QVERIFY(window->isVisible());
    }

    void toolWindowsKeepTheirPlaceOverRestarts_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("openAtExit");
        // Five tools, each closed before exit or still open at exit: 10 rows.
        for (const char* tool : {"guide", "indexer", "full search", "editor", "image viewer"}) {
            QTest::addRow("%s, closed first", tool) << QString(tool) << false;
            QTest::addRow("%s, open at exit", tool) << QString(tool) << true;
        }
    }
    void toolWindowsKeepTheirPlaceOverRestarts() {
        QFETCH(QString, tool);
        QFETCH(bool, openAtExit);
        const ToolWindow toolWindow = Tool(tool);
        TQMProperties settings = StoredSettings();
        const TWindowPlacement first = {300, 200, 560, 660};
        settings.*toolWindow.placement = first;
        QRect expected(first.Left, first.Top, first.Width, first.Height);
        // Three starts in a row. Start 1 expects 300,200 and stores 340,230; start 2 expects
        // 340,230 and stores 380,260; and so on.
        for (int start = 0; start < 3; ++start) {
            Start(settings);
            QWidget* shown = nullptr;
            OpenTool(toolWindow, shown);
            if (QTest::currentTestFailed()) return;
            // The window manager may place the window after it is mapped, so the geometry is
            // polled rather than read once.
            QTRY_COMPARE(shown->geometry(), expected);
            // The reader moves it on; that is where it is stored.
            expected.translate(40, 30);
            shown->setGeometry(expected);
            QTRY_COMPARE(shown->geometry(), expected);
            // With openAtExit the tool is still shown when the main window closes, so its place
            // must also be saved on that path.
            if (!openAtExit) shown->close();
            window->close();
            window.reset();
            // settings is reloaded from storage, so the next start reads back exactly what the
            // program wrote.
            settings = TQMProperties();
            LoadSettings(settings);
            const TWindowPlacement saved = settings.*toolWindow.placement;
            QCOMPARE(QRect(saved.Left, saved.Top, saved.Width, saved.Height), expected);
        }
    }
};

// Creates the application object and runs every slot; the moc include supplies this file's
// Q_OBJECT code.
QTEST_MAIN(ToolWindowsX11Tests)
#include "ToolWindowsX11Tests.moc"
