// The book pane in the main window on the default library (QUILLMERE_LIBRARY): Nave's
// entries reached from John 3:16, their verse links and their verse-list previews.
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <filesystem>

#include "LibraryFolder.h"
#include "MessageBoxAnswer.h"
#include "app/MainForm.h"
#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "panes/BibleView.h"
#include "panes/DictView.h"
#include "render/EntryPage.h"
#include "render/LinkSchemes.h"
#include "render/ResourceLinkDlg.h"
#include "render/ResourceView.h"
#include "settings/QMProperties.h"

namespace {

// This is the 1-based verse number used in links and anchors. The book's GetVerseLinks takes the
// 0-based index, hence kJohn3v16 - 1.
constexpr int kJohn3v16 = 26137;

// The argument of the first link of `scheme` in the page, empty for none.
std::string FirstLink(const std::string& page, const std::string& scheme) {
    // FirstLink returns the text between the scheme's colon and the next double quote: with scheme
    // "vr", `<a href="vr:X">` gives "X".
    const std::string open = "<a href=\"" + scheme + ":";
    const size_t at = page.find(open);
    if (at == std::string::npos) return {};
    const size_t from = at + open.size();
    return page.substr(from, page.find('"', from) - from);
}

} // namespace

// One main window, built in initTestCase, serves every test, so options changed by a test are set
// back at its end. nave_ is Nave's position in Library.Books, and that position is what ld links
// carry.
class DictViewLibraryTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    std::unique_ptr<TMain> window_;
    int nave_ = -1;

    TFrameDictView* Pane() const { return window_->BookPane(); }

private slots:
    void initTestCase() {
        QString whyNot;
        const std::string folder = BuiltLibraryFolder(whyNot);
        // Without a built library there is nothing to test, so the whole class is skipped with the
        // reason given.
        if (folder.empty()) QSKIP(qPrintable(whyNot));
        QVERIFY(settingsFolder_.isValid());
        // Settings go to a temporary folder so a run never reads or writes the user's own
        // settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
        // The environment variable is set before TMain is created, so that startup loads this
        // library.
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder));
        window_ = std::make_unique<TMain>();
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { QVERIFY(window_->RunStartup(nullptr)); });
        QVERIFY(!seen.shown);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        for (int i = 0; i < int(window_->Library.Books.size()); ++i)
            if (window_->Library.Books[size_t(i)]->GetAbbreviation() == "Nave") nave_ = i;
        QVERIFY(nave_ >= 0);
    }
    void cleanupTestCase() { window_.reset(); }

    // The Nave's link under John 3:16 opens an entry that cites the verse, marked.
    void navesLinkUnderJohn316ShowsTheEntry() {
        TFrameBibleView* bible = window_->BiblePane();
        bible->JumpToVerse(kJohn3v16);
        const QString link = QString("ld:%1,%2").arg(nave_).arg(kJohn3v16);
        // The Bible page must contain the Nave link for John 3:16 before the test clicks it.
        QVERIFY(bible->TextView()->Page().Page().find(link.toStdString()) != std::string::npos);
        bible->TextView()->HotSpotClick(link);
        const TQMDictionaryModule* nave = window_->Library.Books[size_t(nave_)];
        // When more than one Nave entry cites the verse, the click opens the Reference Links
        // dialog and the first of its items is chosen. When only one does, the entry opens
        // directly.
        if (nave->GetVerseLinks(kJohn3v16 - 1).size() > 1) {
            // Several entries: the Reference Links dialog lists them; a click opens one.
            TDlgResourceLink2* links = window_->ResourceLinkDialog();
            QVERIFY(links->isVisible());
            QCOMPARE(links->ListBox()->count(), int(nave->GetVerseLinks(kJohn3v16 - 1).size()));
            links->ListBoxClick(0);
        }
        QCOMPARE(Pane()->CurrentBook(), nave);
        const TVerseList cited = Pane()->ResourceView()->ReferencedVerses();
        QVERIFY(std::find(cited.begin(), cited.end(), kJohn3v16) != cited.end());
        // The anchor marking the cited verse uses the 1-based verse number.
        QVERIFY(Pane()->ResourceView()->PageSource().find("<a name=\"v26137\"></a>") != std::string::npos);
    }

    void navesVerseLinksMoveTheBiblePane() {
        // With LinkMultipleVerses off, the entry's references are single-verse vr links.
        Properties().LinkMultipleVerses = false;
        Pane()->SelectBook(window_->Library.Books[size_t(nave_)]);
        Pane()->ShowBookEntry(Pane()->CurrentBook()->FindTitle("LOVE"), NoVerse, 0);
        const std::string item = FirstLink(Pane()->ResourceView()->PageSource(), "vr");
        QVERIFY(!item.empty());
        // The target is the start verse of the link's first item. Checking that it differs from
        // the current verse shows that the click really moved the pane.
        const int verse = int(SplitScriptureItems(item).front().start);
        QVERIFY(verse != window_->BiblePane()->CurrentVerse());
        // The page's link text is Windows-1252, so it is converted to UTF-8 before being passed
        // back as a link address.
        Pane()->ResourceView()->HotSpotClick("vr:" + QString::fromStdString(cp1252::ToUtf8(item)));
        QCOMPARE(window_->BiblePane()->CurrentVerse(), verse);
    }

    // With grouped links, pointing at a reference previews its verses in the Bible pane's Bible.
    void verseListTooltipPreviewsTheVerses() {
        // With LinkMultipleVerses on, references are grouped into vrl links, and those are the
        // links whose hover shows a preview.
        Properties().LinkMultipleVerses = true;
        Pane()->SelectBook(window_->Library.Books[size_t(nave_)]);
        Pane()->ShowBookEntry(Pane()->CurrentBook()->FindTitle("LOVE"), NoVerse, 0);
        const std::string content = FirstLink(Pane()->ResourceView()->PageSource(), "vrl");
        QVERIFY(!content.empty());
        Pane()->ResourceView()->HotSpotCovered("vrl:" + QString::fromStdString(cp1252::ToUtf8(content)));
        const QString hint = Pane()->ResourceView()->Hint();
        // The hint starts with the Bible's abbreviation, then a blank line, then "(".
        QVERIFY2(hint.startsWith("KJV\n\n("), qPrintable(hint.left(200)));
        const TQMBibleModule* kjv = window_->BiblePane()->CurrentBible();
        std::string first = kjv->GetVerseText(int(SplitScriptureItems(content).front().start), false, false);
        // The Bible text's square brackets are removed before comparing, so the first 30
        // characters can be matched against the hint.
        std::erase(first, '[');
        std::erase(first, ']');
        QVERIFY2(hint.contains(QString::fromStdString(cp1252::ToUtf8(first.substr(0, 30)))),
                 qPrintable(hint.left(300)));
        // The hint is held to kVerseListHintLimit plus 40 characters of slack.
        QVERIFY(hint.size() <= int(kVerseListHintLimit + 40));
        // The option is set back because the window is shared with later tests.
        Properties().LinkMultipleVerses = false;
    }
};

QTEST_MAIN(DictViewLibraryTests)
#include "DictViewLibraryTests.moc"
