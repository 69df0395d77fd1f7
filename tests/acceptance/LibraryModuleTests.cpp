// What the default library must hold, checked on the modules scripts/build-library made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "builder/KjvVersification.h"
#include "core/Base205.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"
#include "render/LinkSchemes.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Fixture for every test of the built library. SetUp skips the test when QUILLMERE_LIBRARY is
// unset or empty, or when the folder is missing Bibles/KJV.qmb, so the suite passes on a machine
// with no built library instead of failing on files it cannot open. The KJV module is opened
// lazily by Kjv() and kept for the rest of the test.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* folder = std::getenv("QUILLMERE_LIBRARY");
        if (folder == nullptr || *folder == '\0')
            GTEST_SKIP()
                << "QUILLMERE_LIBRARY is not set; run scripts/build-library and point it at the folder";
        folder_ = folder;
        // Both conditions are needed: is_directory alone accepts an empty folder. KJV.qmb is the
        // module that Kjv() and most checks open.
        if (!fs::is_directory(folder_) || !fs::exists(folder_ / "Bibles" / "KJV.qmb"))
            GTEST_SKIP() << "no built library in " << folder_ << "; run scripts/build-library first";
    }

    // Joins a path written with forward slashes, such as "Books/Nave.qmk", onto the library
    // folder.
    std::string Path(const std::string& relative) const { return (folder_ / relative).string(); }

    // Opens the KJV on the first call only. A test that never asks for it does not open it, and
    // the reference stays valid as long as the fixture owns kjv_.
    TQMBibleModule& Kjv() {
        if (!kjv_) kjv_ = std::make_unique<TQMBibleModule>(Path("Bibles/KJV.qmb"));
        return *kjv_;
    }

    fs::path folder_;
    // Null until the first call to Kjv().
    std::unique_ptr<TQMBibleModule> kjv_;
};

// Turns a book, chapter and verse into the running verse number the modules use, counted on the
// KJV's versification. Files and lists indexed from 0, such as pmap.dat and a dictionary's verse
// links, take this number minus one.
int Verse(int book, int chapter, int verse) {
    return KjvVerseNumber(book, chapter, verse);
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Each Bible has the 31102 verses and 66 books of the KJV, each commentary has one entry per KJV
// verse, and each dictionary reports its tag and whether its links are current and it is
// read-only.
TEST_F(LibraryTest, EveryModuleOfTheProgramFolderOpens) {
    for (const char* bible : {"Bibles/KJV.qmb", "Bibles/WEB.qmb", "Bibles/RV1909.qmb"}) {
        SCOPED_TRACE(bible);
        const TQMBibleModule module(Path(bible));
        EXPECT_EQ(module.VerseCount(), 31102);
        EXPECT_EQ(module.BookCount(), 66);
    }
    // The Strong's lexicons carry their own tags. Nave's has an empty tag.
    const std::pair<const char*, const char*> books[] = {
        {"Books/StrongsHebrew.qmk", "StrHeb"}, {"Books/StrongsGreek.qmk", "StrGrk"}, {"Books/Nave.qmk", ""}};
    for (const auto& [book, tag] : books) {
        SCOPED_TRACE(book);
        const TQMDictionaryModule module(Path(book));
        EXPECT_EQ(module.GetTag(), tag);
        EXPECT_TRUE(module.LinksCurrent());
        EXPECT_TRUE(module.ReadOnly());
    }
    for (const char* commentary : {"Commentaries/MHCC.qmc", "Commentaries/Scofield.qmc"}) {
        SCOPED_TRACE(commentary);
        const TQMCommentaryModule module(Path(commentary));
        EXPECT_EQ(module.EntryCount(), 31102);
        EXPECT_TRUE(module.LinksCurrent());
    }
    // The Strong's data file only has to open here. Its contents are checked in
    // StrongsDataAndLexiconsGiveTheWords.
    EXPECT_NO_THROW(TQMStrongsDataModule(Path("stgdat.qm4")));
    // pmap.dat holds one byte per KJV verse, so its size in bytes is the verse count.
    EXPECT_EQ(fs::file_size(Path("pmap.dat")), 31102u);
    EXPECT_TRUE(fs::is_directory(Path("User")));
    EXPECT_TRUE(fs::is_directory(Path("Images")));
}

TEST_F(LibraryTest, KjvHoldsEveryVerseWithItsMarkup) {
    TQMBibleModule& kjv = Kjv();
    EXPECT_EQ(kjv.GetAbbreviation(), "KJV");
    EXPECT_TRUE(kjv.HasStrongs());
    EXPECT_TRUE(kjv.HasItalics());
    EXPECT_TRUE(kjv.HasFootnotes());
    // A raw text of "-" counts as a verse with no text. A total of 31102 therefore means no verse
    // is left empty.
    int withText = 0;
    for (int n = 1; n <= kjv.VerseCount(); ++n)
        withText += kjv.GetRawVerseText(n) != "-" ? 1 : 0;
    EXPECT_EQ(withText, 31102);
    // The last running number must land on Revelation 22:21, which ties the numbering to the KJV
    // book order.
    const VerseLocation last = kjv.GetVerseLocation(31102);
    EXPECT_EQ(kjv.GetLongBookTitle(last.book), "Revelation");
    EXPECT_EQ(last.chapter, 22);
    EXPECT_EQ(last.verse, 21);
}

TEST_F(LibraryTest, KjvVersesReadAsInTheSourceWithAndWithoutStrongs) {
    TQMBibleModule& kjv = Kjv();
    // The first flag of GetVerseText adds the Strong's codes and the second adds the notes. With
    // both off, the text must read exactly as in the source.
    EXPECT_EQ(kjv.GetVerseText(1, false, false), "In the beginning God created the heaven and the earth.");
    const std::string tagged = kjv.GetVerseText(1, true, false);
    // Each code is a marker byte, a dollar sign and the number as four lower-case hex digits. For
    // example, 430 is 0x01ae and 7225 is 0x1c39.
    EXPECT_TRUE(Contains(tagged, "God\x02$01ae")) << tagged;       // H430 right after its word
    EXPECT_TRUE(Contains(tagged, "beginning\x02$1c39")) << tagged; // H7225

    const int john316 = Verse(43, 3, 16);
    EXPECT_EQ(
        kjv.GetVerseText(john316, false, false),
        "For God so loved the world, that he gave his only begotten Son, that whosoever believeth in him "
        "should not perish, but have everlasting life.");
    const std::string greek = kjv.GetVerseText(john316, true, false);
    // The Greek codes use a different marker byte from the Hebrew ones. 25 is 0x0019.
    EXPECT_TRUE(Contains(greek, "loved\x03$0019")) << greek;     // G25
    EXPECT_TRUE(Contains(greek, "the world\x03$0b49")) << greek; // G2889 spans two words
}

TEST_F(LibraryTest, KjvKeepsSuppliedWordsNotesTitlesAndTheDivineName) {
    TQMBibleModule& kjv = Kjv();
    // Supplied words stay in square brackets even when notes are off.
    EXPECT_TRUE(Contains(kjv.GetVerseText(Verse(1, 1, 2), false, false), "darkness [was] upon"));
    const std::string withNote = kjv.GetVerseText(Verse(1, 1, 4), false, true);
    // With notes on, the note text appears in braces. The next check shows that no brace is left
    // when notes are off.
    EXPECT_TRUE(Contains(withNote, "{the light from")) << withNote;
    EXPECT_FALSE(Contains(kjv.GetVerseText(Verse(1, 1, 4), false, false), "{"));
    const std::string psalm = kjv.GetVerseText(Verse(19, 3, 1), false, false);
    // rfind from position 0 can only match at the start, so a result of 0 means the verse begins
    // with the psalm's title in double angle brackets, followed by the verse's first words.
    EXPECT_EQ(psalm.rfind("<<A Psalm of David, when he fled from Absalom his son.>> LORD, how", 0), 0u)
        << psalm;
    const std::string subscription = kjv.GetVerseText(Verse(45, 16, 27), false, false);
    // The subscription after the last verse of Romans stays in that verse, after "Amen.", and is
    // marked like a title.
    EXPECT_TRUE(Contains(subscription, "Amen. <<Written to the Romans from Corinthus")) << subscription;
}

// pmap.dat holds one byte per verse, and a nonzero byte marks a verse that starts a paragraph.
TEST_F(LibraryTest, ParagraphMapMarksParagraphStarts) {
    const std::string map = ReadFileBytes(Path("pmap.dat"));
    // ASSERT instead of EXPECT: a short map would make the indexing below read past its end.
    ASSERT_EQ(map.size(), 31102u);
    EXPECT_NE(map[Verse(1, 1, 1) - 1], 0);
    EXPECT_EQ(map[Verse(1, 1, 2) - 1], 0);
    EXPECT_NE(map[Verse(1, 1, 3) - 1], 0);
    EXPECT_NE(map[Verse(43, 3, 16) - 1], 0); // the pilcrow of John 3:16
    int starts = 0;
    for (char marked : map)
        starts += marked ? 1 : 0;
    // The range catches a map that is all zero or all marked, without pinning the exact number of
    // paragraphs.
    EXPECT_GT(starts, 4000);
    EXPECT_LT(starts, 8000);
}

// Full names, the usual abbreviations, names glued to their chapter, and in a book of one
// chapter a lone number, which is the verse.
TEST_F(LibraryTest, BookTitlesReadWhatPeopleType) {
    TQMBibleModule& kjv = Kjv();
    const struct {
        const char* typed;
        int book, chapter, verse; // verse 0: the whole chapter
    } cases[] = {
        {"John 3:16", 43, 3, 16},  {"jn 3:16", 43, 3, 16},     {"Joh 3:16", 43, 3, 16},
        {"1 John 2:1", 62, 2, 1},  {"1jn 2:1", 62, 2, 1},      {"1 Kings 2", 11, 2, 0},
        {"1kgs 2", 11, 2, 0},      {"Ps 23", 19, 23, 0},       {"Song 2:1", 22, 2, 1},
        {"Rev 22:21", 66, 22, 21}, {"Philemon 1:4", 57, 1, 4}, {"Gen 1:1", 1, 1, 1},
        {"mk 1:1", 41, 1, 1},      {"dt 6:4", 5, 6, 4},        {"jdg 1:1", 7, 1, 1},
        {"ca 1:1", 22, 1, 1},      {"2jn 1:1", 63, 1, 1},      {"3jn 1:1", 64, 1, 1},
        {"sos 1:1", 22, 1, 1},     {"phlm 1:1", 57, 1, 1},     {"2kgs 1:1", 12, 1, 1},
        {"mtt 1:1", 40, 1, 1},     {"Ex 20:3", 2, 20, 3},      {"Mt 5:3", 40, 5, 3},
        {"Psalm 23", 19, 23, 0},   {"Eccles 1:2", 21, 1, 2},   {"Matt 5:3", 40, 5, 3},
        {"Judg 6:12", 7, 6, 12},   {"Eccl 3:1", 21, 3, 1},     {"Jn3:16", 43, 3, 16},
        {"Phlm 4", 57, 1, 4},      {"Philemon 6", 57, 1, 6},   {"Jude 5", 65, 1, 5},
        {"Obadiah 3", 31, 1, 3},   {"2 John 4", 63, 1, 4},     {"3 John 2", 64, 1, 2},
    };
    // Each typed reference must parse to exactly one range on the KJV. A chapter alone spans from
    // its first to its last verse.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        TVerseRangeList ranges;
        ParseReferences(c.typed, kjv, ranges);
        // ASSERT, because ranges[0] below would not exist if no range were parsed.
        ASSERT_EQ(ranges.size(), 1u);
        EXPECT_EQ(ranges[0].start, Verse(c.book, c.chapter, c.verse == 0 ? 1 : c.verse));
        // The chapter's last verse comes from the KJV verse-count table, indexed from 0 by book
        // and by chapter. For "Ps 23", that is KjvBooks()[18].verseCounts[22].
        const int last = c.verse == 0
                             ? Verse(c.book, c.chapter, KjvBooks()[c.book - 1].verseCounts[c.chapter - 1])
                             : Verse(c.book, c.chapter, c.verse);
        EXPECT_EQ(ranges[0].end, last);
    }
    // The short title of John is "Joh", the form "Joh 3:16" above must also parse.
    EXPECT_EQ(kjv.GetShortBookTitle(43), "Joh");
}

TEST_F(LibraryTest, WebAndRv1909StandOnTheKjvNumbers) {
    const TQMBibleModule web(Path("Bibles/WEB.qmb"));
    EXPECT_TRUE(web.HasFootnotes());
    EXPECT_FALSE(web.HasStrongs());
    const int john316 = Verse(43, 3, 16);
    const std::string noted = web.GetVerseText(john316, false, true);
    // In the WEB, notes come in braces after the word they belong to.
    EXPECT_TRUE(Contains(noted, "only born {The phrase")) << noted;
    // A note glued to the next word: hiding it must keep the words apart.
    EXPECT_TRUE(Contains(web.GetVerseText(Verse(1, 1, 1), false, false), "God created"));
    EXPECT_TRUE(Contains(web.GetVerseText(john316, false, false), "his only born Son, that whoever"));
    // The glossary after Revelation 22:21 is back matter.
    EXPECT_EQ(web.GetVerseText(31102, false, false),
              "The grace of the Lord Jesus Christ be with all the saints. Amen.");
    // Third John's verse 14 has to exist at its KJV number in the WEB module.
    EXPECT_TRUE(Contains(web.GetVerseText(Verse(64, 1, 14), false, false), "Greet the friends by name."));

    const TQMBibleModule spanish(Path("Bibles/RV1909.qmb"));
    const std::string verse = spanish.GetVerseText(john316, false, false);
    // The expected text is written as Windows-1252 bytes, in the encoding the module returns its
    // text in.
    EXPECT_EQ(
        verse,
        "Porque de tal manera am\xF3 Dios al mundo, que ha dado \xE1 su Hijo unig\xE9nito, para que todo "
        "aquel que en \xE9l cree, no se pierda, mas tenga vida eterna.");
    EXPECT_TRUE(spanish.HasItalics());
}

TEST_F(LibraryTest, Rv1909HasEveryKjvVerseOnTheVerseItTranslates) {
    const TQMBibleModule spanish(Path("Bibles/RV1909.qmb"));
    int withText = 0;
    for (int n = 1; n <= spanish.VerseCount(); ++n)
        withText += spanish.GetRawVerseText(n) != "-" ? 1 : 0;
    // As with the KJV, a raw "-" counts as a verse with no text. 31102 verses with text means the
    // Spanish fills every KJV verse number.
    EXPECT_EQ(withText, 31102);
    // Verses of chapters the Spanish numbers differently, each read against the KJV.
    const struct {
        int book, chapter, verse;
        const char* opening; // Windows-1252
    } cases[] = {
        {32, 1, 17,
         "MAS Jehov\xE1 hab\xED"
         "a prevenido un gran pez"}, // Now the LORD had prepared a great fish
        {32, 2, 1, "Y or\xF3 Jon\xE1s desde el vientre del pez \xE1 Jehov\xE1 su Dios,"}, // Then Jonah prayed
        {32, 2, 10, "Y mand\xF3 Jehov\xE1 al pez, y vomit\xF3 \xE1 Jon\xE1s en tierra."},
        {4, 12, 16, "Y DESPU\xC9S movi\xF3 el pueblo de Haseroth"}, // the people removed from Hazeroth
        {4, 13, 33, "Tambi\xE9n vimos all\xED gigantes"},           // there we saw the giants
        {9, 23, 29, "ENTONCES David subi\xF3 de all\xED"},          // David went up from thence
        {9, 24, 22, "Entonces David jur\xF3 \xE1 Sa\xFAl."},        // David sware unto Saul
        {11, 22, 43, "Y anduvo en todo el camino de Asa su padre"}, // he walked in all the ways of Asa
        {11, 22, 44, "Y Josaphat hizo paz con el rey de Israel."},  // Jehoshaphat made peace
        {18, 35, 16, "por eso Job abri\xF3 su boca vanamente"},     // Therefore doth Job open his mouth
        {18, 38, 39,
         "\xBF"
         "CAZAR\xC1S t\xFA la presa para el le\xF3n?"}, // Wilt thou hunt the prey
        {18, 40, 5, "Una vez habl\xE9"},                // Once have I spoken
        {18, 40, 6, "ENTONCES respondi\xF3 Jehov\xE1 \xE1 Job desde la oscuridad"},
        {28, 11, 12, "CERC\xD3ME Ephraim con mentira"}, // Ephraim compasseth me about with lies
        {44, 19, 41, "Y habiendo dicho esto, despidi\xF3 la concurrencia."},
        {47, 13, 14, "La gracia del Se\xF1or Jesucristo"}, // The grace of the Lord Jesus Christ
        {1, 1, 1, "EN el principio cri\xF3 Dios los cielos y la tierra."},
    };
    // Each case is looked up by its KJV numbers and has to start with the Spanish opening given
    // for it. The trailing comments give the KJV wording.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.book) + " " + std::to_string(c.chapter) + ":" +
                     std::to_string(c.verse));
        const std::string text = spanish.GetVerseText(Verse(c.book, c.chapter, c.verse), false, false);
        // rfind at position 0 can only match at the start, so 0 means the verse begins with the
        // opening.
        EXPECT_EQ(text.rfind(c.opening, 0), 0u) << text;
    }
}

TEST_F(LibraryTest, GreekAndHebrewInBibleTextAreWrittenInLatinLetters) {
    const TQMBibleModule web(Path("Bibles/WEB.qmb"));
    const std::string john38 = web.GetVerseText(Verse(43, 3, 8), false, true);
    EXPECT_TRUE(Contains(john38, "{The same Greek word (pneuma) means wind, breath, and spirit.}")) << john38;
    const std::string genesis = web.GetVerseText(Verse(1, 1, 1), false, true);
    // The literal is split after the hex escape, because 'e' is a hex digit and would otherwise be
    // read as part of the escape. The same split appears wherever a letter or digit from a to f or
    // 0 to 9 follows an escape.
    EXPECT_TRUE(Contains(genesis, "is \x93"
                                  "elohim\x94 (Elohim).}"))
        << genesis;
    const std::string numbers = web.GetVerseText(Verse(4, 15, 38), false, true);
    EXPECT_TRUE(Contains(numbers, "{or, tassels (Hebrew tsitsit)}")) << numbers;

    // The stanza titles of Psalm 119 keep the letters' names, not a question mark each.
    const char* const stanzas[] = {"ALEPH", "BETH",   "GIMEL", "DALETH", "HE",    "VAU", "ZAIN",   "CHETH",
                                   "TETH",  "JOD",    "CAPH",  "LAMED",  "MEM",   "NUN", "SAMECH", "AIN",
                                   "PE",    "TZADDI", "KOPH",  "RESH",   "SCHIN", "TAU"};
    TQMBibleModule& kjv = Kjv();
    // The stanzas of Psalm 119 are eight verses long, so stanza k starts at verse 1 + 8k. For
    // example, k = 21 gives verse 169, which must start with the last title in the list.
    for (int k = 0; k < 22; ++k) {
        const std::string verse = kjv.GetVerseText(Verse(19, 119, 1 + 8 * k), false, false);
        // The title comes first, in double angle brackets with a full stop, and the verse text
        // follows after one space.
        EXPECT_EQ(verse.rfind(std::string("<<") + stanzas[k] + ".>> ", 0), 0u) << verse;
    }
}

TEST_F(LibraryTest, StrongsDataAndLexiconsGiveTheWords) {
    const TQMStrongsDataModule data(Path("stgdat.qm4"));
    EXPECT_EQ(data.GetHebrewWord(430), "\xE0\xEC\xE4\xE9\xED"); // alef lamed he yod final mem
    EXPECT_EQ(data.GetHebrewTransliteration(430), "'el\xF4h\xEEym");
    EXPECT_EQ(data.GetHebrewSecondForm(430), "el-o-heem'");
    EXPECT_EQ(data.GetGreekWord(26), "agaph");
    EXPECT_EQ(data.GetGreekTransliteration(26), "ag\xE1pe");
    EXPECT_EQ(data.GetGreekSecondForm(26), "ag-ah'-pay");
    EXPECT_EQ(data.GetGreekWord(5624), "wfelimoV");
    EXPECT_EQ(data.GetGreekWord(5516), "cxV"); // 666 with its stigma
    EXPECT_EQ(data.GetHebrewTransliteration(3478), "yisr\xE2'\xEAl"); // no "?" for the s of sin

    const TQMDictionaryModule hebrew(Path("Books/StrongsHebrew.qmk"));
    // Entries are indexed from 0, so GetEntryText(429) is Strong's number 430 and GetEntryText(25)
    // below is number 26.
    ASSERT_EQ(hebrew.EntryCount(), 8674);
    const std::string elohim = hebrew.GetEntryText(429);
    // In the entry text, a control byte opens an item such as the original word or a
    // cross-reference, and \x08 closes it.
    EXPECT_TRUE(Contains(elohim, "\x01\xE0\xEC\xE4\xE9\xED\x08")) << elohim;
    // Split after the escape because the digits of 433 are hex digits and would otherwise join the
    // escape.
    EXPECT_TRUE(Contains(elohim, "Plural of \x03"
                                 "433\x08"))
        << elohim;
    EXPECT_TRUE(Contains(elohim, "<i>gods</i>")) << elohim;

    const TQMDictionaryModule greek(Path("Books/StrongsGreek.qmk"));
    ASSERT_EQ(greek.EntryCount(), 5624);
    const std::string agape = greek.GetEntryText(25);
    EXPECT_TRUE(Contains(agape, "\x02"
                                "agaph\x08"))
        << agape;
    EXPECT_TRUE(Contains(agape, "from \x04"
                                "25\x08"))
        << agape;
}

// The lexicons' cross-references read as numbers in the tooltips of Strong's links.
TEST_F(LibraryTest, LexiconTooltipsNameTheNumbersTheyReferTo) {
    const TQMDictionaryModule greek(Path("Books/StrongsGreek.qmk"));
    const std::pair<int, const char*> cases[] = {{4100, "from G4102;"}, {25, "Compare G5368."}};
    for (const auto& [number, part] : cases) {
        // The number minus one gives the entry index. LexiconToPlainText must turn the coded
        // cross-references into the "G" plus number form given in each case.
        const std::string hint = LexiconToPlainText(greek.GetEntryText(number - 1));
        EXPECT_TRUE(Contains(hint, part)) << hint;
        // No control byte from 1 to 8 may remain in the tooltip text. Bytes of 0x80 and above are
        // negative as signed char, so ch > 0 excludes them.
        EXPECT_EQ(std::count_if(hint.begin(), hint.end(), [](char ch) { return ch > 0 && ch < 9; }), 0)
            << hint;
    }
}

// Nave's and the commentaries cite verses of books of one chapter as "2Jo 1" with the verse
// after the reference: the compiler moves the verse into it.
TEST_F(LibraryTest, ReferencesIntoBooksOfOneChapterNameTheirVerses) {
    const TQMDictionaryModule nave(Path("Books/Nave.qmk"));
    const int love = nave.FindTitle("LOVE");
    // ASSERT, so that a title that cannot be found stops the test before the link lists are
    // searched for it.
    ASSERT_GE(love, 0);
    // Verses of Second John, Jude and Philemon. GetVerseLinks is indexed from 0, so each running
    // number is lowered by one.
    for (const int verse : {Verse(63, 1, 6), Verse(65, 1, 21), Verse(57, 1, 5)}) {
        const TEntryIndex links = nave.GetVerseLinks(verse - 1);
        EXPECT_NE(std::find(links.begin(), links.end(), love), links.end()) << verse;
    }
    std::vector<std::string> firstVerses; // of the books of one chapter, as stored items
    // These are the five books that the reference cases above treat as having one chapter:
    // Obadiah, Philemon, Second John, Third John and Jude.
    for (int book : {31, 57, 63, 64, 65})
        firstVerses.push_back(EncodeNumber(uint32_t(Verse(book, 1, 1))));
    // A reference ending in such a verse with ":N" right after it.
    const auto versesLeftOutside = [&](const std::string& text) {
        int count = 0;
        for (size_t end = text.find("\x08:"); end != std::string::npos; end = text.find("\x08:", end + 1)) {
            // The item starts after the last \x05 or comma before the closing \x08. If neither is
            // found, find_last_of returns npos, and npos + 1 wraps to 0, the start of the text.
            const size_t item = text.find_last_of("\x05,", end) + 1;
            // The item only counts when a digit follows the colon, that is, when a verse number
            // was left outside the reference. It counts once more for each matching first verse of
            // a one-chapter book.
            if (end + 2 < text.size() && IsDigit(text[end + 2]))
                count +=
                    int(std::count(firstVerses.begin(), firstVerses.end(), text.substr(item, end - item)));
        }
        return count;
    };
    // Every Nave's entry is checked. The entry title in the message shows which one failed.
    for (int entry = 0; entry < nave.EntryCount(); ++entry)
        EXPECT_EQ(versesLeftOutside(nave.GetEntryText(entry)), 0) << nave.Titles()[size_t(entry)];
    for (const char* path : {"Commentaries/MHCC.qmc", "Commentaries/Scofield.qmc"}) {
        const TQMCommentaryModule commentary(Path(path));
        // Commentary entries are indexed by verse. Verses without an entry are skipped.
        for (int n = 0; n < commentary.EntryCount(); ++n)
            if (commentary.HasEntry(n)) {
                EXPECT_EQ(versesLeftOutside(commentary.GetEntryText(n)), 0) << path << " " << n;
            }
    }
}

TEST_F(LibraryTest, NaveTopicsLinkTheirVerses) {
    const TQMDictionaryModule nave(Path("Books/Nave.qmk"));
    const int abba = nave.FindTitle("ABBA");
    ASSERT_GE(abba, 0);
    const int mark1436 = Verse(41, 14, 36);
    // The topic must be in the link list of Mark 14:36, looked up at index mark1436 - 1.
    const TEntryIndex links = nave.GetVerseLinks(mark1436 - 1);
    EXPECT_NE(std::find(links.begin(), links.end(), abba), links.end());
    const std::string text = nave.GetEntryText(abba);
    // The first \x05 has to sit seven bytes after the first "Father": the six letters of the word
    // plus one more byte.
    EXPECT_EQ(text.find('\x05'), text.find("Father") + 7) << text;
}

TEST_F(LibraryTest, CommentariesSitAtTheirVerses) {
    const TQMCommentaryModule mhcc(Path("Commentaries/MHCC.qmc"));
    ASSERT_TRUE(mhcc.HasEntry(0));
    // Entry 0 is the first verse. The title check below shows it is named "Genesis 1:1".
    EXPECT_TRUE(Contains(mhcc.GetEntryText(0), "The first verse of the Bible gives us"));
    EXPECT_EQ(mhcc.Titles().front(), "Genesis 1:1");
    const TQMCommentaryModule scofield(Path("Commentaries/Scofield.qmc"));
    ASSERT_TRUE(scofield.HasEntry(0));
    EXPECT_TRUE(Contains(scofield.GetEntryText(0), "GENESIS is the book of beginnings"));
}

} // namespace
