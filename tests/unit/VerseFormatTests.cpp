// Copy/export formatting of verses, compact reference lists and the markup's verse lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "RenderFixture.h"
#include "core/Base205.h"
#include "core/ReferenceParser.h"
#include "render/VerseFormat.h"
#include "render/VerseListFile.h"
#include "settings/QMProperties.h"

namespace {

// Returns the KJV module that the shared render library holds, used by every test in this file.
const TQMBibleModule& Kjv() {
    return *SharedRenderLibrary().kjv;
}
// Converts book, chapter and verse to the module's verse number, as used by the formatting
// functions.
int Verse(int book, int chapter, int verse) {
    return Kjv().GetVerseNumber(book, chapter, verse);
}
// Builds the export format from its four fields in order: style, brackets, footnotes, tag.
TVerseExportFormat Format(int style, bool brackets = false, bool footnotes = false, bool tag = false) {
    return {style, brackets, footnotes, tag};
}

// The fixture's John verses read as their own short reference, so the output shows where each
// reference and text goes. Even styles write the range heading with the short book name and odd
// styles with the full name. With the tag on, "KJV" is added in the heading's brackets. Style 42
// is out of range and formats like style 0.
TEST(FormatVerseRange, EveryStyleOfTwoVersesInPlainText) {
    const int first = Verse(43, 3, 16), last = Verse(43, 3, 17);
    const struct {
        int style;
        bool tag;
        std::string expected;
    } cases[] = {
        {0, false, "Joh 3:16-17  Joh 3:16 Joh 3:17"},
        {1, false, "John 3:16-17  Joh 3:16 Joh 3:17"},
        {2, false, "Joh 3:16 Joh 3:17 (Joh 3:16-17)"},
        {3, false, "Joh 3:16 Joh 3:17 (John 3:16-17)"},
        {4, false, "Joh 3:16 Joh 3:16\r\n\r\n17 Joh 3:17"},
        {5, false, "John 3:16 Joh 3:16\r\n\r\n17 Joh 3:17"},
        {6, false, "Joh 3:16 Joh 3:16\r\nJoh 3:17 Joh 3:17"},
        {7, false, "John 3:16 Joh 3:16\r\nJohn 3:17 Joh 3:17"},
        {8, false, "Joh 3:16-17   16 Joh 3:16  17 Joh 3:17"},
        {9, false, "John 3:16-17   16 Joh 3:16  17 Joh 3:17"},
        {0, true, "Joh 3:16-17 (KJV)  Joh 3:16 Joh 3:17"},
        {3, true, "Joh 3:16 Joh 3:17 (John 3:16-17 KJV)"},
        {4, true, "Joh 3:16 (KJV) Joh 3:16\r\n\r\n17 Joh 3:17"},
        {7, true, "John 3:16 (KJV) Joh 3:16\r\nJohn 3:17 (KJV) Joh 3:17"},
        {42, false, "Joh 3:16-17  Joh 3:16 Joh 3:17"}, // a damaged setting formats as A
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatVerseRange(first, last, Kjv(), false, Format(c.style, false, false, c.tag)),
                  c.expected)
            << "style " << c.style << " tag " << c.tag;
}

// A range that crosses chapters gives "3:36-4:1", and one that crosses books gives two full
// references joined by " - ". In HTML the heading is set in bold.
TEST(FormatVerseRange, RangeReferencesAcrossChaptersAndBooks) {
    EXPECT_EQ(FormatVerseRange(Verse(1, 50, 26), Verse(2, 1, 1), Kjv(), false, Format(2)),
              "Gen 50:26 Exod 1:1 (Gen 50:26 - Exod 1:1)");
    EXPECT_EQ(FormatVerseRange(Verse(43, 3, 36), Verse(43, 4, 1), Kjv(), false, Format(1)),
              "John 3:36-4:1  Joh 3:36 Joh 4:1");
    // Style E compares only chapter numbers: Jonah 1:1 follows Obadiah 1:21 in "chapter 1".
    EXPECT_EQ(FormatVerseRange(Verse(31, 1, 21), Verse(32, 1, 2), Kjv(), false, Format(4)),
              "Obad 1:21 Obad 1:21\r\n\r\n1 Jonah 1:1\r\n\r\n2 Jonah 1:2");
    EXPECT_EQ(
        FormatVerseRange(Verse(43, 3, 16), Verse(43, 3, 17), Kjv(), true, Format(2, false, false, true)),
        "Joh 3:16 Joh 3:17 <b>(Joh 3:16-17 KJV)</b>");
    EXPECT_EQ(FormatVerseRange(Verse(43, 3, 16), Verse(43, 3, 16), Kjv(), true, Format(6)),
              "<br><b>Joh 3:16</b> Joh 3:16");
    EXPECT_EQ(FormatVerseRange(Verse(43, 3, 16), Verse(43, 3, 16), Kjv(), true, Format(0)),
              "<b>Joh 3:16  </b>Joh 3:16");
}

// Gen 1:3 has an italic word ("was") and Gen 1:2 has a footnote and a small-text span. In plain
// text, brackets and footnotes appear only when the format asks for them.
TEST(FormatVerseRange, BracketsFootnotesAndStrongsNumbers) {
    const RenderLibrary& library = SharedRenderLibrary();
    // Plain text: brackets only on request, footnotes only on request.
    EXPECT_EQ(FormatVerseRange(3, 3, Kjv(), false, Format(6)),
              "Gen 1:3 And God said, Let there be light: and there was light.");
    EXPECT_EQ(FormatVerseRange(3, 3, Kjv(), false, Format(6, true)),
              "Gen 1:3 And God said, Let there be light: and there [was] light.");
    EXPECT_EQ(FormatVerseRange(2, 2, Kjv(), false, Format(6)),
              "Gen 1:2 And the earth was without form, and void; <<small>>");
    EXPECT_EQ(FormatVerseRange(2, 2, Kjv(), false, Format(6, false, true)),
              "Gen 1:2 And the earth was {Or, became} without form, and void; <<small>>");

    // HTML follows the Bible view's italics mode and colours, not IncludeBrackets.
    TQMProperties& properties = Properties();
    // The properties are shared, so the Bible view is saved and restored. EXPECT failures do not
    // end the test early, so the restore at the end is always reached.
    const TPropertiesBibleView saved = properties.BibleView;
    // Italics mode 0 writes the italic word in <i>, and mode 2 writes it plain, even with brackets
    // requested.
    properties.BibleView.ItalicsMode = 0;
    EXPECT_EQ(FormatVerseRange(3, 3, Kjv(), true, Format(6, true)),
              "<br><b>Gen 1:3</b> And God said, Let there be light: and there <i>was</i> light.");
    properties.BibleView.ItalicsMode = 2;
    EXPECT_EQ(FormatVerseRange(3, 3, Kjv(), true, Format(6, true)),
              "<br><b>Gen 1:3</b> And God said, Let there be light: and there was light.");
    EXPECT_EQ(FormatVerseRange(2, 2, Kjv(), true, Format(6, false, true)),
              "<br><b>Gen 1:2</b> And the earth was <font color=800080>{Or, became}</font> without form, and "
              "void; <font size=-1>small</font>");
    properties.BibleView = saved;

    // Only the Strong's-links instance carries the numbers.
    EXPECT_EQ(FormatVerseRange(1, 1, Kjv(), false, Format(6), library.strongsData.get()),
              "Gen 1:1 In the beginning God created the heaven.");
    EXPECT_EQ(FormatVerseRange(1, 1, *library.strongsTwin, false, Format(6), library.strongsData.get()),
              "Gen 1:1 In the beginning God <ht430> created the heaven.");
    EXPECT_EQ(
        FormatVerseRange(1, 1, *library.strongsTwin, true, Format(6), library.strongsData.get()),
        "<br><b>Gen 1:1</b> In the beginning God <font face=\"Basic Hebrew\" color=\"008000\">hw430</font> "
        "created the heaven.");
}

// Ranges are joined by an empty line, CR LF twice, with no line end after the last one; an empty
// list gives an empty string.
TEST(FormatVerseRange, ListJoinsRangesWithAnEmptyLine) {
    const TVerseRangeList ranges = {{Verse(43, 3, 16), Verse(43, 3, 16)}, {Verse(45, 1, 1), Verse(45, 1, 2)}};
    EXPECT_EQ(FormatVerseRangeList(ranges, Kjv(), Format(0), false),
              "Joh 3:16  Joh 3:16\r\n\r\nRom 1:1-2  Rom 1:1 Rom 1:2");
    EXPECT_EQ(FormatVerseRangeList({}, Kjv(), Format(0), false), "");
}

// Copy and export cut the text of every Bible but the KJV and its Strong's twin; the export
// file ends every line, the last one too, in CR LF.
TEST(FormatVersesForCopyAndExport, LimitsAndLineEnds) {
    TempDir dir;
    WriteBibleFixture(dir.File("WEB.qmb"), KjvShapedSource("WEB"));
    const TQMBibleModule web(dir.File("WEB.qmb"));
    const TVerseRangeList everything = {{1, kStandardVerseCount}};
    const struct {
        const TQMBibleModule* bible;
        size_t copied; // 0: the whole text
        size_t exported;
    } cases[] = {
        {&web, kCopyTextLimit, kExportTextLimit},
        {&Kjv(), 0, 0},
        {SharedRenderLibrary().strongsTwin.get(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bible->GetAbbreviation());
        const std::string whole = FormatVerseRangeList(everything, *c.bible, Format(0), false);
        const std::string wholeHtml = FormatVerseRangeList(everything, *c.bible, Format(0), true);
        // The whole text must be longer than the copy limit, or cutting at the limit could not be
        // told apart from copying it whole.
        ASSERT_GT(whole.size(), kCopyTextLimit);
        const TClipboardVerses copied = FormatVersesForClipboard(everything, *c.bible, Format(0));
        // The plain text and the HTML are both cut at the same byte count, kCopyTextLimit.
        EXPECT_EQ(copied.Text, c.copied ? whole.substr(0, c.copied) : whole);
        EXPECT_EQ(copied.Html, c.copied ? wholeHtml.substr(0, c.copied) : wholeHtml);
        const std::string exported = FormatVersesForExport(everything, *c.bible, Format(0), false);
        // Export adds a final CR LF after the possibly cut text.
        EXPECT_EQ(exported, (c.exported ? whole.substr(0, c.exported) : whole) + "\r\n");
    }

    // In style 6 the verses of one range are separated by a single CR LF, while separate ranges
    // are divided by an empty line.
    const TVerseRangeList two = {{Verse(43, 3, 16), Verse(43, 3, 17)}, {Verse(45, 1, 1), Verse(45, 1, 1)}};
    EXPECT_EQ(FormatVersesForExport(two, Kjv(), Format(6), false),
              "Joh 3:16 Joh 3:16\r\nJoh 3:17 Joh 3:17\r\n\r\nRom 1:1 Rom 1:1\r\n");
    EXPECT_EQ(
        FormatVersesForExport(two, Kjv(), Format(6), true),
        "<br><b>Joh 3:16</b> Joh 3:16<br><b>Joh 3:17</b> Joh 3:17\r\n\r\n<br><b>Rom 1:1</b> Rom 1:1\r\n");
    EXPECT_EQ(FormatVersesForExport({}, Kjv(), Format(6), false), "");
}

// Verses in one chapter that follow each other join into a run such as "16-18". A later verse in
// the same chapter is added after a comma, a new chapter after "; ", and a new book with its full
// name. Verses out of order are written as given.
TEST(CompactReferenceText, JoinsRunsChaptersAndBooks) {
    const struct {
        TVerseList verses;
        std::string expected;
    } cases[] = {
        {{}, ""},
        {{uint16_t(Verse(43, 3, 16)), uint16_t(Verse(43, 3, 17)), uint16_t(Verse(43, 3, 18)),
          uint16_t(Verse(43, 3, 20)), uint16_t(Verse(43, 4, 1)), uint16_t(Verse(45, 1, 1))},
         "John 3:16-18,20; 4:1; Romans 1:1"},
        // A repeated verse does not break a run; a run is closed at a book change and at the end.
        {{uint16_t(Verse(43, 3, 16)), uint16_t(Verse(43, 3, 16)), uint16_t(Verse(43, 3, 17))},
         "John 3:16-17"},
        {{uint16_t(Verse(1, 50, 25)), uint16_t(Verse(1, 50, 26)), uint16_t(Verse(2, 1, 1))},
         "Genesis 50:25-26; Exodus 1:1"},
        {{uint16_t(Verse(43, 3, 17)), uint16_t(Verse(43, 3, 16))}, "John 3:17,16"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CompactReferenceText(c.verses, Kjv()), c.expected);
}

// A single verse is written as its number, and a range as its start, "+", and the number of
// further verses: {1, 3} gives enc(1) + "+" + enc(2). Ranges are joined by commas. A range
// starting at 0 is dropped, and an end of 31103 is dropped while 31102 is kept.
TEST(EncodeVerseRanges, SingleVersesRangesAndInvalidRanges) {
    const auto enc = [](int n) { return EncodeNumber(uint32_t(n)); };
    EXPECT_EQ(EncodeVerseRanges({}), "");
    EXPECT_EQ(EncodeVerseRanges({{0, 5}, {1, 31103}}), "");
    EXPECT_EQ(EncodeVerseRanges({{26137, 26137}, {1, 3}, {0, 2}, {31102, 31102}}),
              enc(26137) + "," + enc(1) + "+" + enc(2) + "," + enc(31102));
}

} // namespace

// The LACK copy has no text at Genesis 1:3. Each verse gets its full reference on a line, then one
// tab-separated line per Bible, with an empty line between verses and no line end after the last.
TEST(FormatParallelVerses, VerseByVerseOneLinePerBibleAndATable) {
    TempDir dir;
    BibleModuleSource source = KjvShapedSource("LACK");
    source.verses[2].hasText = false; // Genesis 1:3
    source.verses[2].text.clear();
    WriteBibleFixture(dir.File("LACK.qmb"), source);
    const TQMBibleModule lacking(dir.File("LACK.qmb"));
    const std::vector<const TQMBibleModule*> bibles = {&lacking, &Kjv()};

    // Style 4 with brackets on: the KJV line shows "[was]", while the Style 4 call without
    // brackets below shows "was".
    const TClipboardVerses copy = FormatParallelVerses({1, 3}, bibles, Format(4, true));
    EXPECT_EQ(copy.Text,
              "Genesis 1:1\r\nLACK\tGen 1:1\r\nKJV\tIn the beginning God created the heaven.\r\n\r\n"
              "Genesis 1:3\r\nLACK\t\r\nKJV\tAnd God said, Let there be light: and there [was] light.");
    EXPECT_EQ(FormatParallelVerses({3}, bibles, Format(4, false)).Text,
              "Genesis 1:3\r\nLACK\t\r\nKJV\tAnd God said, Let there be light: and there was light.");
    // The HTML is a table whose header row holds an empty cell and then each Bible's abbreviation.
    // A Bible without text gets a &nbsp; cell, and italics come out as <i>.
    EXPECT_EQ(copy.Html.substr(0, copy.Html.find("</tr>")),
              "<table border=1 cellspacing=0 cellpadding=2><tr><th></th><th>LACK</th><th>KJV</th>");
    EXPECT_NE(
        copy.Html.find("<tr><td valign=top>Genesis 1:3</td><td valign=top>&nbsp;</td><td "
                       "valign=top>And God said, Let there be light: and there <i>was</i> light.</td></tr>"),
        std::string::npos);
    EXPECT_TRUE(FormatParallelVerses({}, bibles, Format(4)).Text.empty());

    // A whole Bible: the limited one is cut at the copy limit, the KJV is copied whole.
    TVerseList everything;
    for (int v = 1; v <= kStandardVerseCount; ++v)
        everything.push_back(uint16_t(v));
    // Copying every verse cuts only the LACK module: the lengths of its texts, summed over all
    // lines, come to exactly kCopyTextLimit.
    const std::string whole = FormatParallelVerses(everything, bibles, Format(4)).Text;
    size_t lackingText = 0;
    // Each LACK line is "LACK\t" (5 bytes) then its text up to the CR LF, so the text length is
    // the distance to the line end minus 5.
    for (size_t at = whole.find("LACK\t"); at != std::string::npos; at = whole.find("LACK\t", at + 1))
        lackingText += whole.find("\r\n", at) - at - 5;
    EXPECT_EQ(lackingText, kCopyTextLimit);
    // By the last verse LACK's allowance is used up, so its line is empty, while the KJV still has
    // its text.
    EXPECT_TRUE(whole.ends_with("Revelation 22:21\r\nLACK\t\r\nKJV\tRev 22:21"));
}

// --- Verse list files -----------------------------------------------------------------------

TEST(VerseListFile, WritesRunsOfAChapterAsRangesAndReadsThemBack) {
    // Every book's first and last verse, a run inside a chapter, a run across chapters, a
    // verse named twice: what is written reads back as the same list.
    TVerseList verses;
    // GetVerseNumber(book, 255, 255) is used here for each book's last verse, alongside its first.
    for (int book = 1; book <= Kjv().BookCount(); ++book) {
        verses.push_back(uint16_t(Verse(book, 1, 1)));
        verses.push_back(uint16_t(Kjv().GetVerseNumber(book, 255, 255)));
    }
    for (int v : {16, 17, 18})
        verses.push_back(uint16_t(Verse(43, 3, v)));
    verses.push_back(uint16_t(Verse(43, 3, 36)));
    verses.push_back(uint16_t(Verse(43, 4, 1)));
    verses.push_back(uint16_t(Verse(43, 3, 16)));
    // The title is held in Windows-1252. The file holds it in UTF-8, and reading converts it back,
    // so read.Title equals the original.
    const std::string title = "KJV search: love \xE6"; // Windows-1252 "æ"
    const std::string text = VerseListFileText(title, verses, Kjv());
    EXPECT_EQ(text.substr(0, text.find('\n')), "KJV search: love \xC3\xA6"); // as UTF-8
    // 3:16-18 is written as one range, while 3:36 and 4:1 stay separate lines because runs do not
    // cross chapters. The repeated 3:16 is written again in its place.
    EXPECT_NE(text.find("\nJoh 3:16-18\nJoh 3:36\nJoh 4:1\nJoh 3:16\n"), std::string::npos) << text;

    const TVerseListFile read = ReadVerseListText(text, Kjv());
    EXPECT_EQ(read.Title, title);
    EXPECT_EQ(read.Verses, verses);
    EXPECT_TRUE(read.Problems.empty()) << DescribeVerseListProblems(read);
}

TEST(VerseListFile, ReportsLinesThatAreNotReferencesAndReadsTheRest) {
    const struct {
        const char* text;
        TVerseList verses;
        std::vector<int> badLines;
    } cases[] = {
        {"Title\nJohn 3:16-17\n", {uint16_t(Verse(43, 3, 16)), uint16_t(Verse(43, 3, 17))}, {}},
        // A first line that reads as a reference is still the title; blank lines and CR LF
        // line ends are nothing to report.
        {"Gen 1:1\r\n\r\n  Gen 1:2  \r\n", {uint16_t(Verse(1, 1, 2))}, {}},
        {"\xEF\xBB\xBFTitle\nGen 1:1\n", {uint16_t(Verse(1, 1, 1))}, {}},
        {"T\nGen 1:1\nhello\nGen 1:2 and more\nRev 22:21\n",
         {uint16_t(Verse(1, 1, 1)), uint16_t(Verse(66, 22, 21))},
         {3, 4}},
        {"", {}, {}},
    };
    for (const auto& c : cases) {
        const TVerseListFile read = ReadVerseListText(c.text, Kjv());
        EXPECT_EQ(read.Verses, c.verses) << c.text;
        std::vector<int> bad;
        for (const auto& problem : read.Problems)
            bad.push_back(problem.Line);
        EXPECT_EQ(bad, c.badLines) << c.text;
    }
    const TVerseListFile read = ReadVerseListText("T\nGen 1:1\nhello\n", Kjv());
    // Each problem is written as its line number and the quoted line, ending in a line break.
    EXPECT_EQ(DescribeVerseListProblems(read), "Line 3 is not a reference: \"hello\"\n");
}

TEST(VerseListFile, RefusesMoreVersesThanTenBiblesAndBoundsItsMessage) {
    // Whole books up to the bound, then one verse more.
    TVerseRangeList book;
    std::string atBound = "T\n";
    std::int64_t verses = 0;
    // The books are walked in a cycle, b % BookCount() + 1 going back to 1 after the last book,
    // until the list holds kMaxReferenceVerses verses.
    for (int b = 1; verses < kMaxReferenceVerses; b = b % Kjv().BookCount() + 1) {
        const std::string title = Kjv().GetShortBookTitle(b);
        const int chapters = Kjv().GetVerseLocation(Kjv().GetVerseNumber(b, 255, 255)).chapter;
        const std::string wholeBook = title + " 1-" + std::to_string(chapters);
        // book must hold exactly one range after each call, so the assert relies on
        // ParseReferences filling it afresh.
        ParseReferences(wholeBook, Kjv(), book);
        ASSERT_EQ(book.size(), 1u) << wholeBook;
        const std::int64_t count = CountRangeVerses(book);
        // A whole book is added only when it still fits within the bound.
        if (verses + count <= kMaxReferenceVerses) {
            atBound += wholeBook + "\n";
            verses += count;
        } else {
            // The rest of the bound from this book's first chapter on, verse by verse.
            for (int v = book[0].start; verses < kMaxReferenceVerses; ++v, ++verses) {
                const VerseLocation at = Kjv().GetVerseLocation(v);
                atBound += title + " " + std::to_string(at.chapter) + ":" + std::to_string(at.verse) + "\n";
            }
        }
    }
    const TVerseListFile full = ReadVerseListText(atBound, Kjv());
    EXPECT_FALSE(full.TooManyVerses);
    EXPECT_TRUE(full.Problems.empty()) << DescribeVerseListProblems(full).substr(0, 300);
    EXPECT_EQ(std::int64_t(full.Verses.size()), kMaxReferenceVerses);
    // One verse past the bound sets TooManyVerses, and the list is then returned empty rather than
    // cut.
    const TVerseListFile over = ReadVerseListText(atBound + "Gen 1:1\n", Kjv());
    EXPECT_TRUE(over.TooManyVerses);
    EXPECT_TRUE(over.Verses.empty());

    std::string junk = "T\n";
    for (int i = 0; i < 500; ++i)
        junk += "junk\n";
    const std::string message = DescribeVerseListProblems(ReadVerseListText(junk, Kjv()));
    // The 500 bad lines give 10 described lines plus one "and 490 more lines" line: 11 line
    // breaks.
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 11) << message;
    EXPECT_NE(message.find("and 490 more lines"), std::string::npos) << message;
}

TEST(VerseListFile, ReadsOnlyARegularFileOfBoundedSize) {
    TempDir dir;
    TVerseListFile list;
    std::string error;
    // A directory is not a regular file, so reading fails and error is filled in.
    EXPECT_FALSE(ReadVerseListFile(dir.Path(), Kjv(), list, error));
    EXPECT_FALSE(error.empty());
    const std::string big = dir.Path() + "/big.txt";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read.
    std::ofstream(big) << std::string(kMaxVerseListFileBytes + 1, '\n');
    error.clear();
    EXPECT_FALSE(ReadVerseListFile(big, Kjv(), list, error));
    EXPECT_NE(error.find("larger than a verse list can be"), std::string::npos) << error;
    const std::string good = dir.Path() + "/good.txt";
    std::ofstream(good) << "Mine\nGen 1:1\n";
    ASSERT_TRUE(ReadVerseListFile(good, Kjv(), list, error)) << error;
    EXPECT_EQ(list.Title, "Mine");
    // The first line becomes the title, and "Gen 1:1" gives verse number 1.
    EXPECT_EQ(list.Verses, TVerseList{1});
}
