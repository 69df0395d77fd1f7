// The verse-paste hot key: what a press does, its guard against a second press while the
// first is still in its dialog, and the main window's side of it. The desktop is a stand-in
// that records what the program asked of it; the X server is not involved.
#include <QAction>
#include <QClipboard>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "ModalSteps.h"
#include "app/ExportVersesDlg.h"
#include "app/MainForm.h"
#include "app/VerseFormatDlg.h"
#include "app/VersePasteHotKey.h"
#include "settings/HistoryComboBox.h"
#include "settings/QMProperties.h"
#include "support/TestSupport.h"

Q_DECLARE_METATYPE(TVersePasteOutcome)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

constexpr THotKeyDesktop::WindowId kMain = 100;
constexpr THotKeyDesktop::WindowId kEditor = 200; // where the user was typing
constexpr THotKeyDesktop::WindowId kVerseDialog = 300;

struct FakeDesktop : THotKeyDesktop {
    WindowId focused = kEditor;
    bool editorComesBack = true;
    std::vector<WindowId> activated;
    int pastes = 0;

    WindowId FocusedWindow() override { return focused; }
    bool ActivateWindow(WindowId window) override {
        activated.push_back(window);
        if (window == kEditor && !editorComesBack) return false;
        focused = window;
        return true;
    }
    void SendPasteKeys() override { ++pastes; }
};

struct FakeProgram : TVersePasteProgram {
    bool verseDialogOpen = false;
    std::optional<int> copiedRanges = 1;
    std::function<void()> whileCopying; // what happens while the verse dialog is up
    int broughtToFront = 0;
    int formatDialogCancels = 0;
    int copies = 0;

    THotKeyDesktop::WindowId MainWindowId() const override { return kMain; }
    void BringToFront() override { ++broughtToFront; }
    void CancelFormatDialog() override { ++formatDialogCancels; }
    bool RaiseVerseDialog() override { return verseDialogOpen; }
    std::optional<int> CopyVersesForPaste() override {
        ++copies;
        if (whileCopying) whileCopying();
        return copiedRanges;
    }
};

} // namespace

class VersePasteHotKeyTests : public QObject {
    Q_OBJECT

private slots:
    void aPressCopiesAndPastesBack_data() {
        QTest::addColumn<THotKeyDesktop::WindowId>("focused");
        QTest::addColumn<bool>("editorComesBack");
        QTest::addColumn<bool>("verseDialogOpen");
        QTest::addColumn<std::optional<int>>("copiedRanges");
        QTest::addColumn<TVersePasteOutcome>("outcome");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pastes");
        using W = THotKeyDesktop::WindowId;
        const std::optional<int> none;
        QTest::newRow("pasted into the editor")
            << kEditor << true << false << std::optional<int>(2) << TVersePasteOutcome::Pasted << 1 << 1;
        QTest::newRow("no verse chosen") << kEditor << true << false << std::optional<int>(0)
                                         << TVersePasteOutcome::NothingCopied << 1 << 0;
        QTest::newRow("pressed inside the program")
            << kMain << true << false << std::optional<int>(1) << TVersePasteOutcome::Copied << 1 << 0;
        QTest::newRow("no window had the focus")
            << W(0) << true << false << std::optional<int>(1) << TVersePasteOutcome::Copied << 1 << 0;
        QTest::newRow("the editor cannot come back: verses stay on the clipboard")
            << kEditor << false << false << std::optional<int>(1) << TVersePasteOutcome::Copied << 1 << 0;
        QTest::newRow("the verse dialog is already open") << kEditor << true << true << std::optional<int>(1)
                                                          << TVersePasteOutcome::VerseDialogRaised << 0 << 0;
        QTest::newRow("Copy Verse(s) not available")
            << kEditor << true << false << none << TVersePasteOutcome::CopyUnavailable << 1 << 0;
    }

    void aPressCopiesAndPastesBack() {
        QFETCH(THotKeyDesktop::WindowId, focused);
        QFETCH(bool, editorComesBack);
        QFETCH(bool, verseDialogOpen);
        QFETCH(std::optional<int>, copiedRanges);
        QFETCH(TVersePasteOutcome, outcome);
        QFETCH(int, copies);
        QFETCH(int, pastes);
        FakeDesktop desktop;
        desktop.focused = focused;
        desktop.editorComesBack = editorComesBack;
        FakeProgram program;
        program.verseDialogOpen = verseDialogOpen;
        program.copiedRanges = copiedRanges;
        TVersePasteHotKey hotKey(program);

        QCOMPARE(hotKey.Pressed(desktop), outcome);
        QCOMPARE(program.broughtToFront, 1);
        QCOMPARE(desktop.activated.front(), kMain);
        QCOMPARE(program.formatDialogCancels, 1);
        QCOMPARE(program.copies, copies);
        QCOMPARE(desktop.pastes, pastes);
        if (pastes > 0) QCOMPARE(desktop.activated.back(), kEditor);
        QVERIFY2(!hotKey.Busy(), "the mark is cleared however the press ends");
    }

    // The verse dialog is modal: a second press arrives while the first waits in it.
    void aSecondPressWhileBusyOnlyBringsTheProgramForward() {
        FakeDesktop desktop;
        FakeProgram program;
        TVersePasteHotKey hotKey(program);
        std::optional<TVersePasteOutcome> secondOutcome;
        program.whileCopying = [&] {
            QVERIFY(hotKey.Busy());
            desktop.focused = kVerseDialog; // the second press finds the program's own dialog focused
            secondOutcome = hotKey.Pressed(desktop);
        };
        QCOMPARE(hotKey.Pressed(desktop), TVersePasteOutcome::Pasted);
        QVERIFY(secondOutcome == TVersePasteOutcome::Busy);
        QCOMPARE(program.copies, 1);
        QCOMPARE(program.broughtToFront, 2);
        QCOMPARE(desktop.pastes, 1);
        QCOMPARE(desktop.activated.back(), kEditor); // the first press's window, not the dialog
        QVERIFY(!hotKey.Busy());
    }

    // The main window's side: a press cancels an open format dialog, runs the real Copy
    // Verse(s) dialog and pastes what it copied; a second press while that dialog is open
    // brings it forward instead.
    void theMainWindowRunsItsVerseDialog() {
        TempDir folder;
        WriteProgramFolder(folder.Path());
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder.Path()));
        QTemporaryDir settings;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
        Properties() = TQMProperties();
        Properties().ClosedMaximized = false;
        TMain window;
        QVERIFY(window.RunStartup(nullptr));
        window.UpdateActions();
        QApplication::clipboard()->setText("before");
        FakeDesktop desktop;
        std::optional<TVersePasteOutcome> first, second;
        bool formatDialogClosed = false;
        const int left = RunModalSteps(
            [&] { window.Action("ActionConfigureFormat")->trigger(); },
            {[&](QWidget* modal) {
                 QCOMPARE(modal, static_cast<QWidget*>(window.VerseFormatDialog()));
                 // The key arrives while the format dialog is open.
                 QTimer::singleShot(0, &window, [&] { first = window.VersePasteHotKey().Pressed(desktop); });
             },
             [&](QWidget* modal) {
                 auto* dialog = qobject_cast<TDLGExportVerses*>(modal);
                 QVERIFY(dialog);
                 formatDialogClosed = !window.VerseFormatDialog()->isVisible();
                 second = window.VersePasteHotKey().Pressed(desktop);
                 dialog->ReferenceBox()->setEditText("Joh 3:16");
                 QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
             }});
        QCOMPARE(left, 0);
        QVERIFY(formatDialogClosed);
        QVERIFY(second == TVersePasteOutcome::VerseDialogRaised);
        QVERIFY(first == TVersePasteOutcome::Pasted);
        QCOMPARE(desktop.pastes, 1);
        QCOMPARE(desktop.activated.back(), kEditor);
        QCOMPARE(QApplication::clipboard()->text(), QString("Joh 3:16  For God so loved the world."));
        QVERIFY(!window.VersePasteHotKey().Busy());
    }

    // Without a library Copy Verse(s) is disabled: a press brings the window forward and stops there.
    void theMainWindowStopsWhileCopyVersesIsDisabled() {
        Properties() = TQMProperties();
        Properties().ClosedMaximized = false;
        TMain window;
        QVERIFY(window.RunStartup(nullptr, false));
        window.UpdateActions();
        QVERIFY(!window.Action("ActionCopyVerses")->isEnabled());
        FakeDesktop desktop;
        QCOMPARE(window.VersePasteHotKey().Pressed(desktop), TVersePasteOutcome::CopyUnavailable);
        QVERIFY(window.isVisible());
        QCOMPARE(desktop.activated.size(), size_t(1));
        QCOMPARE(desktop.activated.front(), THotKeyDesktop::WindowId(window.winId()));
        QCOMPARE(desktop.pastes, 0);
        QVERIFY(!window.VersePasteHotKey().Busy());
    }

    // The test platform has no X11: the key cannot be armed, the window says why and runs on.
    void withoutX11TheHotKeyIsUnavailable() {
        Properties() = TQMProperties();
        Properties().ClosedMaximized = false;
        TMain window;
        QVERIFY(window.RunStartup(nullptr, false)); // "HookVersePasteHotKey" is on by default
        QVERIFY(!window.VersePasteHotKeyArmed());
        QVERIFY(window.VersePasteHotKeyUnavailableReason().contains("Ctrl+Alt+V"));
        QCOMPARE(window.statusBar()->currentMessage(), window.VersePasteHotKeyUnavailableReason());
        QVERIFY(!window.SetVersePasteHotKey(true));
        QVERIFY(window.SetVersePasteHotKey(false));
        QVERIFY(window.close());
    }
};

QTEST_MAIN(VersePasteHotKeyTests)
#include "VersePasteHotKeyTests.moc"
