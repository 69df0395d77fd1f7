#pragma once
#include <string>
#include <string_view>
#include <vector>

// Where the records of a source that numbers some chapters differently from the KJV
// belong on the KJV numbers. Records it does not name keep their own key.
//
// A run moves consecutive source verses of one chapter, in order, onto consecutive KJV
// verses starting at a given place; two runs that land on the same KJV verse join two
// source verses into one. A split cuts one source record that holds several KJV verses
// at the words that open each following verse; the pieces go to the record's place and
// the verses after it.
struct VerseRun {
    const char* book; // the book's name as the export writes it ("I Samuel")
    int chapter;
    int firstVerse;
    int lastVerse;
    int kjvChapter;
    int kjvVerse; // where firstVerse lands
};

struct VerseSplit {
    const char* book;
    int chapter;
    int verse;
    std::vector<const char*> nextVerseOpenings; // UTF-8, in the order they occur
};

struct VerseMap {
    const char* name;
    std::vector<VerseRun> runs;
    std::vector<VerseSplit> splits;
};

// The maps the compiler knows, found by name (case-insensitive); nullptr when unknown.
const VerseMap* FindVerseMap(std::string_view name);
// Their names, for messages.
std::vector<std::string> VerseMapNames();
