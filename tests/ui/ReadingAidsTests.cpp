// The devotion commands and the image viewer in the main window, on a small program folder
// with a devotional commentary "SME", its "devotion.dys" and a folder of pictures.
#include <QBuffer>
#include <QClipboard>
#include <QImageWriter>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QtTest>
#include <chrono>
#include <filesystem>
#include <zlib.h>

#include "MessageBoxAnswer.h"
#include "ModalSteps.h"
#include "app/MainForm.h"
#include "modules/CommentaryWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "render/ResourceView.h"
#include "settings/SettingsStorage.h"
#include "support/TestSupport.h"
#include "tools/DevotionPickDlg.h"
#include "tools/ImageViewForm.h"
#include "usermodules/EditorForm.h"

namespace {

// Verses are numbered from 1 across the whole Bible, so this verse's commentary entry is at index
// kJohn316 - 1.
constexpr int kJohn316 = 26137;

// Two readings on Genesis 1:1, two on John 3:16 (0x6619) and one day on Genesis 1:2; no
// leap day and nothing after March.
const char* const kDevotionDays = "01/01/AM/0001\n01/01/PM/0001\n01/02/AM/6619\n01/02/PM/6619\n"
                                  "03/01/AM/0002\n03/01/PM/0002\n";

// Each reading's heading ("01/01/AM", "01/01/PM" and so on) is written into the entry of the verse
// that devotion.dys names for it, which is where CheckReading looks for the selected heading; a
// failed write throws and so fails init.
void WriteDevotional(const std::string& folder) {
    CommentaryModuleSource sme;
    sme.title = "Morning and Evening";
    sme.abbreviation = "SME";
    // Every verse gets an entry slot, but only the three verses named in devotion.dys hold text.
    sme.entries.resize(kStandardVerseCount);
    sme.entries[0] = "01/01/AM Light at the start of the day. 01/01/PM Rest at its end.";
    sme.entries[1] = "03/01/AM Without form. 03/01/PM The Spirit moved.";
    sme.entries[kJohn316 - 1] = "01/02/AM God so loved. 01/02/PM Everlasting life.";
    sme.verseTitles.resize(kStandardVerseCount, "verse");
    std::string error;
    if (!WriteCommentaryModule(folder + "/Commentaries/SME.qmc", sme, &error))
        throw std::runtime_error(error);
    WriteFileBytes(folder + "/devotion.dys", kDevotionDays);
}

// Bitwise CRC-32 as PNG chunks carry it: the register starts all ones, each byte is folded in low
// bit first, and the result is inverted. 0u - (crc & 1u) is all ones when the shifted-out bit is 1
// and zero otherwise, so the constant is XORed in without a branch.
uint32_t Crc32(const QByteArray& bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (char byte : bytes) {
        crc ^= uint8_t(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A well-formed PNG of one pixel whose header claims `width` × `height` pixels.
QByteArray PngClaiming(int width, int height) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Qt writes a valid one-pixel PNG; afterwards only the IHDR width, height and CRC are
    // overwritten.
    QImage(1, 1, QImage::Format_RGB32).save(&buffer, "PNG");
    // Writes value big-endian starting at byte offset at, most significant byte first; 60000
    // becomes 00 00 EA 60.
    const auto put32 = [&png](int at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(value >> (24 - 8 * i));
    };
    put32(16, uint32_t(width)); // IHDR data begins after the signature, length and type
    put32(20, uint32_t(height));
    // The CRC covers the chunk type and its 13 data bytes, bytes 12 to 28 (4 + 13 = 17 bytes), and
    // is stored right after them at 29; left unchanged, it would no longer match the edited
    // header.
    put32(29, Crc32(png.mid(12, 17)));
    return png;
}

// Nested folders of real pictures, an empty folder, a damaged PNG and an enormous one.
void WritePictures(const std::string& folder) {
    namespace fs = std::filesystem;
    // Temple.png sits two levels down and Empty holds nothing, giving the tree and the menu a
    // nested folder and a folder without pictures.
    for (const char* sub : {"/Images/Maps/Old", "/Images/Empty"})
        fs::create_directories(folder + sub);
    QImage jerusalem(300, 200, QImage::Format_RGB32);
    jerusalem.fill(Qt::darkYellow);
    if (!jerusalem.save(QString::fromStdString(folder + "/Images/Maps/Jerusalem.jpg"), "JPG") ||
        !QImage(40, 30, QImage::Format_RGB32)
             .save(QString::fromStdString(folder + "/Images/Maps/Old/Temple.png")))
        throw std::runtime_error("cannot write the test pictures");
    // Broken.png opens with the 8-byte PNG signature, but plain text follows instead of chunks.
    WriteFileBytes(folder + "/Images/Broken.png",
                   std::string("\x89PNG\r\n\x1a\n", 8) + "not a picture at all");
    // Huge.png claims 60000 × 60000 = 3.6 billion pixels while holding one.
    WriteFileBytes(folder + "/Images/Huge.png", PngClaiming(60000, 60000).toStdString());
    // outside.png lies in the program folder beside Images, for the link that climbs out with
    // "../".
    WriteFileBytes(folder + "/outside.png", PngClaiming(1, 1).toStdString());
}

// The pictures of the decoding bounds, in "Images/Bounds": a JPEG whose last scan is
// repeated a thousand times (each scan is one more pass over the picture), and PNGs of 40
// and 70 million pixels.
void WriteBoundPictures(const std::string& folder) {
    const std::string bounds = folder + "/Images/Bounds/";
    std::filesystem::create_directories(bounds);

    // A patterned picture makes every scan carry real data instead of compressing to almost
    // nothing.
    QImage noise(512, 512, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb((x * 7 + y * 13) % 256, (x * y) % 256, (x ^ y) % 256));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // The bomb needs a picture split into several scans, which only progressive writing gives;
    // without it the file cannot be built, so the test stops here.
    if (!writer.supportsOption(QImageIOHandler::ProgressiveScanWrite))
        throw std::runtime_error("Qt cannot write a progressive JPEG here");
    writer.setProgressiveScanWrite(true);
    if (!writer.write(noise)) throw std::runtime_error("cannot write the test JPEG");
    // In scan data 0xFF is always followed by 0 or a restart number, so the last FF DA is
    // the start of the last scan; the file ends in FF D9.
    const qsizetype lastScan = jpeg.lastIndexOf(QByteArray("\xFF\xDA", 2));
    if (lastScan < 0 || !jpeg.endsWith(QByteArray("\xFF\xD9", 2))) throw std::runtime_error("no scans");
    // The last scan runs from its FF DA marker up to, but not including, the closing FF D9.
    const QByteArray scan = jpeg.mid(lastScan, jpeg.size() - 2 - lastScan);
    // The file minus its end marker, then 1000 more copies of the last scan, then the end marker
    // again, so that pass over the picture is repeated 1000 extra times.
    QByteArray bomb = jpeg.left(jpeg.size() - 2);
    for (int i = 0; i < 1000; ++i)
        bomb += scan;
    bomb += QByteArray("\xFF\xD9", 2);
    WriteFileBytes(bounds + "Bomb.jpg", bomb.toStdString());

    // 10000 × 7000 = 70 million pixels, over the 64 million limit named in the viewer's messages.
    WriteFileBytes(bounds + "Seventy.png", PngClaiming(10000, 7000).toStdString());

    // 8000 × 5000 RGB, written row by row: a well-formed picture of 40 million pixels.
    const auto chunk = [](QByteArray& png, const char* type, const QByteArray& data) {
        QByteArray body = QByteArray(type, 4) + data;
        const auto put32 = [&png](uint32_t value) {
            for (int i = 0; i < 4; ++i)
                png += char(value >> (24 - 8 * i));
        };
        put32(uint32_t(data.size()));
        png += body;
        put32(Crc32(body));
    };
    const int width = 8000, height = 5000;
    QByteArray header;
    for (const int value : {width, height})
        for (int i = 0; i < 4; ++i)
            header += char(value >> (24 - 8 * i));
    // Together with the 8 bytes of width and height this makes the 13 IHDR data bytes; the two
    // zeros in the middle are compression and filter method 0.
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, no interlace
    QByteArray compressed;
    z_stream zs{};
    // Level 1 is the fastest; the rows only need to form a valid stream, not a small one.
    deflateInit(&zs, 1);
    // Each row is a filter byte of 0 (none) followed by 3 bytes per pixel: 1 + 3 × 8000 = 24001
    // bytes. Only the red byte varies, and 5000 rows make 120,005,000 bytes before compression.
    std::string row(size_t(1 + 3 * width), '\0');
    for (int x = 0; x < width; ++x)
        row[size_t(1 + 3 * x)] = char(x % 256);
    char out[1 << 16];
    // One pass more than there are rows: when y == height no input is given, and Z_FINISH flushes
    // what is left and ends the stream.
    for (int y = 0; y <= height; ++y) {
        const bool last = y == height;
        zs.next_in = last ? nullptr : reinterpret_cast<Bytef*>(row.data());
        zs.avail_in = last ? 0 : uInt(row.size());
        // A completely filled output buffer means deflate may still have output to give, so it is
        // called again until some room is left over.
        do {
            zs.next_out = reinterpret_cast<Bytef*>(out);
            zs.avail_out = sizeof out;
            deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            compressed.append(out, qsizetype(sizeof out - zs.avail_out));
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", compressed);
    // IEND has no data, so its chunk is a zero length, the type and the CRC.
    chunk(png, "IEND", {});
    WriteFileBytes(bounds + "Forty.png", png.toStdString());
}

// Separators have empty text, so they appear as "" in the list that is compared.
QStringList Texts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions)
        texts << action->text();
    return texts;
}

} // namespace

class ReadingAidsTests : public QObject {
    Q_OBJECT

    QTemporaryDir settingsFolder_;
    // Rebuilt for each test in init and released in cleanup, after the window.
    std::unique_ptr<TempDir> folder_;
    // Start replaces it, and cleanup destroys it before the folder it reads from is removed.
    std::unique_ptr<TMain> window_;

    // The viewer belongs to the main window, so it can be used only while window_ exists.
    TImageViewForm* Viewer() const { return window_->ImageViewer(); }

    // Any earlier window is destroyed before the program folder variable is set and a new window
    // is made. Startup must succeed without showing any message box; if one does appear it is
    // answered with OK, and its text is printed with the failure.
    void Start() {
        window_.reset();
        qputenv("QUILLMERE_PROGRAM_FOLDER", QByteArray::fromStdString(folder_->Path()));
        window_ = std::make_unique<TMain>();
        bool started = false;
        const ShownMessageBox seen =
            AnswerMessageBox(QMessageBox::Ok, [&] { started = window_->RunStartup(nullptr); });
        QVERIFY2(!seen.shown, qPrintable(seen.text));
        QVERIFY(started);
        window_->resize(1000, 700);
        window_->show();
        QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
        // Action states are refreshed once the window is shown, before the tests read isEnabled.
        window_->UpdateActions();
    }

    // The Bible pane counts verses from 1 and the commentary pane from 0, hence verse - 1. The
    // selection must be exactly the reading's heading inside SME's entry.
    void CheckReading(int verse, const QString& heading) {
        QCOMPARE(window_->BiblePane()->CurrentVerse(), verse);
        const TFrameCommentView* comments = window_->CommentaryPane();
        QVERIFY(comments->CurrentCommentary());
        QCOMPARE(comments->CurrentCommentary()->GetAbbreviation(), std::string("SME"));
        QCOMPARE(comments->CurrentVerseIndex(), verse - 1);
        QCOMPARE(comments->ResourceView()->textCursor().selectedText(), heading);
    }

private slots:
    void initTestCase() {
        QVERIFY(settingsFolder_.isValid());
        // All user-scope INI settings go to this temporary folder for the whole run, so the tests
        // do not read or change the user's own settings.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder_.path());
    }

    void init() {
        // Deleting the settings file and resetting Properties makes each test start from defaults,
        // such as the picker having no remembered choice.
        QFile::remove(OpenSettingsStore()->fileName());
        Properties() = TQMProperties();
        folder_ = std::make_unique<TempDir>();
        WriteProgramFolder(folder_->Path());
        WriteDevotional(folder_->Path());
        WritePictures(folder_->Path());
        // This user commentary is the one imageLinkGoesToTheOpenEditor opens in the editor.
        QVERIFY(TQMCommentaryModule::CreateUserCommentary("My Notes", "MINE", folder_->File("User")));
    }

    void cleanup() {
        // Closing an editor that is still open brings up a message box; the step presses No so
        // cleanup does not hang on a modal dialog.
        if (window_ && window_->Editor() && window_->Editor()->isVisible())
            RunModalSteps([this] { window_->Editor()->close(); }, {[](QWidget* box) {
                              static_cast<QMessageBox*>(box)->button(QMessageBox::No)->click();
                          }});
        window_.reset();
        folder_.reset();
    }

    // --- Devotions ------------------------------------------------------------------------

    void devotionCommandsNeedTheDaysAndTheDevotionalCommentary_data() {
        QTest::addColumn<QString>("remove");
        QTest::addColumn<QByteArray>("days");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("both") << "" << QByteArray(kDevotionDays) << true;
        QTest::newRow("no devotion.dys") << "devotion.dys" << QByteArray() << false;
        QTest::newRow("no SME") << "Commentaries/SME.qmc" << QByteArray(kDevotionDays) << false;
        // XM is neither AM nor PM and the second line is not a reading, so the file yields no
        // readings at all.
        QTest::newRow("no readings in devotion.dys")
            << "" << QByteArray("01/01/XM/0001\n\x01\x02garbage\n") << false;
    }
    void devotionCommandsNeedTheDaysAndTheDevotionalCommentary() {
        QFETCH(QString, remove);
        QFETCH(QByteArray, days);
        QFETCH(bool, enabled);
        WriteFileBytes(folder_->File("devotion.dys"), days.toStdString());
        // Rows that remove a file still write the days first, then delete the named file.
        if (!remove.isEmpty()) std::filesystem::remove(folder_->File(remove.toStdString()));
        Start();
        for (const char* name : {"ActionMornDevotion", "ActionEveDevotion", "ActionPickDevotion"})
            QVERIFY2(window_->Action(name)->isEnabled() == enabled, name);
        // Proverb does not depend on the devotional files, so it is enabled in every row.
        QVERIFY(window_->Action("ActionProverb")->isEnabled());
    }

    void devotionShowsTheVerseAndSelectsTheReadingsHeading_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("evening");
        QTest::addColumn<int>("verse");
        QTest::addColumn<QString>("heading");
        QTest::newRow("01/01 AM") << 1 << 1 << false << 1 << "01/01/AM";
        QTest::newRow("01/01 PM, same verse") << 1 << 1 << true << 1 << "01/01/PM";
        QTest::newRow("01/02 PM") << 1 << 2 << true << kJohn316 << "01/02/PM";
        // No leap day is listed, so 02/29 falls to the next listed day, 03/01, whose reading is on
        // Genesis 1:2.
        QTest::newRow("02/29: the next day") << 2 << 29 << false << 2 << "03/01/AM";
        // Nothing is listed after March, so the last evening of the year wraps around to the first
        // reading.
        QTest::newRow("12/31 PM: from the start") << 12 << 31 << true << 1 << "01/01/AM";
    }
    void devotionShowsTheVerseAndSelectsTheReadingsHeading() {
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, evening);
        QFETCH(int, verse);
        QFETCH(QString, heading);
        Start();
        // Starting from verse 500 makes sure the devotion really moves the Bible pane and the
        // check is not met by where the pane already was.
        window_->BiblePane()->JumpToVerse(500);
        window_->RunDevotion(month, day, evening);
        CheckReading(verse, heading);
    }

    // The picker starts on today's morning; a month offers the days the list has for it,
    // OK shows the chosen reading and the choice is kept for the next time.
    void pickerChoosesADayAndTime() {
        Start();
        const QDate today = QDate::currentDate();
        int stepsLeft =
            RunModalSteps([this] { window_->Action("ActionPickDevotion")->trigger(); }, {[&](QWidget* modal) {
                              auto* dialog = qobject_cast<TDlgDevotionPick*>(modal);
                              QVERIFY(dialog);
                              QCOMPARE(dialog->windowTitle(), QString("Select Devotional"));
                              // Month rows count from 0, so today's month is expected at month -
                              // 1.
                              QCOMPARE(dialog->MonthList()->currentRow(), today.month() - 1);
                              QCOMPARE(dialog->TimeList()->currentItem()->text(), QString("Morning"));
                              dialog->MonthList()->setCurrentRow(1);
                              QCOMPARE(dialog->DayList()->count(), 0); // nothing in February
                              dialog->MonthList()->setCurrentRow(0);
                              // January lists two days, 01/01 and 01/02, and a change of month
                              // selects the first of them.
                              QCOMPARE(dialog->DayList()->count(), 2);
                              QCOMPARE(dialog->DayList()->currentRow(), 0);
                              dialog->DayList()->setCurrentRow(1);
                              // Day row 1 is 01/02 and time row 1 is the evening, hence John 3:16
                              // and "01/02/PM" below.
                              dialog->TimeList()->setCurrentRow(1);
                              dialog->accept();
                          }});
        // No steps left means the dialog did open and the step ran.
        QCOMPARE(stepsLeft, 0);
        CheckReading(kJohn316, "01/02/PM");

        stepsLeft =
            RunModalSteps([this] { window_->Action("ActionPickDevotion")->trigger(); }, {[](QWidget* modal) {
                              auto* dialog = qobject_cast<TDlgDevotionPick*>(modal);
                              // The second opening starts from the choice kept last time, not from
                              // today.
                              QCOMPARE(dialog->MonthList()->currentRow(), 0);
                              QCOMPARE(dialog->DayList()->currentRow(), 1);
                              dialog->reject();
                          }});
        QCOMPARE(stepsLeft, 0);
    }

    // --- Image viewer ---------------------------------------------------------------------

    void treeAndMenuShowTheNestedFolders() {
        Start();
        QVERIFY(Viewer());
        // Four pictures: Jerusalem, Temple, Broken and Huge; outside.png lies outside Images and
        // is not counted.
        QCOMPARE(Viewer()->PictureCount(), 4);
        QTreeWidget* tree = Viewer()->TreeView();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem* top = tree->topLevelItem(0);
        QCOMPARE(top->text(0), QString("Images"));
        QVERIFY(top->isExpanded());
        QStringList children;
        for (int i = 0; i < top->childCount(); ++i)
            children << top->child(i)->text(0);
        // Folders are listed before pictures.
        QCOMPARE(children, QStringList({"Empty", "Maps", "Broken", "Huge"}));

        QMenu* images = window_->Menu("MenuImages");
        // Empty, which holds no pictures, has no menu entry; the entry at index 3 is Maps.
        QCOMPARE(Texts(images->actions()), QStringList({"Open Image Viewer", "", "Old", "Maps"}));
        QVERIFY(window_->Action("ActionImageViewer")->isEnabled());
        images->actions().at(3)->trigger();
        QVERIFY(Viewer()->isVisible());
        QCOMPARE(tree->currentItem()->text(0), QString("Maps"));
        // Choosing a folder from the menu shows the viewer with that folder selected and its
        // subfolders expanded.
        QVERIFY(tree->currentItem()->child(0)->isExpanded()); // "Old", fully expanded
        QCOMPARE(Viewer()->windowTitle(), QString("No image selected - Quillmere Image Viewer"));
        // With no picture chosen, the title says so and the instruction label is shown in place of
        // a picture.
        QVERIFY(Viewer()->Instruction()->isVisible());
    }

    void withoutPicturesTheImagesMenuIsDisabled() {
        std::filesystem::remove_all(folder_->File("Images"));
        // Only empty folders remain, nested two deep, so there are no pictures at all.
        std::filesystem::create_directories(folder_->File("Images/Empty/Inner"));
        Start();
        QCOMPARE(Viewer()->PictureCount(), 0);
        for (QAction* item : window_->Menu("MenuImages")->actions())
            QVERIFY2(item->isSeparator() || !item->isEnabled(), qPrintable(item->text()));
    }

    // Entries name pictures in any letter case and with backslashes; a name that is not a
    // picture of the folder, or that climbs out of it, is not found.
    void imageLinksOpenTheViewer_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("link"); // empty: not found
        QTest::newRow("as named") << "qmimage:Maps/Jerusalem.jpg"
                                  << "qmimage:Maps/Jerusalem.jpg";
        QTest::newRow("case and backslashes") << "QMIMAGE:MAPS\\old\\TEMPLE.PNG"
                                              << "qmimage:Maps/Old/Temple.png";
        QTest::newRow("unknown") << "qmimage:Maps/Nowhere.png"
                                 << "";
        QTest::newRow("a folder") << "qmimage:Maps"
                                  << "";
        QTest::newRow("out of the folder") << "qmimage:../outside.png"
                                           << "";
        QTest::newRow("absolute") << "qmimage:/etc/hostname"
                                  << "";
    }
    void imageLinksOpenTheViewer() {
        QFETCH(QString, address);
        QFETCH(QString, link);
        Start();
        // The link comes from an entry shown in the commentary pane.
        const ShownMessageBox seen = AnswerMessageBox(
            QMessageBox::Ok, [&] { window_->CommentaryPane()->ResourceView()->HotSpotClick(address); });
        // A link that cannot be resolved must show exactly this error and leave the viewer hidden.
        if (link.isEmpty()) {
            QCOMPARE(seen.text, QString("Error: Image not found."));
            QVERIFY(!Viewer()->isVisible());
            return;
        }
        QVERIFY2(!seen.shown, qPrintable(seen.text));
        QVERIFY(Viewer()->isVisible());
        // The viewer keeps the link in the files' own spelling, with forward slashes and the real
        // letter case, as the "case and backslashes" row shows.
        QCOMPARE(Viewer()->CurrentLink(), link);
        // The title is the picture's name followed by the viewer's name.
        QCOMPARE(Viewer()->windowTitle(), Viewer()->CurrentTitle() + " - Quillmere Image Viewer");
        QVERIFY(Viewer()->PictureShown());
        QVERIFY(!Viewer()->Instruction()->isVisible());
    }

    void damagedOrHugePicturesAreExplained_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged")
            << "Broken.png"
            << "The picture \"Broken\" cannot be shown: its file is damaged or is not a PNG "
               "or JPEG picture.";
        // 60000 × 60000 is 3.6 billion pixels, far over 64 million, and the message reports the
        // size taken from the header.
        QTest::newRow("huge")
            << "Huge.png"
            << "The picture \"Huge\" is too large to show: 60000 × 60000 pixels (at most 64 "
               "million).";
    }
    void damagedOrHugePicturesAreExplained() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        Start();
        // ShowImageByName is expected to return true for an existing file even when it cannot be
        // decoded; the problem is reported inside the window instead.
        QVERIFY(Viewer()->ShowImageByName(name));
        QCOMPARE(Viewer()->PictureProblem(), message);
        QVERIFY(!Viewer()->PictureShown());
        QCOMPARE(Viewer()->Instruction()->text(), message);
        QVERIFY(Viewer()->Instruction()->isVisible());
        // With no picture shown there is nothing to copy.
        QVERIFY(!Viewer()->Action("ActionCopyImage")->isEnabled());
        // The next picture shows as usual.
        QVERIFY(Viewer()->ShowImageByName("Maps/Jerusalem.jpg"));
        QVERIFY(Viewer()->PictureShown());
        QVERIFY(Viewer()->PictureProblem().isEmpty());
    }

    // Pictures are decoded beside the window: a JPEG made to decode slowly and a picture
    // over the decoding time are refused, a valid PNG under the pixel limit shows however
    // Qt's own allocation limit stood, one over it is "too large".
    void boundedPicturesAreShownOrExplained_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("budget");      // milliseconds of decoding allowed
        QTest::addColumn<QString>("message"); // empty: shown
        QTest::addColumn<QSize>("size");
        // 3,600,000 ms is an hour, so in these rows the time budget itself does not refuse a
        // picture; only its content does.
        const int plenty = 3'600'000;
        QTest::newRow("scan bomb")
            << "Bounds/Bomb.jpg" << plenty
            << "The picture \"Bomb\" cannot be shown: it would take too long to decode." << QSize();
        // 8000 × 5000 = 40 million pixels, under the limit, so it must decode at full size.
        QTest::newRow("40 million pixels") << "Bounds/Forty.png" << plenty << "" << QSize(8000, 5000);
        QTest::newRow("70 million pixels")
            << "Bounds/Seventy.png" << plenty
            << "The picture \"Seventy\" is too large to show: 10000 × 7000 pixels (at most 64 million)."
            << QSize();
        // A budget of 0 refuses even the small Jerusalem picture.
        QTest::newRow("over the decoding time")
            << "Maps/Jerusalem.jpg" << 0
            << "The picture \"Jerusalem\" cannot be shown: it would take too long to decode." << QSize();
    }
    void boundedPicturesAreShownOrExplained() {
        QFETCH(QString, name);
        QFETCH(int, budget);
        QFETCH(QString, message);
        QFETCH(QSize, size);
        WriteBoundPictures(folder_->Path());
        Start();
        // The budget has to be set before the picture is chosen, since it bounds that decoding.
        Viewer()->SetDecodeBudget(std::chrono::milliseconds(budget));
        // Posted before the picture is chosen, this runs in the window's event loop while the
        // picture is being decoded.
        bool decodingSeen = false;
        QMetaObject::invokeMethod(
            Viewer(), [&] { decodingSeen = Viewer()->Decoding(); }, Qt::QueuedConnection);
        QVERIFY(Viewer()->ShowImageByName(name));
        // decodingSeen shows the event loop kept running while the picture was decoded, and
        // Decoding() must be false again once ShowImageByName returns.
        QVERIFY(decodingSeen);
        QVERIFY(!Viewer()->Decoding());
        QCOMPARE(Viewer()->PictureProblem(), message);
        QCOMPARE(Viewer()->PictureShown(), message.isEmpty());
        if (message.isEmpty()) {
            // A decoded picture keeps the file's full size.
            QCOMPARE(Viewer()->Picture()->Image().size(), size);
        } else {
            QCOMPARE(Viewer()->Instruction()->text(), message);
        }
    }

    void zoomFitPanAndCopy() {
        Start();
        TImageViewForm* viewer = Viewer();
        // A small window makes the picture at 200 percent larger than its view, which the drag
        // below needs.
        viewer->resize(420, 300);
        QVERIFY(viewer->ShowImageByName("Maps/Jerusalem.jpg"));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        // Turning fit mode off is stored in Properties, and the picture then appears at its own
        // 300 × 200.
        viewer->SetFitMode(false);
        QVERIFY(!Properties().ImageShrinkToFit);
        QCOMPARE(viewer->Picture()->size(), QSize(300, 200));

        // The wheel steps by 5 up to 200 and down to 1.
        QWheelEvent up(QPointF(5, 5), viewer->Picture()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, 120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // One wheel notch (delta 120) raises the zoom by 5 percent: 300 × 1.05 = 315 and 200 ×
        // 1.05 = 210.
        QApplication::sendEvent(viewer->Picture(), &up);
        QCOMPARE(viewer->Zoom(), 105);
        QCOMPARE(viewer->Picture()->size(), QSize(315, 210));
        // A large step stops at the highest zoom, 200 percent: 600 × 400.
        viewer->StepZoom(100);
        QCOMPARE(viewer->Zoom(), 200);
        QCOMPARE(viewer->Picture()->size(), QSize(600, 400));

        // Dragging a picture larger than its view scrolls it by the distance moved.
        QScrollArea* area = viewer->PictureArea();
        QWidget* picture = viewer->Picture();
        // A picture larger than its view shows the move cursor.
        QCOMPARE(picture->cursor().shape(), Qt::SizeAllCursor);
        const auto mouse = [picture](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, picture->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(picture, &event);
        };
        mouse(QEvent::MouseButtonPress, {200, 150}, Qt::LeftButton);
        mouse(QEvent::MouseMove, {160, 120}, Qt::LeftButton);
        // The pointer moved 40 left and 30 up, so the view scrolls 40 right and 30 down.
        QCOMPARE(area->horizontalScrollBar()->value(), 40);
        QCOMPARE(area->verticalScrollBar()->value(), 30);
        mouse(QEvent::MouseButtonRelease, {160, 120}, Qt::NoButton);
        // After the button is released, moving the pointer no longer scrolls.
        mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton);
        QCOMPARE(area->horizontalScrollBar()->value(), 40);

        // A large step down stops at the lowest zoom, 1 percent: 300 × 0.01 = 3 and 200 × 0.01 =
        // 2.
        viewer->StepZoom(-100);
        QCOMPARE(viewer->Zoom(), 1);
        QCOMPARE(viewer->Picture()->size(), QSize(3, 2));

        // Fitting shrinks the picture into the view, keeping its proportions.
        viewer->Action("ActionShrinkToFit")->trigger();
        QVERIFY(Properties().ImageShrinkToFit);
        const QSize view = area->viewport()->size();
        const QSize fitted = viewer->Picture()->size();
        QVERIFY(fitted.width() <= view.width() && fitted.height() <= view.height());
        QVERIFY(fitted.width() == view.width() || fitted.height() == view.height());
        // The picture is 3:2, so twice the width equals three times the height; the tolerance of 3
        // allows for rounding both sides to whole pixels.
        QVERIFY(qAbs(fitted.width() * 2 - fitted.height() * 3) <= 3);

        QApplication::clipboard()->clear();
        QVERIFY(viewer->Action("ActionCopyImage")->isEnabled());
        viewer->Action("ActionCopyImage")->trigger();
        // Copying places the picture at its own size, not at the fitted size shown.
        QCOMPARE(QApplication::clipboard()->image().size(), QSize(300, 200));
    }

    void imageLinkGoesToTheOpenEditor() {
        Start();
        // The lowercase name still finds Maps/Jerusalem.jpg.
        QVERIFY(Viewer()->ShowImageByName("maps/jerusalem.jpg"));
        Viewer()->UpdateActions();
        // With no editor editing, the link has nowhere to go, so the action is disabled.
        QVERIFY(!Viewer()->Action("ActionSendLink")->isEnabled());
        // Opens the first user commentary, MINE from init, at its first entry.
        window_->EditCommentary(window_->Library.UserCommentaries.at(0), 0);
        QVERIFY(window_->Editor() && window_->Editor()->Editing());
        Viewer()->UpdateActions();
        QVERIFY(Viewer()->Action("ActionSendLink")->isEnabled());
        Viewer()->Action("ActionSendLink")->trigger();
        const QString html = window_->Editor()->HtmlEditor()->toHtml();
        // The link uses the files' own spelling of the name, and the picture's name becomes the
        // link text.
        QVERIFY2(html.contains("href=\"qmimage:Maps/Jerusalem.jpg\""), qPrintable(html));
        QCOMPARE(window_->Editor()->HtmlEditor()->toPlainText().trimmed(), QString("Jerusalem"));
    }
};

QTEST_MAIN(ReadingAidsTests)
#include "ReadingAidsTests.moc"
