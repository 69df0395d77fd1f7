#include "tools/SearchBible.h"

#include <algorithm>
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

// The candidate words of a term, in word-list order. Wildcards and the substring
// search compare the term, lower-cased, with each entry as stored.
std::vector<std::string> CandidateWords(const TQMBibleModule& bible, const std::string& term,
                                        bool substring) {
    const std::string folded = cp1252::ToLower(term);
    const size_t n = term.size();
    std::vector<std::string> candidates;
    auto collect = [&](auto matches) {
        for (std::string_view entry : bible.Words())
            if (matches(entry)) candidates.emplace_back(entry);
    };
    if (n > 2 && term.front() == '*' && term.back() == '*') {
        const std::string inner = folded.substr(1, n - 2);
        collect([&](std::string_view entry) { return Contains(entry, inner); });
    } else if (n > 1 && term.front() == '*') {
        const std::string ending = folded.substr(1);
        candidates.push_back(term.substr(1));
        // Only the first occurrence counts: "nessness" is not taken for "*ness".
        collect([&](std::string_view entry) {
            const size_t at = entry.find(ending);
            return at != std::string::npos && at > 0 && at + ending.size() == entry.size();
        });
    } else if (n > 1 && term.back() == '*') {
        const std::string start = folded.substr(0, n - 1);
        collect([&](std::string_view entry) { return entry.starts_with(start); });
    } else if (substring) {
        collect([&](std::string_view entry) { return Contains(entry, folded); });
    } else {
        candidates.push_back(term);
    }
    return candidates;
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
    TKeyLocation verses(count);
    for (const std::string& candidate : CandidateWords(bible, term, substring)) {
        const int w = bible.FindWord(candidate);
        if (w < 0) continue;
        keys.push_back(candidate);
        verses.Clear();
        SetPostings(verses, bible.WordPostings(w), lo, hi);
        if (recheck) {
            // The index knows whole words in any case and anywhere in the verse; text is
            // read only for the verses the index gave.
            verses.ForEach([&](unsigned k) {
                const int n = static_cast<int>(k) + 1;
                if (excludeFootnotes &&
                    !OccursOutsideFootnotes(bible.GetVerseText(n, false, true), candidate, caseSensitive))
                    verses.Reset(k);
                else if (caseSensitive && !Contains(bible.GetVerseText(n, true, includeFootnotes), candidate))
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

    std::vector<std::string> terms = SplitAtBlanks(query);
    if (!caseSensitive)
        for (std::string& term : terms)
            term = cp1252::AsciiLower(term);

    keys.clear();
    std::vector<TKeyLocation> sets;
    sets.reserve(terms.size());
    for (const std::string& term : terms)
        sets.push_back(FindTermVerses(bible, term, includeFootnotes, firstVerse, lastVerse, substring,
                                      caseSensitive, keys));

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
        const std::string phrase = caseSensitive ? query : cp1252::AsciiLower(query);
        combined.ForEach([&](unsigned k) {
            if (!PassesPhraseCheck(bible, static_cast<int>(k) + 1, phrase, caseSensitive, includeFootnotes))
                combined.Reset(k);
        });
    }

    verses.clear();
    combined.ForEach([&](unsigned k) {
        if (k < count) verses.push_back(static_cast<uint16_t>(k + 1));
    });
}
