/*
 * Keeps the KJV canon as one static table in book order and derives every other view from it: the
 * flat verse table, verse titles, the reading-plan form and verse numbers. A book's number is its
 * index in kBooks plus one, and a verse's number is its position in KjvVerseTable plus one.
 * Reordering a book or changing a count therefore shifts every number these functions return. Each
 * entry holds the long title, the short title, the export name and the verse count of each
 * chapter.
 */
#include "builder/KjvVersification.h"

namespace {

// Verse counts per chapter, measured on the public-domain KJV text.
const std::vector<KjvBook> kBooks = {
    {"Genesis", "Gen", "Genesis", {31, 25, 24, 26, 32, 22, 24, 22, 29, 32, 32, 20, 18, 24, 21, 16, 27, 33, 38, 18, 34, 24, 20, 67, 34, 35, 46, 22, 35, 43, 55, 32, 20, 31, 29, 43, 36, 30, 23, 23, 57, 38, 34, 34, 28, 34, 31, 22, 33, 26}},
    {"Exodus", "Exod", "Exodus", {22, 25, 22, 31, 23, 30, 25, 32, 35, 29, 10, 51, 22, 31, 27, 36, 16, 27, 25, 26, 36, 31, 33, 18, 40, 37, 21, 43, 46, 38, 18, 35, 23, 35, 35, 38, 29, 31, 43, 38}},
    {"Leviticus", "Lev", "Leviticus", {17, 16, 17, 35, 19, 30, 38, 36, 24, 20, 47, 8, 59, 57, 33, 34, 16, 30, 37, 27, 24, 33, 44, 23, 55, 46, 34}},
    {"Numbers", "Num", "Numbers", {54, 34, 51, 49, 31, 27, 89, 26, 23, 36, 35, 16, 33, 45, 41, 50, 13, 32, 22, 29, 35, 41, 30, 25, 18, 65, 23, 31, 40, 16, 54, 42, 56, 29, 34, 13}},
    {"Deuteronomy", "Deut", "Deuteronomy", {46, 37, 29, 49, 33, 25, 26, 20, 29, 22, 32, 32, 18, 29, 23, 22, 20, 22, 21, 20, 23, 30, 25, 22, 19, 19, 26, 68, 29, 20, 30, 52, 29, 12}},
    {"Joshua", "Josh", "Joshua", {18, 24, 17, 24, 15, 27, 26, 35, 27, 43, 23, 24, 33, 15, 63, 10, 18, 28, 51, 9, 45, 34, 16, 33}},
    {"Judges", "Jg", "Judges", {36, 23, 31, 24, 31, 40, 25, 35, 57, 18, 40, 15, 25, 20, 20, 31, 13, 31, 30, 48, 25}},
    {"Ruth", "Ruth", "Ruth", {22, 23, 18, 22}},
    {"1 Samuel", "1 Samuel", "I Samuel", {28, 36, 21, 22, 12, 21, 17, 22, 27, 27, 15, 25, 23, 52, 35, 23, 58, 30, 24, 42, 15, 23, 29, 22, 44, 25, 12, 25, 11, 31, 13}},
    {"2 Samuel", "2 Samuel", "II Samuel", {27, 32, 39, 12, 25, 23, 29, 18, 13, 19, 27, 31, 39, 33, 37, 23, 29, 33, 43, 26, 22, 51, 39, 25}},
    {"1 Kings", "1 Kings", "I Kings", {53, 46, 28, 34, 18, 38, 51, 66, 28, 29, 43, 33, 34, 31, 34, 34, 24, 46, 21, 43, 29, 53}},
    {"2 Kings", "2 Kings", "II Kings", {18, 25, 27, 44, 27, 33, 20, 29, 37, 36, 21, 21, 25, 29, 38, 20, 41, 37, 37, 21, 26, 20, 37, 20, 30}},
    {"1 Chronicles", "1 Chronicles", "I Chronicles", {54, 55, 24, 43, 26, 81, 40, 40, 44, 14, 47, 40, 14, 17, 29, 43, 27, 17, 19, 8, 30, 19, 32, 31, 31, 32, 34, 21, 30}},
    {"2 Chronicles", "2 Chronicles", "II Chronicles", {17, 18, 17, 22, 14, 42, 22, 18, 31, 19, 23, 16, 22, 15, 19, 14, 19, 34, 11, 37, 20, 12, 21, 27, 28, 23, 9, 27, 36, 27, 21, 33, 25, 33, 27, 23}},
    {"Ezra", "Ezra", "Ezra", {11, 70, 13, 24, 17, 22, 28, 36, 15, 44}},
    {"Nehemiah", "Neh", "Nehemiah", {11, 20, 32, 23, 19, 19, 73, 18, 38, 39, 36, 47, 31}},
    {"Esther", "Esth", "Esther", {22, 23, 15, 17, 14, 14, 10, 17, 32, 3}},
    {"Job", "Job", "Job", {22, 13, 26, 21, 27, 30, 21, 22, 35, 22, 20, 25, 28, 22, 35, 22, 16, 21, 29, 29, 34, 30, 17, 25, 6, 14, 23, 28, 25, 31, 40, 22, 33, 37, 16, 33, 24, 41, 30, 24, 34, 17}},
    {"Psalms", "Psalm", "Psalms", {6, 12, 8, 8, 12, 10, 17, 9, 20, 18, 7, 8, 6, 7, 5, 11, 15, 50, 14, 9, 13, 31, 6, 10, 22, 12, 14, 9, 11, 12, 24, 11, 22, 22, 28, 12, 40, 22, 13, 17, 13, 11, 5, 26, 17, 11, 9, 14, 20, 23, 19, 9, 6, 7, 23, 13, 11, 11, 17, 12, 8, 12, 11, 10, 13, 20, 7, 35, 36, 5, 24, 20, 28, 23, 10, 12, 20, 72, 13, 19, 16, 8, 18, 12, 13, 17, 7, 18, 52, 17, 16, 15, 5, 23, 11, 13, 12, 9, 9, 5, 8, 28, 22, 35, 45, 48, 43, 13, 31, 7, 10, 10, 9, 8, 18, 19, 2, 29, 176, 7, 8, 9, 4, 8, 5, 6, 5, 6, 8, 8, 3, 18, 3, 3, 21, 26, 9, 8, 24, 13, 10, 7, 12, 15, 21, 10, 20, 14, 9, 6}},
    {"Proverbs", "Prov", "Proverbs", {33, 22, 35, 27, 23, 35, 27, 36, 18, 32, 31, 28, 25, 35, 33, 33, 28, 24, 29, 30, 31, 29, 35, 34, 28, 28, 27, 28, 27, 33, 31}},
    {"Ecclesiastes", "Eccles", "Ecclesiastes", {18, 26, 22, 16, 20, 12, 29, 17, 18, 20, 10, 14}},
    {"Song of Solomon", "Song", "Song of Solomon", {17, 17, 11, 16, 16, 13, 13, 14}},
    {"Isaiah", "Isa", "Isaiah", {31, 22, 26, 6, 30, 13, 25, 22, 21, 34, 16, 6, 22, 32, 9, 14, 14, 7, 25, 6, 17, 25, 18, 23, 12, 21, 13, 29, 24, 33, 9, 20, 24, 17, 10, 22, 38, 22, 8, 31, 29, 25, 28, 28, 25, 13, 15, 22, 26, 11, 23, 15, 12, 17, 13, 12, 21, 14, 21, 22, 11, 12, 19, 12, 25, 24}},
    {"Jeremiah", "Jer", "Jeremiah", {19, 37, 25, 31, 31, 30, 34, 22, 26, 25, 23, 17, 27, 22, 21, 21, 27, 23, 15, 18, 14, 30, 40, 10, 38, 24, 22, 17, 32, 24, 40, 44, 26, 22, 19, 32, 21, 28, 18, 16, 18, 22, 13, 30, 5, 28, 7, 47, 39, 46, 64, 34}},
    {"Lamentations", "Lam", "Lamentations", {22, 22, 66, 22, 22}},
    {"Ezekiel", "Ezek", "Ezekiel", {28, 10, 27, 17, 17, 14, 27, 18, 11, 22, 25, 28, 23, 23, 8, 63, 24, 32, 14, 49, 32, 31, 49, 27, 17, 21, 36, 26, 21, 26, 18, 32, 33, 31, 15, 38, 28, 23, 29, 49, 26, 20, 27, 31, 25, 24, 23, 35}},
    {"Daniel", "Dan", "Daniel", {21, 49, 30, 37, 31, 28, 28, 27, 27, 21, 45, 13}},
    {"Hosea", "Hos", "Hosea", {11, 23, 5, 19, 15, 11, 16, 14, 17, 15, 12, 14, 16, 9}},
    {"Joel", "Joel", "Joel", {20, 32, 21}},
    {"Amos", "Amos", "Amos", {15, 16, 15, 13, 27, 14, 17, 14, 15}},
    {"Obadiah", "Obad", "Obadiah", {21}},
    {"Jonah", "Jonah", "Jonah", {17, 10, 10, 11}},
    {"Micah", "Mic", "Micah", {16, 13, 12, 13, 15, 16, 20}},
    {"Nahum", "Nah", "Nahum", {15, 13, 19}},
    {"Habakkuk", "Hab", "Habakkuk", {17, 20, 19}},
    {"Zephaniah", "Zeph", "Zephaniah", {18, 15, 20}},
    {"Haggai", "Hag", "Haggai", {15, 23}},
    {"Zechariah", "Zech", "Zechariah", {21, 13, 10, 14, 11, 15, 14, 23, 17, 12, 17, 14, 9, 21}},
    {"Malachi", "Mal", "Malachi", {14, 17, 18, 6}},
    {"Matthew", "Mt", "Matthew", {25, 23, 17, 25, 48, 34, 29, 34, 38, 42, 30, 50, 58, 36, 39, 28, 27, 35, 30, 34, 46, 46, 39, 51, 46, 75, 66, 20}},
    {"Mark", "Mr", "Mark", {45, 28, 35, 41, 43, 56, 37, 38, 50, 52, 33, 44, 37, 72, 47, 20}},
    {"Luke", "Luke", "Luke", {80, 52, 38, 44, 39, 49, 50, 56, 62, 42, 54, 59, 35, 35, 32, 31, 37, 43, 48, 47, 38, 71, 56, 53}},
    {"John", "Joh", "John", {51, 25, 36, 54, 47, 71, 53, 59, 41, 42, 57, 50, 38, 31, 27, 33, 26, 40, 42, 31, 25}},
    {"Acts", "Acts", "Acts", {26, 47, 26, 37, 42, 15, 60, 40, 43, 48, 30, 25, 52, 28, 41, 40, 34, 28, 41, 38, 40, 30, 35, 27, 27, 32, 44, 31}},
    {"Romans", "Rom", "Romans", {32, 29, 31, 25, 21, 23, 25, 39, 33, 21, 36, 21, 14, 23, 33, 27}},
    {"1 Corinthians", "1 Corinthians", "I Corinthians", {31, 16, 23, 21, 13, 20, 40, 13, 27, 33, 34, 31, 13, 40, 58, 24}},
    {"2 Corinthians", "2 Corinthians", "II Corinthians", {24, 17, 18, 18, 21, 18, 16, 24, 15, 18, 33, 21, 14}},
    {"Galatians", "Gal", "Galatians", {24, 21, 29, 31, 26, 18}},
    {"Ephesians", "Eph", "Ephesians", {23, 22, 21, 32, 33, 24}},
    {"Philippians", "Phil", "Philippians", {30, 30, 21, 23}},
    {"Colossians", "Col", "Colossians", {29, 23, 25, 18}},
    {"1 Thessalonians", "1 Thessalonians", "I Thessalonians", {10, 20, 13, 18, 28}},
    {"2 Thessalonians", "2 Thessalonians", "II Thessalonians", {12, 17, 18}},
    {"1 Timothy", "1 Timothy", "I Timothy", {20, 15, 16, 16, 25, 21}},
    {"2 Timothy", "2 Timothy", "II Timothy", {18, 26, 17, 22}},
    {"Titus", "Titus", "Titus", {16, 15, 15}},
    {"Philemon", "Phm", "Philemon", {25}},
    {"Hebrews", "Heb", "Hebrews", {14, 18, 19, 16, 14, 20, 28, 13, 28, 39, 40, 29, 25}},
    {"James", "Jas", "James", {27, 26, 18, 17, 20}},
    {"1 Peter", "1 Peter", "I Peter", {25, 25, 22, 19, 14}},
    {"2 Peter", "2 Peter", "II Peter", {21, 22, 18}},
    {"1 John", "1 John", "I John", {10, 29, 24, 21, 21}},
    {"2 John", "2 John", "II John", {13}},
    {"3 John", "3 John", "III John", {14}},
    {"Jude", "Jude", "Jude", {25}},
    {"Revelation", "Rev", "Revelation of John", {20, 29, 22, 11, 14, 17, 17, 13, 21, 11, 19, 17, 18, 20, 8, 21, 18, 24, 21, 15, 27, 21}},
};

} // namespace

// The reference stays valid for the whole program; index b holds book b + 1.
const std::vector<KjvBook>& KjvBooks() { return kBooks; }

// Walks books, then chapters, then verses, so record n - 1 is verse n. Genesis 1:1 is record 0 and
// Genesis 2:1 is record 31, because Genesis 1 has 31 verses. A new vector is built on every call.
std::vector<VerseLocationRecord> KjvVerseTable() {
    std::vector<VerseLocationRecord> table;
    // 31102 is the KJV verse total, so the vector is allocated only once.
    table.reserve(31102);
    for (size_t b = 0; b < kBooks.size(); ++b)
        for (size_t c = 0; c < kBooks[b].verseCounts.size(); ++c)
            for (int v = 1; v <= kBooks[b].verseCounts[c]; ++v)
                table.push_back({static_cast<int>(b + 1), static_cast<int>(c + 1), v});
    return table;
}

// Copies the verse table record by record, then pushes one short and one long title per book in
// book order, so title index b belongs to book b + 1.
TPlanBible KjvPlanBible() {
    TPlanBible bible;
    for (const VerseLocationRecord& at : KjvVerseTable())
        bible.verses.push_back({at.book, at.chapter, at.verse});
    for (const KjvBook& book : kBooks) {
        bible.shortTitles.push_back(book.shortTitle);
        bible.longTitles.push_back(book.longTitle);
    }
    return bible;
}

// Matches sourceName exactly and case-sensitively, so "I Samuel" gives 9 while "1 Samuel" or "i
// samuel" gives 0. Titles are never consulted.
int KjvBookNumberFromSourceName(const std::string& name) {
    for (size_t b = 0; b < kBooks.size(); ++b)
        if (name == kBooks[b].sourceName) return static_cast<int>(b + 1);
    return 0;
}

int KjvVerseNumber(int book, int chapter, int verse) {
    // firstOfBook[b] is the number of book b + 1's first verse. It is built on the first call only
    // and then reused, and the static initialization is thread-safe.
    static const std::vector<int> firstOfBook = [] {
        std::vector<int> first(kBooks.size(), 0);
        int number = 1;
        // number starts at 1 and grows by each book's whole verse count, so first[0] is 1 and
        // first[1] is 1 plus all of Genesis.
        for (size_t b = 0; b < kBooks.size(); ++b) {
            first[b] = number;
            for (int count : kBooks[b].verseCounts) number += count;
        }
        return first;
    }();
    // Any book, chapter or verse outside the table gives 0, never another verse's number: Genesis
    // 1:32 gives 0 because chapter 1 has 31 verses.
    if (book < 1 || book > static_cast<int>(kBooks.size())) return 0;
    const std::vector<int>& counts = kBooks[book - 1].verseCounts;
    if (chapter < 1 || chapter > static_cast<int>(counts.size()) || verse < 1 || verse > counts[chapter - 1]) return 0;
    // Adds the counts of the chapters before the one asked for. Genesis 3:5 is 1 + 31 + 25 + 5 - 1
    // = 61.
    int number = firstOfBook[book - 1];
    for (int c = 1; c < chapter; ++c) number += counts[c - 1];
    return number + verse - 1;
}

// Uses the long title, so 1 Samuel 3:4 reads "1 Samuel 3:4" rather than the export spelling "I
// Samuel". Each call rebuilds the whole verse table to walk it.
std::vector<std::string> KjvVerseTitles() {
    std::vector<std::string> titles;
    titles.reserve(31102);
    for (const VerseLocationRecord& at : KjvVerseTable())
        titles.push_back(kBooks[at.book - 1].longTitle + " " + std::to_string(at.chapter) + ":" +
                         std::to_string(at.verse));
    return titles;
}
