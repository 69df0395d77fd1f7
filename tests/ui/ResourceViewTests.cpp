/*
 * Tests the entry view that turns entry markup into linked text. ShowEntry lays out an entry and
 * fills EntryTitle, HasEntry and ReferencedVerses, and ClearPage empties them again.
 * HotSpotCovered sets the hover hint for an address, and HotSpotClick sends each address scheme to
 * a signal, to the OpenUrl callback or to a confirmation box. The page resource loader serves
 * pictures and style sheets only from the folder given to SetPageImageFolder and decodes pictures
 * on a worker. Every test gets a new view over the shared render library with default properties
 * and a recording OpenUrl. SetPageImageFolder is a free function, so each test that sets the
 * folder clears it again at its end.
 */
#include <QContextMenuEvent>
#include <QPrinter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QtEndian>
#include <QtTest>
#include <filesystem>
#include <sys/stat.h>
#include <zlib.h>

#include "../unit/RenderFixture.h"
#include "MessageBoxAnswer.h"
#include "modules/TQMBible.h"
#include "render/DisplayLimits.h"
#include "render/HtmlPrinting.h"
#include "render/PageResourceNames.h"
#include "render/PageResources.h"
#include "render/ResourceView.h"
#include "settings/QMProperties.h"

// Lets QVariant, and so QSignalSpy and QFETCH, carry TVerseList values such as the list read back
// with value<TVerseList>() in clicksReachTheirTargets.
Q_DECLARE_METATYPE(TVerseList)

namespace {

// Entry markup of a scripture reference.
std::string Ref(const std::vector<std::string>& items) {
    // Wraps the verse items in the reference markup that ShowEntry expands into text such as
    // "Genesis 1:1,3".
    return ScriptureRef(items);
}

// A PNG chunk: length, type, data and the checksum of type and data.
QByteArray PngChunk(const char* type, const QByteArray& data) {
    // The first four bytes hold the big-endian length of the data only, not counting the type or
    // the checksum.
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(data.size()), chunk.data());
    chunk += QByteArray(type, 4) + data;
    // Starts at offset 4 so the CRC skips the length field and covers only the type and data
    // bytes, as the chunk comment says.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.constData() + 4), uInt(chunk.size() - 4));
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(quint32(crc), tail.data());
    return chunk + tail;
}

// A black 8-bit grey PNG, compressed row by row so that no full picture is ever held.
QByteArray BlankGrayPng(int width, int height) {
    // The 13-byte header: width at bytes 0 to 3, height at 4 to 7, and the fields after byte 8
    // left zero.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 8; // bits per sample; colour type 0 (grey), no interlace
    z_stream stream{};
    deflateInit(&stream, 9);
    // Every row is width + 1 zero bytes: a leading zero filter byte and then width black samples,
    // so one buffer serves for every row.
    QByteArray row(width + 1, '\0'), compressed;
    char out[65536];
    // Runs height + 1 times. The extra pass feeds no input and asks for Z_FINISH so deflate writes
    // out what it still holds.
    for (int y = 0; y <= height; ++y) {
        stream.next_in = reinterpret_cast<Bytef*>(row.data());
        stream.avail_in = y < height ? uInt(row.size()) : 0;
        // deflate may fill the 64 KB buffer more than once per call, so the loop drains it until a
        // call leaves room in the buffer.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            deflate(&stream, y < height ? Z_NO_FLUSH : Z_FINISH);
            compressed.append(out, int(sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    // Signature, then the IHDR, IDAT and IEND chunks. The whole 6000 by 5000 picture is never held
    // in memory, only its deflated bytes.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header) + PngChunk("IDAT", compressed) +
           PngChunk("IEND", {});
}

} // namespace

class ResourceViewTests : public QObject {
    Q_OBJECT

    const RenderLibrary& fixture = SharedRenderLibrary();
    // Recreated in init and destroyed in cleanup, so no entry, callback or scroll position carries
    // over between tests.
    std::unique_ptr<TFrameResourceView> view;
    // Every URL the view asked to open, in order. Tests compare it in place of any outside program
    // starting.
    std::vector<QUrl> opened;

private slots:
    // Registers TVerseList at run time so QSignalSpy can record VerseListRequested arguments of
    // that type.
    void initTestCase() { qRegisterMetaType<TVerseList>(); }

    void init() {
        // Puts the global properties back to defaults so settings changed by one test don't reach
        // the next.
        Properties() = TQMProperties();
        view = std::make_unique<TFrameResourceView>();
        view->resize(400, 200);
        view->SetReferenceBible(fixture.kjv.get());
        // Hebrew lexicon only. The Greek slot stays null, which clicksReachTheirTargets relies on
        // when g:2 emits nothing.
        view->SetLexicons(fixture.hebrewLexicon.get(), nullptr);
        view->CurrentBible = [this] { return fixture.kjv.get(); };
        opened.clear();
        // Records the URL in place of opening it. Returning true reports the open as done.
        view->OpenUrl = [this](const QUrl& url) {
            opened.push_back(url);
            return true;
        };
        view->show();
        // Layout, scroll bars and cursor rectangles depend on the window being exposed, which the
        // scroll and right-click tests need.
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    }
    void cleanup() { view.reset(); }

    void showsTitleHeaderNoteAndReferences() {
        view->HeaderNote = "<a href=\"editd:3\">Edit this entry</a>";
        // VerseItem(1) and VerseItem(3) are read as Genesis 1:1 and 1:3, and VerseItem(35, 2) as
        // 2:4 with two more verses, which gives 2:4-6.
        view->ShowEntry("See " + Ref({VerseItem(1), VerseItem(3)}) + " and " + Ref({VerseItem(35, 2)}),
                        "Creation", 0, 0, {});
        const QString text = view->toPlainText();
        QVERIFY2(text.startsWith("Creation\nEdit this entry"), qPrintable(text));
        QVERIFY2(text.contains("See Genesis 1:1,3 and Genesis 2:4-6"), qPrintable(text));
        QCOMPARE(view->EntryTitle(), QString("Creation"));
        QVERIFY(view->HasEntry());
        // The referenced verses in page order, with each range expanded: 1, 3, then 35 to 37.
        QCOMPARE(view->ReferencedVerses(), (TVerseList{1, 3, 35, 36, 37}));

        view->ClearPage();
        QVERIFY(!view->HasEntry());
        QVERIFY(view->ReferencedVerses().empty());
        QVERIFY(view->toPlainText().isEmpty());
    }

    // A highlighted reference far down a long entry is scrolled into view; with no verse
    // to highlight (60000) the page stays at the top.
    void highlightScrollsToItsAnchor() {
        // Forty lines of filler push the reference below the 200-pixel-high window, so reaching it
        // needs a scroll.
        std::string markup;
        for (int i = 0; i < 40; ++i)
            markup += "line<br>";
        markup += Ref({VerseItem(kGen2v4)});
        view->ShowEntry(markup, "Long", kGen2v4, kGen2v4, {});
        QVERIFY(view->verticalScrollBar()->value() > 0);
        // Highlighting verse 35 adds a named anchor to the page source for the view to scroll to.
        QVERIFY(view->PageSource().find("<a name=\"v35\"></a>") != std::string::npos);

        // NoVerse as the highlight writes no anchor at all, so the page stays at scroll position
        // 0.
        view->ShowEntry(markup, "Long", NoVerse, NoVerse, {});
        QCOMPARE(view->verticalScrollBar()->value(), 0);
        QVERIFY(view->PageSource().find("<a name=") == std::string::npos);
    }

    void tooltipsByScheme_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("hintStart");
        // A verse hint is the short reference with the Bible's abbreviation, a blank line, and
        // then the verse text.
        QTest::newRow("verse") << "vr:" + QString::fromLatin1(VerseItem(3).c_str())
                               << "Gen 1:3 (KJV)\n\nAnd God said, Let there be light: and there was light.";
        // A verse list hint gives the abbreviation and then each reference in brackets.
        QTest::newRow("verse list") << "vrl:" + QString::fromLatin1(VerseItem(1).c_str())
                                    << "KJV\n\n(Genesis 1:1)";
        QTest::newRow("web") << "http://example.org/a"
                             << "http://example.org/a";
        // The scheme is matched whatever its case: an upper-case HTTP still gets its address as
        // the hint.
        QTest::newRow("upper-case web scheme") << "HTTP://example.org/b"
                                               << "HTTP://example.org/b";
        QTest::newRow("secure web") << "https://example.org/c"
                                    << "https://example.org/c";
        QTest::newRow("image") << "qmimage:map1"
                               << "Click to view image.";
        QTest::newRow("entry link") << "cen:$1"
                                    << "";
        QTest::newRow("no colon") << "nothing"
                                  << "";
    }
    void tooltipsByScheme() {
        QFETCH(QString, address);
        QFETCH(QString, hintStart);
        view->HotSpotCovered(address);
        QVERIFY2(view->Hint().startsWith(hintStart), qPrintable(view->Hint()));
        QCOMPARE(view->Hint().isEmpty(), hintStart.isEmpty());
        // An empty address clears any hint left by an earlier call.
        view->HotSpotCovered(QString());
        QVERIFY(view->Hint().isEmpty());
    }

    void tooltipOfALongVerseListIsCapped() {
        // Genesis through Revelation verse by verse, 500 items of 2 verses.
        std::vector<std::string> items;
        // v runs over the odd numbers from 1 to 999, 500 starts, and each item covers v and v + 1.
        for (int v = 1; v < 1000; v += 2)
            items.push_back(VerseItem(v, 1));
        std::string content;
        for (const std::string& item : items)
            content += (content.empty() ? "" : ",") + item;
        view->HotSpotCovered("vrl:" + QString::fromLatin1(content.c_str()));
        QVERIFY(view->Hint().endsWith("\n\n[List Truncated. Click for full text.]"));
        // 2000 characters of list, the two newlines, and the 38-character truncation notice.
        QCOMPARE(view->Hint().size(), 2000 + 2 + 38);
    }

    // Every scheme of the entry frame leaves through its own channel.
    void clicksReachTheirTargets() {
        // One spy for each signal, so each click below can be checked against the one channel it
        // should reach.
        QSignalSpy verse(view.get(), &TFrameResourceView::VerseRequested);
        QSignalSpy list(view.get(), &TFrameResourceView::VerseListRequested);
        QSignalSpy lexicon(view.get(), &TFrameResourceView::LexiconEntryRequested);
        QSignalSpy editEntry(view.get(), &TFrameResourceView::EditEntryRequested);
        QSignalSpy editComment(view.get(), &TFrameResourceView::EditCommentRequested);
        QSignalSpy search(view.get(), &TFrameResourceView::StrongsSearchRequested);
        QSignalSpy module(view.get(), &TFrameResourceView::ModuleLinkRequested);
        std::vector<int> entries;
        view->OnEntryLink = [&entries](int entry) { entries.push_back(entry); };

        view->HotSpotClick("vr:" + QString::fromLatin1(VerseItem(35, 2).c_str()));
        QCOMPARE(verse.count(), 1);
        QCOMPARE(verse.at(0).at(0).toInt(), 35);

        // A list keeps its items' order (3, 4, then 1) and carries "References" as its title.
        view->HotSpotClick("vrl:" + QString::fromLatin1((VerseItem(3, 1) + "," + VerseItem(1)).c_str()));
        QCOMPARE(list.count(), 1);
        QCOMPARE(list.at(0).at(0).value<TVerseList>(), (TVerseList{3, 4, 1}));
        QCOMPARE(list.at(0).at(1).toString(), QString("References"));

        view->HotSpotClick("h:2");
        QCOMPARE(lexicon.count(), 1);
        // For h:2 the lexicon signal's second argument is 1.
        QCOMPARE(lexicon.at(0).at(1).toInt(), 1);
        // The Greek lexicon slot was left null in init, so a Greek number emits no signal at all.
        view->HotSpotClick("g:2"); // no Greek lexicon: nothing
        QCOMPARE(lexicon.count(), 1);

        view->HotSpotClick("editd:4");
        // Upper-case EDITC still counts as the comment-edit scheme. Each edit signal fires once.
        view->HotSpotClick("EDITC:4");
        QCOMPARE(editEntry.count(), 1);
        QCOMPARE(editComment.count(), 1);

        view->HotSpotClick("stgsrch:H430");
        QCOMPARE(search.count(), 1);
        QCOMPARE(search.at(0).at(0).toString(), QString("H430"));

        // A $ prefix reads the number as hexadecimal, so $1A reaches the callback as 26 and plain
        // 7 as 7.
        view->HotSpotClick("cen:$1A");
        view->HotSpotClick("cen:7");
        QCOMPARE(entries, (std::vector<int>{26, 7}));

        // Module, commentary and image links go to ModuleLinkRequested unchanged, with the case of
        // their scheme kept.
        for (const char* address : {"qmbook:Nave|Aaron", "qmcmt:|jn 3:16", "QMIMAGE:map"})
            view->HotSpotClick(address);
        QCOMPARE(module.count(), 3);
        QCOMPARE(module.at(0).at(0).toString(), QString("qmbook:Nave|Aaron"));
        QCOMPARE(module.at(2).at(0).toString(), QString("QMIMAGE:map"));

        view->HotSpotClick("http://example.org/x");
        // A mailto address passes through OpenUrl as well as the web schemes do.
        view->HotSpotClick("mailto:someone@example.org");
        view->HotSpotClick("https://example.org/y");
        QCOMPARE(opened.size(), size_t(3));
        QCOMPARE(opened[1].toString(), QString("mailto:someone@example.org"));
        QCOMPARE(opened[2].toString(), QString("https://example.org/y"));
    }

    // Verse items are Base205 bytes up to 252, some of them undefined in Windows-1252: the
    // address read back from the page still names the verse.
    void verseAddressesSurviveThePage() {
        QSignalSpy verse(view.get(), &TFrameResourceView::VerseRequested);
        const std::vector<int> verses = {286, 298, 300, 301, 314, 26137, 31102};
        std::vector<std::string> items;
        for (int v : verses)
            items.push_back(VerseItem(v));
        // The entry consists only of references, so every anchor in the document belongs to one of
        // the seven verses.
        view->ShowEntry(Ref(items), "Digits", 0, 0, {});
        QStringList addresses;
        // Reads the href as the laid-out document stores it after the page's encoding round trip,
        // rather than as it was written in the markup.
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it)
                if (it.fragment().charFormat().isAnchor())
                    addresses << it.fragment().charFormat().anchorHref();
        // One link can span several fragments with the same href, so duplicates are dropped before
        // counting.
        addresses.removeDuplicates();
        QCOMPARE(addresses.size(), int(verses.size()));
        for (const QString& address : addresses)
            view->HotSpotClick(address);
        QCOMPARE(verse.count(), int(verses.size()));
        // Clicking the read-back addresses must name the same verses, in the order they were
        // written.
        for (size_t i = 0; i < verses.size(); ++i)
            QCOMPARE(verse.at(int(i)).at(0).toInt(), verses[i]);
    }

    // Web addresses open at once; a mail address takes only its address, subject and body
    // to the mail program.
    void webAndMailLinksOpenAtOnce() {
        view->HotSpotClick("http://example.org/page");
        // The attach parameter is dropped. The subject and body stay in their original order.
        view->HotSpotClick("mailto:a@example.org?subject=Hi&attach=/root/.ssh/id_rsa&body=Text");
        QCOMPARE(opened.size(), size_t(2));
        QCOMPARE(opened[0].toString(), QString("http://example.org/page"));
        QCOMPARE(opened[1].toString(), QString("mailto:a@example.org?subject=Hi&body=Text"));
    }

    // A file address opens only after the user says yes to the file it names; another
    // computer's file and a program are refused with the reason.
    void fileLinksAskFirstAndNeverRunPrograms() {
        TempDir dir;
        // The space in the file name makes the URL carry %20. The box must show the decoded local
        // path.
        WriteFileBytes(dir.File("my notes.txt"), "notes");
        const QString path = QString::fromStdString(dir.File("my notes.txt"));
        const QString document = "file://" + QString::fromStdString(dir.Path()) + "/my%20notes.txt";
        // Answering No leaves the opened list empty. The box is shown even though nothing opens.
        ShownMessageBox box = AnswerMessageBox(QMessageBox::No, [&] { view->HotSpotClick(document); });
        QVERIFY(box.shown);
        QVERIFY2(box.text.contains(path), qPrintable(box.text));
        QVERIFY(opened.empty());
        box = AnswerMessageBox(QMessageBox::Yes, [&] { view->HotSpotClick(document); });
        QVERIFY(box.shown);
        // After Yes the address opens as a local-file URL of the decoded path, the only entry in
        // opened.
        QCOMPARE(opened, std::vector<QUrl>{QUrl::fromLocalFile(path)});

        const std::string program = dir.File("run.sh");
        WriteFileBytes(program, "#!/bin/sh\n");
        // Even with Yes answered, a program file is not opened. The box names the file and gives
        // the reason.
        box = AnswerMessageBox(QMessageBox::Yes,
                               [&] { view->HotSpotClick("file://" + QString::fromStdString(program)); });
        QVERIFY(box.shown);
        QVERIFY(box.text.contains("program") && box.text.contains(QString::fromStdString(program)));
        // A file address with a host names that host in its refusal and opens nothing.
        box = AnswerMessageBox(QMessageBox::Yes,
                               [&] { view->HotSpotClick("file://attacker.example/share/x.exe"); });
        QVERIFY(box.shown);
        QVERIFY2(box.text.contains("another computer (attacker.example)"), qPrintable(box.text));
        // Only the document accepted earlier was ever opened.
        QCOMPARE(opened.size(), size_t(1));
    }

    // Below the pictures folder a picture still has to be a regular file within the size cap,
    // whose header claims no more pixels than the cap; otherwise it is a placeholder.
    void picturesBelowImagesKeepToTheLimits() {
        TempDir dir;
        std::filesystem::create_directories(dir.File("Images"));
        QVERIFY(QImage(7, 5, QImage::Format_RGB32).save(QString::fromStdString(dir.File("Images/good.png"))));
        // A valid black picture of more pixels than the cap, a few kilobytes on disk.
        const QByteArray huge = BlankGrayPng(6000, 5000);
        // Qt decodes the blank picture at its full size, so only the loader's pixel cap can turn
        // it into a placeholder.
        QCOMPARE(QImage::fromData(huge).size(), QSize(6000, 5000));
        WriteFileBytes(dir.File("Images/huge.png"), huge.toStdString());
        // A good picture padded past the size cap.
        WriteFileBytes(dir.File("Images/large.png"), ReadFileBytes(dir.File("Images/good.png")));
        // Grows the copied picture to one byte past kPageResourceMaxBytes. Its header still
        // describes a small picture.
        std::filesystem::resize_file(dir.File("Images/large.png"), kPageResourceMaxBytes + 1);
        QVERIFY(QImage(40, 30, QImage::Format_RGB32).save(QString::fromStdString(dir.File("outside.png"))));
        // A link inside the pictures folder to a picture outside it, which the loader must not
        // follow.
        std::filesystem::create_symlink(dir.File("outside.png"), dir.File("Images/link.png"));
        SetPageImageFolder(QString::fromStdString(dir.File("Images")));
        // Asked once to start the decoding, and again once it has ended.
        const auto picture = [](const QString& name) {
            LoadPageResource(QTextDocument::ImageResource, QUrl(name));
            FinishPagePictures();
            return LoadPageResource(QTextDocument::ImageResource, QUrl(name)).value<QImage>().size();
        };
        QCOMPARE(picture("good.png"), QSize(7, 5));
        for (const char* name : {"huge.png", "large.png", "link.png", "missing.png", "Images"})
            QVERIFY2(picture(name) == QSize(16, 16), name);
        SetPageImageFolder(QString());
    }

    // An entry of more text than can be laid out at once is shown from its beginning, with a
    // line that says so.
    void aLongEntryIsShownInPart() {
        // 2u << 20 is 2 MiB of '#', four times the 512 KB that the notice says is shown.
        view->ShowEntry("<p>" + std::string(2u << 20, '#') + "</p>", "Entry", 0, 0, {});
        const QString shown = view->toPlainText();
        // Only the first part of the text is laid out, and it holds at most kMaxShownEntryBytes of
        // the marks.
        QVERIFY(shown.count('#') <= qsizetype(kMaxShownEntryBytes));
        QVERIFY2(shown.contains("Only the first 512 KB of this entry are shown: it holds 2.0 MB of text"),
                 qPrintable(shown.right(200)));
    }

    // Pictures are decoded on a worker: the entry is shown with placeholders at once, and
    // each picture takes its place as it is announced, the page laid out again around it.
    // Printing decodes them before the layout. Damaged pictures stay placeholders.
    void picturesAreDecodedBesideTheWindow() {
        TempDir dir;
        std::filesystem::create_directories(dir.File("Images"));
        QVERIFY(
            QImage(300, 200, QImage::Format_RGB32).save(QString::fromStdString(dir.File("Images/wide.png"))));
        // These bytes cannot be decoded as a picture, so the file must stay a placeholder after
        // decoding ends.
        WriteFileBytes(dir.File("Images/damaged.jpg"), "\xFF\xD8\xFF\xE0 not a picture");
        SetPageImageFolder(QString::fromStdString(dir.File("Images")));
        const auto shownSize = [this](const QString& name) {
            return view->document()
                ->resource(QTextDocument::ImageResource, QUrl(name))
                .value<QImage>()
                .size();
        };
        const std::string entry = "<p>Map <img src=\"qmimage:wide.png\"> and <img src=\"damaged.jpg\"></p>";
        view->ShowEntry(entry, "Entry", 0, 0, {});
        // Height with both placeholders, kept to check that the page is laid out again once the
        // picture arrives.
        const qreal heightBefore = view->document()->size().height();
        // Nothing announced yet: the window's thread decoded nothing itself.
        QCOMPARE(shownSize("qmimage:wide.png"), QSize(16, 16));
        QCOMPARE(shownSize("damaged.jpg"), QSize(16, 16));
        // Lets the worker finish and the window take in the pictures it announced.
        FinishPagePictures();
        QCOMPARE(shownSize("qmimage:wide.png"), QSize(300, 200));
        QCOMPARE(shownSize("damaged.jpg"), QSize(16, 16));
        // The 200-pixel picture replaces a 16-pixel placeholder, 184 pixels more, so the page
        // grows by over 150.
        QVERIFY(view->document()->size().height() > heightBefore + 150);
        // Shown again, the entry gets the picture at once.
        view->ShowEntry(entry, "Entry", 0, 0, {});
        QCOMPARE(shownSize("qmimage:wide.png"), QSize(300, 200));

        QVERIFY(
            QImage(30, 400, QImage::Format_RGB32).save(QString::fromStdString(dir.File("Images/tall.png"))));
        // Building the print document decodes its pictures first, so the next line gets full size
        // without FinishPagePictures.
        const THtmlPrintDocument print("<p><img src=\"tall.png\"></p>");
        QCOMPARE(LoadPageResource(QTextDocument::ImageResource, QUrl("tall.png")).value<QImage>().size(),
                 QSize(30, 400));
        SetPageImageFolder(QString());
    }

    // Style sheets follow the pictures' rule: only regular files below the pictures folder.
    void styleSheetsComeOnlyFromTheImagesFolder() {
        TempDir dir;
        std::filesystem::create_directories(dir.File("Images"));
        WriteFileBytes(dir.File("Images/inside.css"), "i { color: #00ff00 }");
        WriteFileBytes(dir.File("outside.css"), "b { color: #ff0000 }");
        // A named pipe in the folder is not a regular file, and reading it could block, so the
        // loader must refuse it.
        QCOMPARE(mkfifo(dir.File("Images/pipe.css").c_str(), 0600), 0);
        SetPageImageFolder(QString::fromStdString(dir.File("Images")));
        const auto sheet = [this](const QString& name) {
            return view->document()->resource(QTextDocument::StyleSheetResource, QUrl(name));
        };
        // A sheet inside the folder comes back as its text.
        QCOMPARE(sheet("inside.css"), QVariant(QString("i { color: #00ff00 }")));
        // A path up out of the folder, an absolute file URL, the pipe, a device and a system file
        // all come back as an empty string.
        for (const QString& name :
             {QString("../outside.css"), QString::fromStdString("file://" + dir.File("outside.css")),
              QString("pipe.css"), QString("/dev/zero"), QString("/etc/hostname")})
            QVERIFY2(sheet(name) == QVariant(QString()), qPrintable(name));
        SetPageImageFolder(QString());
    }

    // Printing lays the page out afresh: its pictures keep to the same rule.
    void printingAnEntryReadsNoDeviceOrOutsideFile() {
        // The page names a device and a file outside the pictures folder as pictures. Printing
        // must lay them out as placeholders and still finish.
        view->ShowEntry("<img src=\"file:///dev/zero\"><img src=\"/etc/hostname\"> text", "Pictures", 0, 0,
                        {});
        QTemporaryDir folder;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(folder.filePath("entry.pdf"));
        // Built from the view's HTML, so the print layout loads its resources again through the
        // same loader.
        THtmlPrintDocument document(view->toHtml());
        // Two small pictures and a word fit on one page.
        QCOMPARE(document.PageCount(printer), 1);
        document.Print(printer, 1, 1);
        QVERIFY(QFileInfo(folder.filePath("entry.pdf")).size() > 0);
    }

    void rightClickOnlyWhileAnEntryIsShown() {
        std::vector<TResourceViewRightClick> clicks;
        view->OnEntryRightClick = [&clicks](const TResourceViewRightClick& click) {
            clicks.push_back(click);
        };
        // Sent while no entry is shown: the right-click callback must not run.
        QContextMenuEvent empty(QContextMenuEvent::Mouse, QPoint(5, 5), view->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(view->viewport(), &empty);
        QVERIFY(clicks.empty());

        view->ShowEntry(Ref({VerseItem(1)}), "Aaron", 0, 0, {});
        const QTextCursor found = view->document()->find("Genesis");
        QVERIFY(!found.isNull());
        QTextCursor at(view->document());
        // Two characters into "Genesis" puts the point inside the word, so the word under it is
        // the whole word.
        at.setPosition(found.selectionStart() + 2);
        const QPoint point = view->cursorRect(at).center();
        // Positions are viewport coordinates, so the global point is mapped from the viewport, not
        // from the view.
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, view->viewport()->mapToGlobal(point));
        QApplication::sendEvent(view->viewport(), &event);
        QCOMPARE(clicks.size(), size_t(1));
        // The callback gets the link address under the point, the same vr: address the reference
        // was built from.
        QCOMPARE(clicks[0].Address, "vr:" + QString::fromLatin1(VerseItem(1).c_str()));
        QCOMPARE(clicks[0].Word, QString("Genesis"));
    }
};

QTEST_MAIN(ResourceViewTests)
#include "ResourceViewTests.moc"
