#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "builder/BuildReport.h"
#include "builder/ImpExport.h"
#include "modules/StrongsWriter.h"

// Keeps an entry storable: when its compressed form is too large, the text is cut at a
// blank outside any code and a visible note says so.
std::string FitEntry(const std::string& markup, BuildReport& report);

// A book: titles in ascending case-insensitive order, entry k titled titles[k].
struct BookConversion {
    std::vector<std::string> titles;
    std::vector<std::string> entries;
    BuildReport report;
};

// A dictionary or topical export: one entry per key; keys become titles.
BookConversion ConvertBookExport(const std::vector<ImpRecord>& records,
                                 const ConversionCancelCheck& cancelled = {});

// A commentary: entry i comments on verse number i + 1; empty = no entry.
struct CommentaryConversion {
    std::vector<std::string> entries;
    BuildReport report;
};

// A verse-keyed commentary export ("Genesis 1:1"). Book and chapter introductions
// (verse 0) go in front of the entry at the first verse of their book or chapter.
CommentaryConversion ConvertCommentaryExport(const std::vector<ImpRecord>& records,
                                             const ConversionCancelCheck& cancelled = {});

struct LexiconConversion {
    bool hebrew = true;
    // Index n - 1 for number n: the word in its display encoding, the transliteration and
    // the pronunciation as the second form.
    std::vector<StrongsRecord> words;
    std::vector<std::string> titles; // "H0001", "G0001": entry n - 1 is number n
    std::vector<std::string> entries;
    BuildReport report;
};

// The build report's count of lexicon entries that lost or changed an English word of
// the source (words of ASCII letters, in order; names and transliterations aside).
extern const char kLexiconWordsDiffer[];
// Whether every English word of a source entry (export markup) stands in the converted
// entry markup as the entry shows it, in the same order. Beta code spellings and
// scripture references are left out of the comparison; Strong's references count as
// "H430" and "G26".
bool EnglishWordsKept(std::string_view source, std::string_view converted);

// A Strong's lexicon export keyed by zero-padded numbers ("00430"). The first word,
// transliteration and pronunciation make the entry's heading; the rest of the entry,
// its derivation included, follows as it stands in the source.
LexiconConversion ConvertStrongsExport(const std::vector<ImpRecord>& records, bool hebrew,
                                       const ConversionCancelCheck& cancelled = {});
