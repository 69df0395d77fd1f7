#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/VerseTypes.h"

class TQMBibleModule;
class TQMStrongsDataModule;
class TQMProperties;

// The user's copy/export format: one of ten styles (0..9, shown as A..J) and three switches.
struct TVerseExportFormat {
    std::int32_t Style = 0;
    bool IncludeBrackets = false;   // keep the [ ] of supplied words in plain text
    bool IncludeFootnotes = false;  // keep the {notes} of the verse text
    bool IncludeVersionTag = false; // add the Bible's abbreviation to references

    bool operator==(const TVerseExportFormat&) const = default;
};

// The global format as the settings object holds it.
TVerseExportFormat ExportFormatFromProperties(const TQMProperties& properties);

// The verses first..last of `bible` as copy/export text (HTML when `html`). Strong's numbers
// of a Strong's-links Bible become the lexicon word (HTML) or its transliteration (plain
// text) from `strongsData`; without it they become empty. HTML colours and the italics mode
// come from the settings object's "BibleView" record.
std::string FormatVerseRange(int first, int last, const TQMBibleModule& bible, bool html,
                             const TVerseExportFormat& format,
                             const TQMStrongsDataModule* strongsData = nullptr);

// Each range formatted, followed by CR LF CR LF; trailing white space removed.
std::string FormatVerseRangeList(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                 const TVerseExportFormat& format, bool html,
                                 const TQMStrongsDataModule* strongsData = nullptr);

// Commands that expand typed references verse by verse (copy, export, print, display, verse
// lists) stop beyond this many verses, ten times the Bible: a text that repeats a long range
// could otherwise ask for any amount of memory.
constexpr std::int64_t kMaxReferenceVerses = 10 * std::int64_t(kStandardVerseCount);
// The verses the ranges cover, repeats counted.
std::int64_t CountRangeVerses(const TVerseRangeList& ranges);
// What the user is told about a reference that covers more.
std::string TooManyVersesMessage();

// Copying and exporting cut the text of every Bible but these two, whose text is free.
constexpr size_t kCopyTextLimit = 50000;
constexpr size_t kExportTextLimit = 40000;
bool IsUnlimitedBible(const TQMBibleModule& bible);

// What a verse copy puts on the clipboard: the plain text, and the same verses as HTML for
// programs that take formatting; each cut to kCopyTextLimit unless the Bible is unlimited.
struct TClipboardVerses {
    std::string Text;
    std::string Html;
};
TClipboardVerses FormatVersesForClipboard(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                          const TVerseExportFormat& format,
                                          const TQMStrongsDataModule* strongsData = nullptr);

// "Copy Chapter in Parallel": the verses in several Bibles. As text, verse by verse: the
// reference (named by the first Bible) on a line, then a line per Bible, its abbreviation, a
// tab and its text (nothing after the tab where the Bible lacks the verse); a blank line
// after each verse. As HTML, a table: a column per Bible, a row per verse. Each Bible's text
// counts against kCopyTextLimit on its own unless the Bible is unlimited.
TClipboardVerses FormatParallelVerses(const TVerseList& verses,
                                      const std::vector<const TQMBibleModule*>& bibles,
                                      const TVerseExportFormat& format,
                                      const TQMStrongsDataModule* strongsData = nullptr);

// The text of a verse export file: the formatted text (HTML as a bare fragment) cut to
// kExportTextLimit unless the Bible is unlimited, as lines that each end in CR LF; the
// file's writer gives them the platform's line ends.
std::string FormatVersesForExport(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                  const TVerseExportFormat& format, bool html,
                                  const TQMStrongsDataModule* strongsData = nullptr);

// A range as a reference with the Bible's long book names: "John 3:16-17", "John 3:1-4:2".
std::string VerseRangeName(const TVerseRange& range, const TQMBibleModule& bible);

// A short reference text of a verse list, runs joined: "John 3:16-18,20; 4:1; Romans 1:1".
std::string CompactReferenceText(const TVerseList& verses, const TQMBibleModule& bible);

// Ranges in the markup's verse-list form: Base205 numbers, "s" or "s+d", comma-separated.
std::string EncodeVerseRanges(const TVerseRangeList& ranges);

// Removes blanks, tabs, CR and LF (and other control characters) from the end.
void TrimTrailingWhiteSpace(std::string& text);
