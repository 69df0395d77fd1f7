// The measuring run the start-up benchmark relies on: the real program, started on a
// fixture folder with the report asked for, prints its figures and closes by itself.
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include "support/TestSupport.h"

class StartupReportTest : public QObject {
    Q_OBJECT

private slots:
    void printsItsFiguresAfterShowingThePassageAndCloses() {
        TempDir library;
        WriteProgramFolder(library.Path());
        TempDir home;
        QDir(QString::fromStdString(home.Path())).mkdir("runtime");
        QFile::setPermissions(QString::fromStdString(home.File("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString(home.Path()));
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.File("runtime")));
        environment.insert("TMPDIR", QString::fromStdString(home.Path())); // no running copy is met
        environment.insert("QUILLMERE_PROGRAM_FOLDER", QString::fromStdString(library.Path()));
        environment.insert("QUILLMERE_STARTUP_REPORT", "1");
        environment.insert("QUILLMERE_REPORT_PASSAGE", "John 3");
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QM_PROGRAM_PATH, {});
        QVERIFY2(program.waitForFinished(60000), "the program did not close by itself");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);

        QMap<QString, double> figures;
        for (const QByteArray& line : program.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> fields = line.split('\t');
            if (fields.size() == 2) figures[QString(fields[0])] = fields[1].toDouble();
        }
        for (const char* name : {"startup_ms", "main_ms", "rss_kb", "passage_rss_kb", "peak_rss_kb"})
            QVERIFY2(figures.value(name) > 0, name);
        QVERIFY(figures["main_ms"] <= figures["startup_ms"] + 10); // the process clock ticks in 10 ms
        QVERIFY(figures["peak_rss_kb"] >= figures["passage_rss_kb"]);

        // Closed as a user closes it: the settings in the given folder record John 3:1
        // (verse 26122) in the Bible pane and the verse list shown.
        const QStringList written =
            QDir(QString::fromStdString(home.Path())).entryList({"*.ini"}, QDir::Files);
        QCOMPARE(written.size(), 1);
        QSettings settings(QString::fromStdString(home.File(written[0].toStdString())), QSettings::IniFormat);
        QCOMPARE(settings.value("LastBibleVerse").toInt(), 26122);
        QCOMPARE(settings.value("ViewVerseList").toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(StartupReportTest)
#include "StartupReportTest.moc"
