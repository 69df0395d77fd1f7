#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "tools/SearchBible.h"

// Where and why a typed query cannot be read.
struct SearchQueryError {
    std::string message; // "Unclosed quote", "OR with nothing after it"
    size_t position = 0; // the character of the query it points at, from 0
};

// A query of the search's own syntax:
//   love joy            verses with every word (the default)
//   "in the beginning"  a phrase (straight or curly quotes)
//   -hate, -"the end"   verses without the word or phrase
//   faith OR hope       either; AND may be written between words that must all occur
//   (faith OR hope) love  parentheses group
//   lov*, *ness, *ight* wildcards; G26, H430 Strong's numbers, mixed freely with words
//   love NEAR/3 God     two words at most 3 words apart in a verse
// "OR", "AND" and "NEAR/n" are operators only in capitals. ".", "," and ";" separate like
// blanks. Exclusions need something to exclude from: "-love" alone is refused.
class TSearchQuery {
public:
    explicit TSearchQuery(std::string_view text);

    bool IsValid() const { return error_.message.empty(); }
    const SearchQueryError& Error() const { return error_; }

    // The verses of `bible` (ascending verse numbers) that the query finds within
    // firstVerse..lastVerse, and the highlight keys of what it found (words and phrases it
    // looks for, not those it excludes). The switches mean what they mean in FindVerses.
    // A query that is not valid finds nothing.
    void FindVerses(const TQMBibleModule& bible, bool substring, bool caseSensitive, bool includeFootnotes,
                    int firstVerse, int lastVerse, TVerseList& verses, TKeyArray& keys) const;

    enum class Kind { Word, Phrase, All, Any, Exclude, Near };
    struct Node {
        Kind kind = Kind::Word;
        std::string text;          // a word or a phrase
        std::vector<int> children; // All, Any: operands; Exclude: one; Near: two words
        int distance = 0;          // Near: the most words apart
        size_t position = 0;
    };

private:
    TKeyLocation Evaluate(int node, const TQMBibleModule& bible, bool substring, bool caseSensitive,
                          bool includeFootnotes, int firstVerse, int lastVerse, TKeyArray* keys) const;

    std::vector<Node> nodes_;
    int root_ = -1;
    SearchQueryError error_;
    friend class QueryParser;
};

// "Unclosed quote at character 6:" followed by the query and a caret under the place, for
// a terminal or any text shown in a fixed-width font.
std::string DescribeQueryError(std::string_view query, const SearchQueryError& error);

// A Bible search as the search dialog asks for it: the query as typed and the dialog's
// choices (match types as in FindVerses, or kMatchQuery for the query syntax).
struct BibleSearchRequest {
    static constexpr int kMatchQuery = 4;
    const TQMBibleModule* bible = nullptr;
    // Searched with the same query and choices after `bible`, each on its own.
    std::vector<const TQMBibleModule*> moreBibles;
    std::string typed; // Windows-1252
    int matchType = kMatchAllWords;
    bool substring = false, caseSensitive = false, includeFootnotes = true;
    int firstVerse = 1, lastVerse = 0;
};

// Runs the request: the typed text prepared as the dialog prepares it for the match types,
// or read as a query. False (results untouched) when a query cannot be read, with the
// reason in `error`, or when there is nothing to search for.
bool RunBibleSearch(const BibleSearchRequest& request, TVerseList& verses, TKeyArray& keys,
                    SearchQueryError* error = nullptr);

// Runs the request in `bible` and in each of `moreBibles`: `verses` gets one list per Bible
// in that order, `keys` the highlight keys of all of them, each once. False as RunBibleSearch.
bool RunBibleSearches(const BibleSearchRequest& request, std::vector<TVerseList>& verses, TKeyArray& keys,
                      SearchQueryError* error = nullptr);
