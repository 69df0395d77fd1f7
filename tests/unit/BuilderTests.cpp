// The module compiler's conversions, on small exports shaped like the real ones.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "builder/BibleConverter.h"
#include "builder/EntryConverter.h"
#include "builder/ImpExport.h"
#include "builder/KjvVersification.h"
#include "builder/OriginalScript.h"
#include "builder/ResourceConverters.h"
#include "builder/VerseMap.h"
#include "core/Base205.h"
#include "core/Compression.h"
#include "modules/EntryFormat.h"
#include "support/TestSupport.h"

namespace {

// Each helper gives the Strong's code that StrongsCode builds for number n with its marker byte.
// The expected texts append these codes right after the word they tag.
std::string Hebrew(int n) {
    return StrongsCode('\x02', n);
}
std::string Greek(int n) {
    return StrongsCode('\x03', n);
}

// Each "$$$" line starts a record whose key is the rest of the line. CR is dropped and inner LF
// kept, so the second record's text is "In the\nbeginning". Blank lines at the end of a record are
// trimmed, and a record with no text gets "".
TEST(ImpExportTest, SplitsRecordsAtKeyLines) {
    const auto records =
        ParseImpExport("$$$[ Module Heading ]\r\n\r\n$$$Genesis 1:1\r\nIn the\nbeginning\n$$$Genesis 1:2\n"
                       "And\n\n\n");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].key, "[ Module Heading ]");
    EXPECT_EQ(records[0].text, "");
    EXPECT_EQ(records[1].key, "Genesis 1:1");
    EXPECT_EQ(records[1].text, "In the\nbeginning");
    EXPECT_EQ(records[2].text, "And");
}

// A lemma's Strong's numbers follow the word with leading zeros gone, so H0430 gives 430; several
// lemmas give several codes. The G9999 lemma gives no code while G0025 does. Supplied words go in
// brackets, notes in braces, and cross-reference notes vanish. Titles go in << >>, and anything
// after the end of the book's division is dropped. The text's own braces become parentheses.
TEST(VerseMarkupTest, ConvertsOsisToStoredText) {
    const struct {
        const char* osis;
        std::string stored;
    } cases[] = {
        {"In the <w lemma=\"strong:H7225\">beginning</w> <w lemma=\"strong:H0430\">God</w>.",
         "In the beginning" + Hebrew(7225) + " God" + Hebrew(430) + "."},
        {"<w lemma=\"strong:H5315 H2416\">alma viviente</w>", "alma viviente" + Hebrew(5315) + Hebrew(2416)},
        {"<w lemma=\"strong:G9999\">x</w> <w lemma=\"strong:G0025\">loved</w>", "x loved" + Greek(25)},
        {"darkness <transChange type=\"added\">was</transChange> upon", "darkness [was] upon"},
        {"the <divineName>Lord</divineName> said", "the LORD said"},
        // A note glued to the next word keeps a blank on both sides.
        {"God<note placement=\"foot\"><reference type=\"annotateRef\">1:1 </reference>The word.</note>"
         "<w lemma=\"strong:H1254\">created</w>",
         "God {The word.} created" + Hebrew(1254)},
        // Punctuation after a note moves in front of it, so hiding the note keeps it.
        {"offspring<note placement=\"foot\">or, seed</note>, and", "offspring, {or, seed} and"},
        {"light.<note placement=\"foot\">Heb. between</note>", "light. {Heb. between}"},
        {"word<note type=\"crossReference\">Gen 1:1</note> next", "word next"},
        {"<title canonical=\"true\" type=\"psalm\">A Psalm of David.</title> <lg sID=\"x\"/>LORD, how",
         "<<A Psalm of David.>> LORD, how"},
        {"Amen. <chapter eID=\"Rom.16\"/> <title>Written to the Romans.</title> <div eID=\"b\" "
         "osisID=\"Rom\" "
         "type=\"book\"/> <div type=\"glossary\"/>Abaddon is Hebrew for destruction.",
         "Amen. <<Written to the Romans.>>"},
        {"\xC2\xB6 For {God}", "For (God)"},
        {"the <divineName>LORD\\+nd*: or, <seg><divineName>JEHOVAH</divineName></seg> said",
         "the LORD: or, JEHOVAH said"},
    };
    // The second argument is true here, so Strong's codes are kept. The call after the loop shows
    // that false drops them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.osis);
        BuildReport report;
        EXPECT_EQ(ConvertVerseMarkup(c.osis, true, report).text, c.stored);
    }
    BuildReport report;
    EXPECT_EQ(ConvertVerseMarkup("<w lemma=\"strong:H0430\">God</w>", false, report).text, "God");
}

// Only a paragraph start marker before the text sets paragraphStart, and an end marker never does.
// A start marker after the text sets paragraphAfter instead.
TEST(VerseMarkupTest, FindsParagraphStartsBeforeAndAfterTheText) {
    BuildReport report;
    EXPECT_TRUE(
        ConvertVerseMarkup("<div sID=\"p1\" type=\"x-p\"/> And God said", false, report).paragraphStart);
    EXPECT_FALSE(ConvertVerseMarkup("And <div eID=\"p1\" type=\"x-p\"/>", false, report).paragraphStart);
    const VerseConversion trailing =
        ConvertVerseMarkup("the waters. <div sID=\"p2\" type=\"x-p\"/>", false, report);
    EXPECT_FALSE(trailing.paragraphStart);
    EXPECT_TRUE(trailing.paragraphAfter);
}

// A key of verse 0 holds headings rather than a verse. Genesis 0:0's paragraph marker lands on
// Genesis 1:1, and Psalm 119:0's title goes in front of 119:1. Tobit is outside the canon.
// Revelation 12:18 has no KJV place. The empty III John 1:15 is skipped rather than counted as
// dropped.
TEST(BibleExportTest, PlacesRecordsOnTheKjvNumbersAndReportsWhatItLeavesOut) {
    const std::vector<ImpRecord> records = {
        {"[ Module Heading ]", ""},
        {"Genesis 0:0", "<title type=\"main\">Genesis</title> <div sID=\"p\" type=\"x-p\"/>"},
        {"Genesis 1:1", "In the beginning"},
        {"Psalms 119:0", "<title><foreign>\xD7\x90 ALEPH.</foreign></title>"},
        {"Psalms 119:1", "Blessed"},
        {"Tobit 1:1", "The book of the words of Tobit"},
        {"Revelation of John 12:18", "Then I stood"},
        {"III John 1:15", ""},
        {"Revelation of John 22:21", "Amen."},
    };
    const BibleConversion result = ConvertBibleExport(records, {"Test", "TST", false});
    // The output always has 31102 verses in KJV order, whatever the export holds.
    ASSERT_EQ(result.source.verses.size(), 31102u);
    EXPECT_EQ(result.source.verses[0].text, "In the beginning");
    // The stanza letter goes: its name follows it.
    EXPECT_EQ(result.source.verses[KjvVerseNumber(19, 119, 1) - 1].text, "<<ALEPH.>> Blessed");
    EXPECT_EQ(result.source.verses[31101].text, "Amen.");
    // Genesis 1:2 was not in the records, so its slot exists but has no text.
    EXPECT_FALSE(result.source.verses[1].hasText);
    EXPECT_EQ(result.paragraphMap.size(), 31102u);
    // paragraphMap has one value per verse. The marker under Genesis 0:0 marks the first verse
    // with 1.
    EXPECT_EQ(result.paragraphMap[0], 1);
    // longTitles is indexed from 0, so 42 is book 43.
    EXPECT_EQ(result.source.longTitles[42], "John");
    EXPECT_EQ(result.report.Count("records of books outside the 66-book canon dropped"), 1);
    EXPECT_EQ(result.report.Count("verses without a KJV place dropped"), 1);
    EXPECT_EQ(result.report.Count("empty verses without a KJV place skipped"), 1);
    // Only Genesis 1:1, Psalm 119:1 and Revelation 22:21 received text: 31102 - 3 = 31099 are left
    // empty.
    EXPECT_EQ(result.report.Count("KJV verses without text in this source (left empty)"), 31102 - 3);
}

// The verse at book, chapter and verse of a converted Bible.
const BibleVerseSource& At(const BibleConversion& bible, int book, int chapter, int verse) {
    // KjvVerseNumber counts from 1, and the verse list from 0.
    return bible.source.verses[KjvVerseNumber(book, chapter, verse) - 1];
}

// The map moves Spanish Jonah 2:1 to KJV 1:17 and 2:2 to 2:1. It splits Spanish 2:10 between KJV
// 2:9 and 2:10 at the words that open 2:10, and joins 1 Kings 22:43-44 into 22:43. Jonah 2
// therefore has three renumbered verses: 2:1, 2:2 and 2:10. The empty Jonah 1:17 record does not
// count as a second text for KJV 1:17.
TEST(VerseMapTest, PutsSpanishVerseNumbersOnTheKjvVerses) {
    // Records as the Reina-Valera export keys them: Spanish numbers on KJV keys.
    const std::vector<ImpRecord> records = {
        {"Genesis 1:1", "EN el principio"},
        {"Jonah 1:16", "Y temieron aquellos hombres"},
        {"Jonah 1:17", ""},
        {"Jonah 2:1", "MAS Jehová había prevenido un gran pez"},
        {"Jonah 2:2", "Y oró Jonás"},
        {"Jonah 2:10",
         "<w lemma=\"strong:H3444\">La salvación</w> <transChange type=\"added\">pertenece</transChange> "
         "á Jehová. <w lemma=\"strong:H0559\">Y mandó</w> <w lemma=\"strong:H3068\">Jehová</w> al pez"},
        {"I Kings 22:43", "Y anduvo en todo el camino de Asa"},
        {"I Kings 22:44", "Con todo eso los altos no fueron quitados"},
        {"I Kings 22:45", "Y Josaphat hizo paz con el rey de Israel."},
    };
    BibleConversionOptions options{"Reina-Valera", "RV", true};
    // The name is given in lower case here and in upper case in the next test, and the map is
    // found both ways.
    options.verseMap = FindVerseMap("rv1909");
    ASSERT_NE(options.verseMap, nullptr);
    const BibleConversion bible = ConvertBibleExport(records, options);
    const struct {
        int book, chapter, verse;
        std::string text; // Windows-1252
    } cases[] = {
        {1, 1, 1, "EN el principio"}, // a chapter the map leaves alone
        {32, 1, 16, "Y temieron aquellos hombres"},
        {32, 1, 17,
         "MAS Jehov\xE1 hab\xED"
         "a prevenido un gran pez"}, // the Spanish 2:1 heads its chapter
        {32, 2, 1, "Y or\xF3 Jon\xE1s"},
        {32, 2, 9,
         "La salvaci\xF3n" + Hebrew(3444) + " [pertenece] \xE1 Jehov\xE1."}, // one record, two verses
        {32, 2, 10, "Y mand\xF3" + Hebrew(559) + " Jehov\xE1" + Hebrew(3068) + " al pez"},
        {11, 22, 43, "Y anduvo en todo el camino de Asa Con todo eso los altos no fueron quitados"}, // joined
        {11, 22, 44, "Y Josaphat hizo paz con el rey de Israel."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.book) + " " + std::to_string(c.chapter) + ":" +
                     std::to_string(c.verse));
        // Checking hasText as well as text shows that each mapped place really received a verse.
        EXPECT_TRUE(At(bible, c.book, c.chapter, c.verse).hasText);
        EXPECT_EQ(At(bible, c.book, c.chapter, c.verse).text, c.text);
    }
    EXPECT_EQ(bible.report.Count("verses renumbered by the verse map: Jonah 2"), 3);
    EXPECT_EQ(bible.report.Count("records split by the verse map into the verses after them: Jonah 2:9"), 1);
    EXPECT_EQ(bible.report.Count("verses joined by the verse map: 1 Kings 22:43"), 1);
    EXPECT_EQ(bible.report.Count("verses given twice, joined"), 0);

    // Without the map the same records stay on their keys.
    const BibleConversion unmapped = ConvertBibleExport(records, {"Reina-Valera", "RV", false});
    // Without the map the Jonah 1:17 record is empty, so KJV 1:17 stays without text and Spanish
    // 2:1 stays on 2:1.
    EXPECT_FALSE(At(unmapped, 32, 1, 17).hasText);
    EXPECT_EQ(At(unmapped, 32, 2, 1).text, "MAS Jehov\xE1 hab\xED"
                                           "a prevenido un gran pez");
}

// When the record does not contain the opening of the verse to split off, nothing is split. The
// whole record goes to KJV 2:9, 2:10 stays empty, and the report names the verse.
TEST(VerseMapTest, ARecordWhoseOpeningIsMissingStaysWhole) {
    const std::vector<ImpRecord> records = {{"Jonah 2:10", "Yo empero con voz de alabanza te sacrificaré"}};
    BibleConversionOptions options{"Reina-Valera", "RV", false};
    options.verseMap = FindVerseMap("RV1909");
    const BibleConversion bible = ConvertBibleExport(records, options);
    EXPECT_EQ(At(bible, 32, 2, 9).text, "Yo empero con voz de alabanza te sacrificar\xE9");
    EXPECT_FALSE(At(bible, 32, 2, 10).hasText);
    EXPECT_EQ(bible.report.Count("verse map openings not found, the record kept whole: Jonah 2:9"), 1);
}

// A run maps source verses firstVerse..lastVerse of a chapter onto consecutive KJV verses starting
// at kjvChapter:kjvVerse. For example, source verses 1-3 starting at KJV verse 100 end at 102.
// Each run must stay inside its book, and no source verse may appear in two runs.
TEST(VerseMapTest, EveryMapNamesKjvVersesAndEachSourceVerseOnce) {
    EXPECT_EQ(FindVerseMap("no such map"), nullptr);
    for (const std::string& name : VerseMapNames()) {
        SCOPED_TRACE(name);
        const VerseMap* map = FindVerseMap(name);
        ASSERT_NE(map, nullptr);
        std::set<std::tuple<int, int, int>> sourceVerses;
        for (const VerseRun& run : map->runs) {
            SCOPED_TRACE(std::string(run.book) + " " + std::to_string(run.chapter));
            // 0 means the book name is not recognised.
            const int book = KjvBookNumberFromSourceName(run.book);
            ASSERT_NE(book, 0);
            // 0 means the chapter and verse do not exist in that book.
            const int first = KjvVerseNumber(book, run.kjvChapter, run.kjvVerse);
            ASSERT_NE(first, 0);
            ASSERT_LE(run.firstVerse, run.lastVerse);
            const int last = first + run.lastVerse - run.firstVerse;
            ASSERT_LE(last, 31102);
            // The verse table is indexed from 0, hence last - 1.
            EXPECT_EQ(KjvVerseTable()[last - 1].book, book); // a run never leaves its book
            for (int v = run.firstVerse; v <= run.lastVerse; ++v)
                EXPECT_TRUE(sourceVerses.insert({book, run.chapter, v}).second) << "verse " << v << " twice";
        }
        // Every split must name a real verse and give at least one opening at which to cut.
        for (const VerseSplit& split : map->splits) {
            SCOPED_TRACE(std::string(split.book) + " " + std::to_string(split.chapter));
            EXPECT_NE(KjvVerseNumber(KjvBookNumberFromSourceName(split.book), split.chapter, split.verse), 0);
            EXPECT_FALSE(split.nextVerseOpenings.empty());
        }
    }
}

// An OSIS or abbreviated reference becomes spans of first and last verse. A bare chapter or book
// covers all of its verses, and two references separated by a blank give two spans. "jud" reads as
// Judges, and "php" as Philippians.
TEST(ScriptureReferenceTest, ReadsOsisAndAbbreviatedForms) {
    const int mark1436 = KjvVerseNumber(41, 14, 36);
    const struct {
        const char* reference;
        VerseSpans spans;
    } cases[] = {
        {"Mark.14.36", {{mark1436, mark1436}}},
        {"Exod.6.16-Exod.6.20", {{KjvVerseNumber(2, 6, 16), KjvVerseNumber(2, 6, 20)}}},
        {"Judg.5", {{KjvVerseNumber(7, 5, 1), KjvVerseNumber(7, 5, 31)}}},
        {"Obad", {{KjvVerseNumber(31, 1, 1), KjvVerseNumber(31, 1, 21)}}},
        {"mt 19:4-6", {{KjvVerseNumber(40, 19, 4), KjvVerseNumber(40, 19, 6)}}},
        {"ge 1:5 ge 1:14", {{5, 5}, {14, 14}}},
        {"ge 29:1-ge 31:55", {{KjvVerseNumber(1, 29, 1), KjvVerseNumber(1, 31, 55)}}},
        {"ge 1", {{1, 31}}},
        {"jud 6:24", {{KjvVerseNumber(7, 6, 24), KjvVerseNumber(7, 6, 24)}}},
        {"php 2:15", {{KjvVerseNumber(50, 2, 15), KjvVerseNumber(50, 2, 15)}}},
        {"1jo 5:20", {{KjvVerseNumber(62, 5, 20), KjvVerseNumber(62, 5, 20)}}},
        {"1John.5.20", {{KjvVerseNumber(62, 5, 20), KjvVerseNumber(62, 5, 20)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reference);
        VerseSpans spans;
        int context = 0;
        ASSERT_TRUE(ParseScriptureReference(c.reference, spans, context));
        EXPECT_EQ(spans, c.spans);
    }
    // Unknown books and chapters or verses past the end of a book fail, and a failure leaves spans
    // empty.
    for (const char* bad : {"Xyz 1:1", "Gen.51.1", "ge 1:32", "Mt 19.51", ""}) {
        SCOPED_TRACE(bad);
        VerseSpans spans;
        int context = 0;
        EXPECT_FALSE(ParseScriptureReference(bad, spans, context));
        EXPECT_TRUE(spans.empty());
    }
    VerseSpans spans;
    // context carries the book of the reference before, so a bare chapter and verse is read in
    // that book.
    int context = 45; // Romans, from the reference before
    ASSERT_TRUE(ParseScriptureReference("4:24", spans, context));
    EXPECT_EQ(spans[0].first, KjvVerseNumber(45, 4, 24));
}

// A reference's shown text is replaced by an item of encoded verse numbers, and neighbouring
// references share one item joined by a comma. When the shown text is not a reference, it stays
// and the item follows in parentheses. "ge 1" encodes as verse 1 plus 30 more. The Strong's code
// follows the shown letter, not the target: G25 under a Hebrew target gets a different marker from
// H433. An unknown verse leaves the shown text.
TEST(EntryMarkupTest, ConvertsReferencesLayoutAndScripts) {
    const int josh214 = KjvVerseNumber(6, 21, 4), josh2110 = KjvVerseNumber(6, 21, 10);
    const std::string joined = "\x05" + EncodeNumber(josh214) + "," + EncodeNumber(josh2110) + "\x08";
    const struct {
        const char* markup;
        std::string entry;
    } cases[] = {
        {"<def> <lb/>\xE2\x86\x92 Lineage of <ref osisRef=\"Josh.21.4\">Jos 21:4</ref>,<ref "
         "osisRef=\"Josh.21.10\">10</ref></def>",
         "\xBB Lineage of " + joined},
        {"<reference osisRef=\"ge 1\">Read first chapter of Genesis</reference>",
         "Read first chapter of Genesis (\x05"
         "1+" +
             EncodeNumber(30) + "\x08)"},
        {"Plural of <ref target=\"StrongsHebrew:433\">H433</ref>; <hi rend=\"italic\">gods</hi>",
         "Plural of \x03"
         "433\x08; <i>gods</i>"},
        {"see <ref target=\"StrongsHebrew:25\">G25</ref>", "see \x04"
                                                           "25\x08"},
        {"<hi type=\"bold\">Verses 1-2</hi> A &amp; B &lt;c&gt;", "<b>Verses 1-2</b> A &amp; B &lt;c&gt;"},
        {"the word \xE2\x80\x9C\xCE\xBC\xCE\xBF\xCE\xBD\xCE\xBF\xCE\xB3\xCE\xB5\xCE\xBD\xCE\xB7\xE2\x80\x9D "
         "here",
         "the word \x93\x02monogenh\x08\x94 here"},
        {"<ref osisRef=\"Gen.99.1\">Ge 99:1</ref> stays", "Ge 99:1 stays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        BuildReport report;
        EXPECT_EQ(ConvertEntryMarkup(c.markup, report), c.entry);
    }
}

// Topical and commentary sources point into books of one chapter as "<ref>2Jo 1</ref>:6":
// the reference names verse 1 and the verse stands after it.
TEST(EntryMarkupTest, TakesTheVerseAfterAReferenceIntoABookOfOneChapterIntoIt) {
    // count is the number of verses after the first one. Obadiah 3-5 gives verse 3 plus 2, and
    // Philemon 16-21 gives 16 plus 5.
    const auto ref = [](int book, int verse, int count = 0) {
        const std::string item = EncodeNumber(KjvVerseNumber(book, 1, verse));
        return count ? item + "+" + EncodeNumber(count) : item;
    };
    const struct {
        const char* markup;
        std::string entry;
        int repaired;
    } cases[] = {
        {"<ref osisRef=\"2John.1.1\">2Jo 1</ref>:6; <ref osisRef=\"Jude.1.1\">Jude 1</ref>:21; "
         "<ref osisRef=\"Phlm.1.1\">Phm 1</ref>:5",
         "\x05" + ref(63, 6) + "," + ref(65, 21) + "," + ref(57, 5) + "\x08", 3},
        {"<reference osisRef=\"Obad.1.1\">Ob 1</reference>:3-5.", "\x05" + ref(31, 3, 2) + "\x08.", 1},
        {"<ref osisRef=\"Phlm.1.1\">Phm 1</ref>:8,9,16-21, 3",
         "\x05" + ref(57, 8) + "," + ref(57, 9) + "," + ref(57, 16, 5) + "\x08, 3", 1},
        // Left as they stand: the verse was shown, the book has chapters, no such verse.
        {"<ref osisRef=\"Jude.1.1\">Jude 1:1</ref>:21", "\x05" + ref(65, 1) + "\x08:21", 0},
        {"<ref osisRef=\"Gen.1.1\">Ge 1</ref>:6", "\x05" + EncodeNumber(1) + "\x08:6", 0},
        {"<ref osisRef=\"Jude.1.1\">Jude 1</ref>:26", "\x05" + ref(65, 1) + "\x08:26", 0},
        {"<ref osisRef=\"Jude.1.1\">Jude 1</ref>:3,26", "\x05" + ref(65, 1) + "\x08:3,26", 0},
        {"<ref osisRef=\"Jude.1.1\">Jude 1</ref> and 2:6", "\x05" + ref(65, 1) + "\x08 and 2:6", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        BuildReport report;
        EXPECT_EQ(ConvertEntryMarkup(c.markup, report), c.entry);
        // The report counts references repaired, not verses. The Philemon case repairs one
        // reference that yields three items.
        EXPECT_EQ(report.Count("references into books of one chapter whose verse stood after them repaired"),
                  c.repaired);
    }
}

// Points and accents are dropped and each letter becomes one byte of the display encoding.
TEST(OriginalScriptTest, WritesDisplayEncodingsWithoutPointsOrAccents) {
    EXPECT_EQ(HebrewToCp1255("\xD7\x90\xD6\xB1\xD7\x9C\xD6\xB9\xD7\x94\xD6\xB4\xD7\x99\xD7\x9D"),
              "\xE0\xEC\xE4\xE9\xED");
    EXPECT_EQ(GreekToSymbol("\xE1\xBC\x80\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7"), "agaph"); // agape with accents
    EXPECT_EQ(GreekToSymbol("\xCE\xBB\xCF\x8C\xCE\xB3\xCE\xBF\xCF\x82"), "logoV");     // final sigma
    EXPECT_EQ(GreekToSymbol("\xCE\xA7\xCF\x81\xCE\xB9\xCF\x83\xCF\x84\xCF\x8C\xCF\x82"), "CristoV");
    EXPECT_EQ(GreekToSymbol("εἷς καθ’ εἷς"), "eiV kaq' eiV"); // the apostrophe of elision
    EXPECT_EQ(GreekToSymbol("‐πω"), "-pw");
    EXPECT_EQ(GreekToSymbol("χξϛ"),
              "cxV"); // 666, the stigma printed as a final sigma                   // a typographic hyphen
    // A character with no place in the output becomes "?", and the optional counter records it.
    int replaced = 0;
    EXPECT_EQ(GreekToSymbol("a\xD7\x90", &replaced), "a?");
    EXPECT_EQ(replaced, 1);
}

// Rough breathing gives "h" (huios, Ho logos), and a doubled gamma gives "ng". A lone Hebrew
// letter gives its name.
TEST(OriginalScriptTest, WritesGreekAndHebrewInLatinLetters) {
    const struct {
        const char* original;
        const char* latin;
    } cases[] = {
        {"πνεῦμα", "pneuma"},       {"ῥῆμα", "rhema"},       {"ἰδοὺ", "idou"},    {"μονογενη", "monogene"},
        {"ἄγγελος", "angelos"},     {"υἱός", "huios"},       {"οὗτος", "houtos"}, {"Ἰησοῦς", "Iesous"},
        {"Ὁ λόγος", "Ho logos"},    {"Χριστός", "Christos"}, {"ψυχή", "psyche"},  {"κοινωνίᾳ", "koinonia"},
        {"ἐπίσκοπον", "episkopon"}, {"אֱלֹהִ֑ים", "elohim"},     {"הִנֵּה", "hinneh"},   {"צִיצִ֛ת", "tsitsit"},
        {"שָׁלוֹם", "shalom"},         {"יִשְׂרָאֵל", "yisra'el"},   {"רוּחַ", "ruach"},    {"דָּוִד", "david"},
        {"תּוֹרָה", "torah"},          {"א", "Aleph"},          {"ת", "Tau"},        {"בֵּית־לֶחֶם", "bet-lechem"},
    };
    for (const auto& c : cases) {
        size_t at = 0;
        // The script of the first code point picks the transliteration, so every case must begin
        // with a Greek or a Hebrew letter.
        const bool greek = ScriptOf(NextCodePoint(c.original, at)) == Script::Greek;
        EXPECT_EQ(greek ? TransliterateGreek(c.original) : TransliterateHebrew(c.original), c.latin)
            << c.original;
    }

    // Bible text has no place for another script: a note keeps its Greek as Latin letters.
    BuildReport report;
    // Verse text has no place for another script, so the Greek word in the note is written as
    // Latin letters. The report counts one such word and no "?" substitutions.
    EXPECT_EQ(ConvertVerseMarkup(
                  "wind<note placement=\"foot\">The same Greek word (πνεῦμα) means wind.</note> blows", false,
                  report)
                  .text,
              "wind {The same Greek word (pneuma) means wind.} blows");
    EXPECT_EQ(report.Count("Greek and Hebrew words written in Latin letters"), 1);
    EXPECT_EQ(report.Count("characters outside Windows-1252 written as \"?\""), 0);
}

// Fills about 200000 characters with letters from a fixed-seed generator, so the text is the same
// on each run and compresses too poorly to fit one entry. A blank falls about once in seven steps,
// and reference items are sprinkled in.
TEST(EntrySizeTest, CutsAnEntryTooLargeForTheFormatWithANote) {
    std::string markup;
    uint32_t seed = 7;
    while (markup.size() < 200000) {
        seed = seed * 1103515245u + 12345u;
        markup += static_cast<char>('a' + (seed >> 16) % 26);
        if ((seed >> 8) % 7 == 0) markup += ' ';
        if ((seed >> 9) % 97 == 0)
            markup += "\x05"
                      "1+2\x08";
    }
    BuildReport report;
    const std::string fitted = FitEntry(markup, report);
    // After fitting, the deflated entry is within the format's limit. The note is added, and the
    // first 1000 characters are unchanged.
    EXPECT_LE(compression::Deflate(fitted).size(), kMaxCompressedEntrySize);
    EXPECT_NE(fitted.find("too long for one entry"), std::string::npos);
    EXPECT_EQ(fitted.compare(0, 1000, markup, 0, 1000), 0);
    // Equal counts of opening and closing item bytes show that the cut split no reference item.
    EXPECT_EQ(std::count(fitted.begin(), fitted.end(), '\x05'),
              std::count(fitted.begin(), fitted.end(), '\x08'));
    EXPECT_EQ(report.Count("entries too large for the format cut with a note"), 1);
    const std::string small = "<b>short</b>";
    // An entry that fits is returned as it is, with no note.
    EXPECT_EQ(FitEntry(small, report), small);
}

// Titles that differ only in case become one entry under the first one seen, joined with <hr>. A
// link to an existing title becomes a link to its index (ALPHA is 0). A link to a missing title,
// GAMMA, stays as its shown text and is counted.
TEST(ResourceExportTest, BooksAreSortedJoinedAndLinked) {
    const std::vector<ImpRecord> records = {
        {"beta", "see <ref target=\"Nave:ALPHA\">ALPHA</ref> and <ref target=\"Nave:GAMMA\">GAMMA</ref>"},
        {"ALPHA", "first"},
        {"Alpha", "second"},
    };
    const BookConversion book = ConvertBookExport(records);
    ASSERT_EQ(book.titles, (std::vector<std::string>{"ALPHA", "beta"}));
    EXPECT_EQ(book.entries[0], "first<hr>second");
    EXPECT_EQ(book.entries[1], "see \x06"
                               "0\x08 and GAMMA");
    EXPECT_EQ(book.report.Count("links to entries that do not exist kept as text"), 1);
}

// The book's and the chapter's introductions go in front of verse 1: the title in bold, then a
// break and a paragraph. The empty 1:0 adds nothing, and verse 2 stays empty.
TEST(ResourceExportTest, CommentaryIntroductionsGoToTheFirstVerse) {
    const std::vector<ImpRecord> records = {
        {"Genesis 0:0", "<title>Genesis</title>"},
        {"Genesis 1:0", ""},
        {"Genesis 1:1", "<hi type=\"bold\">Verses 1-2</hi> The first verse"},
        {"Genesis 1:3", "Light <reference osisRef=\"John.1.5\">Joh 1:5</reference>"},
        {"Tobit 1:1", "not here"},
    };
    const CommentaryConversion commentary = ConvertCommentaryExport(records);
    ASSERT_EQ(commentary.entries.size(), 31102u);
    EXPECT_EQ(commentary.entries[0], "<b>Genesis</b><br><p><b>Verses 1-2</b> The first verse");
    EXPECT_EQ(commentary.entries[1], "");
    EXPECT_EQ(commentary.entries[2], "Light \x05" + EncodeNumber(KjvVerseNumber(43, 1, 5)) + "\x08");
    EXPECT_EQ(commentary.report.Count("records outside the 66 books dropped"), 1);
}

TEST(ResourceExportTest, StrongsRecordsGiveWordTransliterationAndPronunciation) {
    const std::vector<ImpRecord> records = {
        {"00002", "<entryFree n=\"2\"> <orth>\xD7\x90\xD7\x91</orth><lb/> <orth rend=\"bold\" "
                  "type=\"trans\">'ab</orth> "
                  "<pron rend=\"italic\">ab</pron><lb/> <def>(Chaldee); corresponding to "
                  "<ref target=\"StrongsHebrew:1\">H1</ref>: - father.</def> </entryFree>"},
        {"00002", "<entryFree n=\"2\"><orth>\xD7\x91</orth></entryFree>"},
        {"03478",
         "<entryFree n=\"3478\"> <orth>ישׂראל</orth> <orth rend=\"bold\" type=\"trans\">yiώrâ'êl</orth>"
         "</entryFree>"},
    };
    // With true, the titles run H0001 to H8674 and entry n sits at index n - 1.
    const LexiconConversion lexicon = ConvertStrongsExport(records, true);
    ASSERT_EQ(lexicon.words.size(), 8674u);
    ASSERT_EQ(lexicon.titles.size(), 8674u);
    EXPECT_EQ(lexicon.titles[0], "H0001");
    EXPECT_EQ(lexicon.titles[8673], "H8674");
    EXPECT_EQ(lexicon.words[1].word, "\xE0\xE1");
    EXPECT_EQ(lexicon.words[1].transliteration, "'ab");
    EXPECT_EQ(lexicon.words[1].secondForm, "ab");
    // The word comes first, then the transliteration in italics, then the first pronunciation in
    // parentheses, which is also secondForm. A new paragraph holds the definition.
    EXPECT_EQ(lexicon.entries[1], "<p>\x01\xE0\xE1\x08 <i>'ab</i> (ab)<p>(Chaldee); corresponding to \x03"
                                  "1\x08: - father.");
    EXPECT_EQ(lexicon.entries[0], "");
    EXPECT_EQ(lexicon.report.Count("entries given twice, the later one dropped"), 1);
    // Only number 2 and number 3478 have entries: 8674 - 2 = 8672 are empty.
    EXPECT_EQ(lexicon.report.Count("numbers without an entry in the source (left empty)"), 8672);
    // The export's omega with tonos stands for the s of sin.
    EXPECT_EQ(lexicon.words[3477].transliteration, "yisr\xE2'\xEAl");
    // The word check found no English word lost in any entry.
    EXPECT_EQ(lexicon.report.Count(kLexiconWordsDiffer), 0);
}

// The Greek export writes the derivation outside <def>, with its own Greek words, and some
// entries go on after </def>: all of it is the entry.
TEST(ResourceExportTest, StrongsGreekEntriesKeepTheirDerivation) {
    const std::vector<ImpRecord> records = {
        {"00025",
         "<entryFree n=\"00025\">     <orth>ἀγαπάω</orth> "
         "<orth type=\"writing\">A)GAPA/W</orth>   <orth rend=\"bold\" type=\"trans\">agapáō</orth>"
         "    <pron rend=\"italic\">ag-ap-ah'-o</pron><lb/> <lb/> perhaps from  <orth>ἄγαν</orth> "
         "<orth type=\"writing\">A)/GAN</orth>   <orth rend=\"bold\" type=\"trans\">ágan</orth> (much) [or "
         "compare <ref target=\"StrongsGreek:5689\">H5689</ref>];<lb/> <def>to love (in a social or moral "
         "sense):--(be-)love(-ed). Compare <ref target=\"StrongsGreek:5368\">G5368</ref>. </def> "
         "</entryFree>"},
        {"00138",
         "<entryFree n=\"00138\"> <orth>α</orth> <orth type=\"writing\">A</orth> <orth "
         "type=\"trans\">a</orth> "
         "<pron rend=\"italic\">ah</pron><lb/> <def>to prefer:--choose. Borrowed from a cognate </def> "
         "<orth>ε</orth> <orth type=\"writing\">E(/LLOMAI</orth> <orth type=\"trans\">héllomai</orth> "
         "<pron rend=\"italic\">hel'-lom-ahee</pron><lb/> ; which is otherwise obsolete. </entryFree>"},
    };
    // Index 24 holds number 25, and index 137 holds number 138.
    const LexiconConversion lexicon = ConvertStrongsExport(records, false);
    const std::string& agapao = lexicon.entries[24];
    EXPECT_NE(agapao.find("<p>perhaps from \x02"
                          "agan\x08 <i>\xE1gan</i> (much) [or compare \x03"
                          "5689\x08];<br> "
                          "to love (in a social or moral sense):--(be-)love(-ed). Compare \x04"
                          "5368\x08."),
              std::string::npos)
        << agapao;
    // The writing-form spelling is left out of the entry.
    EXPECT_EQ(agapao.find("A)/GAN"), std::string::npos) << "beta code is no text";
    EXPECT_EQ(lexicon.words[24].transliteration, "agap\xE1o");
    // Text after the definition stays. A later word's pronunciation is shown in italics, not in
    // parentheses as the first one is.
    const std::string& prefer = lexicon.entries[137];
    EXPECT_NE(prefer.find("cognate \x02"
                          "e\x08 <i>h\xE9llomai</i> <i>hel'-lom-ahee</i><br> ; which is otherwise obsolete."),
              std::string::npos)
        << prefer;
    EXPECT_EQ(lexicon.report.Count(kLexiconWordsDiffer), 0);
}

// The build report's check: every English word of the source, in order, in what the entry shows.
TEST(ResourceExportTest, LexiconWordCheckFindsWhatWasLost) {
    // A source's English words must all appear, in order, in the converted text, with markup tags
    // ignored. Words dropped from outside the definition ("from", "much") or a change of order
    // fail the check. Scripture references, writing forms and accented transliterations are not
    // required. Entities compare as written.
    struct Case {
        const char* source;
        const char* converted;
        bool kept;
    };
    const Case cases[] = {
        {"<def>to love</def>", "<p>to <i>love</i>", true},
        {"from <orth>x</orth> (much) <def>to love</def>", "<p>to love", false},
        {"<def>to love</def>", "<p>love to", false},
        // Strong's references count as the shown "H5689"; scripture references and beta code not.
        {"compare <ref target=\"StrongsGreek:5689\">H5689</ref>",
         "compare \x03"
         "5689\x08",
         true},
        {"compare <ref target=\"StrongsGreek:5689\">H5689</ref>", "compare", false},
        {"see <ref osisRef=\"Gen.25.25\">Gen 25:25</ref> red",
         "see \x05"
         "abc\x08 red",
         true},
        {"<orth type=\"writing\">A)/GAN</orth> much", "much", true},
        // Transliterations with accents are the code page's business, not English words.
        {"<orth type=\"trans\">agápē</orth> love", "<i>agape</i> love", true},
        {"Tom &amp; Jerry", "Tom &amp; Jerry", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnglishWordsKept(c.source, c.converted), c.kept) << c.source << " / " << c.converted;
}

} // namespace
