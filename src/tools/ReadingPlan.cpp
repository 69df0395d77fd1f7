/*
 * Turns a Bible module into a flat list of verse locations, names reading plans and cuts a plan's
 * verses into days. TReadingPlan::Make checks a choice, finds its verse span and calls
 * CutIntoDays, a shortest-path search over the possible day ends. Day, DayVerses, DayReferences
 * and DayText read the cuts back as verse numbers or references. The progress helpers convert
 * dates to day numbers and read-day sets to and from texts such as "1-3,7".
 */
#include "tools/ReadingPlan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/Cp1252.h"

// Verse number n of the module is stored at index n - 1, the indexing every reader below relies
// on.
TPlanBible PlanBibleOf(const TQMBibleModule& bible) {
    TPlanBible plan;
    plan.verses.reserve(size_t(bible.VerseCount()));
    for (int n = 1; n <= bible.VerseCount(); ++n)
        plan.verses.push_back(bible.GetVerseLocation(n));
    plan.shortTitles = bible.ShortTitles();
    plan.longTitles = bible.LongTitles();
    return plan;
}

// Each entry gives a name, a title, the first and last book numbers and the day count; the list is
// built once on first use.
const std::vector<TPlanChoice>& BuiltInPlans() {
    static const std::vector<TPlanChoice> plans = {
        {"year", "The whole Bible in a year", 1, 66, 365},
        {"nt90", "The New Testament in 90 days", 40, 66, 90},
        {"psalms-proverbs", "Psalms and Proverbs in a month", 19, 20, 31},
    };
    return plans;
}

std::optional<TPlanChoice> BuiltInPlan(std::string_view name) {
    for (const TPlanChoice& plan : BuiltInPlans())
        if (cp1252::SameText(plan.name, name)) return plan;
    return std::nullopt;
}

namespace {

// A book outside the title list is named by its number, so book 70 with 66 titles gives "70".
std::string BookTitle(const std::vector<std::string>& titles, int book) {
    return book >= 1 && book <= int(titles.size()) ? titles[size_t(book - 1)] : std::to_string(book);
}

// Lower case without blanks, so that "1sam" meets "1 Samuel".
std::string Folded(std::string_view text) {
    std::string folded = cp1252::ToLower(text);
    std::erase(folded, ' ');
    return folded;
}

} // namespace

// A range of one book leaves out the " to " part. The books and days are not checked here; Make
// checks them.
TPlanChoice CustomPlan(const TPlanBible& bible, int firstBook, int lastBook, int days) {
    std::string books = BookTitle(bible.longTitles, firstBook);
    if (lastBook != firstBook) books += " to " + BookTitle(bible.longTitles, lastBook);
    return {std::string(kCustomPlanName), books + " in " + std::to_string(days) + " days", firstBook,
            lastBook, days};
}

// An all-digit name is taken as a book number, so with 66 books "2" gives 2 and "99" or "-3" gives
// 0. "2 Kings" stops at the blank and falls through to the titles. An exact folded match wins at
// once; otherwise only a single prefix match counts.
int FindPlanBook(const TPlanBible& bible, std::string_view name) {
    const int count = int(bible.shortTitles.size());
    int number = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), number);
    if (error == std::errc() && end == name.data() + name.size())
        return number >= 1 && number <= count ? number : 0;
    const std::string wanted = Folded(name);
    if (wanted.empty()) return 0;
    int prefixMatch = 0;
    bool severalPrefixes = false;
    for (int book = 1; book <= count; ++book) {
        const std::string shortTitle = Folded(BookTitle(bible.shortTitles, book));
        const std::string longTitle = Folded(BookTitle(bible.longTitles, book));
        if (wanted == shortTitle || wanted == longTitle) return book;
        if (shortTitle.starts_with(wanted) || longTitle.starts_with(wanted)) {
            // A second prefix match makes the name ambiguous, and the result becomes 0.
            severalPrefixes = severalPrefixes || prefixMatch != 0;
            prefixMatch = book;
        }
    }
    return severalPrefixes ? 0 : prefixMatch;
}

// --- Cutting into days -------------------------------------------------------------------

std::optional<TReadingPlan> TReadingPlan::Make(const TPlanBible& bible, const TPlanChoice& choice,
                                               std::string* error) {
    // `error` is optional; a null pointer only drops the message.
    const auto fail = [error](std::string message) -> std::optional<TReadingPlan> {
        if (error) *error = std::move(message);
        return std::nullopt;
    };
    const int bookCount = int(bible.shortTitles.size());
    for (int book : {choice.firstBook, choice.lastBook})
        if (book < 1 || book > bookCount) return fail("the Bible has no book " + std::to_string(book));
    if (choice.lastBook < choice.firstBook) return fail("the last book comes before the first");
    int firstVerse = 0, lastVerse = 0;
    // Records the lowest and highest verse numbers that fall in the chosen books.
    for (int n = 1; n <= int(bible.verses.size()); ++n) {
        const int book = bible.verses[size_t(n - 1)].book;
        if (book < choice.firstBook || book > choice.lastBook) continue;
        if (firstVerse == 0) firstVerse = n;
        lastVerse = n;
    }
    if (firstVerse == 0) return fail("the Bible has no verses in those books");
    // A day holds at least one verse, so 150 verses allow at most 150 days, or kMaxPlanDays if
    // that is fewer.
    const int maxDays = std::min(lastVerse - firstVerse + 1, kMaxPlanDays);
    if (choice.days < 1 || choice.days > maxDays)
        return fail("a plan of those books takes from 1 to " + std::to_string(maxDays) + " days");
    TReadingPlan plan(bible, choice);
    plan.CutIntoDays(firstVerse, lastVerse);
    return plan;
}

// The Bible's last verse always ends a chapter. `verse` must be at least 1.
bool TReadingPlan::EndsChapter(int verse) const {
    if (verse >= int(bible_.verses.size())) return true;
    const VerseLocation& here = bible_.verses[size_t(verse - 1)];
    const VerseLocation& next = bible_.verses[size_t(verse)];
    return here.book != next.book || here.chapter != next.chapter;
}

// A shortest path over the possible day ends. Day k may end after p verses of the plan when
// p lies within half a day (at most 200 verses) of the even split k * T / D, and p follows
// the previous end by an allowed day length. A cut inside a chapter costs more than any sum
// of distances from the even split, so the plan has as few of them as the bounds allow, and
// among those plans the one nearest the even split. Ending every day at the even split,
// rounded, is always allowed, so a plan always exists.
void TReadingPlan::CutIntoDays(int firstVerse, int lastVerse) {
    firstVerse_ = firstVerse;
    const int64_t total = lastVerse - firstVerse + 1;
    const int64_t days = choice_.days;
    const auto ceilDiv = [](int64_t a, int64_t b) { return (a + b - 1) / b; };
    // Day lengths stay within about 80% to 120% of the average, widened to the average's floor and
    // ceiling. For 100 verses in 3 days this gives 27 to 40.
    const int64_t minLength = std::min(total / days, ceilDiv(4 * total, 5 * days));
    const int64_t maxLength = std::max(ceilDiv(total, days), 6 * total / (5 * days));
    // Distances from the even split are measured in D-ths of a verse: |p * D - k * T|.
    const int64_t allowance = std::min(total, 400 * days) / 2;
    // Each distance is at most total / 2, and days never exceed total, so all distances together
    // stay below total², and one mid-chapter cut outweighs them.
    const int64_t midChapterCost = total * total + 1;
    constexpr int64_t kUnreachable = std::numeric_limits<int64_t>::max();

    struct Step {
        int64_t first = 0;         // the lowest end allowed for this day
        std::vector<int64_t> cost; // per end p = first + i
        std::vector<int64_t> from; // the previous day's end on the cheapest way here
    };
    std::vector<Step> steps(size_t(days + 1));
    // Day 0 ends after zero verses at no cost and starts every path.
    steps[0] = {0, {0}, {0}};
    for (int64_t k = 1; k <= days; ++k) {
        Step& step = steps[size_t(k)];
        const Step& previous = steps[size_t(k - 1)];
        const int64_t previousLast = previous.first + int64_t(previous.cost.size()) - 1;
        // The last day must end exactly at the plan's final verse.
        int64_t lowest = total, highest = total;
        if (k < days) {
            lowest = std::max<int64_t>(1, ceilDiv(k * total - allowance, days));
            highest = std::min(total - 1, (k * total + allowance) / days);
        }
        step.first = lowest;
        step.cost.assign(size_t(highest - lowest + 1), kUnreachable);
        step.from.assign(step.cost.size(), 0);
        for (int64_t p = lowest; p <= highest; ++p) {
            int64_t best = kUnreachable, bestFrom = 0;
            // These are the previous ends from which a day of allowed length reaches p. The strict
            // comparison keeps the lowest such end when costs tie.
            const int64_t qLow = std::max(previous.first, p - maxLength);
            const int64_t qHigh = std::min(previousLast, p - minLength);
            for (int64_t q = qLow; q <= qHigh; ++q) {
                const int64_t cost = previous.cost[size_t(q - previous.first)];
                if (cost < best) best = cost, bestFrom = q;
            }
            // An end no allowed day can reach stays unreachable, and no later day extends it.
            if (best == kUnreachable) continue;
            int64_t cut = 0;
            if (k < days) {
                cut = std::abs(p * days - k * total);
                if (!EndsChapter(int(firstVerse + p - 1))) cut += midChapterCost;
            }
            step.cost[size_t(p - lowest)] = best + cut;
            step.from[size_t(p - lowest)] = bestFrom;
        }
    }
    dayEnds_.assign(size_t(days), 0);
    // Walks back from the final verse along `from`, storing each day's end as an absolute verse
    // number.
    int64_t end = total;
    for (int64_t k = days; k >= 1; --k) {
        dayEnds_[size_t(k - 1)] = int(firstVerse + end - 1);
        const Step& step = steps[size_t(k)];
        end = step.from[size_t(end - step.first)];
    }
}

// Day 1 starts at the plan's first verse and each later day starts right after the previous end.
// Any other day number gives a default range, which the loops in DayVerses and DayReferences run
// only for a start of at least 1.
TVerseRange TReadingPlan::Day(int day) const {
    if (day < 1 || day > DayCount()) return {};
    const int first = day == 1 ? firstVerse_ : dayEnds_[size_t(day - 2)] + 1;
    return {first, dayEnds_[size_t(day - 1)]};
}

TVerseList TReadingPlan::DayVerses(int day) const {
    const TVerseRange range = Day(day);
    TVerseList verses;
    for (int n = range.start; n >= 1 && n <= range.end; ++n)
        verses.push_back(uint16_t(n));
    return verses;
}

// Cuts the day into runs of one book each and names every run. Whole chapters read as "<title>
// 3-5"; otherwise a run reads as "<title> 3:4-9", or "<title> 3:4-5:2" across chapters.
std::vector<std::string> TReadingPlan::DayReferences(int day) const {
    const TVerseRange range = Day(day);
    std::vector<std::string> references;
    for (int start = range.start; start >= 1 && start <= range.end;) {
        const VerseLocation from = bible_.verses[size_t(start - 1)];
        int end = start;
        while (end < range.end && bible_.verses[size_t(end)].book == from.book)
            ++end;
        const VerseLocation to = bible_.verses[size_t(end - 1)];
        // A run starts a chapter when it starts at the first verse of the Bible or right after a
        // chapter ends.
        const bool startsChapter = start == 1 || EndsChapter(start - 1);
        // "Obad 1" would read as verse 1: a book of one chapter is named by its verses.
        int bookEnd = end;
        while (bookEnd < int(bible_.verses.size()) && bible_.verses[size_t(bookEnd)].book == from.book)
            ++bookEnd;
        // Scans past the day to the book's last verse; if that verse is in chapter 1, the book has
        // a single chapter.
        const bool oneChapterBook = bible_.verses[size_t(bookEnd - 1)].chapter == 1;
        std::string text = BookTitle(bible_.shortTitles, from.book) + " ";
        const auto number = [](int n) { return std::to_string(n); };
        if (startsChapter && EndsChapter(end) && !oneChapterBook) {
            text += number(from.chapter);
            if (to.chapter != from.chapter) text += "-" + number(to.chapter);
        } else {
            text += number(from.chapter) + ":" + number(from.verse);
            if (end != start)
                text += "-" + (to.chapter != from.chapter ? number(to.chapter) + ":" : "") + number(to.verse);
        }
        references.push_back(std::move(text));
        start = end + 1;
    }
    return references;
}

std::string TReadingPlan::DayText(int day) const {
    std::string text;
    for (const std::string& reference : DayReferences(day))
        text += (text.empty() ? "" : "; ") + reference;
    return text;
}

// --- Progress ----------------------------------------------------------------------------

int PlanDayOn(double startDate, double date) {
    return int(std::floor(date) - std::floor(startDate)) + 1;
}

// The set is ascending, so consecutive days form runs: {1, 2, 3, 7, 9, 10} gives "1-3,7,9-10".
std::string FormatDayList(const std::set<int>& days) {
    std::string text;
    for (auto at = days.begin(); at != days.end();) {
        const int first = *at;
        int last = first;
        while (++at != days.end() && *at == last + 1)
            ++last;
        if (!text.empty()) text += ',';
        text += std::to_string(first);
        if (last != first) text += "-" + std::to_string(last);
    }
    return text;
}

// Reads FormatDayList's text back, skipping empty or unreadable items and clipping to 1..dayCount.
// "1-3,7" gives {1, 2, 3, 7}, "0-2" gives {1, 2}, and "a,5" gives {5}. "-2" has an empty first
// number and "3-1" has no days, so both add nothing.
std::set<int> ParseDayList(std::string_view text, int dayCount) {
    std::set<int> days;
    const auto readNumber = [](std::string_view digits, int& value) {
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return error == std::errc() && end == digits.data() + digits.size();
    };
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const size_t dash = item.find('-');
        int first = 0, last = 0;
        if (!readNumber(item.substr(0, dash), first)) continue;
        last = first;
        if (dash != std::string_view::npos && !readNumber(item.substr(dash + 1), last)) continue;
        for (int day = std::max(first, 1); day <= std::min(last, dayCount); ++day)
            days.insert(day);
    }
    return days;
}

// Lists the days up to today that are not in `read`, never past the plan's end; a today of 0 or
// less gives an empty list.
std::vector<int> UnreadDaysUpTo(const std::set<int>& read, int today, int dayCount) {
    std::vector<int> unread;
    for (int day = 1; day <= std::min(today, dayCount); ++day)
        if (!read.contains(day)) unread.push_back(day);
    return unread;
}
