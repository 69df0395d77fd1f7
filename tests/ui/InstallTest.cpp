// The installed program: `cmake --install` into a temporary prefix, a small library in its
// share folder made read-only, and the user's data in temporary XDG folders. A user
// commentary created there goes to the user's data folder, is read back after a restart
// and by the installed executable itself, and the share folder is never written.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/MainForm.h"
#include "app/ProgramFolders.h"
#include "core/MappedFile.h"
#include "panes/CommentView.h"
#include "settings/QMProperties.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "usermodules/ImportNameDlg.h"

namespace fs = std::filesystem;

namespace {

constexpr int kJohn3v16Index = 26136;

// Every file below a folder with its size and modification time.
QStringList Snapshot(const QString& folder) {
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files << QString("%1 %2 %3")
                     .arg(info.filePath())
                     .arg(info.size())
                     .arg(info.lastModified().toMSecsSinceEpoch());
    }
    files.sort();
    return files;
}

// Sets or clears the write permission of everything below `folder`, itself included.
void SetWritable(const QString& folder, bool writable) {
    const auto set = [writable](const QString& path) {
        fs::permissions(path.toStdString(),
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        writable ? fs::perm_options::add : fs::perm_options::remove);
    };
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        set(it.next());
    set(folder);
}

} // namespace

class InstallTest : public QObject {
    Q_OBJECT

    QTemporaryDir prefix_, settings_, data_, cache_, runtime_;

    QString Prefix(const QString& path) const { return prefix_.path() + "/" + path; }
    QString Share() const { return Prefix("share/quillmere"); }
    QString UserData(const QString& name) const { return data_.path() + "/quillmere/User/" + name; }

    // Starts the window on the installed share folder; true when no message was shown.
    bool Start(std::unique_ptr<TMain>& window) {
        Properties() = TQMProperties();
        qputenv("QUILLMERE_PROGRAM_FOLDER", Share().toLocal8Bit());
        window = std::make_unique<TMain>();
        bool started = false;
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { started = window->RunStartup(nullptr); });
        if (seen.shown) qWarning() << "start-up said:" << seen.text;
        return started && !seen.shown;
    }

private slots:
    void initTestCase() {
        for (const QTemporaryDir* dir : {&prefix_, &settings_, &data_, &cache_, &runtime_})
            QVERIFY(dir->isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());

        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QM_CMAKE,
                      {"--install", QM_BUILD_DIR, "--prefix", prefix_.path(), "--component", "program"});
        QVERIFY(install.waitForFinished(120000));
        QVERIFY2(install.exitCode() == 0, install.readAll().constData());
    }

    void cleanupTestCase() {
        SetWritable(Share(), true); // so that the temporary folder can be removed
    }

    // What the desktop, the shell and man find, and where the program looks for its files.
    void installsTheProgramsAndTheirDesktopFiles() {
        const char* const files[] = {
            "bin/Quillmere4",
            "bin/qmtool",
            "bin/qmtool-qt",
            "bin/Qm4DelSettings",
            "share/quillmere/help/1.html",
            "share/applications/org.quillmere.Quillmere.desktop",
            "share/metainfo/org.quillmere.Quillmere.metainfo.xml",
            "share/icons/hicolor/scalable/apps/org.quillmere.Quillmere.svg",
            "share/icons/hicolor/16x16/apps/org.quillmere.Quillmere.png",
            "share/icons/hicolor/48x48/apps/org.quillmere.Quillmere.png",
            "share/icons/hicolor/256x256/apps/org.quillmere.Quillmere.png",
            "share/man/man1/qmtool.1.gz",
        };
        for (const char* file : files)
            QVERIFY2(QFileInfo::exists(Prefix(file)), file);
        for (const char* program : {"bin/Quillmere4", "bin/qmtool", "bin/qmtool-qt", "bin/Qm4DelSettings"})
            QVERIFY2(QFileInfo(Prefix(program)).isExecutable(), program);
        // The installed qmtool finds the companion that makes documents beside itself: its usage
        // error comes from there.
        QProcess companion;
        companion.start(Prefix("bin/qmtool"), {"export-notes"});
        QVERIFY(companion.waitForFinished(60000));
        QCOMPARE(companion.exitCode(), 2);
        QVERIFY2(companion.readAllStandardError().contains("usage: qmtool export-notes"), "no usage");
        // The help pages come as a whole folder.
        QCOMPARE(QDir(Share() + "/help").entryList(QDir::Files).size(),
                 QDir(QM_HELP_SOURCE_DIR).entryList(QDir::Files).size());

        QFile desktop(Prefix("share/applications/org.quillmere.Quillmere.desktop"));
        QVERIFY(desktop.open(QIODevice::ReadOnly));
        const QByteArray entry = desktop.readAll();
        QVERIFY(entry.contains("\nExec=Quillmere4\n"));
        QVERIFY(entry.contains("\nIcon=org.quillmere.Quillmere\n"));

        const TProgramFolders folders = FindProgramFolders(Prefix("bin"));
        QCOMPARE(folders.program, Share() + "/");
        QVERIFY(folders.installed);
        QCOMPARE(folders.userData, UserData(""));
        QCOMPARE(FindHelpFolder(Prefix("bin")), Share() + "/help/");
    }

    void userCommentaryLivesInTheUserDataFolder() {
        WriteProgramFolder(Share().toStdString());
        // Nave's verse links as an older version wrote them: rebuilt at every start, they
        // must go to the cache, not into the share folder.
        const std::string navePath = (Share() + "/Books/Nave.qmk").toStdString();
        std::string nave = ReadFileBytes(navePath);
        PutU16(nave, 99, 10);
        WriteFileBytes(navePath, nave);
        SetWritable(Share(), false);
        const QStringList installed = Snapshot(Share());

        std::unique_ptr<TMain> window;
        QVERIFY(Start(window));
        const int steps =
            RunModalSteps([&] { window->Action("ActionNewCommentary")->trigger(); }, {[](QWidget* modal) {
                              auto* dialog = qobject_cast<TImportNameDlg*>(modal);
                              QVERIFY(dialog);
                              dialog->TitleEdit()->setText("My Notes");
                              dialog->AbbreviationEdit()->setText("MYN");
                              QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
                          }});
        QCOMPARE(steps, 0);
        QVERIFY(QFileInfo::exists(UserData("MYN.qmc")));
        QCOMPARE(QString::fromStdString(window->Library.UserFolder), UserData(""));
        const ModuleRef created = window->Library.CommentaryAbbreviations.Module("MYN");
        QVERIFY(std::holds_alternative<TQMCommentaryModule*>(created));
        TQMCommentaryModule* mine = std::get<TQMCommentaryModule*>(created);
        QCOMPARE(window->CommentaryPane()->CurrentCommentary(), mine);
        std::string error;
        QVERIFY2(mine->SaveEntry("My note on John 3:16.", kJohn3v16Index, *window->ReferenceBible, &error),
                 error.c_str());
        window->close();
        window.reset();
        QVERIFY(!QDir(cache_.path() + "/quillmere").isEmpty());

        // Started again, the program reads it back from there.
        QVERIFY(Start(window));
        const ModuleRef found = window->Library.CommentaryAbbreviations.Module("MYN");
        QVERIFY(std::holds_alternative<TQMCommentaryModule*>(found));
        mine = std::get<TQMCommentaryModule*>(found);
        QCOMPARE(QString::fromStdString(mine->FileName()), UserData("MYN.qmc"));
        QVERIFY(!mine->ReadOnly());
        QCOMPARE(mine->GetEntryText(kJohn3v16Index), std::string("My note on John 3:16."));
        window->close();
        window.reset();

        // The installed executable finds its library in the share folder by itself and opens
        // the commentary: the pane shows it again and so records it when the program closes.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("QUILLMERE_PROGRAM_FOLDER");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", settings_.path());
        environment.insert("XDG_RUNTIME_DIR", runtime_.path());
        environment.insert("TMPDIR", runtime_.path()); // no running copy is met
        environment.insert("QUILLMERE_STARTUP_REPORT", "1");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(Prefix("bin/Quillmere4"), {});
        QVERIFY2(program.waitForFinished(60000), "the program did not close by itself");
        QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
        Properties() = TQMProperties();
        LoadSettings(Properties());
        const std::vector<std::string> active = Properties().ActiveResources;
        QVERIFY(active.size() > 1);
        QCOMPARE(active[1], std::string("MYN"));

        QCOMPARE(Snapshot(Share()), installed);
    }
};

QTEST_MAIN(InstallTest)
#include "InstallTest.moc"
