#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "builder/BuildReport.h"

// Entry markup codes as commentary and book entries store them.
namespace entrycode {
constexpr char kHebrewSpan = '\x01';
constexpr char kGreekSpan = '\x02';
constexpr char kStrongsHebrewRef = '\x03';
constexpr char kStrongsGreekRef = '\x04';
constexpr char kScriptureRef = '\x05';
constexpr char kEntryLink = '\x06';
constexpr char kCodeEnd = '\x08';
} // namespace entrycode

// Inclusive ranges of verse numbers.
using VerseSpans = std::vector<std::pair<int, int>>;

// The book number (1..66) of a book name or abbreviation as exports write them:
// OSIS names ("1Kgs", "Phlm"), short forms ("ge", "mr", "php", "1jo") and English names.
// 0 when unknown.
int BookFromName(std::string_view name);

// Reads a scripture reference attribute: OSIS ("Exod.6.16-Exod.6.20", "Judg.5", "Gen")
// or abbreviated ("mt 19:4-6", "ge 1:5 ge 1:14", "Scofield:Ro 3:23"). A reference that
// names no book uses `contextBook`, which is updated to the last book read. False
// when any part cannot be read or lies outside the KJV verses.
bool ParseScriptureReference(std::string_view reference, VerseSpans& spans, int& contextBook);

// The ScriptureRef code for the spans: items "S" or "S+C" in Base205, joined by ",".
std::string ScriptureRefCode(const VerseSpans& spans);

// Converts OSIS / TEI markup of an entry to entry markup: HTML for the layout, scripture
// references as ScriptureRef codes (adjacent ones joined into one list), Strong's
// cross-references as StrongsHebrewRef / StrongsGreekRef (the letter shown decides),
// Hebrew and Greek words as spans in their display encodings, everything else in
// Windows-1252. Links to other entries of the work ("Nave:AARON") stay pending until
// ResolveEntryLinks knows the order of the entries.
std::string ConvertEntryMarkup(std::string_view markup, BuildReport& report);

// Turns pending entry links into EntryLink codes with the index `findTitle` gives
// (-1: no such entry, and the title stays as plain text).
std::string ResolveEntryLinks(const std::string& markup,
                              const std::function<int(const std::string&)>& findTitle, BuildReport& report);
