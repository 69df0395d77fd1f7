/*
 * Checks the Bible module reader against files made by the module writer. The fixture suite writes
 * one KJV-shaped file once per suite, with real markup in a few verses, and each TEST_F opens it
 * afresh with TQMBibleModule to check titles, verse addressing, the Strong's and footnote
 * switches, a verse-by-verse round trip, the word list with its postings, and shared mappings. The
 * error tests build their own files and damage them by cutting, by random bytes, or by patching
 * header fields and appending hand-made blocks, expecting either an ECreateError or readable error
 * text. The writer tests check what it refuses and that a refused write leaves the earlier file
 * alone.
 */
#include <gtest/gtest.h>
#include <random>

#include "core/Base205.h"
#include "core/Compression.h"
#include "core/Cp1252.h"
#include "core/MappedFile.h"
#include "modules/BibleWriter.h"
#include "modules/TQMBible.h"
#include "support/TestSupport.h"

namespace {

// A Bible with the full KJV verse table and a few verses of real markup.
class BibleModuleTest : public ::testing::Test {
protected:
    // The file is written once for the whole suite and shared read-only by its tests; source_
    // keeps the text they compare against.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        BibleModuleSource source = KjvShapedSource();
        source.hasStrongs = source.hasItalics = source.hasFootnotes = true;
        // Verses index from zero, so verses[0] is verse 1 and verses[26136] is verse 26137, John
        // 3:16.
        source.verses[0].text = "In the beginning" + StrongsCode(2, 7225) + " God" + StrongsCode(2, 430) +
                                " created" + StrongsCode(2, 1254) + " the heaven and the earth.";
        source.verses[1].text = "And the earth was without form{Or, waste} and void; [was] upon the face.";
        source.verses[26136].text = "For God" + StrongsCode(3, 2316) + " so loved" + StrongsCode(3, 25) +
                                    " the world{Gr. kosmos}, that he gave.";
        // Verse 3 spells one word three ways and leaves a note unclosed; verse 4 has no text at
        // all.
        source.verses[2].text = "LORD Lord lord said{unclosed note";
        source.verses[3].hasText = false;
        WriteBibleFixture(dir_->File("KJV.qmb"), source);
        source_ = new BibleModuleSource(std::move(source));
    }
    static void TearDownTestSuite() {
        delete source_;
        delete dir_;
    }
    static std::string Path() { return dir_->File("KJV.qmb"); }

    static TempDir* dir_;
    static BibleModuleSource* source_;
};
TempDir* BibleModuleTest::dir_ = nullptr;
BibleModuleSource* BibleModuleTest::source_ = nullptr;

} // namespace

TEST_F(BibleModuleTest, HeaderFieldsAndTitles) {
    TQMBibleModule bible(Path());
    EXPECT_EQ(bible.GetTitle(), "Test KJV");
    EXPECT_EQ(bible.GetAbbreviation(), "KJV");
    EXPECT_EQ(bible.BookCount(), 66);
    EXPECT_EQ(bible.VerseCount(), 31102);
    EXPECT_TRUE(bible.HasStrongs());
    EXPECT_TRUE(bible.HasFootnotes());
    EXPECT_TRUE(bible.HasItalics());
    EXPECT_FALSE(bible.HasOwnFont());
    EXPECT_EQ(bible.GetLongBookTitle(1), "Genesis");
    EXPECT_EQ(bible.GetShortBookTitle(9), "1 Samuel");
    EXPECT_EQ(bible.GetLongBookTitle(66), "Revelation");
    // Out-of-range books give error text instead of throwing, naming the method and the bad
    // number.
    EXPECT_EQ(bible.GetShortBookTitle(0), "[Non-fatal internal error: book out of range on GetShortBookTitle (0)]");
    EXPECT_EQ(bible.GetLongBookTitle(67), "[Non-fatal internal error: book out of range on GetLongBookTitle (67)]");
    // The overrides take the place of the header's values in GetTitle and GetAbbreviation.
    bible.TitleOverride = "Strong's";
    bible.AbbreviationOverride = "KJVSL";
    EXPECT_EQ(bible.GetTitle(), "Strong's");
    EXPECT_EQ(bible.GetAbbreviation(), "KJVSL");
}

TEST_F(BibleModuleTest, VerseAddressing) {
    TQMBibleModule bible(Path());
    struct Case {
        int b, c, v, expected;
    };
    // Books 0 and 67 both fall back to verse 1; chapter and verse 255 clamp to the end, so
    // 39:255:255 gives 23145, one before Matthew 1:1 at 23146.
    const Case cases[] = {
        {1, 1, 1, 1},          {66, 255, 255, 31102}, {43, 1, 1, 26046}, {0, 1, 1, 1},   {67, 1, 1, 1},
        {1, 0, 0, 0},          {43, 3, 16, 26137},    {40, 1, 1, 23146}, {39, 255, 255, 23145},
        {43, 3, 99, 26137 + 20}, // past the chapter's end: its last verse, John 3:36
        {1, 99, 1, 1533},        // past the book's end: Genesis 50:26
        {2, 0, 0, 1533},         // chapter 0: the verse before the book
    };
    for (const Case& c : cases)
        EXPECT_EQ(bible.GetVerseNumber(c.b, c.c, c.v), c.expected) << c.b << " " << c.c << ":" << c.v;

    for (int b = 1; b <= 66; ++b) {
        // Chapter 255 clamps to the book's last verse, whose location must carry the book's last
        // chapter.
        const int last = bible.GetVerseNumber(b, 255, 1);
        EXPECT_EQ(bible.GetVerseLocation(last).book, b);
        EXPECT_EQ(bible.GetVerseLocation(last).chapter, bible.GetChapterCount(b));
    }
    EXPECT_EQ(bible.GetChapterCount(19), 150);
    EXPECT_EQ(bible.GetVerseCount(19, 119), 176);
    EXPECT_EQ(bible.GetVerseLocation(26137), (VerseLocation{43, 3, 16}));
    // Numbers outside 1 to 31102 give an empty location.
    EXPECT_EQ(bible.GetVerseLocation(0), VerseLocation{});
    EXPECT_EQ(bible.GetVerseLocation(31103), VerseLocation{});
}

TEST_F(BibleModuleTest, StrongsAndFootnoteSwitches) {
    TQMBibleModule bible(Path());
    // The second argument keeps Strong's codes and the third keeps footnotes, as the expected
    // texts below show.
    EXPECT_EQ(bible.GetVerseText(1, false, false), "In the beginning God created the heaven and the earth.");
    EXPECT_EQ(bible.GetVerseText(1, true, false),
              "In the beginning\x02$1c39 God\x02$01ae created\x02$04e6 the heaven and the earth.");
    EXPECT_EQ(bible.GetVerseText(26137, true, true),
              "For God\x03$090c so loved\x03$0019 the world{Gr. kosmos}, that he gave.");
    // The character after a note goes with it.
    EXPECT_EQ(bible.GetVerseText(26137, false, false), "For God so loved the world that he gave.");
    // The note is removed along with the space after it.
    EXPECT_EQ(bible.GetVerseText(2, false, false), "And the earth was without formand void; [was] upon the face.");
    // With footnotes kept and codes off, the stored text comes back unchanged.
    EXPECT_EQ(bible.GetVerseText(2, false, true), source_->verses[1].text);
    EXPECT_EQ(bible.GetVerseText(3, false, false), "LORD Lord lord said") << "an unclosed note cuts the text";
    // A verse without text is stored as a single dash.
    EXPECT_EQ(bible.GetRawVerseText(4), "-");
    // Verse 0 and one past the last give error text rather than throwing.
    EXPECT_EQ(bible.GetVerseText(0, false, false), "[Non-fatal internal error: Verse out of range on GetVerseText (0)]");
    EXPECT_EQ(bible.GetVerseText(31103, true, true),
              "[Non-fatal internal error: Verse out of range on GetVerseText (31103)]");
}

TEST_F(BibleModuleTest, WriterRoundTripsEveryVerseByteForByte) {
    TQMBibleModule bible(Path());
    // ASSERT stops at the first mismatch, so one fault does not report thousands of failures.
    for (int n = 1; n <= bible.VerseCount(); ++n) {
        const BibleVerseSource& v = source_->verses[size_t(n - 1)];
        ASSERT_EQ(bible.GetRawVerseText(n), v.hasText ? v.text : "-") << n;
        ASSERT_EQ(bible.GetVerseLocation(n), (VerseLocation{v.book, v.chapter, v.verse})) << n;
    }
}

TEST_F(BibleModuleTest, WordListHoldsEachWordOnceWithPostingsForEverySpelling) {
    TQMBibleModule bible(Path());
    const auto& words = bible.Words();
    // A strictly rising order under CompareText shows the list is sorted and that no two entries
    // compare equal.
    for (size_t i = 1; i < words.size(); ++i)
        ASSERT_LT(cp1252::CompareText(words[i - 1], words[i]), 0) << words[i - 1] << " / " << words[i];
    // Lookup ignores case: "LoRd" and "LORD" find the same entry.
    const int lord = bible.FindWord("LoRd");
    ASSERT_GE(lord, 0);
    EXPECT_EQ(words[size_t(lord)], "lord") << "the lower-case spelling is stored when the text has it";
    EXPECT_EQ(bible.FindWord("LORD"), lord);
    const PostingList postings = bible.WordPostings(lord);
    // Verse 3 holds the word three times but the postings name it once; postings count verses from
    // zero, so 2 is verse 3, and 26136 below is verse 26137.
    ASSERT_EQ(postings.size(), 1);
    EXPECT_EQ(postings[0], 2);
    EXPECT_EQ(bible.FindWord("kosmos"), bible.FindWord("KOSMOS")) << "footnote words are indexed too";
    EXPECT_EQ(bible.FindWord("nosuchword"), -1);

    const PostingList god = bible.GreekPostings(2316);
    ASSERT_EQ(god.size(), 1);
    EXPECT_EQ(god[0], 26136);
    EXPECT_EQ(bible.HebrewPostings(430).size(), 1);
    // Code 8675 occurs in no verse, and 0 is not used as a code.
    EXPECT_TRUE(bible.HebrewPostings(8675).empty());
    EXPECT_TRUE(bible.GreekPostings(0).empty());
}

TEST_F(BibleModuleTest, SecondObjectOnTheSameFileSharesTheMapping) {
    auto first = std::make_unique<TQMBibleModule>(Path());
    // The first object maps the file itself; a second on the same path reuses that mapping.
    EXPECT_FALSE(first->SharesCachedMapping());
    auto twin = std::make_unique<TQMBibleModule>(Path());
    EXPECT_TRUE(twin->SharesCachedMapping());
    twin->StrongsLinks = true;
    // After the first object is gone, the twin still reads verse 1 with the Strong's switch on.
    first.reset(); // the twin keeps working on its own
    EXPECT_EQ(twin->GetVerseText(1, true, false).substr(0, 16), "In the beginning");
}

TEST(BibleModuleErrors, RefusesMissingAndForeignFiles) {
    TempDir dir;
    try {
        TQMBibleModule bible(dir.File("missing.qmb"));
        FAIL() << "a missing file must not open";
    } catch (const ECreateError& e) {
        // The message carries the full path of the missing file.
        EXPECT_EQ(std::string(e.what()), "File mapping failed on " + dir.File("missing.qmb"));
    }

    BibleModuleSource source = KjvShapedSource();
    std::string bytes = BuildBibleModule(source);
    // One byte of the file's tag is changed so the header check rejects it and names what it read.
    bytes[148 + 5] = 'C'; // "QMBIC"
    WriteFileBytes(dir.File("wrongtag.qmb"), bytes);
    try {
        TQMBibleModule bible(dir.File("wrongtag.qmb"));
        FAIL() << "a wrong tag must not open";
    } catch (const ECreateError& e) {
        EXPECT_EQ(std::string(e.what()), "File header invalid: QMBIC");
    }
}

TEST(BibleModuleErrors, DamagedFilesFailCleanlyNeverCrash) {
    TempDir dir;
    BibleModuleSource source = KjvShapedSource();
    source.verses.resize(200); // a small Bible keeps the damage loop quick
    source.verses[10].text = "word" + StrongsCode(2, 1) + " {note} [it]";
    source.hasStrongs = source.hasFootnotes = true;
    const std::string good = BuildBibleModule(source);

    // Reads every verse including both out-of-range ends, every posting list and each book's last
    // verse; an ECreateError from opening is an accepted outcome, while any other exception or a
    // crash fails the test.
    auto exercise = [](const std::string& path) {
        try {
            TQMBibleModule bible(path);
            for (int n = 0; n <= bible.VerseCount() + 1; ++n) {
                bible.GetVerseText(n, true, false);
                bible.GetVerseText(n, false, true);
            }
            for (int w = 0; w < bible.WordCount(); ++w) {
                const PostingList p = bible.WordPostings(w);
                for (size_t i = 0; i < p.size(); ++i) (void)p[i];
            }
            for (int b = 0; b <= bible.BookCount() + 1; ++b) bible.GetVerseNumber(b, 255, 255);
        } catch (const ECreateError&) {
        }
    };

    // Cut at every interesting length: inside the header, the tables and the blocks.
    for (size_t length : {size_t(0), size_t(10), size_t(153), size_t(154), size_t(600), good.size() / 2,
                          good.size() - 1}) {
        // Each cut overwrites the same file.
        WriteFileBytes(dir.File("cut.qmb"), good.substr(0, length));
        exercise(dir.File("cut.qmb"));
    }
    // Random byte damage everywhere.
    std::mt19937 random(1234);
    // The fixed seed makes the same 200 damaged files on every run.
    for (int round = 0; round < 200; ++round) {
        std::string bad = good;
        // Eight bytes at random positions take random values; a position may be hit twice.
        for (int k = 0; k < 8; ++k) bad[random() % bad.size()] = static_cast<char>(random());
        WriteFileBytes(dir.File("bad" + std::to_string(round) + ".qmb"), bad);
        exercise(dir.File("bad" + std::to_string(round) + ".qmb"));
    }
}

TEST(BibleModuleErrors, DamagedOffsetsAreNamedInTheError) {
    TempDir dir;
    std::string bytes = BuildBibleModule(KjvShapedSource());
    // The verse table offset is written past the end of the file, and the error must name the
    // verse table.
    PutU32(bytes, 102, 0x7FFFFFF0); // the verse table far beyond the end
    WriteFileBytes(dir.File("bad.qmb"), bytes);
    try {
        TQMBibleModule bible(dir.File("bad.qmb"));
        FAIL();
    } catch (const ECreateError& e) {
        EXPECT_NE(std::string(e.what()).find("verse table"), std::string::npos) << e.what();
    }
}

// Verse blocks that the writer never makes: crafted by hand to test the reader's edges.
// Appends `stored` as verse n's block and points the verse table at it.
static void ReplaceVerse(std::string& bytes, int n, const std::string& stored) {
    // The block goes at the end of the file, so no other offset moves; the verse table starts at
    // the offset stored at byte 102 with 9 bytes per verse. For n = 3 the record sits 18 bytes
    // into the table; its first 4 bytes take the block's offset (the old file size) and the next 2
    // its compressed length.
    const std::string block = compression::Deflate(stored);
    const size_t record = ReadU32(bytes.data() + 102) + size_t(n - 1) * 9;
    PutU32(bytes, record, static_cast<uint32_t>(bytes.size()));
    PutU16(bytes, record + 4, static_cast<uint16_t>(block.size()));
    bytes += block;
}

// Every word is found at its own number whether the list is searched as it stands (a fresh
// module) or through its split views, and absent words are not found either way.
TEST_F(BibleModuleTest, FindWordAgreesBeforeAndAfterTheListIsSplit) {
    // Only split has Words() called on it, so fresh searches the list as stored.
    const TQMBibleModule split(Path());
    const std::vector<std::string_view>& words = split.Words();
    ASSERT_GT(words.size(), 10u);
    const TQMBibleModule fresh(Path());
    for (size_t i = 0; i < words.size(); ++i) {
        ASSERT_EQ(fresh.FindWord(words[i]), int(i)) << words[i];
        ASSERT_EQ(split.FindWord(words[i]), int(i)) << words[i];
    }
    // Near misses of stored words, such as a prefix and an extension of "lord", must not match.
    for (const std::string absent : {"", "0", "aa", "lor", "lordx", "zzzzzz", "\xFF\xFF"}) {
        EXPECT_EQ(fresh.FindWord(absent), -1) << absent;
        EXPECT_EQ(split.FindWord(absent), -1) << absent;
    }
}

static void ReplaceWordList(std::string& bytes, const std::string& list, uint16_t count) {
    // As in ReplaceVerse, the new block is appended; the header gets its offset at byte 134, its
    // compressed size at 142 and the word count at 51.
    const std::string block = compression::Deflate(list);
    PutU32(bytes, 134, static_cast<uint32_t>(bytes.size()));
    PutU32(bytes, 142, static_cast<uint32_t>(block.size()));
    PutU16(bytes, 51, count);
    bytes += block;
}

TEST(BibleModuleErrors, QuotedWordListItemsAreFoundUnquoted) {
    TempDir dir;
    BibleModuleSource source = KjvShapedSource();
    source.verses.resize(1);
    std::string bytes = BuildBibleModule(source);
    // Quotes around an item are dropped and a doubled quote stands for one, so the items are a b,
    // alpha, be"ta and gamma, numbered 0 to 3.
    ReplaceWordList(bytes, "\"a b\",alpha,\"be\"\"ta\",gamma", 4);
    WriteFileBytes(dir.File("quoted.qmb"), bytes);
    const TQMBibleModule bible(dir.File("quoted.qmb"));
    EXPECT_EQ(bible.FindWord("alpha"), 1);
    EXPECT_EQ(bible.FindWord("be\"ta"), 2);
    EXPECT_EQ(bible.FindWord("GAMMA"), 3);
    EXPECT_EQ(bible.FindWord("a b"), 0);
    // The quotes are not part of the stored word.
    EXPECT_EQ(bible.FindWord("\"a b\""), -1);
}

TEST(BibleModuleErrors, WordCodesAtTheEndAndOutOfRange) {
    TempDir dir;
    BibleModuleSource source = KjvShapedSource();
    source.verses.resize(3);
    source.verses[0].text = "alpha beta";
    std::string bytes = BuildBibleModule(source);
    ReplaceVerse(bytes, 1, std::string("x\x04") + "0" + " y\x04");    // a code at the last byte stays
    ReplaceVerse(bytes, 2, std::string("x\x05") + "0");                // cut short: stays
    ReplaceVerse(bytes, 3, std::string("x\x05") + EncodeNumber(9999)); // no such word
    WriteFileBytes(dir.File("crafted.qmb"), bytes);
    TQMBibleModule bible(dir.File("crafted.qmb"));
    // Words()[0] must exist for the expected text below.
    ASSERT_GE(bible.WordCount(), 1);
    // The code followed by a digit expands to word 0; the code at the last byte has nothing to
    // read and stays.
    EXPECT_EQ(bible.GetRawVerseText(1), "x" + std::string(bible.Words()[0]) + " y\x04");
    EXPECT_EQ(bible.GetRawVerseText(2), std::string("x\x05") + "0");
    // A word number past the list replaces the whole verse with an error naming it.
    EXPECT_EQ(bible.GetRawVerseText(3), "[Non-fatal internal error: damaged text of verse 3]");
}

// A Strong's code whose "digits" are a word code: the switches then work on the expanded
// text, taking whatever two characters follow the marker.
TEST(BibleModuleErrors, StrongsCodesWithoutTheirDigits) {
    TempDir dir;
    BibleModuleSource source = KjvShapedSource();
    source.verses.resize(2);
    source.hasStrongs = true;
    source.verses[0].text = "alpha";
    std::string bytes = BuildBibleModule(source);
    WriteFileBytes(dir.File("probe.qmb"), bytes);
    // A throwaway file tells which number the writer gave alpha, since the crafted verse must use
    // it.
    const int alpha = TQMBibleModule(dir.File("probe.qmb")).FindWord("alpha");
    ASSERT_GE(alpha, 0);
    ReplaceVerse(bytes, 1, "x\x02\x04" + EncodeNumber(uint32_t(alpha)) + "!");
    // The literal is split so that 5 is not read as part of the \x03 escape.
    ReplaceVerse(bytes, 2, "x\x03" "5");
    WriteFileBytes(dir.File("crafted.qmb"), bytes);
    TQMBibleModule bible(dir.File("crafted.qmb"));
    // The marker takes the two characters after it, which here come from the expanded word.
    EXPECT_EQ(bible.GetVerseText(1, false, true), "xpha!");
    EXPECT_EQ(bible.GetVerseText(1, true, true), "x\x02$2779pha!"); // 'a' and 'l' read as digits: 10105
    EXPECT_EQ(bible.GetVerseText(2, false, true), "x");
    EXPECT_EQ(bible.GetVerseText(2, true, true), "x\x03" "5");
}

TEST(BibleWriter, RefusesWhatTheFormatCannotHold) {
    BibleModuleSource source = KjvShapedSource();
    source.abbreviation = "TOOLONG";
    // An abbreviation this long is refused.
    EXPECT_THROW(BuildBibleModule(source), std::invalid_argument);
    source = KjvShapedSource();
    // A raw code byte in the source text is refused, as is text that ends in a code.
    source.verses[5].text = "bad\x04 byte";
    EXPECT_THROW(BuildBibleModule(source), std::invalid_argument);
    source = KjvShapedSource();
    source.verses[5].text = std::string("ends in a code\x02") + "0";
    EXPECT_THROW(BuildBibleModule(source), std::invalid_argument);
}

TEST(BibleWriter, AFailedWriteLeavesTheEarlierFileIntact) {
    TempDir dir;
    const std::string path = dir.File("KJV.qmb");
    WriteBibleFixture(path, KjvShapedSource());
    const std::string before = ReadFileBytes(path);
    BibleModuleSource bad = KjvShapedSource();
    // A 41-character title makes the write fail while the good file is already in place.
    bad.title = std::string(41, 'x');
    std::string error;
    EXPECT_FALSE(WriteBibleModule(path, bad, &error));
    EXPECT_FALSE(error.empty());
    // The file must match its earlier bytes exactly.
    EXPECT_EQ(ReadFileBytes(path), before);
}
