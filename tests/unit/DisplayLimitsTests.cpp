// What pages and edited entries may ask of the display's layout: containers nested too
// deep are flattened (tags only, text kept) and long unbroken runs are recognised.
#include <gtest/gtest.h>

#include <string>

#include "render/DisplayLimits.h"

namespace {

std::string Repeat(const std::string& part, int times) {
    std::string text;
    for (int i = 0; i < times; ++i)
        text += part;
    return text;
}

// `depth` tables, each in the one cell of the table around it, around `inner`.
std::string NestedTables(int depth, const std::string& inner) {
    return Repeat("<table border=1><tr><td>", depth) + inner + Repeat("</td></tr></table>", depth);
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The text without its tags, to see that flattening keeps every word.
std::string TextOf(const std::string& html) {
    std::string text;
    bool inTag = false;
    for (char ch : html) {
        if (ch == '<') inTag = true;
        if (!inTag && ch != ' ') text += ch;
        if (ch == '>') inTag = false;
    }
    return text;
}

TEST(DisplayLimits, ShallowHtmlStaysByteForByte) {
    const std::string cases[] = {
        "",
        "<p>In the <b>beginning</b></p>",
        NestedTables(kMaxTableNesting, "x"),
        Repeat("<ul><li>item", kMaxBlockNesting) + Repeat("</ul>", kMaxBlockNesting),
        // Tags in quoted values, comments and style sheets are not read as containers.
        NestedTables(kMaxTableNesting, "<a title=\"<table><table>\">x</a><!-- <table><table> -->"),
        "<style><table><table><table><table></style><p>x",
        // Stray and unfinished tags stay.
        "</table></ul><table",
        "a < b and <3",
    };
    for (const std::string& html : cases)
        EXPECT_EQ(FlattenDeepNesting(html), html) << html;
}

TEST(DisplayLimits, DeepContainersAreFlattenedKeepingTheText) {
    const struct {
        std::string html;
        std::string tag; // the opening tag counted
        size_t kept;     // how many of them stay
    } cases[] = {
        {NestedTables(30, "deep"), "<table", size_t(kMaxTableNesting)},
        {NestedTables(500, "deep"), "<td", size_t(kMaxTableNesting)},
        {Repeat("<ol><li>item", 40) + Repeat("</li></ol>", 40), "<ol", size_t(kMaxBlockNesting)},
        {Repeat("<blockquote>q", 500), "<blockquote", size_t(kMaxBlockNesting)},
        // Tables count towards the block limit as well.
        {Repeat("<div>", 15) + NestedTables(3, "x") + Repeat("</div>", 15), "<table", 1},
        // Upper case, attributes and unclosed cells.
        {Repeat("<TABLE WIDTH=\"100%\"><TR><TD>cell", 6), "<TABLE", size_t(kMaxTableNesting)},
    };
    for (const auto& c : cases) {
        const std::string flat = FlattenDeepNesting(c.html);
        EXPECT_EQ(Count(flat, c.tag), c.kept) << c.html.substr(0, 60);
        EXPECT_EQ(TextOf(flat), TextOf(c.html)) << c.html.substr(0, 60);
    }
}

TEST(DisplayLimits, FlattenedContainersCloseWhereTheyOpened) {
    // After a too deep table closes, what follows is shown at its own depth again.
    const std::string html =
        NestedTables(kMaxTableNesting + 2, "deep") + NestedTables(kMaxTableNesting, "next");
    const std::string flat = FlattenDeepNesting(html);
    EXPECT_EQ(Count(flat, "<table"), size_t(2 * kMaxTableNesting));
    EXPECT_EQ(Count(flat, "</table>"), size_t(2 * kMaxTableNesting));
    EXPECT_NE(flat.find(NestedTables(kMaxTableNesting, "next")), std::string::npos);
    // The flattened rows and cells become line breaks and blanks inside the deepest cell.
    EXPECT_NE(flat.find("<td><br><br> <br><br> deep"), std::string::npos) << flat;
}

TEST(DisplayLimits, LongUnbrokenRunsAreFound) {
    const std::string longRun(kMaxUnbrokenRun + 1, '#');
    const std::string shortRun(kMaxUnbrokenRun, '#');
    const struct {
        std::string html;
        bool longRun;
    } cases[] = {
        {longRun, true},
        {"<p>" + shortRun + "</p>", false},
        {shortRun + " " + shortRun, false},
        {shortRun + "<br>" + shortRun + "<p>" + shortRun, false},
        // Inline tags and non-breaking blanks do not break a run.
        {shortRun + "<b></b>#", true},
        {shortRun + "&nbsp;", true},
        // Tags, quoted values and comments are no text.
        {"<a href=\"" + longRun + "\">x</a>", false},
        {"<!--" + longRun + "-->", false},
        {"<p title=" + longRun, false},
        {"x<" + longRun, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HasLongUnbrokenRun(c.html), c.longRun) << c.html.substr(0, 80);
}

} // namespace

namespace {

// Entries longer than the limit are shown from their beginning, cut where the display
// cannot misread what is left: never inside a tag, a character reference or a character.
TEST(DisplayLimits, LongEntriesAreCutWhereNothingSplits) {
    struct Case {
        std::string html;
        size_t limit;
        std::string shown;
    };
    const std::string run(5000, '#'); // nothing to end after within reach
    const Case cases[] = {
        {"<p>short</p>", 100, "<p>short</p>"},
        {"<p>one two three</p>", 12, "<p>one two "},
        {"<p>ab<b class=\"x\">cd</b></p>", 12, "<p>ab"},
        {"<p>" + run + Repeat("\xC3\xA9", 3000) + "</p>", 9000, "<p>" + run + Repeat("\xC3\xA9", 1998)},
        {"<p>" + run + "</p>", 4000, "<p>"},
        {"<p>" + run + run + "</p>", 9000, "<p>" + (run + run).substr(0, 8997)},
        {"<p>" + run + "&amp;" + run + "</p>", 5005, "<p>" + run},
    };
    for (const Case& c : cases) {
        const size_t length = ShownLength(c.html, c.limit);
        EXPECT_LE(length, c.limit);
        EXPECT_EQ(c.html.substr(0, length), c.shown) << c.html.substr(0, 40) << " limit " << c.limit;
    }
}

} // namespace
