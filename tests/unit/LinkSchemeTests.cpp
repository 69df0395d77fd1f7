// What pointing at and clicking the links of the generated pages show and do.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "core/Base205.h"
#include "render/LinkSchemes.h"

namespace {

// Same helper as in the entry page tests: a plain number in the encoded form that references
// carry.
std::string Enc(int n) {
    return EncodeNumber(static_cast<uint32_t>(n));
}

// Only the first colon splits, so later colons stay in the argument; an address with no colon
// gives no result.
TEST(LinkSchemes, AddressesSplitAtTheFirstColon) {
    const auto link = SplitAddress("qmcmt:MHC|jn 3:16");
    ASSERT_TRUE(link);
    EXPECT_EQ(link->scheme, "qmcmt");
    EXPECT_EQ(link->argument, "MHC|jn 3:16");
    EXPECT_FALSE(SplitAddress("#v12"));
}

// Tags are removed, <p> becomes a blank line and <br> a newline, and entities are decoded. A font
// span is dropped together with its contents, and the trailing "See Hebrew 2 See Greek 3" is
// removed.
TEST(LinkSchemes, LexiconTextBecomesPlainTooltipText) {
    EXPECT_EQ(LexiconToPlainText("<b>ab</b><p>father &amp; chief<br>a \x01"
                                 "ab\x08 word See Hebrew 2 See Greek 3"),
              "ab\n\nfather & chief\na  word");
    // Strong's cross-references name their numbers, as the lexicon shows them.
    EXPECT_EQ(LexiconToPlainText("from \x04"
                                 "4102\x08; compare \x03"
                                 "430\x08."),
              "from G4102; compare H430.");
    EXPECT_EQ(LexiconToPlainText("see \x04"
                                 "26"),
              "see 26");
    // A span without its end loses only its code byte.
    EXPECT_EQ(LexiconToPlainText(" &lt;<i>x</i>&gt; \x02"
                                 "ab"),
              "<x> ab");
}

// Strong's hints put the entry's header lines above the definition in plain text, or add a note
// that the lexicon is not loaded. lc names the commentary, ec offers editing, and ld lists the
// book entries that reference the verse. An unknown module, page or scheme gives an empty hint.
TEST(LinkSchemes, BibleTextLinkTooltips) {
    const RenderLibrary& lib = SharedRenderLibrary();
    // library is a local value, so clearing its Hebrew lexicon below leaves the shared fixture
    // untouched.
    TextViewLibrary library = lib.Library();
    const std::pair<std::string, std::string> cases[] = {
        {"h:1", "ht1 (hs1)\nStrong's Hebrew Definition #1\n\nab\n\nfather & chief\na  word"},
        {"g:26", "gt26 (gs26)\nStrong's Greek Definition #26\n\n[Greek lexicon not loaded.]"},
        {"lc:0,0", "Matthew Henry's Concise"},
        {"ec:0,5", "Edit My Notes on this verse"},
        {"ld:0,1", "Nave's Topical Bible\nreferences this verse in:\n\nAaron\nCreation\nEarth"},
        {"ld:0,2", "Nave's Topical Bible\nreferences this verse in:\n\nCreation"},
        {"lc:7,0", ""},
        {"lp:5", ""},
        {"pn:100", ""},
        {"nothing", ""},
    };
    for (const auto& [address, hint] : cases)
        EXPECT_EQ(TextViewLinkHint(address, library), hint) << address;
    // Without the lexicon the header line is still built, followed by the not-loaded note.
    library.HebrewLexicon = nullptr;
    EXPECT_EQ(TextViewLinkHint("h:430", library),
              "ht430 (hs430)\nStrong's Hebrew Definition #430\n\n[Hebrew lexicon not loaded.]");
}

TEST(LinkSchemes, BibleTextLinkClicks) {
    using Kind = TextViewLinkAction::Kind;
    const RenderLibrary& lib = SharedRenderLibrary();
    const TextViewLibrary library = lib.Library();

    // An ld link with several titles shows the list; with one title it opens that entry directly;
    // with none it does nothing.
    TextViewLinkAction action = TextViewLinkClick("ld:0,1", library, true);
    EXPECT_EQ(action.kind, Kind::ShowReferenceLinks);
    EXPECT_EQ(action.titles, (std::vector<std::string>{"Aaron", "Creation", "Earth"}));
    EXPECT_EQ(action.verse, 1);

    action = TextViewLinkClick("ld:0,2", library, true);
    EXPECT_EQ(action.kind, Kind::ShowBookEntry);
    EXPECT_EQ(action.book, lib.nave.get());
    EXPECT_EQ(action.entry, 1);
    EXPECT_EQ(action.verse, 2);

    EXPECT_EQ(TextViewLinkClick("ld:0,3", library, true).kind, Kind::None);

    // The last argument sets selectVerse the other way round: true gives false, false gives true.
    action = TextViewLinkClick("lp:32", library, true);
    EXPECT_EQ(action.kind, Kind::GoToVerse);
    EXPECT_EQ(action.verse, 32);
    EXPECT_FALSE(action.selectVerse);
    EXPECT_TRUE(TextViewLinkClick("lp:32", library, false).selectVerse);

    // h:2 opens entry 1 of the fixture's Hebrew lexicon; no Greek lexicon is loaded, so g: links
    // do nothing.
    action = TextViewLinkClick("h:2", library, true);
    EXPECT_EQ(action.kind, Kind::ShowLexiconEntry);
    EXPECT_EQ(action.book, lib.hebrewLexicon.get());
    EXPECT_EQ(action.entry, 1);
    EXPECT_EQ(TextViewLinkClick("g:2", library, true).kind, Kind::None); // no Greek lexicon

    action = TextViewLinkClick("pn:200", library, false);
    EXPECT_EQ(action.kind, Kind::ShowPage);
    EXPECT_EQ(action.entry, 200);

    // ec opens editing for the module and verse it names. Commentary 1 exists, but index 2 is past
    // the two loaded commentaries.
    action = TextViewLinkClick("ec:0,34", library, true);
    EXPECT_EQ(action.kind, Kind::EditCommentary);
    EXPECT_EQ(action.module, 0);
    EXPECT_EQ(action.verse, 34);
    EXPECT_EQ(TextViewLinkClick("lc:1,34", library, true).kind, Kind::ShowCommentary);
    EXPECT_EQ(TextViewLinkClick("lc:2,34", library, true).kind, Kind::None);
}

// A vr hint shows the short reference and module name, then the verse texts joined by spaces. A
// vrl hint shows the module name, then each item as its full name in parentheses followed by its
// text, and cuts long items short. Web addresses show themselves, images show a prompt, and title
// links show nothing.
TEST(LinkSchemes, ReferenceTooltipsShowTheVerses) {
    const TQMBibleModule& kjv = *SharedRenderLibrary().kjv;
    const std::pair<std::string, std::string> cases[] = {
        {"vr:1", "Gen 1:1 (KJV)\n\nIn the beginning God created the heaven."},
        {"vr:" + Enc(2) + "+" + Enc(1),
         "Gen 1:2-3 (KJV)\n\nAnd the earth was without form, and void; <<small>> And God said, Let there be "
         "light: and there was light."},
        {"vr:" + Enc(31) + "+" + Enc(1), "Gen 1:31-2:1 (KJV)\n\nGen 1:31 Gen 2:1"},
        {"vrl:" + Enc(1) + "," + Enc(2) + "+" + Enc(11),
         "KJV\n\n(Genesis 1:1) In the beginning God created the heaven.\n\n(Genesis 1:2-13) And the earth "
         "was "
         "without form, and void; <<small>>... (Truncated. Click for text.)"},
        {"vrl:" + Enc(4) + "+" + Enc(11),
         "KJV\n\n(Genesis 1:4-15) Gen 1:4 Gen 1:5 Gen 1:6 Gen 1:7 Gen 1:8 Gen 1:9 "
         "Gen 1:10 Gen 1:11 Gen 1:12 Gen 1:13 Gen 1:14 Gen 1:15"},
        {"vrl:" + Enc(1533) + "+" + Enc(1) + "," + Enc(31100) + "+" + Enc(9),
         "KJV\n\n(Genesis 50:26-Exodus 1:1) Gen 50:26 Exod 1:1\n\n(Revelation 22:19) Rev 22:19"},
        {"HTTP://example.org/a", "HTTP://example.org/a"},
        {"qmimage:map.png", "Click to view image."},
        {"cen:$1", ""},
    };
    for (const auto& [address, hint] : cases)
        EXPECT_EQ(EntryViewLinkHint(address, &kjv), hint) << address;

    // A 1000-verse range overruns both limits. The text is cut at exactly the limit in characters
    // and the truncation note is appended after it.
    const std::string single = EntryViewLinkHint("vr:1+" + Enc(1000), &kjv);
    EXPECT_EQ(single.substr(kVerseRefHintLimit), "\n\n[Truncated. Click for full text.]");
    const std::string list = EntryViewLinkHint("vrl:1+" + Enc(1000), &kjv);
    EXPECT_EQ(list.substr(kVerseListHintLimit), "\n\n[List Truncated. Click for full text.]");
}

// Scheme names match in any case. h:3 gives lexicon entry 2, while g:3 does nothing because the
// fourth argument is null.
TEST(LinkSchemes, EntryLinkClicks) {
    using Kind = EntryViewLinkAction::Kind;
    const RenderLibrary& lib = SharedRenderLibrary();
    const TQMBibleModule* kjv = lib.kjv.get();
    const auto click = [&](const std::string& address) {
        return EntryViewLinkClick(address, kjv, lib.hebrewLexicon.get(), nullptr);
    };
    EXPECT_EQ(click("#v2").kind, Kind::GoToAnchor);
    EXPECT_EQ(click("#v2").text, "v2");
    EXPECT_EQ(click("CEN:$1A").number, 26);
    EXPECT_EQ(click("Stgsrch:H430").text, "H430");
    EXPECT_EQ(click("h:3").number, 2);
    EXPECT_EQ(click("g:3").kind, Kind::None);
    EXPECT_EQ(click("qmBook:Nave|Aaron").text, "qmBook:Nave|Aaron");
    EXPECT_EQ(click("HTTP://example.org").kind, Kind::OpenWithShell);
    EXPECT_EQ(click("vr:" + Enc(35)).number, 35);
    // A verse number past the last verse gives no action.
    EXPECT_EQ(click("vr:" + Enc(40000)).kind, Kind::None);
    // Ranges are expanded, but the repeated 2 is kept and the list stays in order. The range from
    // 31102 runs past the end and keeps only its start, as in the entry page tests.
    const EntryViewLinkAction list =
        click("vrl:" + Enc(1) + "+" + Enc(2) + "," + Enc(2) + "," + Enc(31102) + "+2");
    EXPECT_EQ(list.kind, Kind::ShowVerseList);
    EXPECT_EQ(list.verses, (TVerseList{1, 2, 3, 2, 31102}));
}

// qmbook and qmcmt links are resolved against the context. An empty or absent module name uses the
// current module, and module and entry names match in any case.
TEST(LinkSchemes, ModuleLinksFindTheirModuleOrSayWhyNot) {
    using Kind = ModuleLinkAction::Kind;
    const RenderLibrary& lib = SharedRenderLibrary();
    ModuleLinkContext context;
    context.Books = {lib.hebrewLexicon.get(), lib.nave.get()};
    // Index 1 is the Nave book, so links with no module name look up entries there.
    context.CurrentBook = 1;
    context.Commentaries = {lib.mhc.get(), lib.mine.get()};
    context.CurrentCommentary = 0;
    context.ReferenceBible = lib.kjv.get();

    for (const char* address : {"qmbook:|Aaron", "qmbook:Aaron", "QMBOOK:nave|AARON"}) {
        const ModuleLinkAction action = OpenModuleLink(address, context);
        EXPECT_EQ(action.kind, Kind::ShowBookEntry) << address;
        EXPECT_EQ(action.module, 1);
        EXPECT_EQ(action.entry, 0);
        EXPECT_EQ(action.verse, NoVerse);
    }
    // Errors quote the module or entry name lower-cased. With no module name, a reference that
    // cannot be parsed is reported as given.
    const std::pair<std::string, std::string> errors[] = {
        {"qmbook:xyz|", "Error: badly formed link."},
        {"qmcmt:ABC|jn 3:16", "Error: \"abc\" commentary not available."},
        {"qmbook:Foo|Aaron", "Error: \"foo\" book not available."},
        {"qmbook:Nave|Zebra", "Error: \"zebra\" not found in \"Nave\""},
        {"qmcmt:|no such place", "Error: \"no such place\" not a valid reference."},
    };
    for (const auto& [address, message] : errors) {
        const ModuleLinkAction action = OpenModuleLink(address, context);
        EXPECT_EQ(action.kind, Kind::Error) << address;
        EXPECT_EQ(action.message, message);
    }

    // The name Mine selects commentary 1 even though the current one is 0, and the reference Bible
    // turns "jn 3:16" into a verse number.
    ModuleLinkAction action = OpenModuleLink("qmcmt:Mine|jn 3:16", context);
    EXPECT_EQ(action.kind, Kind::ShowCommentary);
    EXPECT_EQ(action.module, 1);
    EXPECT_EQ(action.verse, lib.kjv->GetVerseNumber(43, 3, 16));

    // Image names are lower-cased; when no image is found, the action still carries its error
    // message.
    action = OpenModuleLink("qmimage:Map.PNG", context);
    EXPECT_EQ(action.kind, Kind::ShowImage);
    EXPECT_EQ(action.name, "map.png");
    EXPECT_EQ(action.message, "Error: Image not found.");

    // An empty context reports that the module list is empty rather than a lookup error.
    EXPECT_EQ(OpenModuleLink("qmbook:Aaron", ModuleLinkContext{}).message, "Error: No books loaded.");
    EXPECT_EQ(OpenModuleLink("qmcmt:jn 3:16", ModuleLinkContext{}).message, "Error: No commentaries loaded.");
    // An address with no colon gives no action.
    EXPECT_EQ(OpenModuleLink("qmbook", context).kind, Kind::None);
}

} // namespace
