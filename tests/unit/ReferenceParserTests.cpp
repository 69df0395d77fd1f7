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

constexpr int Gen = 1, Exod = 2, Kgs1 = 11, John = 43, John1 = 62;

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
        {"X 3", {}, 0},
        {"John3:16", {}, 0},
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
