#pragma once
#include <string>
#include <string_view>
#include <vector>

class TQMBibleModule;
class TQMDictionaryModule;
class TQMStrongsDataModule;

// Which testament the indexer reads, numbered as the "EngStrBooks" setting.
enum EsiTestament : int {
    kEsiBoth = 0,
    kEsiOldTestament = 1,
    kEsiNewTestament = 2,
};

struct EsiPhrase {
    std::string phrase;      // upper case
    std::vector<int> verses; // one per occurrence, in verse order
};

struct EsiNumber {
    bool greek = false;
    int number = 0;
    std::vector<EsiPhrase> phrases; // in case-insensitive order
    // The occurrences of all its phrases.
    int Occurrences() const;
    // "H430" or "G26".
    std::string Name() const;
};

struct EsiIndex {
    // Hebrew numbers before Greek ones, each in ascending order.
    std::vector<EsiNumber> numbers;
    // Examination stopped at kEsiMaxNumbers numbers.
    bool truncated = false;
    // The word index named no verse at all.
    bool noVerses = false;
};

constexpr int kEsiMaxNumbers = 50;

// Checks a typed word as "Go" does: trimmed and lower-cased, a single word of the Bible's
// word list. Returns the message to show, or an empty text with `word` set.
std::string CheckIndexerWord(const TQMBibleModule& kjv, std::string_view typed, std::string& word);

// Every Strong's number that the lower-case word `word` translates in `kjv`, with the
// phrases tagged with each number and their verses. Reads only the verses that the word
// index names; words in brackets (supplied in translation) are left out.
EsiIndex BuildEnglishStrongsIndex(const TQMBibleModule& kjv, const std::string& word, int testament);

// The lines of the result page (entry markup with verse reference lists), as the
// window shows them under the word. A lexicon that is not loaded leaves its definitions
// empty.
std::string BuildEnglishStrongsPage(const EsiIndex& index, int testament, const TQMStrongsDataModule& strongs,
                                    const TQMDictionaryModule* hebrewLexicon,
                                    const TQMDictionaryModule* greekLexicon);

// The message box text when the word index names no verse.
inline constexpr const char* kEsiNoVersesMessage =
    "Error building English-Strong's index: No KJV verses found with selected word.";
