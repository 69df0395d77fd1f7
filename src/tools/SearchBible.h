#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"
#include "modules/TQMBible.h"
#include "tools/KeyLocation.h"

// Highlight keys of a search: the words found, spelled as searched, and the Strong's
// numbers searched as the Bible text reader renders them as tokens (marker byte 2 for
// Hebrew or 3 for Greek, "$", four lower-case hex digits).
using TKeyArray = std::vector<std::string>;

// The match types, numbered as the search dialog's choices.
enum SearchMatchType : int {
    kMatchAllWords = 0,
    kMatchAnyWord = 1,
    kMatchOnlyOneWord = 2,
    kMatchExactPhrase = 3,
};

// The query as the search dialog hands it to the engine: the typed text with every
// ".", "," and ";" removed, nothing else changed.
std::string PrepareSearchQuery(std::string_view typed);

// The verses of one term: a word (whole word through the index), a wildcard ("*ness",
// "right*", "*ight*"), any word containing the term when `substring` is on, or a Strong's
// number ("g26", "H430"). Wildcards and substrings choose words from the word list without
// regard to case; with `caseSensitive` a verse counts only where it spells a chosen word so
// that the term as typed fits it ("LORD*" finds "LORD" but not "lord"). Only postings of
// verses firstVerse..lastVerse are taken. Appends the keys of what it found to `keys`.
TKeyLocation FindTermVerses(const TQMBibleModule& bible, const std::string& term, bool includeFootnotes,
                            int firstVerse, int lastVerse, bool substring, bool caseSensitive,
                            TKeyArray& keys);

// A term of a typed query: a word (wildcard, Strong's number) or the words a user put
// between double quotes, which must stand together as a phrase.
struct SearchTerm {
    std::string text;
    bool phrase = false;
};

// Whether `ch` opens or closes a quoted phrase: the straight double quote and the curly
// ones that word processors and phones put in.
bool IsQuoteMark(char ch);

// Splits a query at blanks; the text between two quote marks is one phrase term (its
// blanks kept), a quote left open runs to the end, and empty quotes give no term.
std::vector<SearchTerm> SplitSearchTerms(std::string_view query);

// Whether `phrase` occurs in a verse text (Strong's numbers removed) with no letter or
// digit right before or after it. Case, the brackets of supplied words and ".", "," and ";" are
// ignored unless `caseSensitive`, which keeps case. Every occurrence counts.
bool PhraseOccurs(std::string_view verseText, std::string_view phrase, bool caseSensitive);

// The verses of a quoted phrase: its words narrow the verses through the index, and each
// of those is read to find the phrase (PhraseOccurs). A phrase is whole words whatever the
// substring switch says. The highlight key is the phrase.
TKeyLocation FindPhraseVerses(const TQMBibleModule& bible, const std::string& phrase, bool includeFootnotes,
                              int firstVerse, int lastVerse, bool caseSensitive, TKeyArray& keys);

// Searches `bible` for a prepared query (see PrepareSearchQuery) with one of the match
// types. Terms are separated by blanks; quoted words form one phrase term, and the
// exact-phrase type takes the query without its quote marks. For a non-empty query `verses` (ascending
// verse numbers) and `keys` are replaced; an empty query leaves both as they were.
void FindVerses(const TQMBibleModule& bible, const std::string& query, int matchType, bool substring,
                bool caseSensitive, bool includeFootnotes, int firstVerse, int lastVerse, TVerseList& verses,
                TKeyArray& keys);

// How many of `verses` fall in each book of `bible`: element b - 1 for book b, one per book.
std::vector<int> HitsPerBook(const TQMBibleModule& bible, const TVerseList& verses);
