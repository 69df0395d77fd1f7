#pragma once
#include <string>
#include <vector>

#include "tools/ReadingPlan.h"

// The KJV versification: 66 books, 1189 chapters, 31102 verses. The module compiler
// and the tests use it to lay out verse tables; the program itself always takes its
// canon from a module.
struct KjvBook {
    std::string longTitle;  // "Genesis", "1 Samuel", "Song of Solomon"
    std::string shortTitle; // what the reference parser matches typed abbreviations against
    std::string sourceName; // the book's name in text exports ("I Samuel", "Revelation of John")
    std::vector<int> verseCounts; // verses of chapter c at index c - 1
};

struct VerseLocationRecord {
    int book;
    int chapter;
    int verse;
};

const std::vector<KjvBook>& KjvBooks();
// Record n - 1 is verse number n.
std::vector<VerseLocationRecord> KjvVerseTable();
// "Genesis 1:1" .. "Revelation 22:21": how the KJV names each verse, at index number - 1.
std::vector<std::string> KjvVerseTitles();
// The verse number of book, chapter and verse; 0 when there is no such verse.
int KjvVerseNumber(int book, int chapter, int verse);
// 1..66 for a book name as text exports write it, 0 when unknown.
int KjvBookNumberFromSourceName(const std::string& name);
// The table and titles in the form reading plans take: what qmtool plans from when no
// Bible is named.
TPlanBible KjvPlanBible();
