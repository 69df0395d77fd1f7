// Bible text pages: chapters, paged verse lists, footnotes, paragraphs, links and keys.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/BibleTextPage.h"

namespace {

// Column-mode pages open with this table tag when no Previous Chapter link comes first. Its length
// is therefore the offset of the first row, which the VersePositions checks rely on.
const std::string kTable = "<table cellspacing=0 cellpadding=2>";
// HighlightKeys wraps each marked span in kRed and kEnd when it is given "FF0000", so the expected
// strings build highlights by concatenating these around the word.
const std::string kRed = "<b><font color=\"#FF0000\">";
const std::string kEnd = "</font></b>";

// compare with position 0 never throws. When s is shorter than prefix, the length is clamped and
// the strings compare unequal.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}
// The size check must come first. For a short s, s.size() - suffix.size() would wrap around as
// size_t and make compare throw.
bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Builds the inclusive list first..last, so Range(1, 3) is {1, 2, 3} and first > last gives an
// empty list. Each number is cast to uint16_t before it is stored.
TVerseList Range(int first, int last) {
    TVerseList verses;
    for (int v = first; v <= last; ++v)
        verses.push_back(uint16_t(v));
    return verses;
}

// The Bible pane's frame with the default settings of its record.
BibleTextPage BiblePane(const TQMBibleModule& bible) {
    BibleTextPage page;
    page.SetBible(&bible);
    page.Library = SharedRenderLibrary().Library();
    // With both links on, ShowVerses adds a Previous or Next Chapter link only where a
    // neighbouring chapter exists. At Genesis 1 and Revelation 22 one of the two is left out.
    page.PrevChapterLink = true;
    page.NextChapterLink = true;
    return page;
}

// The verse list pane's frame: paged, no chapter links, the list record's switches off.
BibleTextPage VerseListPane(const TQMBibleModule& bible) {
    BibleTextPage page;
    page.SetBible(&bible);
    page.Library = SharedRenderLibrary().Library();
    // The chained assignment turns all four of the list record's switches off in one statement.
    // With the commentary, dictionary and edit links off, every row's fourth cell stays empty, as
    // firstRow in the paging test shows.
    page.Properties.ShowParagraphMarks = page.Properties.LinkCommentaries = page.Properties.LinkDictionaries =
        page.Properties.ShowEditLinks = false;
    // Paged lets ShowVerses split a long list into pages of a hundred. A pager line then goes
    // above and below the table. LongVerseListsArePagedByHundreds traces the page boundaries.
    page.Paged = true;
    return page;
}

TEST(BibleTextPage, ChapterPageWithParagraphMarksSmallPrintItalicsAndNoteLineLinks) {
    const RenderLibrary& lib = SharedRenderLibrary();
    BibleTextPage page = BiblePane(*lib.kjv);
    // ShowVerses returns how many verses it rendered: 3 here.
    EXPECT_EQ(page.ShowVerses(Range(1, 3)), 3);
    // The edit link takes a zero-based index after "0,": verse 1 is "ec:0,0". The lambda replaces
    // the single '%' with that index, so edit(2) gives "ec:0,2" for verse 3.
    const std::string ec = "<a href=\"ec:0,%\"><font color=\"008080\">Edit&nbsp;Mine</font></a>";
    const auto edit = [&](int index) {
        return std::string(ec).replace(ec.find('%'), 1, std::to_string(index));
    };
    // Each row holds the label, the text, an empty cell and a small-print note cell. The link set
    // differs per verse: verse 1 has lc, ld and edit, verse 2 has ld and edit, and verse 3 only
    // edit. Next Chapter points at lp:4, the verse number right after the last one shown.
    EXPECT_EQ(
        page.Page(),
        kTable +
            "<tr><td valign=top><a name=\"#1\"><b>Genesis&nbsp;1:1</b></a></td><td valign=top>\xB6 In the "
            "beginning God created the heaven. </td><td valign=top></td><td valign=top><font "
            "size=-1><b>1.</b>  "
            "<a href=\"lc:0,0\"><font color=\"008080\">MHC</font></a> <a href=\"ld:0,1\"><font "
            "color=\"808000\">Nave</font></a> " +
            edit(0) +
            "</font></td></tr>"
            "<tr><td valign=top><a name=\"#2\"><b>Genesis&nbsp;1:2</b></a></td><td valign=top>And the earth "
            "was without form, and void; <font size=-1>small</font> </td><td valign=top></td><td "
            "valign=top><font size=-1><b>2.</b>  <a href=\"ld:0,2\"><font color=\"808000\">Nave</font></a> " +
            edit(1) +
            "</font></td></tr>"
            "<tr><td valign=top><a name=\"#3\"><b>Genesis&nbsp;1:3</b></a></td><td valign=top>\xB6 And God "
            "said, Let there be light: and there <I>was</I> light. </td><td valign=top></td><td "
            "valign=top><font size=-1><b>3.</b>  " +
            edit(2) +
            "</font></td></tr></table>"
            "<p align=\"right\"><font size=-1><a href=\"lp:4\">Next Chapter</a></font></p>");
    // VersePositions is indexed by verse number. Genesis 1 has no Previous link, so verse 1's row
    // starts right after kTable. LabelLength counts "Genesis 1:1" with the &nbsp; as one
    // character: 7 + 1 + 3 = 11, not the 16 bytes of markup.
    EXPECT_EQ(page.VersePositions[1].Offset, int(kTable.size()));
    EXPECT_EQ(page.VersePositions[1].LabelLength, 11);
    // Offset marks the row's "<tr>", not the anchor inside it.
    EXPECT_TRUE(StartsWith(page.Page().substr(size_t(page.VersePositions[2].Offset)),
                           "<tr><td valign=top><a name=\"#2\">"));
}

TEST(BibleTextPage, ChapterLinksStopAtTheEndsOfTheBible) {
    const TQMBibleModule& kjv = *SharedRenderLibrary().kjv;
    // Book and chapter are 1-based. A chapter's verses run from its first verse number for
    // GetVerseCount verses. Genesis 1 yields Range(1, 31), which is why its Next link targets
    // lp:32.
    const auto chapter = [&](int book, int c) {
        const int first = kjv.GetVerseNumber(book, c, 1);
        return Range(first, first + kjv.GetVerseCount(book, c) - 1);
    };
    BibleTextPage page = BiblePane(kjv);
    page.ShowVerses(chapter(1, 1));
    EXPECT_TRUE(StartsWith(page.Page(), kTable));
    EXPECT_TRUE(EndsWith(page.Page(), "</table><p align=\"right\"><font size=-1><a href=\"lp:32\">Next "
                                      "Chapter</a></font></p>"));
    page.ShowVerses(chapter(1, 2));
    // The Previous link is a right-aligned div followed by <br> before the table. Its target is
    // the last verse of the chapter before: Genesis 2 starts at 32, so the target is lp:31.
    EXPECT_TRUE(StartsWith(page.Page(), "<div align=\"right\"><font size=-1><a href=\"lp:31\">Previous "
                                        "Chapter</a></font></div><br>" +
                                            kTable));
    // Revelation 22 is book 66. Its Previous link points at lp:31081, and the page ends at
    // </table> with no Next link.
    page.ShowVerses(chapter(66, 22));
    EXPECT_TRUE(StartsWith(page.Page(), "<div align=\"right\"><font size=-1><a href=\"lp:31081\">Previous "
                                        "Chapter</a></font></div><br>" +
                                            kTable));
    // The fixture's text for this verse reads "Rev 22:21". Its edit index 31101 is the verse
    // number 31102 minus one.
    EXPECT_TRUE(EndsWith(page.Page(),
                         "<a name=\"#31102\"><b>Revelation&nbsp;22:21</b></a></td><td valign=top>Rev "
                         "22:21 </td><td valign=top></td><td valign=top><font size=-1><b>21.</b>  <a "
                         "href=\"ec:0,31101\"><font color=\"008080\">Edit&nbsp;Mine</font></a></font>"
                         "</td></tr></table>"));
}

TEST(BibleTextPage, LongVerseListsArePagedByHundreds) {
    const TQMBibleModule& kjv = *SharedRenderLibrary().kjv;
    BibleTextPage page = VerseListPane(kjv);
    // In a verse list the label is wrapped in an lp: link to its own verse, because the third
    // ShowVerses argument is true. The fourth cell is empty because the list switches are off.
    const std::string firstRow =
        "<tr><td valign=top><a name=\"#1\"><a href=\"lp:1\"><b>Genesis&nbsp;1:1</b></a></td>"
        "<td valign=top>In the beginning God created the heaven. </td><td valign=top></td>"
        "<td></td></tr>";
    // The pager names the shown range and the total. Its Next link carries the index where the
    // next page starts (pn:100).
    const std::string line1 =
        "<font size=-1>Showing 1 to 100 of 250. | <a href=\"pn:100\">Next&nbsp;100</a></font>";
    // The return value is the count on this page, 100, not the 250 in the list. The same pager
    // line closes the page after the table.
    EXPECT_EQ(page.ShowVerses(Range(1, 250), {}, true), 100);
    EXPECT_TRUE(StartsWith(page.Page(), "<center>" + line1 + "</center><p>" + kTable + firstRow));
    EXPECT_TRUE(EndsWith(page.Page(), "</table><p><center>" + line1 + "</center>"));

    // ShowPageAt(100) shows indices 100 to 199, that is verses 101 to 200. Previous goes back to
    // pn:0. Next is labelled with what remains: 250 - 200 = 50.
    EXPECT_EQ(page.ShowPageAt(100), 100);
    EXPECT_TRUE(StartsWith(page.Page(),
                           "<center><font size=-1>Showing 101 to 200 of 250. | <a "
                           "href=\"pn:0\">Previous&nbsp;100</a> | <a href=\"pn:200\">Next&nbsp;50</a>"
                           "</font></center><p>"));

    const std::string line3 =
        "<font size=-1>Showing 201 to 250 of 250. | <a href=\"pn:100\">Previous&nbsp;100</a></font>";
    // The last page holds 50 verses, so only a Previous link is left. Its first row is verse 201.
    EXPECT_EQ(page.ShowPageAt(200), 50);
    EXPECT_TRUE(StartsWith(page.Page(), "<center>" + line3 + "</center><p>" + kTable +
                                            "<tr><td valign=top><a name=\"#201\"><a href=\"lp:201\">"));
    EXPECT_TRUE(EndsWith(page.Page(), "</table><p><center>" + line3 + "</center>"));

    page.PageStart = 0; // as the verse list pane does before a new list
    // A list of exactly 100 fits on one page, so no pager line appears before or after the table.
    EXPECT_EQ(page.ShowVerses(Range(1, 100), {}, true), 100);
    EXPECT_TRUE(StartsWith(page.Page(), kTable + firstRow));
    EXPECT_TRUE(EndsWith(page.Page(), "</td><td valign=top></td><td></td></tr></table>"));
}

TEST(BibleTextPage, FootnoteLettersRunThroughThePageAndWrapAfterZ) {
    const TQMBibleModule& kjv = *SharedRenderLibrary().kjv;
    BibleTextPage page = VerseListPane(kjv);
    // Unpaged, so all fourteen verses share one page and one run of footnote letters.
    page.Paged = false;
    page.Properties.ShowFootnotes = true;
    page.ShowVerses(Range(kGen3v1, kGen3v1 + 13));
    // sup builds the lettered marker placed in the verse text. note builds the matching entry in
    // the verse's note cell.
    const auto sup = [](char letter) {
        return std::string("<font color=\"#800080\"><sup>") + letter + " </sup></font>";
    };
    const auto note = [](char letter, const std::string& text) {
        return std::string("<font color=\"#800080\"><b>") + letter + ".</b> " + text + "<br>";
    };
    // Genesis 3:14 is the fourteenth verse: after 26 letters its notes are "a" and "b" again.
    const std::string lastRow =
        "<tr><td valign=top><a name=\"#70\"><b>Genesis&nbsp;3:14</b></a></td><td valign=top>One" + sup('a') +
        "two" + sup('b') + ". </td><td valign=top></td><td valign=top><font size=-1><b>14.</b> " +
        note('a', "n70a") + note('b', "n70b") + "</font></td></tr></table>";
    EXPECT_TRUE(EndsWith(page.Page(), lastRow)) << page.Page();
    // The letter run follows the rows: the thirteenth verse's two notes take "y" and "z". By the
    // checks here, each of these verses carries two notes, so 13 × 2 = 26 letters are used before
    // 3:14 starts again at "a".
    EXPECT_NE(page.Page().find("One" + sup('y') + "two" + sup('z') + ". "), std::string::npos);

    // Without columns the notes stay in the text, coloured.
    page.Properties.ColumnMode = false;
    // Verse 2's note now sits at its place in the text, in braces and the note colour, and the
    // line ends with <br> instead of a table row.
    page.ShowVerses({2});
    EXPECT_EQ(page.Page(),
              "<a name=\"#2\"><b>Genesis&nbsp;1:2</b></a>&nbsp;And the earth was <font "
              "color=\"#800080\">{Or, became}</font> without form, and void; <font size=-1>small</font> "
              "<br>");
}

TEST(BibleTextPage, ParagraphModeNumbersVersesAndOpensParagraphs) {
    BibleTextPage page = BiblePane(*SharedRenderLibrary().kjv);
    // ParaMode numbers verses with superscripts and takes paragraph breaks from the text. Turning
    // NextChapterLink off keeps the expected string free of the chapter link.
    page.Properties.ParaMode = true;
    page.NextChapterLink = false;
    page.SetCompareBible(SharedRenderLibrary().strongsTwin.get()); // no comparison in paragraphs
    page.ShowVerses(Range(1, 3));
    const std::string first =
        "<p>&nbsp;&nbsp;&nbsp;<a name=\"#1\"><sup>1</sup></a>&nbsp;In the beginning God "
        "created the heaven.  ";
    const std::string second =
        "<a name=\"#2\"><sup>2</sup></a>&nbsp;And the earth was without form, and void; "
        "<font size=-1>small</font>  ";
    // Verses 1 and 3 begin a paragraph, and their mark byte from the column page becomes "<p>"
    // plus three &nbsp;. Verse 2 runs on in the same paragraph. Each verse ends with two spaces.
    EXPECT_EQ(page.Page(),
              first + second +
                  "<p>&nbsp;&nbsp;&nbsp;<a name=\"#3\"><sup>3</sup></a>&nbsp;And God said, Let there be "
                  "light: and there <I>was</I> light.  ");
    // Offset 21 is the length of "<p>&nbsp;&nbsp;&nbsp;" (3 + 18), so the offset points at the
    // anchor. LabelLength 1 is the superscript digit. Verse 3's offset adds the same 21 after the
    // first two verses.
    EXPECT_EQ(page.VersePositions[1].Offset, 21);
    EXPECT_EQ(page.VersePositions[1].LabelLength, 1);
    EXPECT_EQ(page.VersePositions[2].Offset, int(first.size()));
    EXPECT_EQ(page.VersePositions[3].Offset, int(first.size() + second.size()) + 21);
}

TEST(BibleTextPage, ComparisonAndItalicsModes) {
    const RenderLibrary& lib = SharedRenderLibrary();
    BibleTextPage page = VerseListPane(*lib.kjv);
    page.Paged = false;
    page.Properties.ColumnMode = false;
    // ItalicsMode 0 keeps the <I> tags, 1 turns them into brackets, and 2 drops them and leaves
    // the bare word.
    const std::pair<int, std::string> italics[] = {{0, "<I>was</I>"}, {1, "[was]"}, {2, "was"}};
    for (const auto& [mode, shown] : italics) {
        page.Properties.ItalicsMode = mode;
        page.ShowVerses({3});
        EXPECT_EQ(page.Page(),
                  "<a name=\"#3\"><b>Genesis&nbsp;1:3</b></a>&nbsp;And God said, Let there be light: "
                  "and there " +
                      shown + " light. <br>");
    }
    page.Properties.ItalicsMode = 2;
    page.SetCompareBible(lib.strongsTwin.get());
    // With a compare Bible, each verse is shown once per Bible, each line ending in that Bible's
    // name in parentheses. The name anchor comes only before the first line, while both labels
    // carry the lp: link.
    page.ShowVerses({3}, {}, true);
    const std::string text = "And God said, Let there be light: and there was light. ";
    EXPECT_EQ(page.Page(), "<a name=\"#3\"><a href=\"lp:3\"><b>Genesis&nbsp;1:3</b></a>&nbsp;" + text +
                               " (KJV)</a><br><a href=\"lp:3\"><b>Genesis&nbsp;1:3</b></a>&nbsp;" + text +
                               " (KJVSL)</a><br>");
}

TEST(BibleTextPage, KeysHighlightWholeWordsAndStrongsNumbers) {
    struct Case {
        std::string text;
        TKeyArray keys;
        bool caseSensitive;
        bool strongs;
        std::string result;
    };
    const std::string code = "\x02$01ae";
    const std::string title = "\x02$1072", david = "\x02$06c4", lord = "\x02$0bec", shepherd = "\x02$1d26";
    const std::string agape = "\x03$001a";
    // The cases show that matches are whole words: "loved" and "beloved" stay plain for the key
    // "love". Without caseSensitive, "Love" matches too. A Strong's-code key marks back from its
    // code to the start of the text or to just after the previous code and its comma. The digits
    // "01ae" as a key match only the plain word. An empty key and "^" inside "a^b" mark nothing,
    // and key order does not change the result.
    const Case cases[] = {
        {"We love him, he loved us. Love beloved. ",
         {"love"},
         false,
         false,
         "We " + kRed + "love" + kEnd + " him, he loved us. " + kRed + "Love" + kEnd + " beloved. "},
        {"We love him. Love. ", {"love"}, true, false, "We " + kRed + "love" + kEnd + " him. Love. "},
        {"<<love>> ", {"love"}, false, false, "<font size=-1>" + kRed + "love" + kEnd + "</font> "},
        {"In God" + code + " made ", {code}, false, true, kRed + "In God" + code + kEnd + " made "},
        {"the\x02$0001, God" + code + " made ",
         {code},
         false,
         true,
         "the\x02$0001," + kRed + " God" + code + kEnd + " made "},
        {"God" + code + " 01ae ", {"01ae"}, false, true, "God" + code + " " + kRed + "01ae" + kEnd + " "},
        {"a^b ^ ", {"^", ""}, false, false, "a^b " + kRed + "^" + kEnd + " "},
        // Control bytes the highlighter uses itself are never keys (this once looped).
        {"we love ", {"love", "\x05", "\x04"}, false, true, "we " + kRed + "love" + kEnd + " "},
        // Wildcards give keys as the word list spells them.
        {"Israel and israel ",
         {"Israel"},
         false,
         false,
         kRed + "Israel" + kEnd + " and " + kRed + "israel" + kEnd + " "},
        {"JOS\xC9 y Jos\xE9 ",
         {"JOS\xC9"},
         false,
         false,
         kRed + "JOS\xC9" + kEnd + " y " + kRed + "Jos\xE9" + kEnd + " "},
        {"JOS\xC9 y Jos\xE9 ", {"JOS\xC9"}, true, false, kRed + "JOS\xC9" + kEnd + " y Jos\xE9 "},
        // A Strong's highlight stays on its side of a Psalm title's small print.
        {"<<A Psalm" + title + " of David" + david + ".>> The LORD" + lord + " is my shepherd" + shepherd +
             "; ",
         {lord, shepherd},
         false,
         true,
         "<font size=-1>A Psalm" + title + " of David" + david + ".</font>" + kRed + " The LORD" + lord +
             " is my shepherd" + shepherd + kEnd + "; "},
        {"<<A Psalm" + title + " of David.>> ",
         {title},
         false,
         true,
         "<font size=-1>" + kRed + "A Psalm" + title + kEnd + " of David.</font> "},
        // A key that an earlier key's find lies in is still highlighted.
        {"he loved us, love ",
         {"love", "loved"},
         false,
         false,
         "he " + kRed + "loved" + kEnd + " us, " + kRed + "love" + kEnd + " "},
        {"God" + code + " ae ",
         {"ae", code},
         false,
         true,
         kRed + "God" + code + kEnd + " " + kRed + "ae" + kEnd + " "},
        // A word inside a Strong's highlight does not open a second one.
        {"God is love" + agape + ". ",
         {"love", agape},
         false,
         true,
         kRed + "God is love" + agape + kEnd + ". "},
        {"God is love" + agape + ". ",
         {agape, "love"},
         false,
         true,
         kRed + "God is love" + agape + kEnd + ". "},
    };
    // HighlightKeys edits text in place, so each case works on a copy.
    for (const Case& c : cases) {
        std::string text = c.text;
        HighlightKeys(text, c.keys, c.caseSensitive, c.strongs, "FF0000");
        EXPECT_EQ(text, c.result) << c.text;
    }
}

// A phrase search gives the phrase as one key: the phrase is marked where it stands, not each
// "in" and "the" of the verse.
TEST(BibleTextPage, PhraseKeysHighlightThePhraseAsAWhole) {
    struct Case {
        std::string text;
        bool caseSensitive;
        bool strongs;
        std::string result;
    };
    // These code strings are used only as opaque byte strings, built into the texts by
    // concatenation.
    const std::string beginning = "\x02$1d65", god = "\x02$01ae";
    // Every case uses the same three phrases. "beginning god" overlaps "in the beginning", so the
    // third case shows which phrase wins when no "in" comes first.
    const TKeyArray keys{"in the beginning", "beginning god", "there was light"};
    const Case cases[] = {
        {"In the beginning; in the beginning. within the beginning and in the house ", false, false,
         kRed + "In the beginning" + kEnd + "; " + kRed + "in the beginning" + kEnd +
             ". within the beginning and in the house "},
        {"In the beginning and in the beginning ", true, false,
         "In the beginning and " + kRed + "in the beginning" + kEnd + " "},
        // Strong's codes between the words are passed over; the mark ends at the last letter.
        {"the beginning" + beginning + " God" + god + " created ", false, true,
         "the " + kRed + "beginning" + beginning + " God" + kEnd + god + " created "},
        // Supplied words become a tag of their own: the highlight steps out around their marks.
        {"there [was] light ", false, false,
         kRed + "there " + kEnd + "[" + kRed + "was" + kEnd + "]" + kRed + " light" + kEnd + " "},
    };
    // Each case starts from a fresh copy of its text, because HighlightKeys rewrites the string it
    // is given.
    for (const Case& c : cases) {
        std::string text = c.text;
        HighlightKeys(text, keys, c.caseSensitive, c.strongs, "FF0000");
        EXPECT_EQ(text, c.result) << c.text;
    }
}

TEST(BibleTextPage, StrongsLinksCarryTheWordAndTakeTheHighlight) {
    const RenderLibrary& lib = SharedRenderLibrary();
    // strongsTwin is the test's Bible whose verse 1:1 carries the code that turns into the h:430
    // link.
    BibleTextPage page = VerseListPane(*lib.strongsTwin);
    page.Properties.ColumnMode = false;
    // The code in the text becomes an h: link, and the highlight for the code key spans back to
    // the start of the verse and over that link.
    page.ShowVerses({1}, {"\x02$01ae"}, true);
    EXPECT_EQ(page.Page(), "<a name=\"#1\"><a href=\"lp:1\"><b>Genesis&nbsp;1:1</b></a>&nbsp;" + kRed +
                               "In the beginning God <a href=\"h:430\"><font face=\"Basic Hebrew\" "
                               "color=\"008000\">hw430</font></a>" +
                               kEnd + " created the heaven. </a><br>");
    // In this Bible too, a plain key marks whole words in both cases, leaving "loved" unmarked.
    page.ShowVerses({k1John4v19}, {"love"}, true);
    EXPECT_NE(page.Page().find("We " + kRed + "love" + kEnd + " him, because he first loved us. " + kRed +
                               "Love" + kEnd + " beloved. "),
              std::string::npos);
}

TEST(BibleTextPage, NothingWithoutABible) {
    // Without SetBible, ShowVerses renders nothing, returns 0 and leaves Page() empty.
    BibleTextPage page;
    EXPECT_EQ(page.ShowVerses({1, 2}), 0);
    EXPECT_TRUE(page.Page().empty());
}

} // namespace

// --- The parallel view ---------------------------------------------------------------

namespace {

// A second translation that lacks Genesis 1:2, as a translation with another versification
// lacks verses; its other verses read "Gen c:v".
struct LackingBible {
    // Uses the KJV-shaped source but empties entry 1, Genesis 1:2, before writing the module file
    // into the temp dir and opening it.
    LackingBible() {
        BibleModuleSource source = KjvShapedSource("LACK");
        source.verses[1].hasText = false;
        source.verses[1].text.clear();
        WriteBibleFixture(dir.File("LACK.qmb"), source);
        bible = std::make_unique<TQMBibleModule>(dir.File("LACK.qmb"));
    }
    // Members are destroyed in reverse order, so bible is released before dir.
    TempDir dir;
    std::unique_ptr<TQMBibleModule> bible;
};

// The rows of the parallel table, "<tr>" to "</tr>" each.
std::vector<std::string> TableRows(const std::string& page) {
    // Each row is cut from "<tr>" through its "</tr>" (5 characters). The next search starts at
    // that "</tr>", so rows come out in page order.
    std::vector<std::string> rows;
    for (size_t start = page.find("<tr>"); start != std::string::npos; start = page.find("<tr>", start)) {
        const size_t end = page.find("</tr>", start);
        rows.push_back(page.substr(start, end + 5 - start));
        start = end;
    }
    return rows;
}

size_t Count(const std::string& text, const std::string& part) {
    // Searching again from at + 1 counts overlapping matches: "aa" occurs twice in "aaa".
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

TEST(BibleTextPage, ParallelColumnsAlignEveryBibleByVerseNumber) {
    const RenderLibrary& lib = SharedRenderLibrary();
    const LackingBible lacking;
    BibleTextPage page = BiblePane(*lib.kjv);
    // Three Bibles mean three text columns after the label column. The lacking Bible sits in the
    // middle, so alignment around its gap is visible.
    page.Parallel.Bibles = {lib.kjv.get(), lacking.bible.get(), lib.strongsTwin.get()};
    page.Properties.ShowFootnotes = true;
    EXPECT_EQ(page.ShowVerses(Range(1, 3)), 3);

    const std::vector<std::string> rows = TableRows(page.Page());
    // Header cells are <th>, so the four "<td valign=top>" counted per verse row are the label
    // plus the three Bibles.
    ASSERT_EQ(rows.size(), 4u); // the headers and a row per verse
    // Headers name the Bibles in column order.
    const size_t kjv = rows[0].find(">KJV</th>"), lack = rows[0].find(">LACK</th>"),
                 twin = rows[0].find(">KJVSL</th>");
    ASSERT_NE(twin, std::string::npos);
    EXPECT_LT(kjv, lack);
    EXPECT_LT(lack, twin);

    const std::string cell = "<td valign=top>";
    for (int verse = 1; verse <= 3; ++verse) {
        const std::string& row = rows[size_t(verse)];
        SCOPED_TRACE(row);
        // One label cell and a cell per Bible; the anchor and the recorded position agree.
        EXPECT_EQ(Count(row, cell), 4u);
        const std::string anchor = "<a name=\"#" + std::to_string(verse) + "\"><b>";
        EXPECT_EQ(
            page.Page().compare(size_t(page.VersePositions[size_t(verse)].Offset), anchor.size(), anchor), 0);
        // In the parallel view the label is only chapter and verse. "1:2" is 3 characters, against
        // 11 for "Genesis 1:2" in the single view.
        EXPECT_EQ(page.VersePositions[size_t(verse)].LabelLength, 3); // "1:v"
    }
    // The lacking Bible's cell of 1:2 is empty; the rows stay aligned around it.
    EXPECT_NE(rows[2].find(cell + "&nbsp;</td>"), std::string::npos);
    EXPECT_NE(rows[1].find(cell + "\xB6 Gen 1:1 </td>"), std::string::npos);
    EXPECT_NE(rows[3].find(cell + "\xB6 Gen 1:3 </td>"), std::string::npos);
    // Each column renders its own Bible: the Strong's link only in the links twin, the
    // footnote inline in its cell, not in a note line.
    EXPECT_EQ(Count(rows[1], "<a href=\"h:430\">"), 1u);
    EXPECT_LT(rows[1].find("Gen 1:1"), rows[1].find("h:430"));
    // The footnote shows twice in row 2 because the two Bibles that have the verse each render it
    // inline. The lacking Bible's cell has none.
    EXPECT_EQ(Count(rows[2], "{Or, became}"), 2u);
    // The commentary, book and edit links come once per row, under the label.
    EXPECT_EQ(Count(rows[1], "lc:0,0"), 1u);
    EXPECT_EQ(Count(rows[1], "ld:0,1"), 1u);
    EXPECT_EQ(Count(rows[2], "ec:0,1"), 1u);
    // The lc link comes before the first text cell, so it sits in the label cell.
    EXPECT_LT(rows[1].find("lc:0,0"), rows[1].find("Gen 1:1"));
    EXPECT_TRUE(EndsWith(page.Page(), "</table><p align=\"right\"><font size=-1><a href=\"lp:4\">Next "
                                      "Chapter</a></font></p>"));
}

// A search's words are marked in every Bible's cell, as the single view marks them.
TEST(BibleTextPage, ParallelCellsMarkTheSearchWordsInEveryBible) {
    const RenderLibrary& lib = SharedRenderLibrary();
    const LackingBible lacking; // its verses read "Gen 1:1" ...
    BibleTextPage page = BiblePane(*lib.kjv);
    page.Parallel.Bibles = {lib.kjv.get(), lacking.bible.get(), lib.strongsTwin.get()};
    // One key is found only in the kjv-based texts and the other only in the lacking Bible's "Gen
    // 1:1", so each cell shows its own mark.
    ASSERT_EQ(page.ShowVerses(Range(1, 1), {"beginning", "Gen"}), 1);
    const std::vector<std::string> rows = TableRows(page.Page());
    ASSERT_EQ(rows.size(), 2u);
    SCOPED_TRACE(rows[1]);
    const std::string cell = "<td valign=top>";
    // The search skips the label cell by starting after its "</td>". The next three cell starts
    // bound the KJV, LACK and KJVSL columns in order.
    const size_t kjv = rows[1].find(cell, rows[1].find("</td>")), lack = rows[1].find(cell, kjv + 1),
                 twin = rows[1].find(cell, lack + 1);
    ASSERT_NE(twin, std::string::npos);
    EXPECT_EQ(Count(rows[1].substr(kjv, lack - kjv), kRed + "beginning" + kEnd), 1u);
    EXPECT_EQ(Count(rows[1].substr(lack, twin - lack), kRed + "Gen" + kEnd), 1u);
    EXPECT_EQ(Count(rows[1].substr(twin), kRed + "beginning" + kEnd), 1u);
}

TEST(BibleTextPage, ParallelRowsPutEachBibleUnderTheOther) {
    const RenderLibrary& lib = SharedRenderLibrary();
    const LackingBible lacking;
    BibleTextPage page = BiblePane(*lib.kjv);
    page.Parallel.Bibles = {lacking.bible.get(), lib.kjv.get()};
    // Rows mode gives each verse a label row, then one row per Bible named in bold. Two verses ×
    // (1 + 2) = 6 rows, and no <th> header.
    page.Parallel.Rows = true;
    page.Properties.LinkCommentaries = page.Properties.LinkDictionaries = page.Properties.ShowEditLinks =
        false;
    page.ShowVerses(Range(1, 2));
    const std::vector<std::string> rows = TableRows(page.Page());
    ASSERT_EQ(rows.size(), 6u); // per verse: the label and a row per Bible
    EXPECT_EQ(
        rows[0],
        "<tr><td valign=top><a name=\"#1\"><b>Genesis&nbsp;1:1</b></a></td><td valign=top>&nbsp;</td></tr>");
    EXPECT_EQ(rows[1], "<tr><td valign=top><b>LACK</b></td><td valign=top>\xB6 Gen 1:1 </td></tr>");
    // The 53 characters are the row prefix through the name cell (49), the one mark byte and "
    // In".
    EXPECT_EQ(rows[2].substr(0, 53), "<tr><td valign=top><b>KJV</b></td><td valign=top>\xB6 In");
    EXPECT_EQ(rows[4], "<tr><td valign=top><b>LACK</b></td><td valign=top>&nbsp;</td></tr>");
    EXPECT_NE(rows[5].find("And the earth was"), std::string::npos);
    // Rows mode keeps the full label: "Genesis 1:2" is 11 characters.
    EXPECT_EQ(page.VersePositions[2].LabelLength, 11); // "Genesis 1:2"
    EXPECT_EQ(page.Page().find("<th"), std::string::npos);
}

TEST(BibleTextPage, ParallelCommentaryColumnHoldsTheSectionsBeginningAtAVerse) {
    const RenderLibrary& lib = SharedRenderLibrary();
    BibleTextPage page = BiblePane(*lib.kjv);
    // Aggregate order is the Bibles, the commentary module, then Rows. The commentary becomes the
    // last column, named in the header.
    page.Parallel = {{lib.kjv.get(), lib.strongsTwin.get()}, lib.mhc.get(), false};
    page.Properties.LinkCommentaries = false;
    page.ShowVerses(Range(1, 2));
    const std::vector<std::string> rows = TableRows(page.Page());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NE(rows[0].find(">MHC</th></tr>"), std::string::npos);
    // Genesis 1:1 has a section: a link to it in the commentary pane, then its text.
    const size_t last = rows[1].rfind("<td valign=top>");
    // With LinkCommentaries off, the first lc link in the row is the one in the commentary cell.
    // It comes straight after that cell's "<font size=-1>", which is 14 characters.
    EXPECT_EQ(rows[1].find("<a href=\"lc:0,0\">"), rows[1].find("<font size=-1>", last) + 14);
    EXPECT_NE(rows[1].find("On creation,", last), std::string::npos);
    // Genesis 1:2 begins no section, so its commentary cell holds only &nbsp;.
    EXPECT_TRUE(EndsWith(rows[2], "<td valign=top>&nbsp;</td></tr>"));
}

TEST(BibleTextPage, ParallelNeedsTwoBiblesAndLeavesParagraphsAndComparisonOut) {
    const RenderLibrary& lib = SharedRenderLibrary();
    BibleTextPage single = BiblePane(*lib.kjv);
    single.ShowVerses(Range(1, 3));

    // One Bible is no parallel view; nor is a paged verse list.
    BibleTextPage one = BiblePane(*lib.kjv);
    one.Parallel.Bibles = {lib.kjv.get()};
    one.ShowVerses(Range(1, 3));
    // A single entry in Parallel.Bibles renders exactly like the plain chapter page.
    EXPECT_EQ(one.Page(), single.Page());
    BibleTextPage list = VerseListPane(*lib.kjv);
    list.Parallel.Bibles = {lib.kjv.get(), lib.strongsTwin.get()};
    list.ShowVerses(Range(1, 3));
    // A paged verse list ignores Parallel: there is no header row.
    EXPECT_EQ(list.Page().find("<th"), std::string::npos);

    BibleTextPage parallel = BiblePane(*lib.kjv);
    parallel.Parallel.Bibles = {lib.kjv.get(), lib.strongsTwin.get()};
    parallel.ShowVerses(Range(1, 3));
    const std::string plain = parallel.Page();
    parallel.Properties.ParaMode = true;
    parallel.SetCompareBible(lib.strongsTwin.get());
    parallel.ShowVerses(Range(1, 3));
    // ParaMode and the compare Bible change nothing in the parallel view. The page has no
    // "(KJVSL)" line and no superscript verse numbers.
    EXPECT_EQ(parallel.Page(), plain);
    EXPECT_EQ(plain.find("(KJVSL)"), std::string::npos);
    EXPECT_EQ(plain.find("<sup>"), std::string::npos);
}
