#include "tools/SearchBible.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/Cp1252.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsAsciiLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// The verses of one posting list within the zero-based range lo..hi.
void SetPostings(TKeyLocation& set, const PostingList& postings, unsigned lo, unsigned hi) {
    const uint16_t count = postings.size();
    for (uint16_t i = 0; i < count; ++i) {
        const unsigned k = postings[i];
        if (k >= lo && k <= hi) set.Set(k);
    }
}

// How a term chooses its words from the word list: "*ight*" every word containing "ight",
// "*ness" every word ending in "ness", "right*" every word beginning with "right", a plain
// term under the substring switch every word containing it; otherwise the term itself.
struct WordPattern {
    enum Kind { kWhole, kContaining, kEnding, kBeginning };
    Kind kind = kWhole;
    std::string part; // the term without its stars

    bool Fits(std::string_view word) const {
        switch (kind) {
        case kContaining:
            return Contains(word, part);
        case kEnding: {
            // Only the first occurrence counts: "nessness" is not taken for "*ness".
            const size_t at = word.find(part);
            return at != std::string_view::npos && at > 0 && at + part.size() == word.size();
        }
        case kBeginning:
            return word.starts_with(part);
        case kWhole:
            break;
        }
        return word == part;
    }
};

WordPattern PatternOf(const std::string& term, bool substring) {
    const size_t n = term.size();
    if (n > 2 && term.front() == '*' && term.back() == '*')
        return {WordPattern::kContaining, term.substr(1, n - 2)};
    if (n > 1 && term.front() == '*') return {WordPattern::kEnding, term.substr(1)};
    if (n > 1 && term.back() == '*') return {WordPattern::kBeginning, term.substr(0, n - 1)};
    if (substring) return {WordPattern::kContaining, term};
    return {WordPattern::kWhole, term};
}

struct Candidate {
    std::string word;
    bool fromList = false; // chosen from the word list by a pattern, not looked up as typed
};

// The candidate words of a term, in word-list order. The list keeps one spelling of each
// word ("Israel", "lord"), so the pattern is compared without case: the case switch is
// applied to the verse text afterwards.
std::vector<Candidate> CandidateWords(const TQMBibleModule& bible, const WordPattern& pattern) {
    std::vector<Candidate> candidates;
    // "*ness" also looks up "ness" itself.
    if (pattern.kind == WordPattern::kWhole || pattern.kind == WordPattern::kEnding)
        candidates.push_back({pattern.part, false});
    if (pattern.kind == WordPattern::kWhole) return candidates;
    const WordPattern folded{pattern.kind, cp1252::ToLower(pattern.part)};
    // The whole list is folded for every such term: a table lookup a byte keeps that cheap.
    static const std::array<char, 256> lowerOf = [] {
        std::array<char, 256> map{};
        for (int c = 0; c < 256; ++c)
            map[size_t(c)] = cp1252::ToLower(static_cast<char>(c));
        return map;
    }();
    const std::string& part = folded.part; // never empty
    const auto foldedEquals = [&](std::string_view entry, size_t at) {
        for (size_t i = 0; i < part.size(); ++i)
            if (lowerOf[static_cast<unsigned char>(entry[at + i])] != part[i]) return false;
        return true;
    };
    std::string lower;
    for (std::string_view entry : bible.Words()) {
        if (entry.size() < part.size()) continue;
        // A beginning or an ending is compared in place; only what passes it is folded whole.
        if (folded.kind == WordPattern::kBeginning) {
            if (foldedEquals(entry, 0)) candidates.push_back({std::string(entry), true});
            continue;
        }
        if (folded.kind == WordPattern::kEnding && !foldedEquals(entry, entry.size() - part.size())) continue;
        lower.resize(entry.size());
        for (size_t i = 0; i < entry.size(); ++i)
            lower[i] = lowerOf[static_cast<unsigned char>(entry[i])];
        if (folded.Fits(lower)) candidates.push_back({std::string(entry), true});
    }
    return candidates;
}

// Whether the verse spells the word-list entry (in any case) so that it fits the pattern as
// typed; adds each such spelling to `spellings` once.
bool CollectFittingSpellings(std::string_view text, std::string_view entry, const WordPattern& pattern,
                             TKeyArray& spellings) {
    bool found = false;
    for (size_t i = 0; i < text.size();) {
        if (!cp1252::IsWordLetter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && cp1252::IsWordLetter(text[end]))
            ++end;
        const std::string_view word = text.substr(i, end - i);
        if (cp1252::SameText(word, entry) && pattern.Fits(word)) {
            found = true;
            if (std::find(spellings.begin(), spellings.end(), word) == spellings.end())
                spellings.emplace_back(word);
        }
        i = end;
    }
    return found;
}

// A Strong's term is "g" or "h" (either case) and a decimal number ending in a digit.
// Returns the marker byte (3 Greek, 2 Hebrew) and the number, or marker 0.
std::pair<char, int> StrongsTerm(const std::string& term) {
    if (term.size() < 2 || term.back() < '0' || term.back() > '9') return {0, 0};
    const char letter = cp1252::AsciiLower(term.substr(0, 1))[0];
    if (letter != 'g' && letter != 'h') return {0, 0};
    int number = 0;
    const char* first = term.data() + 1;
    const char* last = term.data() + term.size();
    const auto [end, error] = std::from_chars(first, last, number);
    if (error != std::errc() || end != last || number < 1) return {0, 0};
    if (letter == 'g' && number <= kGreekStrongsCount) return {3, number};
    if (letter == 'h' && number <= kHebrewStrongsCount) return {2, number};
    return {0, 0};
}

std::string StrongsKey(char marker, int number) {
    std::string key{marker, '$'};
    for (int shift = 12; shift >= 0; shift -= 4)
        key += kHex[(number >> shift) & 0xF];
    return key;
}

// Whether `word` occurs in `text` as a whole word, the way the word index counts words.
bool ContainsWholeWord(const std::string& text, const std::string& word) {
    if (word.empty()) return false;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if ((at == 0 || !cp1252::IsWordLetter(text[at - 1])) &&
            (end >= text.size() || !cp1252::IsWordLetter(text[end])))
            return true;
    }
    return false;
}

// Whether `word` still occurs in a verse once its footnotes are taken out. Verses
// without a footnote are not examined. The word must stand on its own: a word found by
// the index only inside a note ("love" in the note of a verse that says "loved") must not
// keep the verse when notes are excluded.
bool OccursOutsideFootnotes(std::string text, const std::string& word, bool caseSensitive) {
    if (text.find('{') == std::string::npos) return true;
    size_t a = 0;
    while ((a = text.find('{', a)) != std::string::npos) {
        const size_t b = text.find('}', a + 1);
        text.erase(a, b == std::string::npos ? 1 : b - a + 1);
    }
    if (caseSensitive) return ContainsWholeWord(text, word);
    // Both sides lower-cased: a candidate from the word list may be stored capitalised.
    return ContainsWholeWord(cp1252::AsciiLower(text), cp1252::AsciiLower(word));
}

// Whether the phrase's first occurrence in the verse stands between word boundaries.
bool PassesPhraseCheck(const TQMBibleModule& bible, int verseNumber, const std::string& phrase,
                       bool caseSensitive, bool includeFootnotes) {
    std::string text = bible.GetVerseText(verseNumber, false, includeFootnotes);
    if (!caseSensitive) text = cp1252::AsciiLower(text);
    std::erase_if(text,
                  [](char ch) { return ch == '[' || ch == ']' || ch == '.' || ch == ',' || ch == ';'; });
    const size_t at = text.find(phrase);
    if (at == std::string::npos) return false;
    const size_t end = at + phrase.size();
    if (at > 0 && IsAsciiLetter(text[at - 1])) return false;
    if (end < text.size() && IsAsciiLetter(text[end])) return false;
    return true;
}

// The runs of letters of a text: the words the index knows.
std::vector<std::string> LetterRuns(std::string_view text) {
    std::vector<std::string> runs;
    for (size_t i = 0; i < text.size();) {
        if (!cp1252::IsWordLetter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && cp1252::IsWordLetter(text[end]))
            ++end;
        runs.emplace_back(text.substr(i, end - i));
        i = end;
    }
    return runs;
}

bool IgnoredInPhrases(char ch) {
    return ch == '[' || ch == ']' || ch == '.' || ch == ',' || ch == ';';
}

std::vector<std::string> SplitAtBlanks(const std::string& query) {
    std::vector<std::string> terms;
    size_t i = 0;
    while (i < query.size()) {
        if (query[i] == ' ') {
            ++i;
            continue;
        }
        const size_t end = std::min(query.find(' ', i), query.size());
        terms.push_back(query.substr(i, end - i));
        i = end;
    }
    return terms;
}

} // namespace

bool IsQuoteMark(char ch) {
    return ch == '"' || ch == '\x93' || ch == '\x94';
}

std::vector<SearchTerm> SplitSearchTerms(std::string_view query) {
    std::vector<SearchTerm> terms;
    size_t i = 0;
    while (i < query.size()) {
        if (query[i] == ' ') {
            ++i;
            continue;
        }
        if (IsQuoteMark(query[i])) {
            size_t close = i + 1;
            while (close < query.size() && !IsQuoteMark(query[close]))
                ++close;
            // The words of the phrase with single blanks between them.
            std::string phrase;
            for (const std::string& word : SplitAtBlanks(std::string(query.substr(i + 1, close - i - 1))))
                phrase += (phrase.empty() ? "" : " ") + word;
            if (!phrase.empty()) terms.push_back({phrase, true});
            i = close + 1;
            continue;
        }
        size_t end = i;
        while (end < query.size() && query[end] != ' ' && !IsQuoteMark(query[end]))
            ++end;
        terms.push_back({std::string(query.substr(i, end - i)), false});
        i = end;
    }
    return terms;
}

bool PhraseOccurs(std::string_view verseText, std::string_view phrase, bool caseSensitive) {
    std::string text(verseText), wanted(phrase);
    std::erase_if(text, IgnoredInPhrases);
    std::erase_if(wanted, IgnoredInPhrases);
    if (wanted.empty()) return false;
    if (!caseSensitive) {
        text = cp1252::ToLower(text);
        wanted = cp1252::ToLower(wanted);
    }
    // "psalm 23" is not found in "psalm 230": digits belong to the word they stand in.
    const auto inWord = [](char ch) { return cp1252::IsWordLetter(ch) || (ch >= '0' && ch <= '9'); };
    for (size_t at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1)) {
        const size_t end = at + wanted.size();
        if ((at == 0 || !inWord(text[at - 1])) && (end == text.size() || !inWord(text[end]))) return true;
    }
    return false;
}

TKeyLocation FindPhraseVerses(const TQMBibleModule& bible, const std::string& phrase, bool includeFootnotes,
                              int firstVerse, int lastVerse, bool caseSensitive, TKeyArray& keys) {
    TKeyLocation result(static_cast<uint16_t>(bible.VerseCount()));
    const std::vector<std::string> words = LetterRuns(phrase);
    if (words.empty()) return result;
    // Every word of the phrase must be in the verse: the index narrows the verses to read.
    // A phrase is whole words, so its words are looked up whole.
    TKeyArray wordKeys;
    for (size_t i = 0; i < words.size(); ++i) {
        const TKeyLocation verses =
            FindTermVerses(bible, words[i], true, firstVerse, lastVerse, false, false, wordKeys);
        if (i == 0)
            result = verses;
        else
            result.Intersection(verses);
    }
    result.ForEach([&](unsigned k) {
        if (!PhraseOccurs(bible.GetVerseText(static_cast<int>(k) + 1, false, includeFootnotes), phrase,
                          caseSensitive))
            result.Reset(k);
    });
    keys.push_back(phrase);
    return result;
}

std::string PrepareSearchQuery(std::string_view typed) {
    std::string query(typed);
    std::erase_if(query, [](char ch) { return ch == '.' || ch == ',' || ch == ';'; });
    return query;
}

TKeyLocation FindTermVerses(const TQMBibleModule& bible, const std::string& term, bool includeFootnotes,
                            int firstVerse, int lastVerse, bool substring, bool caseSensitive,
                            TKeyArray& keys) {
    const auto count = static_cast<uint16_t>(bible.VerseCount());
    TKeyLocation result(count);
    // Zero-based bounds; a range outside the Bible is cut to it.
    const unsigned lo = static_cast<unsigned>(std::max(firstVerse, 1) - 1);
    const unsigned hi = static_cast<unsigned>(std::min(lastVerse, int(count)) - 1);
    if (lastVerse < 1 || count == 0 || lo > hi) return result;

    if (bible.HasStrongs()) {
        const auto [marker, number] = StrongsTerm(term);
        if (marker != 0) {
            keys.push_back(StrongsKey(marker, number));
            SetPostings(result, marker == 3 ? bible.GreekPostings(number) : bible.HebrewPostings(number), lo,
                        hi);
            return result;
        }
    }

    const bool excludeFootnotes = !includeFootnotes && bible.HasFootnotes();
    const bool recheck = excludeFootnotes || caseSensitive;
    const WordPattern pattern = PatternOf(term, substring);
    TKeyLocation verses(count);
    for (const Candidate& candidate : CandidateWords(bible, pattern)) {
        const int w = bible.FindWord(candidate.word);
        if (w < 0) continue;
        if (!recheck) {
            // Nothing to check in the text: the postings go straight into the result (a
            // wildcard such as "*n" has thousands of words).
            keys.push_back(candidate.word);
            SetPostings(result, bible.WordPostings(w), lo, hi);
            continue;
        }
        verses.Clear();
        SetPostings(verses, bible.WordPostings(w), lo, hi);
        if (caseSensitive && candidate.fromList) {
            // "LORD*" takes the verses that spell the word "LORD...", not those with only
            // "lord...": the pattern as typed must fit the word as the verse spells it. Those
            // spellings are what the verse list highlights.
            TKeyArray spellings;
            verses.ForEach([&](unsigned k) {
                const std::string text = bible.GetVerseText(static_cast<int>(k) + 1, false, includeFootnotes);
                if (!CollectFittingSpellings(text, candidate.word, pattern, spellings)) verses.Reset(k);
            });
            keys.insert(keys.end(), spellings.begin(), spellings.end());
        } else {
            keys.push_back(candidate.word);
            // The index knows whole words in any case and anywhere in the verse; text is
            // read only for the verses the index gave.
            verses.ForEach([&](unsigned k) {
                const int n = static_cast<int>(k) + 1;
                if (excludeFootnotes && !OccursOutsideFootnotes(bible.GetVerseText(n, false, true),
                                                                candidate.word, caseSensitive))
                    verses.Reset(k);
                else if (caseSensitive &&
                         !Contains(bible.GetVerseText(n, true, includeFootnotes), candidate.word))
                    verses.Reset(k);
            });
        }
        result.Union(verses);
    }
    return result;
}

void FindVerses(const TQMBibleModule& bible, const std::string& query, int matchType, bool substring,
                bool caseSensitive, bool includeFootnotes, int firstVerse, int lastVerse, TVerseList& verses,
                TKeyArray& keys) {
    if (query.empty()) return;
    const auto count = static_cast<uint16_t>(bible.VerseCount());

    // The exact phrase is the whole query: quote marks around it only say so again.
    std::string unquoted = query;
    std::erase_if(unquoted, IsQuoteMark);
    std::vector<SearchTerm> terms;
    if (matchType == kMatchExactPhrase) {
        for (std::string& word : SplitAtBlanks(unquoted))
            terms.push_back({std::move(word), false});
    } else {
        terms = SplitSearchTerms(query);
    }
    if (!caseSensitive)
        for (SearchTerm& term : terms)
            term.text = cp1252::AsciiLower(term.text);

    keys.clear();
    std::vector<TKeyLocation> sets;
    sets.reserve(terms.size());
    for (const SearchTerm& term : terms)
        sets.push_back(term.phrase ? FindPhraseVerses(bible, term.text, includeFootnotes, firstVerse,
                                                      lastVerse, caseSensitive, keys)
                                   : FindTermVerses(bible, term.text, includeFootnotes, firstVerse, lastVerse,
                                                    substring, caseSensitive, keys));

    // A query of blanks only has no term and finds nothing.
    TKeyLocation combined(count);
    if (!sets.empty()) {
        switch (matchType) {
        case kMatchAllWords:
        case kMatchExactPhrase:
            combined = sets.front();
            for (size_t i = 1; i < sets.size(); ++i)
                combined.Intersection(sets[i]);
            break;
        case kMatchAnyWord:
            for (const TKeyLocation& set : sets)
                combined.Union(set);
            break;
        case kMatchOnlyOneWord: {
            // combined gathers every verse seen, several those seen more than once.
            TKeyLocation several(count), seenTwice(count);
            for (const TKeyLocation& set : sets) {
                seenTwice = combined;
                seenTwice.Intersection(set);
                several.Union(seenTwice);
                combined.Union(set);
            }
            combined.Difference(several);
            break;
        }
        default:
            break; // an unknown match type finds nothing
        }
    }

    if (matchType == kMatchExactPhrase) {
        const std::string phrase = caseSensitive ? unquoted : cp1252::AsciiLower(unquoted);
        combined.ForEach([&](unsigned k) {
            if (!PassesPhraseCheck(bible, static_cast<int>(k) + 1, phrase, caseSensitive, includeFootnotes))
                combined.Reset(k);
        });
        // The verse list highlights the phrase, not each of its words wherever it stands.
        const size_t first = phrase.find_first_not_of(' ');
        const std::string trimmed = first == std::string::npos
                                        ? std::string()
                                        : phrase.substr(first, phrase.find_last_not_of(' ') - first + 1);
        if (trimmed.find(' ') != std::string::npos) keys = {trimmed};
    }

    verses.clear();
    combined.ForEach([&](unsigned k) {
        if (k < count) verses.push_back(static_cast<uint16_t>(k + 1));
    });
}

std::vector<int> HitsPerBook(const TQMBibleModule& bible, const TVerseList& verses) {
    std::vector<int> hits(size_t(std::max(bible.BookCount(), 0)), 0);
    for (uint16_t verse : verses) {
        const int book = bible.GetVerseLocation(verse).book;
        if (book >= 1 && book <= int(hits.size())) ++hits[size_t(book - 1)];
    }
    return hits;
}
