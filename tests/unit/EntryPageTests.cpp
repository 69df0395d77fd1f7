// Entry pages: the entry markup codes, scripture references and their highlight.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "core/Base205.h"
#include "modules/TQMBible.h"
#include "render/EntryPage.h"

namespace {

// Encodes a verse number or count with EncodeNumber, so cases can be written as plain numbers; the
// int is cast to uint32_t, so only non-negative values fit.
std::string Enc(int n) {
    return EncodeNumber(static_cast<uint32_t>(n));
}
// Wraps reference content between the 0x05 opening code and the 0x08 closing code, which is the
// form a scripture reference takes inside entry markup.
std::string Ref(const std::string& content) {
    return "\x05" + content + "\x08";
}

// All tests share the one Bible loaded by the render fixture. Each case builds its own page, so
// recorded verses and anchors from one case cannot carry into the next.
class EntryPageTest : public ::testing::Test {
protected:
    // The kjv module turns verse numbers into the book, chapter and verse names that appear in the
    // expected HTML.
    const TQMBibleModule& bible_ = *SharedRenderLibrary().kjv;

    // Setting the colour to FF0000 makes highlighted items come out as #FF0000 in the expected
    // pages.
    EntryPage NewPage() const {
        EntryPage page(bible_);
        page.KeyHighlightColor = "FF0000";
        return page;
    }
    // The page of an entry titled "T" without header, highlight or titles.
    std::string Body(const std::string& markup, const std::vector<std::string>& titles = {}) const {
        EntryPage page = NewPage();
        // Key 0 and verse 0 give no highlight and no anchor, and no header note is set, so the
        // page must begin with exactly the title block.
        const std::string& html = page.ShowEntry(markup, "T", 0, 0, titles);
        const std::string head = "<title>T</title><font size=+1><b>T</b></font><br>";
        // EXPECT rather than ASSERT: a wrong title block is reported, but the body is still
        // returned for the case's own comparison.
        EXPECT_EQ(html.substr(0, head.size()), head);
        return html.substr(head.size());
    }
};

TEST_F(EntryPageTest, ScriptureReferencesAreNamedAndLinkedItemByItem) {
    // Verses are counted across the whole Bible from 1, which is Genesis 1:1, so 35 is Genesis
    // 2:4, 1534 is Exodus 1:1 and 31100 is Revelation 22:19.
    const int gen2v4 = 35, rev22v19 = 31100, exo1v1 = 1534;
    struct Case {
        std::string content;
        std::string html;
    };
    // Comma-separated items each become their own link whose href keeps the item's encoded text. A
    // later item in the same chapter shows only ",verse", one in another chapter shows ";
    // chapter:verse", and one in another book repeats the bold book name. "+n" extends an item by
    // n verses: 1+2 gives 1:1-3, and 31+4 runs into 2:4.
    const Case cases[] = {
        {Enc(1), "<a href=\"vr:1\"><b>Genesis</b> 1:1</a>"},
        {Enc(1) + "," + Enc(3) + "," + Enc(gen2v4),
         "<a href=\"vr:1\"><b>Genesis</b> 1:1</a><a href=\"vr:3\">,3</a><a href=\"vr:" + Enc(gen2v4) +
             "\">; 2:4</a>"},
        // A count that runs past the last verse leaves the start alone.
        {Enc(rev22v19) + "+" + Enc(5), "<a href=\"vr:" + Enc(rev22v19) + "\"><b>Revelation</b> 22:19</a>"},
        {Enc(1) + "+" + Enc(2), "<a href=\"vr:1+2\"><b>Genesis</b> 1:1-3</a>"},
        {Enc(31) + "+" + Enc(4), "<a href=\"vr:" + Enc(31) + "+4\"><b>Genesis</b> 1:31-2:4</a>"},
        {Enc(1533) + "+" + Enc(1) + "," + Enc(exo1v1 + 1),
         "<a href=\"vr:" + Enc(1533) + "+1\"><b>Genesis</b> 50:26-Exodus 1:1</a><a href=\"vr:" +
             Enc(exo1v1 + 1) + "\">; <b>Exodus</b> 1:2</a>"},
        // Items naming no verse vanish; empty items are dropped.
        {"0," + Enc(40000) + ",," + Enc(2), "<a href=\"vr:2\"><b>Genesis</b> 1:2</a>"},
    };
    for (const Case& c : cases) {
        EntryPage page = NewPage();
        EXPECT_EQ(page.FormatScriptureRef(c.content, 0, 0), c.html) << c.content;
    }
}

// With LinkMultipleVerses set, a whole reference becomes a single vrl: link that carries the raw
// content. The page also records every verse that its references name.
TEST_F(EntryPageTest, GroupedReferenceIsOneLinkAndRecordsItsVerses) {
    EntryPage page = NewPage();
    page.LinkMultipleVerses = true;
    // Items 1 and 3+2 name verses 1, 3, 4 and 5, and are shown as 1:1,3-5.
    const std::string content = Enc(1) + "," + Enc(3) + "+" + Enc(2);
    page.ShowEntry("See " + Ref(content) + " and " + Ref(Enc(3)), "T", 0, 0, {});
    EXPECT_NE(page.Page().find("See <a href=\"vrl:" + content + "\"><b>Genesis</b> 1:1,3-5</a> and "),
              std::string::npos);
    // The later reference to verse 3 adds no second copy, so the list stays 1, 3, 4, 5 in order.
    EXPECT_EQ(page.ReferencedVerses(), (TVerseList{1, 3, 4, 5}));
    // Showing another entry replaces the recorded verses instead of adding to them.
    page.ShowEntry("nothing", "T", 0, 0, {});
    EXPECT_TRUE(page.ReferencedVerses().empty());
}

TEST_F(EntryPageTest, HighlightedItemIsColouredAndCarriesTheOnlyAnchor) {
    EntryPage page = NewPage();
    const std::string markup = Ref(Enc(1)) + Ref(Enc(1) + "+" + Enc(2)) + Ref(Enc(3));
    // With key 3 and verse 2, the two items that contain verse 3 are coloured and bolded, and the
    // whole item text goes inside the font. Genesis 1:1 stays plain. Only the first coloured item
    // is preceded by the anchor, and AnchorRequest points the view at that anchor.
    page.ShowEntry(markup, "T", 3, 2, {});
    EXPECT_EQ(page.Page(),
              "<title>T</title><font size=+1><b>T</b></font><br>"
              "<a href=\"vr:1\"><b>Genesis</b> 1:1</a>"
              "<a name=\"v2\"></a><a href=\"vr:1+2\"><font color=\"#FF0000\"><b>Genesis 1:1-3</b></font></a>"
              "<a href=\"vr:3\"><font color=\"#FF0000\"><b>Genesis 1:3</b></font></a> <p>");
    EXPECT_EQ(page.AnchorRequest(), "#v2");
    // The no-verse value highlights nothing and places no anchor.
    page.ShowEntry(markup, "T", NoVerse, NoVerse, {});
    EXPECT_EQ(page.Page().find("<font color"), std::string::npos);
    EXPECT_EQ(page.Page().find("<a name"), std::string::npos);
}

// Each code opens a span that 0x08 closes. Strong's spans become h: or g: links only when the
// number is known and all digits; otherwise the digits show as text. A span with no closing code
// shows "?" where its code was, and references and title links add an error text. A title link
// whose index is missing or not a number disappears.
TEST_F(EntryPageTest, CodesBecomeHtmlAndBrokenCodesShowAsQuestionMarks) {
    // Twelve titles, so that index 10 exists; only titles 1 and 10 are looked at.
    std::vector<std::string> titles(12, "x");
    titles[1] = "Beta";
    titles[10] = "Genesis 2:4";
    // A CommentRef always has two digits.
    const std::string cmt = std::string("\x0E") + "0" + Enc(35);
    struct Case {
        std::string markup;
        std::string body;
    };
    const Case cases[] = {
        {"\x03"
         "430\x08",
         "<a href=\"h:430\">430</a> <p>"},
        {"\x04"
         "0026\x08",
         "<a href=\"g:0026\">0026</a> <p>"},
        {"\x03"
         "9000\x08!",
         "9000! <p>"},
        {"\x04"
         "5625\x08",
         "5625 <p>"},
        {"\x03"
         "4x\x08",
         "4x <p>"},
        {"\x03"
         "430",
         "?30 <p>"},
        {"\x01"
         "ab\x08",
         "<font face=\"Basic Hebrew\" size=+1>ab</font> <p>"},
        {"\x02"
         "lo\x08",
         "<font face=\"Symbol\" size=+1>lo</font> <p>"},
        {"\x01"
         "ab",
         "?ab <p>"},
        {"\x05"
         "1",
         "?ER: UNCLOSED REF?1 <p>"},
        {"\x06"
         "1\x08",
         "<a href=\"cen:$1\">Beta</a> <p>"},
        {"\x06"
         "zz\x08|",
         "| <p>"},
        {"\x06"
         "99\x08|",
         "| <p>"},
        {"\x06"
         "1",
         "?ER: UNCLOSED $ LINK?1 <p>"},
        {cmt, "<a href=\"cen:$A\">Cmt. on Genesis 2:4</a> <p>"},
        {std::string("\x0E") + "0" + Enc(36), "Cmt. on Genesis 2:5 <p>"},
        {"a&#8209;b", "a-b <p>"},
    };
    // Body also checks the title block for every case.
    for (const Case& c : cases)
        EXPECT_EQ(Body(c.markup, titles), c.body) << c.markup;
}

// A header note appears in a smaller font between the title block and the body; the empty entry
// still ends with " <p>".
TEST_F(EntryPageTest, HeaderNoteStandsAboveTheEntry) {
    EntryPage page = NewPage();
    page.HeaderNote = "<a href=\"editd:3\">Edit this entry</a>";
    EXPECT_EQ(page.ShowEntry("", "Aaron", 0, 0, {}),
              "<title>Aaron</title><font size=+1><b>Aaron</b></font><br>"
              "<font size=-1><a href=\"editd:3\">Edit this entry</a></font><p> <p>");
}

// Every cut of a markup full of codes renders without reading past the text and leaves no
// code behind.
TEST_F(EntryPageTest, TruncatedMarkupNeverLeavesCodes) {
    // One of each code: a font span, a Strong's number, a reference with a range and a second
    // item, a title link, a comment reference and a Greek number.
    const std::string markup = "\x01"
                               "ab\x08 \x03"
                               "430\x08 \x05" +
                               Enc(1) + "+" + Enc(3) + "," + Enc(7) +
                               "\x08 \x06"
                               "1\x08 \x0E"
                               "0" +
                               Enc(35) +
                               " \x04"
                               "26\x08 end";
    // The loop runs to markup.size() inclusive, so the empty markup and the full markup are both
    // rendered. Every other cut ends inside a code or right after one.
    for (size_t cut = 0; cut <= markup.size(); ++cut) {
        const std::string body = Body(markup.substr(0, cut), {"a", "b"});
        // Only the opening codes are looked for; a leftover 0x08 is not checked.
        for (char code : {'\x01', '\x02', '\x03', '\x04', '\x05', '\x06', '\x0E'})
            EXPECT_EQ(body.find(code), std::string::npos) << "cut " << cut;
    }
}

} // namespace
