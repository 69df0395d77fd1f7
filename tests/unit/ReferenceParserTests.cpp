#include <gtest/gtest.h>
#include <memory>

#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "support/TestSupport.h"

namespace {

class ReferenceParserTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        WriteBibleFixture(dir_->File("KJV.qmb"), KjvShapedSource());
        bible_ = new TQMBibleModule(dir_->File("KJV.qmb"));
    }
    static void TearDownTestSuite() {
        delete bible_;
        delete dir_;
    }
    static int V(int b, int c, int v) { return bible_->GetVerseNumber(b, c, v); }

    static TempDir* dir_;
    static TQMBibleModule* bible_;
};
TempDir* ReferenceParserTest::dir_ = nullptr;
TQMBibleModule* ReferenceParserTest::bible_ = nullptr;

constexpr int Gen = 1, Exod = 2, Kgs1 = 11, Obad = 31, John = 43, Phlm = 57, John1 = 62, John2 = 63, John3 = 64,
              Jude = 65;

} // namespace

TEST_F(ReferenceParserTest, ReadsTheWrittenForms) {
    struct Case {
        const char* text;
        TVerseRangeList ranges;
        int consumed; // -100: not checked
    };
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
    for (const auto& c : cases) {
        TVerseRangeList ranges;
        ParseReferences(c.text, *bible_, ranges);
        EXPECT_EQ(ranges, c.ranges) << c.text;
    }
}

// The usual English abbreviations of every book, including the ones close to another book's.
TEST_F(ReferenceParserTest, ReadsTheUsualAbbreviationsOfEveryBook) {
    const struct {
        int book;
        const char* forms;
    } books[] = {
        {1, "Gen Ge Gn"},          {2, "Exod Ex Exo"},      {3, "Lev Le Lv"},         {4, "Num Nu Nm Nb"},
        {5, "Deut De Dt"},         {6, "Josh Jos Jsh"},     {7, "Judg Jdg Jg Jdgs"},  {8, "Ruth Rth Ru"},
        {9, "1Sam 1Sa 1Sm"},       {10, "2Sam 2Sa 2Sm"},    {11, "1Kgs 1Ki 1Kin"},    {12, "2Kgs 2Ki"},
        {13, "1Chr 1Ch 1Chron"},   {14, "2Chr 2Ch"},        {15, "Ezra Ezr"},         {16, "Neh Ne"},
        {17, "Esth Es Est"},       {18, "Job Jb"},          {19, "Ps Psa Pss Psalm Psalms Psm Pslm"},
        {20, "Prov Pr Prv Pro"},   {21, "Eccl Eccles Ec Ecc Qoh"},                    {22, "Song Sos So SS Cant Ca"},
        {23, "Isa Is"},            {24, "Jer Je Jr"},       {25, "Lam La"},           {26, "Ezek Eze Ezk"},
        {27, "Dan Da Dn"},         {28, "Hos Ho"},          {29, "Joel Jl"},          {30, "Amos Am"},
        {31, "Obad Ob"},           {32, "Jonah Jon Jnh"},   {33, "Mic Mi Mc"},        {34, "Nah Na"},
        {35, "Hab Hb"},            {36, "Zeph Zep Zp"},     {37, "Hag Hg"},           {38, "Zech Zec Zc"},
        {39, "Mal Ml"},            {40, "Matt Mt Mtt"},     {41, "Mark Mk Mr Mrk"},   {42, "Luke Lk Luk Lu"},
        {43, "John Jn Jhn Joh"},   {44, "Acts Ac"},         {45, "Rom Ro Rm"},        {46, "1Cor 1Co"},
        {47, "2Cor 2Co"},          {48, "Gal Ga"},          {49, "Eph Ephes"},        {50, "Phil Php Ph"},
        {51, "Col"},               {52, "1Thess 1Th 1Thes"}, {53, "2Thess 2Th"},      {54, "1Tim 1Ti"},
        {55, "2Tim 2Ti"},          {56, "Titus Tit"},       {57, "Phlm Philem Phm Pm"}, {58, "Heb He"},
        {59, "Jas Jm"},            {60, "1Pet 1Pe 1Pt"},    {61, "2Pet 2Pe 2Pt"},     {62, "1John 1Jn 1Jo 1Jhn"},
        {63, "2John 2Jn 2Jo 2Jhn"}, {64, "3John 3Jn 3Jo 3Jhn"},                       {65, "Jude Jud Jd"},
        {66, "Rev Re Rv"},
    };
    for (const auto& b : books) {
        std::string forms = b.forms;
        for (size_t at = 0; at < forms.size();) {
            size_t end = forms.find(' ', at);
            if (end == std::string::npos) end = forms.size();
            for (const std::string form : {forms.substr(at, end - at), forms.substr(at, end - at) + "."}) {
                TVerseRangeList ranges;
                ParseReferences(form + " 1:1", *bible_, ranges);
                EXPECT_EQ(ranges, (TVerseRangeList{{V(b.book, 1, 1), V(b.book, 1, 1)}})) << form;
            }
            at = end + 1;
        }
    }
}

TEST_F(ReferenceParserTest, StopsAtAStrangeCharacterButKeepsWhatItRead) {
    TVerseRangeList ranges;
    const int consumed = ParseReferences("john 3:16#", *bible_, ranges);
    EXPECT_EQ(ranges, (TVerseRangeList{{26137, 26137}}));
    EXPECT_EQ(consumed, 10 - 10) << "the position of # in the working text, less 10";
}

TEST_F(ReferenceParserTest, ClampsToTheModulesVerses) {
    TVerseRangeList ranges;
    ParseReferences("Rev 22:30-99", *bible_, ranges);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0], (TVerseRange{31102, 31102}));
}

TEST_F(ReferenceParserTest, NeverHangsOrCrashesOnOddInput) {
    const char* inputs[] = {"john 3:", "john 3-", "john 3,", "john 3:16-", "john 3:16-4:", "john ,,,", "1 ",
                            "gen 999:999", "gen 1:99999999999999", "a b c d", "john 3 :: 4", "gen -5", ";;;",
                            "gen 1 ex ru 3 joh"};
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
