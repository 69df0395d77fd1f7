/*
 * Checks that a failed settings save is reported to the user and that a successful one shows
 * nothing. initTestCase points QSettings' user-scope INI path at a temporary folder, so
 * OpenSettingsStore names a file inside it. The first test blocks the save by putting a directory
 * at that file's path. The second test removes that directory, so it must run after the first.
 */
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "settings/SettingsStorage.h"

class SettingsSaveErrorTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }

    void unwritableStoreTellsTheUser() {
        // A folder where the INI file belongs: the store cannot be written.
        QVERIFY(QDir().mkpath(OpenSettingsStore()->fileName()));
        // Starts true, so only a false return from SaveSettings can pass the check below.
        bool saved = true;
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { saved = SaveSettings(TQMProperties()); });
        QVERIFY(!saved);
        QVERIFY(QFileInfo(OpenSettingsStore()->fileName()).isDir());
        QVERIFY(seen.shown);
        // The message's words, then which file and why.
        QCOMPARE(seen.text, QStringLiteral("Error: Unable to write configuration to Registry.\n\n") +
                                OpenSettingsStore()->fileName() + ": Filename refers to a directory");
    }

    void writableStoreSavesSilently() {
        QVERIFY(QDir(OpenSettingsStore()->fileName()).removeRecursively());
        bool saved = false;
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { saved = SaveSettings(TQMProperties()); });
        QVERIFY(saved);
        QVERIFY(!seen.shown);
    }

private:
    QTemporaryDir folder_;
};

QTEST_MAIN(SettingsSaveErrorTest)
#include "SettingsSaveErrorTest.moc"
