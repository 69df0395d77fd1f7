// The verse-paste hot key end to end on an X server with a window manager: another program
// has the focus, Ctrl+Alt+V comes from the server, the verse dialog is answered, and the
// other program receives the formatted verses through the clipboard.
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <X11/keysym.h>
#include <memory>

#include "ModalSteps.h"
#include "X11Keys.h"
#include "app/ExportVersesDlg.h"
#include "app/MainForm.h"
#include "modules/TQMCommentary.h"
#include "panes/BibleView.h"
#include "settings/HistoryComboBox.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "usermodules/EditorForm.h"

class VersePasteX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // Holds the program folder for every test of the run; initTestCase fills it with the fixture
    // library and a user commentary, and the environment variable points the program there.
    std::unique_ptr<TempDir> library_;

    // The other program's reports, line by line.
    struct Target {
        // Runs the separate paste-target program; the test reads only its standard output, one
        // report per line.
        QProcess process;
        QStringList lines;
        // Text after the last newline seen so far, kept until the rest of its line arrives.
        QString pending;

        void Start() {
            // A read can end inside a line or hold several lines; each complete line goes to lines
            // and the remainder stays in pending. Example: reads of "act" then "ive\npaste x"
            // leave lines holding "active" and pending holding "paste x".
            QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] {
                pending += QString::fromUtf8(process.readAllStandardOutput());
                qsizetype end;
                while ((end = pending.indexOf('\n')) >= 0) {
                    lines << pending.left(end);
                    pending.remove(0, end + 1);
                }
            });
            // Standard error goes straight to the test's own, so it never mixes into the parsed
            // reports.
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QM_PASTE_TARGET, {});
        }
        bool Active() const {
            // Only lines that are exactly "active" or "inactive" count, and the latest of them
            // decides.
            return !lines.isEmpty() && lines.filter(QRegularExpression("^(in)?active$")).last() == "active";
        }
        QStringList Pastes() const { return lines.filter(QRegularExpression("^paste ")); }
        // Killing and then waiting keeps the process from outliving the row that started it.
        ~Target() {
            process.kill();
            process.waitForFinished();
        }
    };

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // Settings go to a temporary folder before any window reads them, so the user's own
        // settings are never touched.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        library_ = std::make_unique<TempDir>();
        WriteProgramFolder(library_->Path());
        // The row with the editor open needs at least one user commentary to edit.
        QVERIFY(TQMCommentaryModule::CreateUserCommentary("My Notes", "MINE", library_->File("User")));
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(library_->Path()));
    }

    void ctrlAltVPastesVersesIntoAnotherProgram_data() {
        QTest::addColumn<bool>("editorOpen");
        QTest::newRow("editor closed") << false;
        QTest::newRow("editor open with unsaved text") << true;
    }
    void ctrlAltVPastesVersesIntoAnotherProgram() {
        QFETCH(bool, editorOpen);
        // Each row starts from default properties, so the first row's changes do not carry into
        // the second.
        Properties() = TQMProperties();
        Properties().ClosedMaximized = false;
        TMain window;
        QVERIFY(window.RunStartup(nullptr));
        QVERIFY(x11keys::ActivateWindow(&window));
        // On failure the message shows why the key could not be armed.
        QVERIFY2(window.VersePasteHotKeyArmed(), qPrintable(window.VersePasteHotKeyUnavailableReason()));
        const int john316 = window.ReferenceBible->GetVerseNumber(43, 3, 16);
        if (editorOpen) {
            // The editor is a window of its own: the hot key and the panes go on working beside it.
            QVERIFY(!window.Library.UserCommentaries.empty());
            window.EditCommentary(window.Library.UserCommentaries[0], john316 - 1);
            QVERIFY(window.Editor() && window.Editor()->isVisible());
            // The editor must hold the focus so the typed keys land in it.
            QVERIFY(x11keys::ActivateWindow(window.Editor()));
            x11keys::Press({XK_w});
            x11keys::Press({XK_o});
            // Real typing marks the text modified, which the later checks and the close question
            // depend on.
            QTRY_VERIFY(window.Editor()->Modified());
        }

        Target target;
        target.Start();
        // Waiting until the target reports focus makes the hot key find another program's window
        // focused, the case that pastes back.
        QTRY_VERIFY_WITH_TIMEOUT(target.Active(), 10000);

        QString caption;
        const int left = RunModalSteps(
            [&] {
                // The key comes from the server and opens the modal verse dialog, which the step
                // below answers; the wait of up to ten seconds for the target's paste report
                // follows.
                x11keys::Press({XK_Control_L, XK_Alt_L, XK_v});
                QTRY_COMPARE_WITH_TIMEOUT(target.Pastes().size(), 1, 10000);
            },
            {[&](QWidget* modal) {
                auto* dialog = qobject_cast<TDLGExportVerses*>(modal);
                QVERIFY(dialog);
                caption = dialog->windowTitle();
                dialog->ReferenceBox()->setEditText("Joh 3:16-17");
                QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            }});
        // Zero means every modal step was used.
        QCOMPARE(left, 0);
        QCOMPARE(caption, QString("Copy Verse(s)"));
        // Dropping the six-character "paste " prefix leaves two Base64 fields separated by a tab:
        // the plain text, then the HTML.
        const QStringList parts = target.Pastes().first().mid(6).split('\t');
        QCOMPARE(parts.size(), 2);
        QCOMPARE(QString::fromUtf8(QByteArray::fromBase64(parts[0].toLatin1())),
                 QString("Joh 3:16-17  For God so loved the world. Joh 3:17"));
        const QString html = QString::fromUtf8(QByteArray::fromBase64(parts[1].toLatin1()));
        // The HTML is printed on failure, since only a part of it is checked.
        QVERIFY2(html.contains("<b>Joh 3:16-17  </b>For God so loved the world. Joh 3:17"), qPrintable(html));
        // The other program has its focus back and the key is free for the next press.
        QTRY_VERIFY(target.Active());
        QVERIFY(!window.VersePasteHotKey().Busy());
        if (editorOpen) {
            QVERIFY(window.Editor()->isVisible() && window.Editor()->Modified());
            // A chapter key in the Bible pane moves it while the editor keeps its text.
            QVERIFY(x11keys::ActivateWindow(&window));
            window.BiblePane()->JumpToVerse(john316);
            window.BiblePane()->Viewer()->setFocus();
            // Ctrl+PageDown from John 3:16 must land on John 4:1, the first verse of the next
            // chapter.
            x11keys::Press({XK_Control_L, XK_Next});
            QTRY_COMPARE(window.BiblePane()->CurrentVerse(), window.ReferenceBible->GetVerseNumber(43, 4, 1));
            QVERIFY(window.Editor()->isVisible() && window.Editor()->Modified());
            // Closing asks about the unsaved text; "No" drops it.
            const int unanswered = RunModalSteps([&] { window.Editor()->close(); }, {[](QWidget* modal) {
                                                     auto* box = qobject_cast<QMessageBox*>(modal);
                                                     QVERIFY(box);
                                                     box->button(QMessageBox::No)->click();
                                                 }});
            QCOMPARE(unanswered, 0);
            QVERIFY(!window.Editor()->isVisible());
        }
        window.close();
    }
};

QTEST_MAIN(VersePasteX11Test)
#include "VersePasteX11Test.moc"
