// What Copy Verse(s) puts on the clipboard from the default library's Bibles: every style on
// John 3:16-17, on a range across two chapters and one across two books, with the version
// tag, footnotes and Strong's numbers. The verse texts are the KJV's and WEB's own words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "builder/KjvVersification.h"
#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "modules/TQMStrongs.h"
#include "render/VerseFormat.h"

namespace {

// The verse texts are kept as UTF-8 and pass through cp1252::FromUtf8 before they are compared
// with the copied text.
const std::string J3v16 =
    "For God so loved the world, that he gave his only begotten Son, that whosoever believeth "
    "in him should not perish, but have everlasting life.";
const std::string J3v17 = "For God sent not his Son into the world to condemn the world; but that the world "
                          "through him might be saved.";
const std::string J3v36 =
    "He that believeth on the Son hath everlasting life: and he that believeth not the Son "
    "shall not see life; but the wrath of God abideth on him.";
const std::string J4v1 =
    "When therefore the Lord knew how the Pharisees had heard that Jesus made and baptized more "
    "disciples than John,";
// "[be]" is a supplied word.
const std::string Jude25 =
    "To the only wise God our Saviour, be glory and majesty, dominion and power, both now and ever. Amen.";
const std::string Rev1v1 =
    "The Revelation of Jesus Christ, which God gave unto him, to shew unto his servants things "
    "which must shortly come to pass; and he sent and signified it by his angel unto his "
    "servant John:";

class LibraryFormatTest : public ::testing::Test {
protected:
    // SetUp skips the test, so the body never runs, when QUILLMERE_LIBRARY is unset or empty or
    // the folder lacks Bibles/KJV.qmb. kjv_ is only opened after both checks.
    void SetUp() override {
        const char* folder = std::getenv("QUILLMERE_LIBRARY");
        if (folder == nullptr || *folder == '\0')
            GTEST_SKIP()
                << "QUILLMERE_LIBRARY is not set; run scripts/build-library and point it at the folder";
        folder_ = folder;
        if (!std::filesystem::exists(folder_ + "/Bibles/KJV.qmb"))
            GTEST_SKIP() << "no built library in " << folder_ << "; run scripts/build-library first";
        kjv_ = std::make_unique<TQMBibleModule>(folder_ + "/Bibles/KJV.qmb");
    }

    // The copy of a range from `bible`, as the clipboard's plain text.
    std::string Copied(const TQMBibleModule& bible, int first, int last, const TVerseExportFormat& format,
                       const TQMStrongsDataModule* strongsData = nullptr) const {
        // The range runs from `first` to `last`, both included. The HTML form of the result is
        // dropped here.
        return FormatVersesForClipboard({{first, last}}, bible, format, strongsData).Text;
    }

    std::string folder_;
    std::unique_ptr<TQMBibleModule> kjv_;
};

TEST_F(LibraryFormatTest, EveryStyleOnOneChapterTwoChaptersAndTwoBooks) {
    // Verse numbers run on across the whole Bible, so adding 1 reaches the next verse even over a
    // boundary. John 3:36 is followed by 4:1 and Jude 25 by Revelation 1:1, which gives the ranges
    // across two chapters and across two books.
    const int john3v16 = KjvVerseNumber(43, 3, 16), john3v17 = john3v16 + 1;
    const int john3v36 = KjvVerseNumber(43, 3, 36), john4v1 = john3v36 + 1;
    const int jude25 = KjvVerseNumber(65, 1, 25), rev1v1 = jude25 + 1;
    const std::string both = J3v16 + " " + J3v17;
    // Each case gives a range, a format and the expected text. The format's first field is the
    // style, 0 to 9, followed by brackets for supplied words, footnotes and the version tag, as
    // the cases below use them. In every case here an even style abbreviates book names ("Joh",
    // "Rev") and an odd one writes them in full.
    const struct {
        int first, last;
        TVerseExportFormat format;
        std::string expected;
    } cases[] = {
        // John 3:16-17 in every style (I and J number the verses).
        {john3v16, john3v17, {0}, "Joh 3:16-17  " + both},
        {john3v16, john3v17, {1}, "John 3:16-17  " + both},
        {john3v16, john3v17, {2}, both + " (Joh 3:16-17)"},
        {john3v16, john3v17, {3}, both + " (John 3:16-17)"},
        {john3v16, john3v17, {4}, "Joh 3:16 " + J3v16 + "\r\n\r\n17 " + J3v17},
        {john3v16, john3v17, {5}, "John 3:16 " + J3v16 + "\r\n\r\n17 " + J3v17},
        {john3v16, john3v17, {6}, "Joh 3:16 " + J3v16 + "\r\nJoh 3:17 " + J3v17},
        {john3v16, john3v17, {7}, "John 3:16 " + J3v16 + "\r\nJohn 3:17 " + J3v17},
        {john3v16, john3v17, {8}, "Joh 3:16-17   16 " + J3v16 + "  17 " + J3v17},
        {john3v16, john3v17, {9}, "John 3:16-17   16 " + J3v16 + "  17 " + J3v17},
        // The version tag.
        {john3v16, john3v17, {0, false, false, true}, "Joh 3:16-17 (KJV)  " + both},
        {john3v16, john3v17, {3, false, false, true}, both + " (John 3:16-17 KJV)"},
        {john3v16,
         john3v17,
         {6, false, false, true},
         "Joh 3:16 (KJV) " + J3v16 + "\r\nJoh 3:17 (KJV) " + J3v17},
        // Across two chapters: E names the new chapter in full.
        {john3v36, john4v1, {0}, "Joh 3:36-4:1  " + J3v36 + " " + J4v1},
        {john3v36, john4v1, {3}, J3v36 + " " + J4v1 + " (John 3:36-4:1)"},
        {john3v36, john4v1, {4}, "Joh 3:36 " + J3v36 + "\r\n\r\nJoh 4:1 " + J4v1},
        {john3v36, john4v1, {9}, "John 3:36-4:1   36 " + J3v36 + "  1 " + J4v1},
        // Across two books: F compares chapter numbers only, so Revelation 1:1 is "1".
        {jude25, rev1v1, {1}, "Jude 1:25 - Revelation 1:1  " + Jude25 + " " + Rev1v1},
        {jude25, rev1v1, {2, false, false, true}, Jude25 + " " + Rev1v1 + " (Jude 1:25 - Rev 1:1 KJV)"},
        {jude25, rev1v1, {5, false, false, true}, "Jude 1:25 (KJV) " + Jude25 + "\r\n\r\n1 " + Rev1v1},
        {jude25, rev1v1, {7}, "Jude 1:25 " + Jude25 + "\r\nRevelation 1:1 " + Rev1v1},
        {jude25, rev1v1, {8}, "Jude 1:25 - Rev 1:1   25 " + Jude25 + "  1 " + Rev1v1},
        // Brackets of supplied words only on request.
        {jude25,
         jude25,
         {2, true},
         "To the only wise God our Saviour, [be] glory and majesty, dominion and power, "
         "both now and ever. Amen. (Jude 1:25)"},
    };
    for (const auto& c : cases) {
        // The trace names the style and the first verse, so a failure inside the loop shows which
        // case it came from.
        SCOPED_TRACE("style " + std::to_string(c.format.Style) + " from verse " + std::to_string(c.first));
        EXPECT_EQ(Copied(*kjv_, c.first, c.last, c.format), cp1252::FromUtf8(c.expected));
    }
}

// Footnotes of the WEB on request; Strong's words of the KJV's twin in plain text and HTML.
TEST_F(LibraryFormatTest, FootnotesAndStrongsNumbers) {
    const int john3v16 = KjvVerseNumber(43, 3, 16);
    // The WEB is opened here only, because just this test needs it.
    const TQMBibleModule web(folder_ + "/Bibles/WEB.qmb");
    const std::string bornSon = "For God so loved the world, that he gave his only born ";
    const std::string rest = "Son, that whoever believes in him should not perish, but have eternal life.";
    // Without the footnote field the WEB verse comes out with no note. With it, the note sits in
    // braces at its place in the verse, followed by a space.
    EXPECT_EQ(Copied(web, john3v16, john3v16, {6}), "Joh 3:16 " + bornSon + rest);
    EXPECT_EQ(
        Copied(web, john3v16, john3v16, {6, false, true}),
        cp1252::FromUtf8("Joh 3:16 " + bornSon +
                         "{The phrase “only born” is from the Greek word “monogene”, which is sometimes "
                         "translated “only begotten” or “one and only”.} " +
                         rest));

    // A second copy of the KJV with StrongsLinks on and its own abbreviation. kjv_ stays as it
    // was, so the next check shows that passing the Strong's data alone adds nothing.
    TQMBibleModule twin(folder_ + "/Bibles/KJV.qmb");
    twin.StrongsLinks = true;
    twin.AbbreviationOverride = "KJVSL";
    const TQMStrongsDataModule strongs(folder_ + "/stgdat.qm4");
    EXPECT_EQ(Copied(*kjv_, john3v16, john3v16, {6}, &strongs),
              "Joh 3:16 " + J3v16); // only the twin has them
    // In plain text each word is followed by its Strong's word in angle brackets, and only the
    // start of the line is compared. The HTML gives that word in a green Symbol font instead.
    const TClipboardVerses copied = FormatVersesForClipboard({{john3v16, john3v16}}, twin, {6}, &strongs);
    const std::string start =
        cp1252::FromUtf8("Joh 3:16 For <gár> God <theós> so <hoúto> loved <agapáo> the");
    EXPECT_EQ(copied.Text.substr(0, start.size()), start);
    EXPECT_NE(copied.Html.find("God <font face=\"Symbol\" color=\"008000\">qeoV</font> so"),
              std::string::npos)
        << copied.Html;
}

} // namespace
