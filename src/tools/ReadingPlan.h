#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"
#include "modules/TQMBible.h"

// Reading plans: a range of books cut into days of nearly equal length, computed from the
// Bible's own verse table, and the reader's progress through them.

// What a plan needs of a Bible: where each verse lies and the names of the books.
struct TPlanBible {
    std::vector<VerseLocation> verses;    // verse number n at index n - 1
    std::vector<std::string> shortTitles; // book b at index b - 1
    std::vector<std::string> longTitles;
};
TPlanBible PlanBibleOf(const TQMBibleModule& bible);

// A plan the program offers: its name on the command line and in the settings, its title,
// its books and its length.
struct TPlanChoice {
    std::string name;
    std::string title;
    int firstBook = 1;
    int lastBook = 66;
    int days = 365;
};

inline constexpr std::string_view kCustomPlanName = "custom";
// A plan of the user's own runs for at most ten years.
inline constexpr int kMaxPlanDays = 3660;

// "year", "nt90" and "psalms-proverbs", in the order the program lists them.
const std::vector<TPlanChoice>& BuiltInPlans();
// The built-in plan of that name, or nothing.
std::optional<TPlanChoice> BuiltInPlan(std::string_view name);
// A plan of the user's own: books firstBook..lastBook over `days` days, titled
// "Romans - Galatians in 20 days" with the Bible's long titles.
TPlanChoice CustomPlan(const TPlanBible& bible, int firstBook, int lastBook, int days);

// The book a typed name means: a book number, a short or long title (any case), or the one
// title that begins with the name. 0 when none or several match.
int FindPlanBook(const TPlanBible& bible, std::string_view name);

// The plan's books cut into days. A day is a run of whole verses; consecutive days join
// without gap or overlap. Every day ends within half a day's reading of where an even split
// would end it, and its length lies between 0.8 and 1.2 times the average day (rounded
// inwards; never closer than the floor and ceiling of the average), so the longest day is at
// most 1.5 times the shortest whenever a day averages 5 verses or more. Within those bounds
// the plan ends days at chapter ends wherever it can, and otherwise as near the even split
// as possible.
class TReadingPlan {
public:
    // Nothing, and `error` says why, when the books are not in the Bible or in the wrong
    // order, or the day count is not between 1 and both the verse count and kMaxPlanDays.
    static std::optional<TReadingPlan> Make(const TPlanBible& bible, const TPlanChoice& choice,
                                            std::string* error = nullptr);

    const TPlanChoice& Choice() const { return choice_; }
    int DayCount() const { return int(dayEnds_.size()); }
    // Day 1..DayCount: its first and last verse number.
    TVerseRange Day(int day) const;
    TVerseList DayVerses(int day) const;
    // The day's reading as references, one per book: "Gen 1-3", "Ps 119:1-88", "Gen 3:5-4:10".
    std::vector<std::string> DayReferences(int day) const;
    // The references joined by "; ".
    std::string DayText(int day) const;

private:
    TReadingPlan(const TPlanBible& bible, TPlanChoice choice) : bible_(bible), choice_(std::move(choice)) {}
    void CutIntoDays(int firstVerse, int lastVerse);
    bool EndsChapter(int verse) const;

    TPlanBible bible_;
    TPlanChoice choice_;
    int firstVerse_ = 0;
    std::vector<int> dayEnds_; // last verse number of each day
};

// --- Progress ----------------------------------------------------------------------------

// The plan day a date falls on: the start date is day 1. Dates are day counts (days since
// 1899-12-30, as the settings keep them); days before the start give 0 or less.
int PlanDayOn(double startDate, double date);

// The days read, as the settings keep them: ascending runs "1-12,14,20-21".
std::string FormatDayList(const std::set<int>& days);
// The days of such a text between 1 and `dayCount`; items that are no day or run are skipped.
std::set<int> ParseDayList(std::string_view text, int dayCount);

// The days from 1 up to `today` (a plan day, capped at dayCount) not yet read, in order:
// what "Catch up" shows.
std::vector<int> UnreadDaysUpTo(const std::set<int>& read, int today, int dayCount);
