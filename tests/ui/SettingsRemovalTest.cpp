/*
 * Checks that the settings-removal routine asks its question with a fixed caption, text, Yes/No
 * buttons and no icon, and erases the store only on Yes. Each data row says whether a store exists
 * first. If so, the test writes properties and an MRU entry and snapshots the file's bytes, then
 * runs RunSettingsRemoval with the row's answer preset. Afterwards the file must match the
 * snapshot byte for byte, or be gone so that LoadSettings yields default properties.
 */
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "MessageBoxAnswer.h"
#include "settings-removal/SettingsRemoval.h"
#include "settings/SettingsStorage.h"

class SettingsRemovalTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before any row, so every OpenSettingsStore call in this test resolves to the temporary
    // folder.
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // Never the real user's settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder_.path());
    }

    void answersTheQuestion_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("storeExists");
        QTest::addColumn<bool>("storeRemains");
        QTest::newRow("No keeps the store") << int(QMessageBox::No) << true << true;
        QTest::newRow("Yes erases the store") << int(QMessageBox::Yes) << true << false;
        QTest::newRow("Yes without a store") << int(QMessageBox::Yes) << false << false;
        // The question is still asked with no store present, and "No" cannot make a store appear.
        QTest::newRow("No without a store") << int(QMessageBox::No) << false << false;
    }

    void answersTheQuestion() {
        QFETCH(int, answer);
        QFETCH(bool, storeExists);
        QFETCH(bool, storeRemains);
        const QString file = OpenSettingsStore()->fileName();
        // Each row starts without a store, whatever the previous row left behind.
        QFile::remove(file);
        QByteArray before;
        if (storeExists) {
            TQMProperties changed;
            changed.LastBibleVerse = 1;
            changed.BookmarkTitles[3] = "Psalms";
            QVERIFY(SaveSettings(changed, false));
            OpenSettingsStore()->setValue("MRUs/SearchBible", "love");
            QFile stored(file);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            before = stored.readAll();
            // Confirms the MRU value written through a separate store handle reached the file
            // before the snapshot is compared.
            QVERIFY(before.contains("MRUs"));
        }

        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::StandardButton(answer), RunSettingsRemoval);
        QVERIFY(seen.shown);
        QCOMPARE(seen.caption, QStringLiteral("Quillmere Settings Removal"));
        QCOMPARE(seen.text,
                 QStringLiteral("Do you wish to erase all existing Quillmere 4 program settings from "
                                "the registry, including font and color settings, bookmarks, etc?"));
        QCOMPARE(seen.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(seen.icon, QMessageBox::NoIcon);

        QCOMPARE(QFile::exists(file), storeRemains);
        if (storeRemains) {
            QFile stored(file);
            QVERIFY(stored.open(QIODevice::ReadOnly));
            QCOMPARE(stored.readAll(), before);
        } else {
            // The next start is a first run.
            TQMProperties loaded;
            LoadSettings(loaded);
            // Checked alone first, so a failure shows both values; the whole-object check follows.
            QCOMPARE(loaded.LastBibleVerse, TQMProperties().LastBibleVerse);
            QVERIFY(loaded == TQMProperties());
        }
    }

private:
    QTemporaryDir folder_;
};

QTEST_MAIN(SettingsRemovalTest)
#include "SettingsRemovalTest.moc"
