// The entry editor's conversions: references to "#...|" text and back, and the clean-up
// of what the editor leaves in the HTML.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "core/Base205.h"
#include "render/EditorText.h"
#include "render/VerseFormat.h"

namespace {

const TQMBibleModule& Kjv() {
    return *SharedRenderLibrary().kjv;
}
int Verse(int book, int chapter, int verse) {
    return Kjv().GetVerseNumber(book, chapter, verse);
}
std::string Reference(const TVerseRangeList& ranges) {
    return "\x05" + EncodeVerseRanges(ranges) + "\x08";
}

TEST(EditorText, ListOfJohnConvertsBothWays) {
    const TVerseRangeList ranges = {{Verse(43, 3, 16), Verse(43, 3, 18)},
                                    {Verse(43, 3, 20), Verse(43, 3, 20)},
                                    {Verse(43, 4, 1), Verse(43, 4, 1)}};
    const std::string markup = "See " + Reference(ranges) + ".";
    EXPECT_EQ(EntryToEditorText(markup, Kjv()), "See #John 3:16-18,20; 4:1|.");
    EXPECT_EQ(EditorTextToEntry("See #John 3:16-18,20; 4:1|.", Kjv(), false), markup);
    EXPECT_EQ(EditorTextToEntry("See #John 3:16-18,20; 4:1|.", Kjv(), true), markup);
}

TEST(EditorText, ReferencesBecomeEditorText) {
    const int john336 = Verse(43, 3, 36), john42 = Verse(43, 4, 2);
    const int jude25 = Verse(65, 1, 25), rev11 = Verse(66, 1, 1);
    const struct {
        std::string markup;
        std::string text;
    } cases[] = {
        {Reference({{john336, john42}}), "#John 3:36-4:2|"},
        {Reference({{jude25, rev11}}), "#Jude 1:25-Revelation 1:1|"},
        {Reference({{john336, john336}, {jude25, jude25}}), "#John 3:36; Jude 1:25|"},
        // An item whose end passes the last verse names its start only; items outside
        // the numbering are left out.
        {"\x05"
         "0," +
             EncodeNumber(40000) + "\x08",
         "#|"},
        {"\x05" + EncodeVerseRanges({{31102, 31102}}) + "+5\x08", "#Revelation 22:21|"},
        // Without its closing code a reference stays as it is.
        {"a \x05"
         "5g",
         "a \x05"
         "5g"},
        {"<b>plain</b> \x02Greek\x08", "<b>plain</b> \x02Greek\x08"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EntryToEditorText(c.markup, Kjv()), c.text) << c.text;
}

TEST(EditorText, CandidatesBecomeReferencesOnlyWhenTheyRead) {
    const int rom828 = Verse(45, 8, 28), john316 = Verse(43, 3, 16);
    const std::string rom = Reference({{rom828, rom828}});
    const std::string john = Reference({{john316, john316}});
    const struct {
        const char* html;
        bool raw;
        std::string entry;
    } cases[] = {
        {"For this see #Rom 8:28|.", false, "For this see " + rom + "."},
        {"#Rom&NBSP;8 :\r\n28|", false, rom},
        // Tags inside are kept, in front of the reference; the words after it go with it.
        {"#<b>John</b> 3:16 and more|!", false, "<b></b>" + john + "!"},
        // A colour is no reference, even with a bar further on.
        {"<font color=\"#FF0000\">red</font> a|b", false, "<font color=\"#FF0000\">red</font> a|b"},
        {"#nothing here| stays", false, "#nothing here| stays"},
        // Without a bar the candidate runs to the text's last character, which stays.
        {"see #John 3:16.", true, "see " + john + "."},
        {"see #John 3:16 and then a longer tail.", true, "see #John 3:16 and then a longer tail."},
        {"a<br/>b<BR/>c", false, "a<br />b<br />c"},
        // Other codes are never taken for a "#", and a "#" inside the candidate gets its turn.
        {"\x02Greek\x08 ##John 3:16|", false, "\x02Greek\x08 #" + john},
        // A candidate holding another "#" leaves the reference to the later one, so that
        // no typed text is swallowed...
        {"#Gen 1:1 <b>x</b> #Rom 8:28|", false, "#Gen 1:1 <b>x</b> " + rom},
        // ...but a "#" inside a tag is no mark: a coloured reference still reads, and a
        // "#" in an attribute never starts one.
        {"#<font color=\"#FF0000\">John 3:16</font>|", false, "<font color=\"#FF0000\"></font>" + john},
        {"<a href=\"#John 3:16|\">x</a>", false, "<a href=\"#John 3:16|\">x</a>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorTextToEntry(c.html, Kjv(), c.raw), c.entry) << c.html;
}

TEST(EditorText, OnlyTheEditorsOwnStyleAndProcessingInstructionsGo) {
    const std::string own = "<STYLE> BODY {FONT-SIZE: 12pt; FONT-FAMILY: \"Arial\"; QM-LINE-CLR: 1;}</STYLE>";
    const struct {
        std::string html;
        bool raw;
        std::string entry;
    } cases[] = {
        {"<HTML><HEAD> \r\n" + own + "\r\n\r\n</HEAD><BODY>x</BODY>", false,
         "<HTML><HEAD>\n</HEAD><BODY>x</BODY>"},
        {own + "<p>x", false, "\n<p>x"},
        {own + "<p>x", true, own + "<p>x"},
        {"<style>p {color: red}</style>x", false, "<style>p {color: red}</style>x"},
        {"a<?xml:namespace prefix = o ns = \"urn:x\" />b<?c", false, "ab<?c"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditorTextToEntry(c.html, Kjv(), c.raw), c.entry) << c.html;
}

TEST(EditorText, ManyMarksStayCheap) {
    // A text of marks without a reference in it converts without reading each mark's
    // whole tail; the "#" all stay.
    const std::string marks(200000, '#');
    EXPECT_EQ(EditorTextToEntry(marks + "|", Kjv(), false), marks + "|");
}

TEST(EditorText, HostileTextsConvertInOnePass) {
    // Each of these made the conversion read the same text once per mark or per
    // instruction, for minutes on a megabyte; now the text is read a bounded number of
    // times. Nothing of them is a reference, so they come back as they were.
    std::string shortCandidates, instructions;
    while (shortCandidates.size() < (1u << 20))
        shortCandidates += std::string(1000, '#') + "|";
    while (instructions.size() < (1u << 20))
        instructions += "<?x/>a";
    EXPECT_EQ(EditorTextToEntry(shortCandidates, Kjv(), false), shortCandidates);
    EXPECT_EQ(EditorTextToEntry(instructions, Kjv(), false), std::string(instructions.size() / 6, 'a'));
}

} // namespace
