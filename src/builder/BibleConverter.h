#pragma once
#include <string>
#include <vector>

#include "builder/BuildReport.h"
#include "builder/ImpExport.h"
#include "builder/VerseMap.h"
#include "builder/VersificationMap.h"
#include "modules/BibleWriter.h"
#include "modules/BookWriter.h"

struct BibleConversionOptions {
    std::string title;
    std::string abbreviation;
    // Keep the Strong's numbers of tagged words as codes after the words.
    bool strongs = false;
    // For a source that numbers some chapters differently: where its records belong.
    const VerseMap* verseMap = nullptr;
    // For a source keyed in another versification: where its verses lie on the KJV
    // numbering (a verse it places nowhere has no KJV place).
    const VersificationMap* versification = nullptr;
    // Keep the verses that have no KJV place (and whole books outside the KJV canon) in
    // `unplaced` instead of dropping them.
    bool keepUnplaced = false;
    ConversionCancelCheck cancelled = {};
};

// A verse with no place on the KJV numbering, as its export keyed it.
struct UnplacedVerse {
    std::string book; // the export's book name ("Sirach", "I Maccabees", "Esther")
    int chapter = 0;
    int verse = 0;
    std::string markup; // the export's markup (UTF-8)
};

struct BibleConversion {
    BibleModuleSource source; // on the KJV verse numbers, 31102 records
    std::string paragraphMap; // 31102 bytes, 1 where a verse begins a paragraph
    BuildReport report;
    // Verse records with text: on their own KJV place, moved by the verse map, and without
    // a KJV place (in `unplaced` when the options keep them).
    int mappedVerses = 0;
    int movedVerses = 0;
    std::vector<UnplacedVerse> unplaced;
};

// Turns an OSIS Bible export into stored verse markup on the KJV numbering: tagged
// words followed by their Strong's codes, supplied words in "[...]", notes as "{...}",
// psalm titles and subscriptions as "<<...>>". Records outside the 66 books or beyond
// the KJV's verses, headings and back matter are left out and counted in the report. A
// verse map moves, splits and joins records first; the report names each chapter it changed.
BibleConversion ConvertBibleExport(const std::vector<ImpRecord>& records,
                                   const BibleConversionOptions& options);

// One verse's markup in the stored form (used for each record; exposed for tests).
// `paragraphStart` is set when the verse opens a paragraph before its first word;
// `paragraphAfter` when a paragraph starts after its last word (so at the next verse).
struct VerseConversion {
    std::string text;
    bool paragraphStart = false;
    bool paragraphAfter = false;
    bool usedBrackets = false;
    bool usedFootnotes = false;
    bool usedStrongs = false;
};
VerseConversion ConvertVerseMarkup(const std::string& osis, bool strongs, BuildReport& report);

// The companion of a Bible: the verses it has no KJV place for, one entry per chapter titled
// "Sirach 1" (numbered book names as "1 Maccabees"), each verse after its number in bold,
// converted as the Bible's own verses are, its notes in italics.
// Titled "ABBR Additional Books", abbreviated ABBR + "Add".
struct CompanionConversion {
    std::string title;
    std::string abbreviation;
    std::vector<std::string> titles;
    std::vector<std::string> entries;
    BuildReport report;
    // The read-only book module of these entries.
    BookModuleSource Book() &&;
};
CompanionConversion ConvertUnplacedVerses(const std::vector<UnplacedVerse>& verses,
                                          const std::string& bibleAbbreviation);
