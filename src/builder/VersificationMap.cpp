#include "builder/VersificationMap.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "builder/KjvVersification.h"
#include "core/Cp1252.h"

namespace {

constexpr int kPsalms = 19;
constexpr int kLastOldTestamentBook = 39;
constexpr int kToEnd = 999;

// The psalms whose title the Hebrew counts as verse 1 (as does the KJV's verse 1 of the
// others), and those whose title takes verses 1 and 2.
const int kOneVerseTitles[] = {3,  4,  5,  6,  7,  8,  9,  12, 18, 19,  20,  21,  22, 30, 31,
                               34, 36, 38, 39, 40, 41, 42, 44, 45, 46,  47,  48,  49, 53, 55,
                               56, 57, 58, 59, 61, 62, 63, 64, 65, 67,  68,  69,  70, 75, 76,
                               77, 80, 81, 83, 84, 85, 88, 89, 92, 102, 108, 140, 142};
const int kTwoVerseTitles[] = {51, 52, 54, 60};

int TitleVerses(int psalm) {
    if (std::find(std::begin(kTwoVerseTitles), std::end(kTwoVerseTitles), psalm) != std::end(kTwoVerseTitles))
        return 2;
    if (std::find(std::begin(kOneVerseTitles), std::end(kOneVerseTitles), psalm) != std::end(kOneVerseTitles))
        return 1;
    return 0;
}

KjvPlace Place(KjvPlace::Kind kind, int chapter, int verse) {
    KjvPlace place;
    place.kind = kind;
    place.chapter = chapter;
    place.verse = verse;
    return place;
}

// A psalm verse numbered as the Hebrew numbers it.
KjvPlace HebrewPsalmPlace(int psalm, int verse) {
    if (psalm == 13) {
        // Its title is verse 1, and its verse 6 holds the KJV's verses 5 and 6.
        if (verse == 1) return Place(KjvPlace::Title, 13, 1);
        if (verse <= 5) return Place(KjvPlace::Verse, 13, verse - 1);
        if (verse == 6) return Place(KjvPlace::Verse, 13, 5);
        return {};
    }
    const int title = TitleVerses(psalm);
    if (verse <= title) return Place(KjvPlace::Title, psalm, 1);
    return Place(KjvPlace::Verse, psalm, verse - title);
}

// The Hebrew psalm and verse of a psalm verse in the Greek and Latin chapters; psalm 0
// for a verse past the part of a Hebrew psalm the Greek gives one of its psalms.
std::pair<int, int> HebrewPsalmOfGreek(int psalm, int verse) {
    if (psalm <= 8 || psalm >= 148) return {psalm, verse};
    if (psalm == 9) return verse <= 21 ? std::pair{9, verse} : std::pair{10, verse - 21};
    if (psalm <= 112) return {psalm + 1, verse};
    if (psalm == 113) return verse <= 8 ? std::pair{114, verse} : std::pair{115, verse - 8};
    if (psalm == 114) return verse <= 9 ? std::pair{116, verse} : std::pair{0, 0};
    if (psalm == 115) return {116, verse + 9};
    if (psalm <= 145) return {psalm + 1, verse};
    if (psalm == 146) return verse <= 11 ? std::pair{147, verse} : std::pair{0, 0};
    return {147, verse + 11}; // 147
}

using Span = VersificationMap::Span;

// The chapters the Hebrew divides where the English does not. A span lays the source
// verses onto the KJV verses from its KJV place on; verses not named keep their numbers.
// Where the Hebrew joins two KJV verses into one, the joined verse takes the first place
// (Isaiah 63:19 holds the KJV's 64:1, 1 Kings 22:44 the end of 22:43).
// clang-format off
const std::vector<Span> kHebrewChapters = {
    {"Genesis", 32, 1, 1, 31, 55}, {"Genesis", 32, 2, kToEnd, 32, 1},
    {"Exodus", 7, 26, kToEnd, 8, 1}, {"Exodus", 8, 1, kToEnd, 8, 5},
    {"Exodus", 21, 37, kToEnd, 22, 1}, {"Exodus", 22, 1, kToEnd, 22, 2},
    {"Leviticus", 5, 20, kToEnd, 6, 1}, {"Leviticus", 6, 1, kToEnd, 6, 8},
    {"Numbers", 17, 1, 15, 16, 36}, {"Numbers", 17, 16, kToEnd, 17, 1},
    {"Numbers", 25, 19, 19, 26, 1},
    {"Numbers", 30, 1, 1, 29, 40}, {"Numbers", 30, 2, kToEnd, 30, 1},
    {"Deuteronomy", 13, 1, 1, 12, 32}, {"Deuteronomy", 13, 2, kToEnd, 13, 1},
    {"Deuteronomy", 23, 1, 1, 22, 30}, {"Deuteronomy", 23, 2, kToEnd, 23, 1},
    {"Deuteronomy", 28, 69, 69, 29, 1}, {"Deuteronomy", 29, 1, kToEnd, 29, 2},
    {"I Samuel", 21, 1, 1, 20, 42}, {"I Samuel", 21, 2, kToEnd, 21, 1},
    {"I Samuel", 24, 1, 1, 23, 29}, {"I Samuel", 24, 2, kToEnd, 24, 1},
    {"II Samuel", 19, 1, 1, 18, 33}, {"II Samuel", 19, 2, kToEnd, 19, 1},
    {"I Kings", 5, 1, 14, 4, 21}, {"I Kings", 5, 15, kToEnd, 5, 1},
    {"I Kings", 22, 44, 44, 22, 43}, {"I Kings", 22, 45, kToEnd, 22, 44},
    {"II Kings", 12, 1, 1, 11, 21}, {"II Kings", 12, 2, kToEnd, 12, 1},
    {"I Chronicles", 5, 27, kToEnd, 6, 1}, {"I Chronicles", 6, 1, kToEnd, 6, 16},
    {"I Chronicles", 12, 5, 5, 12, 4}, {"I Chronicles", 12, 6, kToEnd, 12, 5},
    {"II Chronicles", 1, 18, 18, 2, 1}, {"II Chronicles", 2, 1, kToEnd, 2, 2},
    {"II Chronicles", 13, 23, 23, 14, 1}, {"II Chronicles", 14, 1, kToEnd, 14, 2},
    {"Nehemiah", 3, 33, kToEnd, 4, 1}, {"Nehemiah", 4, 1, kToEnd, 4, 7},
    {"Nehemiah", 10, 1, 1, 9, 38}, {"Nehemiah", 10, 2, kToEnd, 10, 1},
    {"Job", 40, 25, kToEnd, 41, 1}, {"Job", 41, 1, kToEnd, 41, 9},
    {"Ecclesiastes", 4, 17, 17, 5, 1}, {"Ecclesiastes", 5, 1, kToEnd, 5, 2},
    {"Song of Solomon", 7, 1, 1, 6, 13}, {"Song of Solomon", 7, 2, kToEnd, 7, 1},
    {"Isaiah", 8, 23, 23, 9, 1}, {"Isaiah", 9, 1, kToEnd, 9, 2},
    {"Isaiah", 64, 1, kToEnd, 64, 2},
    {"Jeremiah", 8, 23, 23, 9, 1}, {"Jeremiah", 9, 1, kToEnd, 9, 2},
    {"Ezekiel", 21, 1, 5, 20, 45}, {"Ezekiel", 21, 6, kToEnd, 21, 1},
    {"Daniel", 3, 31, kToEnd, 4, 1}, {"Daniel", 4, 1, kToEnd, 4, 4},
    {"Daniel", 6, 1, 1, 5, 31}, {"Daniel", 6, 2, kToEnd, 6, 1},
    {"Hosea", 2, 1, 2, 1, 10}, {"Hosea", 2, 3, kToEnd, 2, 1},
    {"Hosea", 12, 1, 1, 11, 12}, {"Hosea", 12, 2, kToEnd, 12, 1},
    {"Hosea", 14, 1, 1, 13, 16}, {"Hosea", 14, 2, kToEnd, 14, 1},
    {"Joel", 3, 1, kToEnd, 2, 28}, {"Joel", 4, 1, kToEnd, 3, 1},
    {"Jonah", 2, 1, 1, 1, 17}, {"Jonah", 2, 2, kToEnd, 2, 1},
    {"Micah", 4, 14, 14, 5, 1}, {"Micah", 5, 1, kToEnd, 5, 2},
    {"Nahum", 2, 1, 1, 1, 15}, {"Nahum", 2, 2, kToEnd, 2, 1},
    {"Zechariah", 2, 1, 4, 1, 18}, {"Zechariah", 2, 5, kToEnd, 2, 1},
    {"Malachi", 3, 19, kToEnd, 4, 1},
};

// The Masoretic text lacks the KJV's Nehemiah 7:68 (the horses and mules, kept in Ezra 2:66).
const std::vector<Span> kMasoreticOnly = {
    {"Nehemiah", 7, 68, kToEnd, 7, 69},
};

// The last verse of 3 John split in two, and "And I stood upon the sand of the sea"
// closing Revelation 12, as many modern and continental Bibles divide them.
const std::vector<Span> kModernNewTestament = {
    {"III John", 1, 15, 15, 1, 14},
    {"Revelation of John", 12, 18, 18, 13, 1},
};

// The greeting of all the saints joined to 2 Corinthians 13:12, as the Latin, Greek and
// German Bibles have it.
const std::vector<Span> kContinentalSecondCorinthians = {
    {"II Corinthians", 13, 13, kToEnd, 13, 14},
};

// The German Bibles: Hebrew chapters, but this chapter's end numbered otherwise.
const std::vector<Span> kGermanOnly = {
    {"II Kings", 15, 1, kToEnd, 0, 0},
};

// Chapters the Latin and the Greek-based Bibles (Vulgate, Russian Synodal) divide alike.
const std::vector<Span> kGreekLatinChapters = {
    // "And afterward the people removed from Hazeroth" opens chapter 13.
    {"Numbers", 13, 1, 1, 12, 16}, {"Numbers", 13, 2, kToEnd, 13, 1},
    {"Numbers", 30, 1, 1, 29, 40}, {"Numbers", 30, 2, kToEnd, 30, 1},
    {"I Samuel", 20, 43, 43, 20, 42},
    {"I Samuel", 24, 1, 1, 23, 29}, {"I Samuel", 24, 2, kToEnd, 24, 1},
    {"Ecclesiastes", 4, 17, 17, 5, 1}, {"Ecclesiastes", 5, 1, kToEnd, 5, 2},
    // The Song of the Three Children (3:24-90) has no KJV place; the chapter's end is the
    // KJV's 3:24-4:3.
    {"Daniel", 3, 24, 90, 0, 0}, {"Daniel", 3, 91, 97, 3, 24}, {"Daniel", 3, 98, kToEnd, 4, 1},
    {"Daniel", 4, 1, kToEnd, 4, 4},
    {"Hosea", 14, 1, 1, 13, 16}, {"Hosea", 14, 2, kToEnd, 14, 1},
    {"Jonah", 2, 1, 1, 1, 17}, {"Jonah", 2, 2, kToEnd, 2, 1},
};

// The Vulgate's own divisions, and the chapters whose division is not known here.
const std::vector<Span> kVulgateOnly = {
    {"I Kings", 22, 44, 44, 22, 43}, {"I Kings", 22, 45, kToEnd, 22, 44},
    {"Haggai", 2, 1, 1, 1, 15}, {"Haggai", 2, 2, kToEnd, 2, 1},
    // "Verily I say unto you, That there be some of them that stand here" closes chapter 8.
    {"Mark", 8, 39, 39, 9, 1}, {"Mark", 9, 1, kToEnd, 9, 2},
    {"Genesis", 5, 1, kToEnd, 0, 0}, {"Genesis", 49, 1, kToEnd, 0, 0}, {"Genesis", 50, 1, kToEnd, 0, 0},
    {"Exodus", 40, 1, kToEnd, 0, 0}, {"Leviticus", 26, 1, kToEnd, 0, 0},
    {"Numbers", 11, 1, kToEnd, 0, 0}, {"Numbers", 20, 1, kToEnd, 0, 0},
    {"Joshua", 4, 1, kToEnd, 0, 0}, {"Joshua", 5, 1, kToEnd, 0, 0}, {"Joshua", 21, 1, kToEnd, 0, 0},
    {"Judges", 5, 1, kToEnd, 0, 0}, {"Judges", 21, 1, kToEnd, 0, 0},
    {"I Chronicles", 11, 1, kToEnd, 0, 0}, {"I Chronicles", 20, 1, kToEnd, 0, 0},
    {"Nehemiah", 3, 1, kToEnd, 0, 0}, {"Nehemiah", 12, 1, kToEnd, 0, 0},
    {"Job", 16, 1, kToEnd, 0, 0}, {"Job", 39, 1, kToEnd, 0, 0}, {"Job", 40, 1, kToEnd, 0, 0},
    {"Job", 41, 1, kToEnd, 0, 0}, {"Job", 42, 1, kToEnd, 0, 0},
    {"Ecclesiastes", 6, 1, kToEnd, 0, 0}, {"Ecclesiastes", 7, 1, kToEnd, 0, 0},
    {"Song of Solomon", 1, 1, kToEnd, 0, 0}, {"Song of Solomon", 5, 1, kToEnd, 0, 0},
    {"Song of Solomon", 6, 1, kToEnd, 0, 0},
    {"Isaiah", 45, 1, kToEnd, 0, 0}, {"Jeremiah", 37, 1, kToEnd, 0, 0}, {"Ezekiel", 2, 1, kToEnd, 0, 0},
    {"Hosea", 2, 1, kToEnd, 0, 0}, {"Amos", 6, 1, kToEnd, 0, 0}, {"Micah", 5, 1, kToEnd, 0, 0},
    {"Matthew", 17, 1, kToEnd, 0, 0}, {"Mark", 4, 1, kToEnd, 0, 0}, {"John", 6, 1, kToEnd, 0, 0},
    {"Acts", 7, 1, kToEnd, 0, 0}, {"Acts", 14, 1, kToEnd, 0, 0},
};

// The Russian Synodal's own divisions, and the chapters whose division is not known here.
const std::vector<Span> kSynodalOnly = {
    {"Song of Solomon", 7, 1, 1, 6, 13}, {"Song of Solomon", 7, 2, kToEnd, 7, 1},
    // The doxology "Now to him that is of power to stablish you" closes chapter 14.
    {"Romans", 14, 24, kToEnd, 16, 25},
    {"Leviticus", 14, 1, kToEnd, 0, 0}, {"Joshua", 5, 1, kToEnd, 0, 0}, {"Joshua", 6, 1, kToEnd, 0, 0},
    {"Joshua", 24, 1, kToEnd, 0, 0},
    {"Job", 39, 1, kToEnd, 0, 0}, {"Job", 40, 1, kToEnd, 0, 0}, {"Job", 41, 1, kToEnd, 0, 0},
    {"Proverbs", 4, 1, kToEnd, 0, 0}, {"Proverbs", 13, 1, kToEnd, 0, 0}, {"Proverbs", 18, 1, kToEnd, 0, 0},
    {"Song of Solomon", 1, 1, kToEnd, 0, 0}, {"Isaiah", 3, 1, kToEnd, 0, 0},
    {"II Corinthians", 11, 1, kToEnd, 0, 0},
};
// clang-format on

struct Chapter {
    const char* book;
    int chapter;
};

bool InChapters(std::initializer_list<Chapter> chapters, const Span& span) {
    for (const Chapter& chapter : chapters)
        if (std::string_view(chapter.book) == span.book && chapter.chapter == span.chapter) return true;
    return false;
}

// The spans of these chapters.
std::vector<Span> Only(const std::vector<Span>& spans, std::initializer_list<Chapter> chapters) {
    std::vector<Span> kept;
    for (const Span& span : spans)
        if (InChapters(chapters, span)) kept.push_back(span);
    return kept;
}

// The spans of all other chapters.
std::vector<Span> Without(const std::vector<Span>& spans, std::initializer_list<Chapter> chapters) {
    std::vector<Span> kept;
    for (const Span& span : spans)
        if (!InChapters(chapters, span)) kept.push_back(span);
    return kept;
}

// Whole chapters whose division is not known here: to the companion.
std::vector<Span> NotKnown(std::initializer_list<Chapter> chapters) {
    std::vector<Span> spans;
    for (const Chapter& chapter : chapters)
        spans.push_back({chapter.book, chapter.chapter, 1, kToEnd, 0, 0});
    return spans;
}

// Several lists of spans in one; where two name the same verse, the first wins.
std::vector<Span> Joined(std::initializer_list<std::vector<Span>> parts) {
    std::vector<Span> spans;
    for (const std::vector<Span>& part : parts)
        spans.insert(spans.end(), part.begin(), part.end());
    return spans;
}

// The French Bibles (Segond, Calvin, Darby) divide some chapters as the Hebrew does, and
// Job 38-41 otherwise than either.
const std::initializer_list<Chapter> kFrenchJob = {{"Job", 38}, {"Job", 39}, {"Job", 40}, {"Job", 41}};

const std::vector<VersificationMap>& Maps() {
    using Psalms = VersificationMap::Psalms;
    static const std::vector<VersificationMap> maps = [] {
        std::vector<VersificationMap> all;
        all.emplace_back(VersificationMap::Rules{{"KJV", "KJVA"}, Psalms::Kjv, {}, {}});
        all.emplace_back(VersificationMap::Rules{{"NRSV", "NRSVA"}, Psalms::Kjv, {}, kModernNewTestament});
        all.emplace_back(VersificationMap::Rules{
            {"MT", "Leningrad"}, Psalms::Hebrew, {}, Joined({kHebrewChapters, kMasoreticOnly})});
        all.emplace_back(VersificationMap::Rules{
            {"German", "Luther"},
            Psalms::Hebrew,
            {},
            Joined({kHebrewChapters, kGermanOnly, kContinentalSecondCorinthians, kModernNewTestament})});
        // Vulgate psalms whose verses are divided otherwise than the Hebrew's.
        all.emplace_back(VersificationMap::Rules{
            {"Vulg"},
            Psalms::Greek,
            {2, 4, 10, 12, 42, 43, 55, 125, 135},
            Joined({kGreekLatinChapters, kVulgateOnly, kContinentalSecondCorinthians, kModernNewTestament})});
        all.emplace_back(VersificationMap::Rules{
            {"Synodal"},
            Psalms::Greek,
            {141},
            Joined({kGreekLatinChapters, kSynodalOnly, kContinentalSecondCorinthians, kModernNewTestament})});
        all.emplace_back(
            VersificationMap::Rules{{"SynodalProt"},
                                    Psalms::Greek,
                                    {141},
                                    Joined({Without(kGreekLatinChapters, {{"Daniel", 3}, {"Daniel", 4}}),
                                            Only(kHebrewChapters, {{"Daniel", 3}, {"Daniel", 4}}),
                                            Only(kSynodalOnly, {{"Song of Solomon", 7}, {"Romans", 14}}),
                                            NotKnown({{"Leviticus", 14},
                                                      {"Joshua", 5},
                                                      {"Joshua", 6},
                                                      {"Job", 39},
                                                      {"Job", 40},
                                                      {"Job", 41},
                                                      {"Song of Solomon", 1},
                                                      {"Isaiah", 3},
                                                      {"II Corinthians", 11}}),
                                            kContinentalSecondCorinthians, kModernNewTestament})});
        // The Catholic numbering: the Hebrew's, with the Greek additions to Daniel 3.
        all.emplace_back(
            VersificationMap::Rules{{"Catholic", "Catholic2"},
                                    Psalms::Hebrew,
                                    {50, 101},
                                    Joined({NotKnown({{"Numbers", 26},
                                                      {"Judges", 5},
                                                      {"Job", 25},
                                                      {"Job", 27},
                                                      {"Song of Solomon", 4},
                                                      {"Isaiah", 8},
                                                      {"Isaiah", 9},
                                                      {"Zechariah", 4},
                                                      {"Acts", 10}}),
                                            Only(kGreekLatinChapters, {{"Daniel", 3}}), kHebrewChapters,
                                            kContinentalSecondCorinthians, kModernNewTestament})});
        all.emplace_back(VersificationMap::Rules{
            {"Segond"},
            Psalms::Hebrew,
            {},
            Joined({Only(kHebrewChapters, {{"Exodus", 7},       {"Exodus", 8},         {"Leviticus", 5},
                                           {"Leviticus", 6},    {"Numbers", 30},       {"I Samuel", 24},
                                           {"I Kings", 22},     {"II Chronicles", 13}, {"II Chronicles", 14},
                                           {"Ecclesiastes", 4}, {"Ecclesiastes", 5},   {"Song of Solomon", 7},
                                           {"Isaiah", 8},       {"Isaiah", 9},         {"Isaiah", 64},
                                           {"Ezekiel", 21},     {"Hosea", 2},          {"Hosea", 12},
                                           {"Jonah", 2},        {"Micah", 4},          {"Micah", 5},
                                           {"Nahum", 2}}),
                    Only(kGreekLatinChapters, {{"I Samuel", 20}}), NotKnown(kFrenchJob),
                    NotKnown({{"Ecclesiastes", 11}, {"Ecclesiastes", 12}, {"Mark", 9}}),
                    kContinentalSecondCorinthians, kModernNewTestament})});
        all.emplace_back(VersificationMap::Rules{
            {"Calvin"},
            Psalms::Hebrew,
            {},
            Joined({Only(kHebrewChapters, {{"Numbers", 30},
                                           {"I Samuel", 24},
                                           {"I Kings", 22},
                                           {"Isaiah", 8},
                                           {"Isaiah", 9},
                                           {"Ezekiel", 21},
                                           {"Hosea", 12},
                                           {"Jonah", 2}}),
                    Only(kGreekLatinChapters, {{"Numbers", 13}, {"I Samuel", 20}}), NotKnown(kFrenchJob),
                    NotKnown({{"Ecclesiastes", 11},
                              {"Ecclesiastes", 12},
                              {"Mark", 9},
                              {"Mark", 10},
                              {"Acts", 24},
                              {"Romans", 3},
                              {"Romans", 8},
                              {"I Corinthians", 3}}),
                    kContinentalSecondCorinthians, kModernNewTestament})});
        all.emplace_back(VersificationMap::Rules{
            {"DarbyFr"},
            Psalms::Kjv,
            {},
            Joined({Only(kHebrewChapters, {{"Leviticus", 5},
                                           {"Leviticus", 6},
                                           {"I Samuel", 24},
                                           {"I Kings", 22},
                                           {"Ezekiel", 21},
                                           {"Hosea", 12},
                                           {"Jonah", 2}}),
                    Only(kGreekLatinChapters, {{"Numbers", 13}, {"I Samuel", 20}}), NotKnown(kFrenchJob),
                    NotKnown({{"Numbers", 30}, {"Deuteronomy", 28}, {"Mark", 9}, {"John", 1}}),
                    kContinentalSecondCorinthians, kModernNewTestament})});
        // The Greek Old Testament orders and divides whole books otherwise (Jeremiah, Proverbs,
        // Job, the psalm verses); only its New Testament is placed.
        VersificationMap::Rules greek{
            {"LXX", "Orthodox"},
            Psalms::Kjv,
            {},
            Joined({NotKnown({{"John", 1}, {"Revelation of John", 15}}),
                    {{"Romans", 14, 24, kToEnd, 0, 0}}, // the doxology, given again as Romans 16:25-27
                    kModernNewTestament})};
        greek.oldTestamentKnown = false;
        all.emplace_back(std::move(greek));
        return all;
    }();
    return maps;
}

} // namespace

VersificationMap::VersificationMap(Rules rules) : rules_(std::move(rules)) {
    for (const Span& span : rules_.spans) {
        const int book = KjvBookNumberFromSourceName(span.book);
        if (book == 0)
            throw std::logic_error(std::string("versification map names no KJV book: ") + span.book);
        if (span.kjvChapter != 0 && KjvVerseNumber(book, span.kjvChapter, span.kjvVerse) == 0)
            throw std::logic_error(std::string("versification map names no KJV verse in ") + span.book);
        spans_.push_back({book, span});
    }
}

const VersificationMap* VersificationMap::Find(std::string_view name) {
    for (const VersificationMap& map : Maps())
        for (const std::string& known : map.rules_.names)
            if (cp1252::CompareText(known, name) == 0) return &map;
    return nullptr;
}

std::vector<std::string> VersificationMap::Names() {
    std::vector<std::string> names;
    for (const VersificationMap& map : Maps())
        names.insert(names.end(), map.rules_.names.begin(), map.rules_.names.end());
    return names;
}

KjvPlace VersificationMap::Locate(int book, int chapter, int verse) const {
    if (!rules_.oldTestamentKnown && book <= kLastOldTestamentBook) return {};
    for (const BookSpan& entry : spans_) {
        const Span& span = entry.span;
        if (entry.book != book || span.chapter != chapter || verse < span.firstVerse ||
            verse > span.lastVerse)
            continue;
        if (span.kjvChapter == 0) return {};
        // A span of one verse joins it to its KJV verse; a longer one lays verse by verse.
        return Place(KjvPlace::Verse, span.kjvChapter, span.kjvVerse + (verse - span.firstVerse));
    }
    if (book == kPsalms && rules_.psalms != Psalms::Kjv) return LocatePsalm(chapter, verse);
    return Place(KjvPlace::Verse, chapter, verse);
}

KjvPlace VersificationMap::LocatePsalm(int psalm, int verse) const {
    const std::vector<int>& notKnown = rules_.psalmsNotKnown;
    if (std::find(notKnown.begin(), notKnown.end(), psalm) != notKnown.end()) return {};
    if (rules_.psalms == Psalms::Hebrew) return HebrewPsalmPlace(psalm, verse);
    if (psalm > 150) return {};
    const auto [hebrewPsalm, hebrewVerse] = HebrewPsalmOfGreek(psalm, verse);
    if (hebrewPsalm == 0) return {}; // past the end of a psalm the Greek splits
    return HebrewPsalmPlace(hebrewPsalm, hebrewVerse);
}
