// Hostile entries in the entry editor, on a real X server: each is stored in a user
// commentary as the editor stores it, shown in the commentary pane, opened in the editor
// with the page's Edit link (or pasted into the editor with Ctrl+V) and closed. Nothing may
// abort, hang, read a file outside the library's pictures folder or change the stored entry.
// A hang shows as the test's own time limit running out.
#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextTable>
#include <QtTest>
#include <X11/keysym.h>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include "MessageBoxAnswer.h"
#include "X11Keys.h"
#include "app/MainForm.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "panes/CommentView.h"
#include "render/DisplayLimits.h"
#include "render/EditorText.h"
#include "render/PageResources.h"
#include "render/ResourceView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "usermodules/EditorForm.h"

namespace {

// The deepest nesting of tables in a frame of the document.
int TableDepth(QTextFrame* frame) {
    int deepest = 0;
    for (QTextFrame* child : frame->childFrames())
        deepest = std::max(deepest, TableDepth(child));
    return deepest + (qobject_cast<QTextTable*>(frame) ? 1 : 0);
}

// Whether any file of `folder` was opened since the watch began, as the kernel saw it.
class OpenWatch {
public:
    explicit OpenWatch(const std::string& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) watch_ = inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() {
        if (fd_ >= 0) close(fd_);
    }
    bool Valid() const { return fd_ >= 0 && watch_ >= 0; }
    // The events so far; the kernel queues them as the files are opened.
    bool AnyOpened() const {
        alignas(inotify_event) char buffer[4096];
        return read(fd_, buffer, sizeof buffer) > 0;
    }

private:
    int fd_;
    int watch_ = -1;
};

} // namespace

class EntryEditorX11Tests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TempDir> folder_;
    std::unique_ptr<TempDir> outside_; // files beside the library that no entry may reach
    std::unique_ptr<TMain> window_;
    std::vector<PageResourceAnswer> answers_;
    int john316_ = 0; // verse index

    std::string UserCommentaryFile() const { return folder_->File("User/MINE.qmc"); }

    // Stores `html` as the editor saves it, as the comment on John 3:16.
    void StoreComment(const QString& html) {
        const TQMBibleModule bible(folder_->File("Bibles/KJV.qmb"));
        john316_ = bible.GetVerseNumber(43, 3, 16) - 1;
        TQMCommentaryModule commentary(UserCommentaryFile());
        const std::string markup = EditorTextToEntry(html.toStdString(), bible, false);
        std::string error;
        QVERIFY2(commentary.SaveEntry(markup, john316_, bible, &error), error.c_str());
    }

    // Starts the program's window on the folder and shows the comment in the commentary pane.
    void StartAndShowComment() {
        window_ = std::make_unique<TMain>();
        bool started = false;
        AnswerMessageBox(QMessageBox::Ok, [&] { started = window_->RunStartup(nullptr); });
        QVERIFY(started);
        window_->resize(1000, 700);
        QVERIFY(x11keys::ActivateWindow(window_.get()));
        TFrameCommentView* pane = window_->CommentaryPane();
        const auto& shown = pane->Commentaries();
        const auto mine = std::find_if(shown.begin(), shown.end(), [](const TQMCommentaryModule* commentary) {
            return commentary->GetAbbreviation() == "MINE";
        });
        QVERIFY(mine != shown.end());
        pane->ShowCommentaryAt(int(mine - shown.begin()), john316_, 0, 0, true);
        QVERIFY(pane->ResourceView()->HasEntry());
        pane->ResourceView()->grab(); // lays the page out and draws its pictures
    }

    // Opens the comment in the editor through the page's Edit link and lays it out whole.
    TEditorForm* OpenWithEditLink() {
        window_->CommentaryPane()->ResourceView()->HotSpotClick(QString("editc:%1").arg(john316_));
        TEditorForm* editor = window_->Editor();
        if (!editor || !x11keys::ActivateWindow(editor)) return nullptr;
        LayOut(editor);
        return editor;
    }

    static void LayOut(TEditorForm* editor) {
        QTextEdit* surface = editor->HtmlEditor();
        surface->document()->documentLayout()->documentSize();
        surface->viewport()->grab();
    }

    // The gate's answers that read a file, each of which must lie in the pictures folder.
    QStringList FilesReadOutsideImages() const {
        const QString images = QString::fromStdString(folder_->File("Images/"));
        QStringList outside;
        for (const PageResourceAnswer& answer : answers_)
            if (!answer.file.isEmpty() && !answer.file.startsWith(images)) outside << answer.file;
        return outside;
    }

    // Whether the gate refused a resource whose name ends in `tail`.
    bool Refused(const QString& tail) const {
        return std::any_of(answers_.begin(), answers_.end(), [&](const PageResourceAnswer& answer) {
            return !answer.shown && answer.name.toString().endsWith(tail);
        });
    }

    // The hostile entries. `refused` is the end of the name the gate must have refused
    // (empty for entries that name no resource).
    void HostileRows() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("refused");
        const QString outside = QString::fromStdString(outside_->Path());
        QTest::newRow("picture /dev/zero") << "<p>pic: <img src=\"/dev/zero\"> end</p>"
                                           << "dev/zero";
        QTest::newRow("table background /dev/zero")
            << "<table background=\"file:///dev/zero\"><tr><td>cell</td></tr></table>"
            << "dev/zero";
        QTest::newRow("CSS background /dev/zero")
            << "<p style=\"background-image: url(file:///dev/zero)\">styled</p>"
            << "dev/zero";
        QTest::newRow("picture /etc/passwd") << "<p><img src=\"file:///etc/passwd\"></p>"
                                             << "etc/passwd";
        QTest::newRow("picture outside the library")
            << "<p><img src=\"file://" + outside + "/outside.png\"></p>"
            << "outside.png";
        QTest::newRow("named pipe outside") << "<p><img src=\"file://" + outside + "/fifo.png\"></p>"
                                            << "fifo.png";
        QTest::newRow("named pipe in Images") << "<p><img src=\"pipe.png\"></p>"
                                              << "pipe.png";
        QTest::newRow("style sheet")
            << "<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///dev/zero\"><p>x</p>"
            << "dev/zero";
        QTest::newRow("1 MB of #") << "<p>" + QString(1 << 20, '#') + "</p>" << QString();
        QString tables;
        for (int i = 0; i < 500; ++i)
            tables += "<table><tr><td>";
        QTest::newRow("500 nested tables") << tables + "deep" << QString();
    }

    // What every case must show once the editor is closed again.
    void CheckNothingEscaped(const std::string& storedBefore, const QString& refused,
                             const OpenWatch& watch) {
        FinishPagePictures(); // what the decoders read counts too
        QVERIFY2(FilesReadOutsideImages().isEmpty(), qPrintable(FilesReadOutsideImages().join(", ")));
        QVERIFY2(!watch.AnyOpened(), "a file beside the library was opened");
        if (!refused.isEmpty()) QVERIFY2(Refused(refused), qPrintable(refused));
        QVERIFY(ReadFileBytes(UserCommentaryFile()) == storedBefore);
    }

    // The shown document holds the hostile text in a form the layout copes with.
    static void CheckShownBounded(TEditorForm* editor, const QString& html) {
        QTextEdit* surface = editor->HtmlEditor();
        QVERIFY(TableDepth(surface->document()->rootFrame()) <= kMaxTableNesting);
        if (html.count('#') >= (1 << 20)) { // laid out in part, breaking anywhere
            QVERIFY(surface->toPlainText().count('#') >= qsizetype(kMaxShownEntryBytes) - 4096);
            QCOMPARE(surface->wordWrapMode(), QTextOption::WrapAnywhere);
        }
        if (html.contains("deep")) QVERIFY(surface->toPlainText().contains("deep"));
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        WatchPageResources([this](const PageResourceAnswer& answer) { answers_.push_back(answer); });
        outside_ = std::make_unique<TempDir>();
        QVERIFY(
            QImage(7, 5, QImage::Format_RGB32).save(QString::fromStdString(outside_->File("outside.png"))));
        QCOMPARE(mkfifo(outside_->File("fifo.png").c_str(), 0600), 0);
    }

    void init() {
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        folder_ = std::make_unique<TempDir>();
        WriteProgramFolder(folder_->Path());
        QVERIFY(TQMCommentaryModule::CreateUserCommentary("My Notes", "MINE", folder_->File("User")));
        QVERIFY(QImage(7, 5, QImage::Format_RGB32)
                    .save(QString::fromStdString(folder_->File("Images/good.png"))));
        QCOMPARE(mkfifo(folder_->File("Images/pipe.png").c_str(), 0600), 0);
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder_->Path()));
        answers_.clear();
    }

    void cleanup() {
        if (window_ && window_->Editor() && window_->Editor()->isVisible())
            AnswerMessageBox(QMessageBox::No, [this] { window_->Editor()->close(); });
        window_.reset();
        folder_.reset();
    }

    void cleanupTestCase() {
        WatchPageResources(nullptr);
        outside_.reset();
    }

    void hostileEntryOpensAndClosesInTheEditor_data() { HostileRows(); }
    void hostileEntryOpensAndClosesInTheEditor() {
        QFETCH(QString, html);
        QFETCH(QString, refused);
        StoreComment(html);
        const std::string stored = ReadFileBytes(UserCommentaryFile());
        const OpenWatch watch(outside_->Path());
        QVERIFY(watch.Valid());
        StartAndShowComment();
        answers_.clear(); // from here on, what the editor asks for

        TEditorForm* editor = OpenWithEditLink();
        QVERIFY(editor && editor->Editing());
        CheckShownBounded(editor, html);
        // Opened and closed unchanged, the editor asks nothing.
        QVERIFY(!editor->Modified());
        editor->close();
        QVERIFY(!editor->isVisible() && !editor->Editing());
        CheckNothingEscaped(stored, refused, watch);
    }

    void hostileHtmlPastedIntoTheEditor_data() { HostileRows(); }
    void hostileHtmlPastedIntoTheEditor() {
        QFETCH(QString, html);
        QFETCH(QString, refused);
        StoreComment("<p>Before the paste.</p>");
        const std::string stored = ReadFileBytes(UserCommentaryFile());
        const OpenWatch watch(outside_->Path());
        QVERIFY(watch.Valid());
        StartAndShowComment();
        TEditorForm* editor = OpenWithEditLink();
        QVERIFY(editor && editor->Editing());
        answers_.clear();

        auto* data = new QMimeData;
        data->setHtml(html);
        data->setText(html);
        QApplication::clipboard()->setMimeData(data);
        x11keys::Press({XK_Control_L, XK_v});
        LayOut(editor);
        QVERIFY(editor->HtmlEditor()->toPlainText().contains("Before the paste."));
        CheckShownBounded(editor, html);

        // Whatever the paste added is dropped unsaved.
        AnswerMessageBox(QMessageBox::No, [editor] { editor->close(); });
        QVERIFY(!editor->isVisible() && !editor->Editing());
        CheckNothingEscaped(stored, refused, watch);
    }

    // The gate still lets the library's own pictures in: the editor shows them.
    void picturesOfTheLibraryAreShown() {
        StoreComment("<p>A picture: <img src=\"good.png\"></p>");
        StartAndShowComment();
        answers_.clear();
        TEditorForm* editor = OpenWithEditLink();
        QVERIFY(editor);
        FinishPagePictures();
        const QString good = QString::fromStdString(folder_->File("Images/good.png"));
        QVERIFY(std::any_of(answers_.begin(), answers_.end(), [&](const PageResourceAnswer& answer) {
            return answer.shown && answer.file == good;
        }));
        editor->close();
    }
};

QTEST_MAIN(EntryEditorX11Tests)
#include "EntryEditorX11Tests.moc"
