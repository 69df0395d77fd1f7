/*
 * Tests of ParseReferences against a Bible module built once for the whole suite from a KJV-shaped
 * fixture file. Most expected ranges come from the module's own GetVerseNumber through the helper
 * V rather than from fixed numbers. The tests check written forms, books of one chapter, the
 * abbreviations of every book, stopping at an unknown character, clamping past the end of a
 * chapter, and some odd inputs. Each test passes a range list, and the parser is expected to
 * replace its contents.
 */
#include <gtest/gtest.h>
#include <memory>

#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "support/TestSupport.h"

namespace {

class ReferenceParserTest : public ::testing::Test {
protected:
    // Runs once before any test in the suite: it writes the fixture into a fresh temporary
    // directory and opens it as a module that all tests share through the static pointers.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        WriteBibleFixture(dir_->File("KJV.qmb"), KjvShapedSource());
        bible_ = new TQMBibleModule(dir_->File("KJV.qmb"));
    }
    // Deletes in the reverse order of creation, so the module goes before the directory that holds
    // its file.
    static void TearDownTestSuite() {
        delete bible_;
        delete dir_;
    }
    // Maps book, chapter and verse to the module's verse number, so expectations follow the
    // fixture's versification.
    static int V(int b, int c, int v) { return bible_->GetVerseNumber(b, c, v); }

    static TempDir* dir_;
    static TQMBibleModule* bible_;
};
TempDir* ReferenceParserTest::dir_ = nullptr;
TQMBibleModule* ReferenceParserTest::bible_ = nullptr;

// Book numbers in canonical order as the V calls pass them; only the books the cases name get a
// constant.
constexpr int Gen = 1, Exod = 2, Kgs1 = 11, Obad = 31, John = 43, Phlm = 57, John1 = 62, John2 = 63,
              John3 = 64, Jude = 65;

} // namespace

TEST_F(ReferenceParserTest, ReadsTheWrittenForms) {
    struct Case {
        const char* text;
        TVerseRangeList ranges;
        int consumed; // -100: not checked
    };
    // Some rules these cases pin down: after "3:16" a bare "17" extends the range but "18" starts
    // a new one; after a whole chapter "john 3, 4" the 4 is a verse of chapter 3; a reversed
    // "3:18-16" comes back in order; a whole chapter ends at V(book, c, 255) and a whole book at
    // V(book, 255, 255); an unknown book such as "X" or "xy" yields nothing and consumes 0.
    const Case cases[] = {
        {"John 3:16", {{26137, 26137}}, 10},
        {"jn 3:16-18", {{V(John, 3, 16), V(John, 3, 18)}}, -100},
        {"john 3-4", {{V(John, 3, 1), V(John, 4, 255)}}, -100},
        {"john 3:16-4:2", {{V(John, 3, 16), V(John, 4, 2)}}, -100},
        {"John 3:16, 18", {{V(John, 3, 16), V(John, 3, 16)}, {V(John, 3, 18), V(John, 3, 18)}}, -100},
        {"John 3:16, 17", {{V(John, 3, 16), V(John, 3, 17)}}, -100},
        {"John 3:16, 17, 18", {{V(John, 3, 16), V(John, 3, 17)}, {V(John, 3, 18), V(John, 3, 18)}}, -100},
        {"john 3, 4", {{V(John, 3, 1), V(John, 3, 255)}, {V(John, 3, 4), V(John, 3, 4)}}, -100},
        {"John 3:16; 4:1", {{V(John, 3, 16), V(John, 3, 16)}, {V(John, 4, 1), V(John, 4, 1)}}, -100},
        {"Gen 1; Ex 2", {{V(Gen, 1, 1), V(Gen, 1, 255)}, {V(Exod, 2, 1), V(Exod, 2, 255)}}, -100},
        {"1 John 2:1", {{V(John1, 2, 1), V(John1, 2, 1)}}, -100},
        {"1jn 2:1", {{V(John1, 2, 1), V(John1, 2, 1)}}, -100},
        {"1kgs 2", {{V(Kgs1, 2, 1), V(Kgs1, 2, 255)}}, -100},
        {"1 Kings 2", {{V(Kgs1, 2, 1), V(Kgs1, 2, 255)}}, -100},
        {"Genesis", {{1, V(Gen, 255, 255)}}, -100},
        {"Gen.", {{1, V(Gen, 255, 255)}}, -100},
        {"john 3:18-16", {{V(John, 3, 16), V(John, 3, 18)}}, -100},
        {"gen 1jn", {{1, V(Gen, 255, 255)}, {V(John1, 1, 1), V(John1, 255, 255)}}, -100},
        {"Rev 22:21", {{31102, 31102}}, -100},
        // Abbreviations read before, whose books stay as they were.
        {"Jud 1:3", {{V(Jude, 1, 3), V(Jude, 1, 3)}}, -100},
        {"Jo 1:1", {{V(6, 1, 1), V(6, 1, 1)}}, -100},
        {"Ph 2:5", {{V(50, 2, 5), V(50, 2, 5)}}, -100},
        {"Phil 2:5", {{V(50, 2, 5), V(50, 2, 5)}}, -100},
        {"Phlm", {{V(Phlm, 1, 1), V(Phlm, 1, 25)}}, -100},
        {"Song 2", {{V(22, 2, 1), V(22, 2, 255)}}, -100},
        {"Eccl 3:1-8", {{V(21, 3, 1), V(21, 3, 8)}}, -100},
        {"Ps 23", {{V(19, 23, 1), V(19, 23, 255)}}, -100},
        {"mk 1:1", {{V(41, 1, 1), V(41, 1, 1)}}, -100},
        {"Jude 1:3", {{V(Jude, 1, 3), V(Jude, 1, 3)}}, -100},
        {"Jude", {{V(Jude, 1, 1), V(Jude, 1, 25)}}, -100},
        {"gen 1:1-2:3", {{1, V(Gen, 2, 3)}}, -100},
        {"X 3", {}, 0},
        // A book name glued to its chapter.
        {"John3:16", {{26137, 26137}}, -100},
        {"Jn3:16", {{26137, 26137}}, -100},
        {"1jn2:1", {{V(John1, 2, 1), V(John1, 2, 1)}}, -100},
        {"Gen.1:1", {{1, 1}}, -100},
        {"gen 1 ex2", {{V(Gen, 1, 1), V(Gen, 1, 255)}, {V(Exod, 2, 1), V(Exod, 2, 255)}}, -100},
        {"xy3", {}, 0},
        {"", {}, 0},
        {"   ", {}, 0},
    };
    // Only the ranges are always compared; the consumed count is checked only where a case gives a
    // value other than -100.
    for (const Case& c : cases) {
        TVerseRangeList ranges = {{5, 5}}; // replaced, never appended to
        const int consumed = ParseReferences(c.text, *bible_, ranges);
        EXPECT_EQ(ranges, c.ranges) << c.text;
        if (c.consumed != -100) {
            EXPECT_EQ(consumed, c.consumed) << c.text;
        }
    }
}

// In a book of one chapter a number standing alone is the verse, as readers write it.
TEST_F(ReferenceParserTest, ReadsALoneNumberInABookOfOneChapterAsTheVerse) {
    // A lone number or a range of lone numbers in Jude, Philemon, Obadiah, 2 John or 3 John names
    // verses of chapter 1, while "Gen 5" still names a chapter. A trailing period ends the
    // reference without hiding a following book. "Jude 99" falls back to verse 25, the book's last
    // verse.
    const struct {
        const char* text;
        TVerseRangeList ranges;
    } cases[] = {
        {"Jude 5", {{V(Jude, 1, 5), V(Jude, 1, 5)}}},
        {"Philemon 6", {{V(Phlm, 1, 6), V(Phlm, 1, 6)}}},
        {"Obadiah 3", {{V(Obad, 1, 3), V(Obad, 1, 3)}}},
        {"2 John 4", {{V(John2, 1, 4), V(John2, 1, 4)}}},
        {"3 John 2", {{V(John3, 1, 2), V(John3, 1, 2)}}},
        {"Phlm 4", {{V(Phlm, 1, 4), V(Phlm, 1, 4)}}},
        {"Jude 1", {{V(Jude, 1, 1), V(Jude, 1, 1)}}},
        {"Jude 3-5", {{V(Jude, 1, 3), V(Jude, 1, 5)}}},
        {"Jude 3, 5", {{V(Jude, 1, 3), V(Jude, 1, 3)}, {V(Jude, 1, 5), V(Jude, 1, 5)}}},
        {"Jude 3; 20", {{V(Jude, 1, 3), V(Jude, 1, 3)}, {V(Jude, 1, 20), V(Jude, 1, 20)}}},
        {"Jude 5.", {{V(Jude, 1, 5), V(Jude, 1, 5)}}},
        {"Jude 5. Gen 2", {{V(Jude, 1, 5), V(Jude, 1, 5)}, {V(Gen, 2, 1), V(Gen, 2, 255)}}},
        {"Jude 1:5", {{V(Jude, 1, 5), V(Jude, 1, 5)}}},
        {"Jude 99", {{V(Jude, 1, 25), V(Jude, 1, 25)}}},
        {"Gen 5; Jude 5", {{V(Gen, 5, 1), V(Gen, 5, 255)}, {V(Jude, 1, 5), V(Jude, 1, 5)}}},
    };
    // The list starts empty here; replacement of earlier contents is covered by the first test.
    for (const auto& c : cases) {
        TVerseRangeList ranges;
        ParseReferences(c.text, *bible_, ranges);
        EXPECT_EQ(ranges, c.ranges) << c.text;
    }
}

// The usual English abbreviations of every book, including the ones close to another book's.
TEST_F(ReferenceParserTest, ReadsTheUsualAbbreviationsOfEveryBook) {
    // The forms of book n at index n - 1.
    const char* const books[] = {
        "Gen Ge Gn",
        "Exod Ex Exo",
        "Lev Le Lv",
        "Num Nu Nm Nb",
        "Deut De Dt",
        "Josh Jos Jsh",
        "Judg Jdg Jg Jdgs",
        "Ruth Rth Ru",
        "1Sam 1Sa 1Sm",
        "2Sam 2Sa 2Sm",
        "1Kgs 1Ki 1Kin",
        "2Kgs 2Ki",
        "1Chr 1Ch 1Chron",
        "2Chr 2Ch",
        "Ezra Ezr",
        "Neh Ne",
        "Esth Es Est",
        "Job Jb",
        "Ps Psa Pss Psalm Psalms Psm Pslm",
        "Prov Pr Prv Pro",
        "Eccl Eccles Ec Ecc Qoh",
        "Song Sos So SS Cant Ca",
        "Isa Is",
        "Jer Je Jr",
        "Lam La",
        "Ezek Eze Ezk",
        "Dan Da Dn",
        "Hos Ho",
        "Joel Jl",
        "Amos Am",
        "Obad Ob",
        "Jonah Jon Jnh",
        "Mic Mi Mc",
        "Nah Na",
        "Hab Hb",
        "Zeph Zep Zp",
        "Hag Hg",
        "Zech Zec Zc",
        "Mal Ml",
        "Matt Mt Mtt",
        "Mark Mk Mr Mrk",
        "Luke Lk Luk Lu",
        "John Jn Jhn Joh",
        "Acts Ac",
        "Rom Ro Rm",
        "1Cor 1Co",
        "2Cor 2Co",
        "Gal Ga",
        "Eph Ephes",
        "Phil Php Ph",
        "Col",
        "1Thess 1Th 1Thes",
        "2Thess 2Th",
        "1Tim 1Ti",
        "2Tim 2Ti",
        "Titus Tit",
        "Phlm Philem Phm Pm",
        "Heb He",
        "Jas Jm",
        "1Pet 1Pe 1Pt",
        "2Pet 2Pe 2Pt",
        "1John 1Jn 1Jo 1Jhn",
        "2John 2Jn 2Jo 2Jhn",
        "3John 3Jn 3Jo 3Jhn",
        "Jude Jud Jd",
        "Rev Re Rv",
    };
    // Guards the rule that the form list at index n - 1 belongs to book n; a missing or extra line
    // would shift every later book.
    ASSERT_EQ(std::size(books), 66u);
    for (int book = 1; book <= 66; ++book) {
        const std::string forms = books[book - 1];
        // Splits the form list on single spaces. After the last form, end equals the length, so at
        // becomes one past it and the loop stops.
        for (size_t at = 0; at < forms.size();) {
            size_t end = forms.find(' ', at);
            if (end == std::string::npos) end = forms.size();
            // Each form is tried bare and with a trailing period. For example "Gen." followed by "
            // 1:1" must still give Genesis 1:1.
            for (const std::string& form : {forms.substr(at, end - at), forms.substr(at, end - at) + "."}) {
                TVerseRangeList ranges;
                ParseReferences(form + " 1:1", *bible_, ranges);
                // Exactly one one-verse range is expected, so a form that matched a neighbouring
                // book, such as "Ph" or "Jud", fails here with the form in the message.
                EXPECT_EQ(ranges, (TVerseRangeList{{V(book, 1, 1), V(book, 1, 1)}})) << form;
            }
            at = end + 1;
        }
    }
}

// The range read before the "#" is kept even though parsing stops there.
TEST_F(ReferenceParserTest, StopsAtAStrangeCharacterButKeepsWhatItRead) {
    TVerseRangeList ranges;
    const int consumed = ParseReferences("john 3:16#", *bible_, ranges);
    EXPECT_EQ(ranges, (TVerseRangeList{{26137, 26137}}));
    // The expected count is written as a subtraction whose reason the message gives; it evaluates
    // to 0.
    EXPECT_EQ(consumed, 10 - 10) << "the position of # in the working text, less 10";
}

// Both ends lie past the end of Revelation 22 in the fixture, and both come back as 31102, the
// number the first test gives "Rev 22:21".
TEST_F(ReferenceParserTest, ClampsToTheModulesVerses) {
    TVerseRangeList ranges;
    ParseReferences("Rev 22:30-99", *bible_, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (TVerseRange{31102, 31102}));
}

// No exact ranges are expected for these inputs. Each range produced must start at 1 or later, end
// at 31102 or earlier, and not run backwards. Empty results pass.
TEST_F(ReferenceParserTest, NeverHangsOrCrashesOnOddInput) {
    const char* inputs[] = {"john 3:",     "john 3-", "john 3,",     "john 3:16-",           "john 3:16-4:",
                            "john ,,,",    "1 ",      "gen 999:999", "gen 1:99999999999999", "a b c d",
                            "john 3 :: 4", "gen -5",  ";;;",         "gen 1 ex ru 3 joh"};
    for (const char* text : inputs) {
        TVerseRangeList ranges;
        ParseReferences(text, *bible_, ranges);
        for (const TVerseRange& r : ranges) {
            EXPECT_GE(r.start, 1) << text;
            EXPECT_LE(r.end, 31102) << text;
            EXPECT_LE(r.start, r.end) << text;
        }
    }
}
