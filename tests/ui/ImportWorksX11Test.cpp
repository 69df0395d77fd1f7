// Import Works and Remove Imported Work as a user meets them on a real X server: the File
// menu opened with keys, SWORD works installed by Debian and one as a repository's .zip
// imported with SWORD's own exporter, Cancel pressed on the progress window, the works in
// the commentary tabs and menu at once, and removed again.
// Skipped where SWORD's exporter, its Treasury of David and Scofield, or python3 (which
// packs the .zip) are missing.
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <X11/keysym.h>
#include <filesystem>

#include "ModalSteps.h"
#include "X11Keys.h"
#include "app/ImportWorksForm.h"
#include "app/MainForm.h"
#include "panes/CommentView.h"
#include "panes/ResourceTabBar.h"
#include "settings/QMProperties.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The installed SWORD library. It is SWORD_PATH for the run and the tooltip prefix that tells its
// works from the .zip's.
const char kSwordLibrary[] = "/usr/share/sword";

// A null tab bar yields an empty list, because `tabs` is tested before count() is called.
QStringList TabTexts(TResourceTabBar* tabs) {
    QStringList texts;
    for (int k = 0; tabs && k < tabs->count(); ++k)
        texts << tabs->tabText(k);
    return texts;
}

// A prefix match, so an item whose text runs past the name counts. A name that begins another name
// would match that one too.
bool MenuNames(QMenu* menu, const QString& abbreviation) {
    for (QAction* item : menu->actions())
        if (item->text().startsWith(abbreviation)) return true;
    return false;
}

// Row of the work `name` whose conf lies under `folder`.
QTreeWidgetItem* Row(TFormImportWorks& form, const QString& name, const QString& folder) {
    // Name and tooltip prefix together tell apart two rows with one name. The .zip's work is
    // looked for under QDir::tempPath(), the installed ones under kSwordLibrary.
    for (int row = 0; row < form.WorkList()->topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = form.WorkList()->topLevelItem(row);
        if (item->text(TFormImportWorks::Name) == name &&
            item->toolTip(TFormImportWorks::Name).startsWith(folder))
            return item;
    }
    return nullptr;
}

} // namespace

// All three slots share one window, and QtTest runs them in declaration order.
// importedWorksAppearAtOnce relies on TDavid still being ticked after the cancelled run, and the
// removal relies on both imports.
class ImportWorksX11Test : public QObject {
    Q_OBJECT

    QTemporaryDir settings_, cache_, data_, zipFolder_;
    // Made once for the whole run, like window_.
    TempDir program_;
    std::unique_ptr<TMain> window_;
    // Set by MakeZip; AddZip reads it in the first test.
    QString zip_;

    QString Commentary(const QString& name) const {
        return QString::fromStdString(program_.File("Commentaries/" + name.toStdString() + ".qmc"));
    }

    // The Treasury of David as a repository's .zip: its conf and its data, packed here.
    bool MakeZip() {
        // The repository layout is rebuilt under zipFolder_, with the conf in mods.d and the data
        // at the path its DataPath names, so the archive's entries start at mods.d and modules.
        const QString root = zipFolder_.path() + "/repository";
        const QString data = "modules/comments/zcom/tdavid";
        std::error_code failure;
        fs::create_directories((root + "/mods.d").toStdString(), failure);
        fs::create_directories((root + "/" + data).toStdString(), failure);
        fs::copy_file(std::string(kSwordLibrary) + "/mods.d/tdavid.conf",
                      (root + "/mods.d/tdavid.conf").toStdString(), failure);
        // canonical resolves any symbolic links in the source path before the recursive copy.
        fs::copy(fs::canonical(std::string(kSwordLibrary) + "/" + data.toStdString(), failure),
                 (root + "/" + data).toStdString(), fs::copy_options::recursive, failure);
        if (failure) return false;
        zip_ = zipFolder_.path() + "/tdavid.zip";
        QProcess pack;
        pack.setWorkingDirectory(root);
        // Run in `root`, so the archived paths are relative. Returns false on a timeout past 60
        // seconds or a non-zero exit.
        pack.start("python3", {"-m", "zipfile", "-c", zip_, "mods.d", "modules"});
        return pack.waitForFinished(60000) && pack.exitCode() == 0;
    }

    // Opens a File menu command with the keys a user presses: Alt+F, then its letter.
    void FileMenuCommand(unsigned long letter) {
        // After each press, the server's events are handled before the next key is sent, so the
        // letter reaches the opened menu.
        x11keys::Press({XK_Alt_L, XK_f});
        x11keys::ProcessServerEvents();
        x11keys::Press({letter});
        x11keys::ProcessServerEvents();
    }

private slots:
    void initTestCase() {
        // Skips the whole run when a needed tool or installed work is missing, before any folder
        // or window is made.
        if (QStandardPaths::findExecutable("mod2imp").isEmpty()) QSKIP("SWORD's mod2imp is not installed");
        if (QStandardPaths::findExecutable("python3").isEmpty()) QSKIP("python3 is not installed");
        for (const char* conf : {"scofield.conf", "tdavid.conf"})
            if (!QFileInfo::exists(QString(kSwordLibrary) + "/mods.d/" + conf))
                QSKIP(qPrintable(QString("the SWORD work of %1 is not installed").arg(conf)));
        QVERIFY(settings_.isValid() && cache_.isValid() && data_.isValid() && zipFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings_.path());
        qputenv("XDG_CACHE_HOME", cache_.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data_.path().toLocal8Bit());
        // The installed library, so Scofield is listed from it.
        qputenv("SWORD_PATH", kSwordLibrary);
        QVERIFY(MakeZip());
        WriteProgramFolder(program_.Path());
        qputenv("QUILLMERE_PROGRAM_FOLDER", program_.Path().c_str());
        Properties() = TQMProperties();
        // Saved before TMain is made, so the start uses this setting.
        Properties().ShowQuickStart = false;
        QVERIFY(SaveSettings(Properties(), false));
        window_ = std::make_unique<TMain>();
        QVERIFY(window_->RunStartup(nullptr));
        // The main window is activated so keys typed on the server go to it.
        QVERIFY(x11keys::ActivateWindow(window_.get()));
    }

    void cleanupTestCase() {
        // The window is closed before it is destroyed.
        if (window_) window_->close();
        window_.reset();
    }

    // Alt+F, I opens the window; the .zip's work is added and ticked; Cancel pressed as the
    // progress window shows its conversion leaves nothing written.
    void cancelDuringTheConversionWritesNothing() {
        FileMenuCommand(XK_i);
        TFormImportWorks* form = window_->ImportWorksWindow();
        QVERIFY(form->isVisible());
        QVERIFY(Row(*form, "Scofield", kSwordLibrary));
        QCOMPARE(Row(*form, "Scofield", kSwordLibrary)->text(TFormImportWorks::Kind), QString("commentary"));
        // A work added from the .zip is expected to appear ticked.
        QVERIFY(form->AddZip(zip_));
        QTreeWidgetItem* fromZip = Row(*form, "TDavid", QDir::tempPath());
        QVERIFY(fromZip);
        QCOMPARE(fromZip->checkState(TFormImportWorks::Name), Qt::Checked);
        QCOMPARE(fromZip->text(TFormImportWorks::Description), QString("C. H. Spurgeon's Treasury of David"));

        TFormImportWorksProgress* progress = form->ProgressWindow();
        QStringList shown;
        // Same pattern as in the stage test: record each stage and press Cancel when the
        // conversion shows. Disconnected after the click, because the lambda holds `shown` by
        // reference.
        const QMetaObject::Connection press =
            connect(progress, &TFormImportWorksProgress::StageShown, this, [&](const QString& stage) {
                shown << stage;
                if (stage == "Converting TDavid") progress->CancelButton()->click();
            });
        form->findChild<QPushButton*>("ButtonImport")->click();
        disconnect(press);
        // Exactly two stages, so writing never started.
        QCOMPARE(shown, (QStringList{"Exporting TDavid", "Converting TDavid"}));
        QVERIFY2(form->Report()->toPlainText().startsWith(
                     "TDavid: not imported. The import of TDavid was cancelled; nothing was written."),
                 qPrintable(form->Report()->toPlainText()));
        // No finished file and no leftover *.importing file in Commentaries.
        QVERIFY(!QFileInfo::exists(Commentary("TDavid")));
        QVERIFY(
            QDir(QString::fromStdString(program_.File("Commentaries"))).entryList({"*.importing"}).isEmpty());
        QVERIFY(!TabTexts(window_->CommentaryPane()->TabBar()).contains("TDavid"));
    }

    // Scofield from Debian's library and the Treasury of David from the .zip: both join the
    // commentary tabs and menu without a restart, with their reports.
    void importedWorksAppearAtOnce() {
        TFormImportWorks* form = window_->ImportWorksWindow();
        // Only Scofield is ticked here; TDavid's tick is left from the cancelled run.
        Row(*form, "Scofield", kSwordLibrary)->setCheckState(TFormImportWorks::Name, Qt::Checked);
        QCOMPARE(Row(*form, "TDavid", QDir::tempPath())->checkState(TFormImportWorks::Name), Qt::Checked);
        form->findChild<QPushButton*>("ButtonImport")->click();
        const QString report = form->Report()->toPlainText();
        // The report is printed so the Scofield count, which is not fixed, shows in the log.
        qInfo().noquote() << report;
        // TDavid's count is fixed at 150; Scofield's may be any number.
        QVERIFY2(report.contains(QRegularExpression("^TDavid: imported; 150 entries\\.",
                                                    QRegularExpression::MultilineOption)),
                 qPrintable(report));
        QVERIFY2(report.contains(QRegularExpression("^Scofield: imported; \\d+ entries\\.",
                                                    QRegularExpression::MultilineOption)),
                 qPrintable(report));
        // Each work has its file, its tab and a menu item without a restart.
        for (const QString name : {"Scofield", "TDavid"}) {
            QVERIFY(QFileInfo::exists(Commentary(name)));
            QVERIFY(TabTexts(window_->CommentaryPane()->TabBar()).contains(name));
            QVERIFY(MenuNames(window_->Menu("MenuCommentary"), name));
        }
        QCOMPARE(Row(*form, "Scofield", kSwordLibrary)->text(TFormImportWorks::Imported),
                 QString("imported"));
        form->close();
    }

    // Alt+F, R: the imported work chosen and the question answered; its file and tab go.
    void removeImportedWorkDeletesItsFilesAndTab() {
        // The main window is activated again, since the import window held the keys.
        QVERIFY(x11keys::ActivateWindow(window_.get()));
        // Each step handles the next modal widget in turn. `unused` counts the steps that never
        // ran, so 0 means the choice and the question both came up.
        QStringList offered;
        const int unused = RunModalSteps([&] { FileMenuCommand(XK_r); },
                                         {[&](QWidget* modal) {
                                              auto* choice = qobject_cast<QInputDialog*>(modal);
                                              QVERIFY(choice);
                                              offered = choice->comboBoxItems();
                                              // Picks the item naming TDavid; value(0) gives an
                                              // empty string if none does.
                                              choice->setTextValue(offered.filter("TDavid").value(0));
                                              choice->accept();
                                          },
                                          [](QWidget* modal) {
                                              auto* question = qobject_cast<QMessageBox*>(modal);
                                              QVERIFY(question);
                                              QVERIFY(question->text().contains("TDavid.qmc"));
                                              question->button(QMessageBox::Yes)->click();
                                          }});
        QCOMPARE(unused, 0);
        // Exactly the two imported works are offered, in this order.
        QCOMPARE(offered, (QStringList{"Scofield - Scofield Reference Notes, 1917 Edition",
                                       "TDavid - C. H. Spurgeon's Treasury of David"}));
        // TDavid's file, tab and menu item are gone, while Scofield's file and tab remain.
        QVERIFY(!QFileInfo::exists(Commentary("TDavid")));
        QVERIFY(QFileInfo::exists(Commentary("Scofield")));
        QVERIFY(!TabTexts(window_->CommentaryPane()->TabBar()).contains("TDavid"));
        QVERIFY(!MenuNames(window_->Menu("MenuCommentary"), "TDavid"));
        QVERIFY(TabTexts(window_->CommentaryPane()->TabBar()).contains("Scofield"));
    }
};

QTEST_MAIN(ImportWorksX11Test)
#include "ImportWorksX11Test.moc"
