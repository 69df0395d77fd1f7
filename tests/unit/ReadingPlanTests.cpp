// Reading plans: cutting books into days, the references of a day, and progress by date.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "builder/KjvVersification.h"
#include "tools/ReadingPlan.h"

namespace {

const TPlanBible& Kjv() {
    static const TPlanBible bible = KjvPlanBible();
    return bible;
}

// A small Bible of books "Aa", "Bb", ... with the given verse counts per chapter.
TPlanBible SmallBible(const std::vector<std::vector<int>>& books) {
    TPlanBible bible;
    for (size_t b = 0; b < books.size(); ++b) {
        const std::string title = {char('A' + b), char('a' + b)};
        bible.shortTitles.push_back(title);
        bible.longTitles.push_back(title + "-book");
        for (size_t c = 0; c < books[b].size(); ++c)
            for (int v = 1; v <= books[b][c]; ++v)
                bible.verses.push_back({int(b + 1), int(c + 1), v});
    }
    return bible;
}

TReadingPlan MakePlan(const TPlanBible& bible, const TPlanChoice& choice) {
    std::string error;
    const std::optional<TReadingPlan> plan = TReadingPlan::Make(bible, choice, &error);
    if (!plan) throw std::runtime_error(choice.title + ": " + error);
    return *plan;
}

bool EndsChapter(const TPlanBible& bible, int verse) {
    if (verse >= int(bible.verses.size())) return true;
    const VerseLocation& here = bible.verses[size_t(verse - 1)];
    const VerseLocation& next = bible.verses[size_t(verse)];
    return here.book != next.book || here.chapter != next.chapter;
}

} // namespace

// Every plan reads each verse of its books exactly once, in order, with days of the stated
// lengths ending near the even split.
TEST(ReadingPlan, EveryVerseIsReadOnceWithDaysOfNearlyEqualLength) {
    std::vector<TPlanChoice> choices = BuiltInPlans();
    for (const auto& [first, last, days] : std::vector<std::array<int, 3>>{
             {45, 48, 20},  // Romans to Galatians
             {31, 31, 21},  // Obadiah, a verse a day
             {31, 31, 8},   // short days: 21 verses in 8
             {19, 19, 150}, // Psalms, near a psalm a day
             {1, 1, 1},     // Genesis in one day
             {1, 66, 2},    // long days
             {1, 66, 3660}, // the longest plan allowed
             {43, 43, 879}, // John, one verse a day
         })
        choices.push_back(CustomPlan(Kjv(), first, last, days));

    for (const TPlanChoice& choice : choices) {
        SCOPED_TRACE(choice.title);
        const TReadingPlan plan = MakePlan(Kjv(), choice);
        ASSERT_EQ(plan.DayCount(), choice.days);

        int firstVerse = 0, lastVerse = 0;
        for (int n = 1; n <= int(Kjv().verses.size()); ++n) {
            const int book = Kjv().verses[size_t(n - 1)].book;
            if (book < choice.firstBook || book > choice.lastBook) continue;
            if (!firstVerse) firstVerse = n;
            lastVerse = n;
        }
        TVerseList all;
        for (int day = 1; day <= plan.DayCount(); ++day) {
            const TVerseList verses = plan.DayVerses(day);
            ASSERT_FALSE(verses.empty()) << "day " << day;
            all.insert(all.end(), verses.begin(), verses.end());
        }
        TVerseList expected;
        for (int n = firstVerse; n <= lastVerse; ++n)
            expected.push_back(uint16_t(n));
        EXPECT_EQ(all, expected);

        const double average = double(lastVerse - firstVerse + 1) / choice.days;
        int shortest = 1 << 30, longest = 0;
        for (int day = 1; day <= plan.DayCount(); ++day) {
            const int length = int(plan.DayVerses(day).size());
            shortest = std::min(shortest, length);
            longest = std::max(longest, length);
            const double evenEnd = firstVerse - 1 + average * day;
            EXPECT_LE(std::abs(plan.Day(day).end - evenEnd), std::max(0.5, std::min(average / 2, 200.0)))
                << "day " << day;
        }
        if (average >= 5) {
            EXPECT_LE(longest, 1.5 * shortest);
            EXPECT_GE(shortest, std::ceil(0.8 * average - 1e-9));
            EXPECT_LE(longest, std::floor(1.2 * average + 1e-9));
        } else {
            EXPECT_LE(longest - shortest, 1);
        }
    }
}

// Days end at chapter ends where the length allows, and otherwise at the even split.
TEST(ReadingPlan, DaysEndAtChapterEndsWhereTheLengthAllows) {
    const struct {
        std::vector<std::vector<int>> books;
        int days;
        std::vector<int> dayEnds;
    } cases[] = {
        {{{10, 10, 10, 10}}, 4, {10, 20, 30, 40}},
        {{{9, 11, 10, 10}}, 4, {9, 20, 30, 40}},    // within the bounds: chapter ends
        {{{40}}, 4, {10, 20, 30, 40}},              // one long chapter: the even split
        {{{5, 30, 5}}, 4, {10, 20, 30, 40}},        // day one would be too short at verse 5
        {{{3, 4, 4, 4, 5}}, 2, {11, 20}},           // the nearest chapter end to the split
        {{{12, 12}, {6, 10}}, 4, {12, 20, 30, 40}}, // a book end counts; Bb 1 alone is too short
    };
    for (const auto& c : cases) {
        const TPlanBible bible = SmallBible(c.books);
        const TReadingPlan plan = MakePlan(bible, CustomPlan(bible, 1, int(c.books.size()), c.days));
        std::vector<int> ends;
        for (int day = 1; day <= plan.DayCount(); ++day)
            ends.push_back(plan.Day(day).end);
        EXPECT_EQ(ends, c.dayEnds) << plan.Choice().title;
    }
}

// On the real canon most days of every built-in plan end at a chapter end.
TEST(ReadingPlan, BuiltInPlansMostlyEndDaysAtChapterEnds) {
    for (const TPlanChoice& choice : BuiltInPlans()) {
        const TReadingPlan plan = MakePlan(Kjv(), choice);
        int atChapterEnd = 0;
        for (int day = 1; day <= plan.DayCount(); ++day)
            atChapterEnd += EndsChapter(Kjv(), plan.Day(day).end);
        EXPECT_GE(atChapterEnd, plan.DayCount() * 9 / 10) << choice.title;
    }
}

// Bb has one chapter: "Bb 1" would read as its first verse, so it is named by verses.
TEST(ReadingPlan, DayReferencesNameWholeChaptersOrVerses) {
    const TPlanBible bible = SmallBible({{2, 2}, {4}});
    const struct {
        int days;
        std::vector<std::string> texts;
    } cases[] = {
        {1, {"Aa 1-2; Bb 1:1-4"}},
        {2, {"Aa 1-2", "Bb 1:1-4"}},
        {4, {"Aa 1", "Aa 2", "Bb 1:1-2", "Bb 1:3-4"}},
        {8, {"Aa 1:1", "Aa 1:2", "Aa 2:1", "Aa 2:2", "Bb 1:1", "Bb 1:2", "Bb 1:3", "Bb 1:4"}},
    };
    for (const auto& c : cases) {
        const TReadingPlan plan = MakePlan(bible, CustomPlan(bible, 1, 2, c.days));
        std::vector<std::string> texts;
        for (int day = 1; day <= plan.DayCount(); ++day)
            texts.push_back(plan.DayText(day));
        EXPECT_EQ(texts, c.texts) << c.days << " days";
    }
    // A day from inside one chapter to inside the next, and one across two books.
    const TPlanBible crossing = SmallBible({{1, 3}, {3}});
    const TReadingPlan plan = MakePlan(crossing, CustomPlan(crossing, 1, 2, 3));
    EXPECT_EQ(plan.DayText(1), "Aa 1:1-2:1");
    EXPECT_EQ(plan.DayText(2), "Aa 2:2-3");
    EXPECT_EQ(plan.DayReferences(3), (std::vector<std::string>{"Bb 1:1-3"}));
    const TReadingPlan acrossBooks = MakePlan(SmallBible({{3}, {3}}), {"custom", "", 1, 2, 3});
    EXPECT_EQ(acrossBooks.DayReferences(2), (std::vector<std::string>{"Aa 1:3", "Bb 1:1"}));
}

TEST(ReadingPlan, BuiltInPlansCoverTheirBooks) {
    const TReadingPlan year = MakePlan(Kjv(), *BuiltInPlan("year"));
    EXPECT_EQ(year.Day(1).start, 1);
    EXPECT_EQ(year.Day(365).end, kStandardVerseCount);
    const TReadingPlan newTestament = MakePlan(Kjv(), *BuiltInPlan("NT90"));
    EXPECT_EQ(newTestament.Day(1).start, kFirstNewTestamentVerse);
    EXPECT_EQ(newTestament.DayCount(), 90);
    const TReadingPlan month = MakePlan(Kjv(), *BuiltInPlan("psalms-proverbs"));
    EXPECT_EQ(Kjv().verses[size_t(month.Day(1).start - 1)], (VerseLocation{19, 1, 1}));
    EXPECT_EQ(Kjv().verses[size_t(month.Day(31).end - 1)], (VerseLocation{20, 31, 31}));
    EXPECT_FALSE(BuiltInPlan("custom"));
    EXPECT_FALSE(BuiltInPlan("month"));
}

TEST(ReadingPlan, ImpossiblePlansAreRefusedWithAReason) {
    const struct {
        TPlanChoice choice;
        const char* error;
    } cases[] = {
        {{"custom", "", 0, 1, 10}, "the Bible has no book 0"},
        {{"custom", "", 1, 67, 10}, "the Bible has no book 67"},
        {{"custom", "", 48, 45, 10}, "the last book comes before the first"},
        {{"custom", "", 45, 48, 0}, "a plan of those books takes from 1 to 1276 days"},
        {{"custom", "", 31, 31, 22}, "a plan of those books takes from 1 to 21 days"},
        {{"custom", "", 1, 66, kMaxPlanDays + 1}, "a plan of those books takes from 1 to 3660 days"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(TReadingPlan::Make(Kjv(), c.choice, &error));
        EXPECT_EQ(error, c.error);
    }
    // A damaged Bible whose table lacks a book's verses.
    TPlanBible gap = SmallBible({{3}, {3}});
    gap.shortTitles.push_back("Cc");
    gap.longTitles.push_back("Cc-book");
    std::string error;
    EXPECT_FALSE(TReadingPlan::Make(gap, {"custom", "", 3, 3, 1}, &error));
    EXPECT_EQ(error, "the Bible has no verses in those books");
}

TEST(ReadingPlan, TypedBookNamesFindTheirBook) {
    const struct {
        const char* name;
        int book;
    } cases[] = {
        {"Rom", 45},
        {"gal", 48},
        {"Romans", 45},
        {"1 Samuel", 9},
        {"1sam", 9},
        {"45", 45},
        {"Psalm", 19},
        {"ps", 19},
        {"J", 0},
        {"Xyz", 0},
        {"67", 0},
        {"", 0},
        {"0", 0},
        {"Song", 22},
        {"rev", 66},
        {"Phil", 50},
        {"Phi", 0} /* Philippians, Philemon */,
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindPlanBook(Kjv(), c.name), c.book) << c.name;
    EXPECT_EQ(CustomPlan(Kjv(), 45, 48, 20).title, "Romans to Galatians in 20 days");
    EXPECT_EQ(CustomPlan(Kjv(), 43, 43, 21).title, "John in 21 days");
}

// --- Progress ------------------------------------------------------------------------------

TEST(ReadingPlanProgress, DayListsKeepTheDaysReadAndSkipWhatIsNoDay) {
    EXPECT_EQ(FormatDayList({}), "");
    EXPECT_EQ(FormatDayList({1, 2, 3, 5, 7, 8}), "1-3,5,7-8");
    const struct {
        const char* text;
        std::set<int> days;
    } cases[] = {
        {"1-3,5,7-8", {1, 2, 3, 5, 7, 8}},
        {"", {}},
        {"9,2", {2, 9}},
        {"0,-4,x,3-,-,4-2,11,9-12", {9, 10}}, // out of range, signs, words, empty ends, reversed
        {"8-1000000000", {8, 9, 10}},         // a huge run stops at the plan's end
        {"2,,3", {2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDayList(c.text, 10), c.days) << c.text;
    EXPECT_EQ(ParseDayList(FormatDayList({1, 4, 5, 6, 10}), 10), (std::set<int>{1, 4, 5, 6, 10}));
}

// Started on a date, "today" some days later: the plan day and the days Catch up lists.
TEST(ReadingPlanProgress, MissedDaysStayUnreadUntilRead) {
    const double start = 46373; // 2026-12-17
    EXPECT_EQ(PlanDayOn(start, start), 1);
    EXPECT_EQ(PlanDayOn(start, start + 6), 7);
    EXPECT_EQ(PlanDayOn(start, start - 1), 0);
    EXPECT_EQ(PlanDayOn(start + 0.75, start + 6.25), 7); // a time of day does not count

    std::set<int> read = {1, 2, 4};
    EXPECT_EQ(UnreadDaysUpTo(read, PlanDayOn(start, start + 6), 31), (std::vector<int>{3, 5, 6, 7}));
    read.insert(3);
    EXPECT_EQ(UnreadDaysUpTo(read, PlanDayOn(start, start + 6), 31), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(UnreadDaysUpTo(read, 0, 31), std::vector<int>{});     // before the start
    EXPECT_EQ(UnreadDaysUpTo({1, 2}, 400, 3), std::vector<int>{3}); // after the end
}
