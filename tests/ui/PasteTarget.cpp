// Another program for the verse-paste test: one text box that reports on its standard output
// when its window is active ("active") and what each paste brought, as
// "paste <plain text><TAB><HTML>" with both parts in Base64.
#include <QApplication>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTimer>
#include <cstdio>

namespace {

class TReportingEdit : public QPlainTextEdit {
protected:
    void insertFromMimeData(const QMimeData* source) override {
        QPlainTextEdit::insertFromMimeData(source);
        std::printf("paste %s\t%s\n", source->text().toUtf8().toBase64().constData(),
                    source->html().toUtf8().toBase64().constData());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TReportingEdit edit;
    edit.setWindowTitle("Paste target");
    edit.resize(400, 200);
    edit.show();
    edit.activateWindow();
    QTimer watch;
    bool reported = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (edit.isActiveWindow() == reported) return;
        reported = edit.isActiveWindow();
        std::printf("%s\n", reported ? "active" : "inactive");
        std::fflush(stdout);
    });
    watch.start(20);
    return app.exec();
}
