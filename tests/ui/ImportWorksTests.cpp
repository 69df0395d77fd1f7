// The Import Works window on a small program folder, with a stand-in exporter that prints
// small exports: where imported works go when the program folder cannot be written, how
// the running program takes them in, and what bad input and Cancel leave behind.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <sys/stat.h>

#include "MessageBoxAnswer.h"
#include "app/ImportWorksForm.h"
#include "app/MainForm.h"
#include "panes/CommentView.h"
#include "panes/ResourceTabBar.h"
#include "settings/QMProperties.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Two entries, each opened by a "$$$" line naming a verse and followed by its text. notes.imp is
// written from this, so importing Notes is expected to report "2 entries".
const char kCommentaryExport[] = "$$$Genesis 1:1\nIn the beginning God made all things.\n"
                                 "$$$John 3:16\nThe love of God.\n";
// Greek letters in a commentary can be held; in a Bible they cannot.
const char kGreekExport[] = "$$$John 1:1\n\xE1\xBC\x90\xCE\xBD \xE1\xBC\x80\xCF\x81\xCF\x87\xE1\xBF\x87 "
                            "\xE1\xBC\xA6\xCE\xBD \xE1\xBD\x81 \xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82\n";

// Every file under `folder`, relative to it, sorted.
QStringList FilesUnder(const QString& folder) {
    // Errors go into `failure` instead of throwing, and the loop stops at the first one. A missing
    // or unreadable folder therefore gives a short or empty list, not an exception.
    QStringList files;
    std::error_code failure;
    // Only regular files are listed, so an empty directory leaves no trace. Paths are relative to
    // `folder`, so two listings of the same folder compare equal.
    for (fs::recursive_directory_iterator it(folder.toStdString(), failure), end; !failure && it != end;
         it.increment(failure))
        if (it->is_regular_file())
            files << QString::fromStdString(fs::relative(it->path(), folder.toStdString()));
    // Sorting makes the comparison independent of the order the iterator visits entries.
    files.sort();
    return files;
}

// A null tab bar yields an empty list, because `tabs` is tested before count() is called.
QStringList TabTexts(TResourceTabBar* tabs) {
    QStringList texts;
    for (int k = 0; tabs && k < tabs->count(); ++k)
        texts << tabs->tabText(k);
    return texts;
}

// Ticks the works named in the list and unticks the rest; false when one is not listed.
bool Tick(TFormImportWorks& form, const QStringList& names) {
    // `found` counts rows whose name is in the list, so a listed name with no row makes the final
    // comparison false.
    int found = 0;
    for (int row = 0; row < form.WorkList()->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = form.WorkList()->topLevelItem(row);
        const bool wanted = names.contains(item->text(TFormImportWorks::Name));
        found += wanted ? 1 : 0;
        // Every row's check state is set, not only the wanted ones. Ticks left from an earlier
        // import are cleared, so each ImportChecked covers just the works named now, as the loop
        // over GreekText and then Hangs needs.
        item->setCheckState(TFormImportWorks::Name, wanted ? Qt::Checked : Qt::Unchecked);
    }
    return found == names.size();
}

// Returns the first row whose Name column matches exactly, or nullptr. Callers QVERIFY the result
// before using it.
QTreeWidgetItem* Row(TFormImportWorks& form, const QString& name) {
    for (int row = 0; row < form.WorkList()->topLevelItemCount(); ++row)
        if (form.WorkList()->topLevelItem(row)->text(TFormImportWorks::Name) == name)
            return form.WorkList()->topLevelItem(row);
    return nullptr;
}

} // namespace

// The four temporary folders live for the whole run, while program_ and the settings are renewed
// by init() before each test.
class ImportWorksTests : public QObject {
    Q_OBJECT

    QTemporaryDir settings_, cache_, data_, sword_;
    // Replaced by every init(), so each test starts from a freshly written program folder.
    std::unique_ptr<TempDir> program_;
    // Path of the shell script that WriteSwordLibrary writes; Form hands it to every import
    // window.
    QString exporter_;

    QString ProgramFolder() const { return QString::fromStdString(program_->Path()); }
    // XDG_DATA_HOME points at data_ (set in initTestCase), so per-user imports are expected under
    // its "quillmere/" folder, for example Commentaries/Notes.qmc.
    QString DataFolder() const { return data_.path() + "/quillmere/"; }

    // A SWORD library of small works; the stand-in exporter prints each one's export.
    void WriteSwordLibrary() {
        // Each work gets a conf in mods.d named after its lowercased name, plus an empty data
        // folder that the conf's DataPath points to. For Notes the conf starts
        // "[Notes]\nDataPath=./modules/notes/".
        const QString root = sword_.path();
        const struct {
            const char* name;
            const char* conf;
            const char* body; // what the exporter does for the work
        } works[] = {
            {"Notes", "Description=Notes on Two Verses\nModDrv=zCom\nLang=en\n", "cat $DIR/notes.imp"},
            {"GreekText", "Description=A Greek New Testament\nModDrv=zText\nLang=grc\n",
             "cat $DIR/greek.imp"},
            {"Hangs", "Description=An export that never ends\nModDrv=zCom\nLang=en\n", "exec sleep 1000"},
        };
        // The script chooses by its first argument, the work's name: "Notes) cat $DIR/notes.imp
        // ;;" prints the export file. A name with no case prints nothing.
        QString script = "#!/bin/sh\nDIR='" + root + "'\ncase \"$1\" in\n";
        for (const auto& work : works) {
            const QString data = QString("modules/%1/").arg(QString(work.name).toLower());
            fs::create_directories((root + "/" + data).toStdString());
            WriteFileBytes((root + "/mods.d/" + QString(work.name).toLower() + ".conf").toStdString(),
                           QString("[%1]\nDataPath=./%2\n%3").arg(work.name, data, work.conf).toStdString());
            // For Hangs, exec replaces the shell with the sleep itself, so stopping the exporter's
            // process stops the sleep as well.
            script += QString("%1) %2 ;;\n").arg(work.name, work.body);
        }
        script += "esac\n";
        WriteFileBytes((root + "/notes.imp").toStdString(), kCommentaryExport);
        WriteFileBytes((root + "/greek.imp").toStdString(), kGreekExport);
        exporter_ = root + "/exporter";
        WriteFileBytes(exporter_.toStdString(), script.toStdString());
        // Marked executable so the form can run the script as its exporter.
        chmod(exporter_.toLocal8Bit().constData(), 0755);
    }

    // Sets the program folder in the environment before each TMain is made, because program_
    // changes from test to test. Any message box shown during startup is answered Ok. Returns
    // nullptr when startup fails.
    std::unique_ptr<TMain> Start() {
        qputenv("QUILLMERE_PROGRAM_FOLDER", program_->Path().c_str());
        auto window = std::make_unique<TMain>();
        bool started = false;
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window->RunStartup(nullptr); });
        if (!started) return nullptr;
        window->show();
        return window;
    }

    // Every form returned here uses the script as exporter with a 2-second limit. The "(2 s)" in
    // the Hangs message comes from this value.
    TFormImportWorks* Form(TMain& window) {
        TFormImportWorks* form = window.ImportWorksWindow();
        form->ImportOptions.exporter = exporter_.toStdString();
        form->ImportOptions.limits.seconds = 2;
        return form;
    }

    // Only the write bits for owner, group and others are added or removed; perm_options add and
    // remove leave the other bits as they were. The four subfolders and the entry File gives for
    // an empty name are changed.
    void SetProgramFolderWritable(bool writable) {
        for (const char* sub : {"Bibles", "Books", "Commentaries", "User", ""})
            fs::permissions(program_->File(sub),
                            fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            writable ? fs::perm_options::add : fs::perm_options::remove);
    }

private slots:
    void initTestCase() {
        // The environment is set before any TMain exists, so every started program sees these
        // folders and this SWORD library.
        QVERIFY(settings_.isValid() && cache_.isValid() && data_.isValid() && sword_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        qputenv("SWORD_PATH", sword_.path().toLocal8Bit());
        // mods.d is made before WriteSwordLibrary writes the confs into it.
        fs::create_directories((sword_.path() + "/mods.d").toStdString());
        WriteSwordLibrary();
    }

    void init() {
        // Removing the settings file and resetting Properties keeps one test's settings from
        // reaching the next. Clearing the data folder keeps an earlier import from being found.
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        program_ = std::make_unique<TempDir>();
        WriteProgramFolder(program_->Path());
        fs::remove_all(DataFolder().toStdString());
    }

    void cleanup() {
        // QtTest runs cleanup even after a failed check, so a test that stopped while the folder
        // was read-only still has write permission restored.
        if (program_) SetProgramFolderWritable(true);
    }

    // The program folder cannot be written: the work goes to the user's data folder, joins
    // the running program's commentaries and tabs, and the next start finds it there.
    void importedWorksGoToTheDataFolderWhenTheProgramFolderIsReadOnly() {
        // Write permission is removed before the listing and the start, so the listing is the
        // baseline that proves the import added nothing to the program folder.
        SetProgramFolderWritable(false);
        const QStringList programFiles = FilesUnder(ProgramFolder());
        std::unique_ptr<TMain> window = Start();
        QVERIFY(window);
        TFormImportWorks* form = Form(*window);
        QTreeWidgetItem* row = Row(*form, "Notes");
        QVERIFY(row);
        QCOMPARE(row->text(TFormImportWorks::Description), QString("Notes on Two Verses"));
        QCOMPARE(row->text(TFormImportWorks::Kind), QString("commentary"));
        // Empty before the import; the same column reads "imported" afterwards.
        QCOMPARE(row->text(TFormImportWorks::Imported), QString());
        QVERIFY(Tick(*form, {"Notes"}));
        // The report is read right after this call, so the import has finished by the time
        // ImportChecked returns.
        QVERIFY(form->ImportChecked());

        QVERIFY2(form->Report()->toPlainText().contains("Notes: imported; 2 entries."),
                 qPrintable(form->Report()->toPlainText()));
        QVERIFY(QFileInfo::exists(DataFolder() + "Commentaries/Notes.qmc"));
        QCOMPARE(FilesUnder(ProgramFolder()), programFiles);
        QCOMPARE(Row(*form, "Notes")->text(TFormImportWorks::Imported), QString("imported"));
        QVERIFY(window->Library.CommentaryAbbreviations.Contains("Notes"));
        QVERIFY(TabTexts(window->CommentaryPane()->TabBar()).contains("Notes"));

        window->close();
        // The first window is destroyed before the second start, so the second program knows only
        // what is on disk.
        window.reset();
        window = Start();
        QVERIFY(window);
        QVERIFY2(window->Library.CommentaryAbbreviations.Contains("Notes"),
                 "the next start reads the data folder");
        QVERIFY(TabTexts(window->CommentaryPane()->TabBar()).contains("Notes"));
        window->close();
    }

    // A refused .zip, a work in another script and an exporter that hangs: each is told,
    // nothing is written, and the program goes on with the library it had.
    void badInputLeavesTheLibraryAsItWas() {
        std::unique_ptr<TMain> window = Start();
        QVERIFY(window);
        TFormImportWorks* form = Form(*window);
        const QStringList programFiles = FilesUnder(ProgramFolder());
        // Count taken before the three failures, compared at the end.
        const size_t commentaries = window->Library.Commentaries.size();

        const QString zip = sword_.path() + "/broken.zip";
        // A file named .zip whose content is not a valid archive, so AddZip has to refuse it.
        WriteFileBytes(zip.toStdString(), "PK\x03\x04 not really an archive");
        // Starts true, so a call that never ran would fail the check below.
        bool added = true;
        const ShownMessageBox refused = AnswerMessageBox(QMessageBox::Ok, [&] { added = form->AddZip(zip); });
        QVERIFY(!added);
        QVERIFY(refused.shown);
        QVERIFY2(refused.text.startsWith("broken.zip was not added: "), qPrintable(refused.text));

        const struct {
            const char* work;
            const char* told;
        } cases[] = {
            {"GreekText", "GreekText: not imported. GreekText (A Greek New Testament, language grc) was not "
                          "imported: its text is written in Greek letters"},
            {"Hangs",
             "Hangs: not imported. The export of Hangs ran past its time limit (2 s) and was stopped; "
             "nothing was written."},
        };
        // Each work is ticked alone and imported. startsWith is used because the report goes on
        // past the quoted text. Hangs runs into the 2-second limit set by Form.
        for (const auto& c : cases) {
            QVERIFY(Tick(*form, {c.work}));
            QVERIFY(form->ImportChecked());
            QVERIFY2(form->Report()->toPlainText().startsWith(c.told),
                     qPrintable(form->Report()->toPlainText()));
        }
        // After all three attempts the program folder and the commentary count are unchanged.
        QCOMPARE(FilesUnder(ProgramFolder()), programFiles);
        QCOMPARE(window->Library.Commentaries.size(), commentaries);
        QVERIFY(window->isVisible());
        window->close();
    }

    // Cancel pressed when the window shows a stage stops that stage: the work imported
    // before stays as it was, and nothing else is written.
    void cancelAtEveryStageWritesNothing_data() {
        // Each row must equal exactly the text StageShown emits for that stage.
        QTest::addColumn<QString>("stage");
        QTest::newRow("exporting") << "Exporting Notes";
        QTest::newRow("converting") << "Converting Notes";
        QTest::newRow("writing") << "Writing Notes";
    }

    // The first import writes Notes.qmc into the writable program folder. The second is cancelled
    // and must leave that file byte for byte as it was.
    void cancelAtEveryStageWritesNothing() {
        QFETCH(QString, stage);
        std::unique_ptr<TMain> window = Start();
        QVERIFY(window);
        TFormImportWorks* form = Form(*window);
        QVERIFY(Tick(*form, {"Notes"}));
        QVERIFY(form->ImportChecked());
        const QString notes = ProgramFolder() + "/Commentaries/Notes.qmc";
        const std::string before = ReadFileBytes(notes.toStdString());
        QVERIFY(!before.empty());
        const QStringList programFiles = FilesUnder(ProgramFolder());
        TFormImportWorksProgress* progress = form->ProgressWindow();
        QStringList shown;
        // The lambda captures `shown` and `stage` by reference, so it is disconnected once the
        // import returns, before they go out of scope.
        const QMetaObject::Connection press =
            connect(progress, &TFormImportWorksProgress::StageShown, this, [&](const QString& text) {
                shown << text;
                if (text == stage) progress->CancelButton()->click();
            });
        QVERIFY(Tick(*form, {"Notes"}));
        QVERIFY(form->ImportChecked());
        disconnect(press);
        QVERIFY2(shown.contains(stage), qPrintable(shown.join(", ")));
        // The cancelled stage is the last one shown, so no later stage ran after Cancel.
        QCOMPARE(shown.last(), stage);
        QCOMPARE(form->Report()->toPlainText().section('\n', 0, 0),
                 QString("Notes: not imported. The import of Notes was cancelled; nothing was written."));
        QCOMPARE(FilesUnder(ProgramFolder()), programFiles);
        QVERIFY(ReadFileBytes(notes.toStdString()) == before);
        // Notes still comes from the first, completed import.
        QVERIFY(window->Library.CommentaryAbbreviations.Contains("Notes"));
        window->close();
    }
};

QTEST_MAIN(ImportWorksTests)
#include "ImportWorksTests.moc"
