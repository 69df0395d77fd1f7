/*
 * Builds the English-Strong's index and its page. BuildEnglishStrongsIndex asks the word search
 * for the verses holding the word and reads each verse of the chosen testament with Strong's
 * tokens kept and bracketed words dropped. For each whole-word occurrence it records the phrase
 * that runs up to the next token, under that token's number. Sorted maps put Hebrew before Greek
 * and phrases in case-insensitive order, and the maps are then moved into the EsiIndex vectors.
 * BuildEnglishStrongsPage turns the index into HTML list lines with transliteration, lexicon
 * definition and encoded verse references, at most 19 distinct references per number.
 */
#include "tools/EnglishStrongsIndexer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <utility>

#include "core/Base205.h"
#include "core/Cp1252.h"
#include "core/VerseTypes.h"
#include "modules/TQMBible.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"
#include "render/EntryPage.h"
#include "render/LinkSchemes.h"
#include "tools/SearchBible.h"
#include "tools/ToolText.h"

namespace {

using tooltext::Format;
using tooltext::Trimmed;

constexpr char kHebrewToken = 2, kGreekToken = 3;
constexpr size_t kTokenSize = 6; // marker, "$", four hex digits
constexpr int kMaxReferencesPerNumber = 19;

bool IsToken(char c) {
    return c == kHebrewToken || c == kGreekToken;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The number of the token at `m` ("$" and four hex digits after the marker), or -1.
int TokenNumber(const std::string& t, size_t m) {
    // Checks the length before reading t[m + 1], so a marker too near the end of the text gives -1
    // instead of reading past it.
    if (m + kTokenSize > t.size() || t[m + 1] != '$') return -1;
    int number = 0;
    for (size_t i = m + 2; i < m + kTokenSize; ++i) {
        const int digit = HexDigit(t[i]);
        if (digit < 0) return -1;
        // For "$01AE" the digits 0, 1, 10 and 14 give ((0*16 + 1)*16 + 10)*16 + 14 = 430.
        number = number * 16 + digit;
    }
    return number;
}

// The verse text the indexer reads: Strong's tokens in, footnotes, supplied words in
// brackets and the small-print marks out, A-Z lower-cased.
std::string IndexedText(const TQMBibleModule& kjv, int verse) {
    // Lower-cased first, because the searched word is lower-case and IndexVerse matches bytes
    // exactly.
    const std::string text = cp1252::AsciiLower(kjv.GetVerseText(verse, true, false));
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // A bracketed stretch is skipped through its ']'. An unclosed '[' drops only itself, and
        // the rest of the text is kept.
        if (text[i] == '[') {
            const size_t close = text.find(']', i + 1);
            if (close != std::string::npos) i = close;
            continue;
        }
        // A doubled "<<" or ">>" drops both characters, while a single '<' or '>' is kept.
        if ((text[i] == '<' || text[i] == '>') && i + 1 < text.size() && text[i + 1] == text[i]) {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

struct CaseInsensitiveLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return cp1252::CompareText(a, b) < 0;
    }
};

using PhraseMap = std::map<std::string, std::vector<int>, CaseInsensitiveLess>;
// (Greek, number): Hebrew numbers sort before Greek ones, each group by number.
using NumberMap = std::map<std::pair<bool, int>, PhraseMap>;

// Adds the tagged phrases of every whole-word occurrence of `w` in verse `v`.
void IndexVerse(const std::string& t, const std::string& w, int v, NumberMap& numbers) {
    const size_t n = w.size();
    size_t p = t.find(w);
    while (p != std::string::npos) {
        // A letter next to the match means it is part of a longer word, for example "love" inside
        // "beloved", so that match is skipped.
        const bool letterBefore = p > 0 && IsLetter(t[p - 1]);
        const bool letterAfter = p + n < t.size() && IsLetter(t[p + n]);
        if (letterBefore || letterAfter) {
            p = t.find(w, p + n);
            continue;
        }
        // The phrase begins after the token that ends the previous phrase.
        size_t s = p;
        // Walks back to the marker of the previous token, or to the start of the verse if there is
        // none.
        while (s > 0 && !IsToken(t[s]))
            --s;
        if (IsToken(t[s])) s += kTokenSize;
        // Skips spaces and punctuation, so the phrase starts on a letter.
        while (s < t.size() && !IsLetter(t[s]))
            ++s;
        // The next Hebrew marker is taken first. Only when none follows does the search look for a
        // Greek one.
        size_t m = t.find(kHebrewToken, s);
        if (m == std::string::npos) m = t.find(kGreekToken, s);
        // With no token after the phrase, or a malformed one, the rest of the verse is not
        // indexed.
        if (m == std::string::npos) return;
        const int number = TokenNumber(t, m);
        if (number < 0) return;
        size_t e = m;
        // Steps back from the marker over non-letters, so the phrase ends on its last letter.
        while (e > s && !IsLetter(t[e]))
            --e;
        // The key is (Greek?, number). The phrase is upper-cased, and the verse is added once per
        // occurrence, so one verse can appear twice.
        numbers[{t[m] == kGreekToken, number}][cp1252::ToUpper(t.substr(s, e - s + 1))].push_back(v);
        // From the phrase's end; never from the occurrence itself, which would find it again.
        p = t.find(w, std::max(e, p + 1));
    }
}

} // namespace

int EsiNumber::Occurrences() const {
    int total = 0;
    for (const EsiPhrase& phrase : phrases)
        total += int(phrase.verses.size());
    return total;
}

std::string EsiNumber::Name() const {
    // Hebrew 430 gives "H430", Greek 26 gives "G26".
    return (greek ? "G" : "H") + std::to_string(number);
}

std::string CheckIndexerWord(const TQMBibleModule& kjv, std::string_view typed, std::string& word) {
    const std::string w = cp1252::AsciiLower(Trimmed(typed));
    // An empty result after trimming, or a space inside, means the text is not a single word.
    if (w.empty() || w.find(' ') != std::string::npos) return "Please enter a single word to index.";
    // A negative FindWord result means the word is not in the Bible's word list.
    if (kjv.FindWord(w) < 0) return "\"" + w + "\" not found in the KJV.";
    word = w;
    return {};
}

EsiIndex BuildEnglishStrongsIndex(const TQMBibleModule& kjv, const std::string& word, int testament) {
    EsiIndex index;
    TVerseList verses;
    TKeyArray keys;
    FindVerses(kjv, word, kMatchAllWords, false, false, false, 1, kjv.VerseCount(), verses, keys);
    // An empty word is reported as no verses, as an empty search result is.
    if (verses.empty() || word.empty()) {
        index.noVerses = true;
        return index;
    }
    NumberMap numbers;
    for (const int v : verses) {
        // The limit is checked before each verse, so the verse that crosses it still adds all its
        // numbers. For example, 49 numbers plus a verse with 3 new ones gives 52, and reading then
        // stops.
        if (numbers.size() >= size_t(kEsiMaxNumbers)) {
            index.truncated = true;
            break;
        }
        if (testament == kEsiOldTestament && v >= kFirstNewTestamentVerse) continue;
        if (testament == kEsiNewTestament && v <= kLastOldTestamentVerse) continue;
        IndexVerse(IndexedText(kjv, v), word, v, numbers);
    }
    // The map's key order (false before true, then by number) puts Hebrew before Greek, each
    // ascending.
    for (auto& [key, phrases] : numbers) {
        EsiNumber number{key.first, key.second, {}};
        for (auto& [phrase, phraseVerses] : phrases)
            number.phrases.push_back({phrase, std::move(phraseVerses)});
        index.numbers.push_back(std::move(number));
    }
    return index;
}

std::string BuildEnglishStrongsPage(const EsiIndex& index, int testament, const TQMStrongsDataModule& strongs,
                                    const TQMDictionaryModule* hebrewLexicon,
                                    const TQMDictionaryModule* greekLexicon) {
    std::vector<std::string> lines{"<ul>"};
    for (const EsiNumber& number : index.numbers) {
        const int n = number.number;
        const std::string transliteration =
            number.greek ? strongs.GetGreekTransliteration(n) : strongs.GetHebrewTransliteration(n);
        const std::string heading =
            Format(number.greek ? "<b>G%d</b> <i>%s</i> (%d)" : "<b>H%d</b> <i>%s</i> (%d)", n,
                   transliteration.c_str(), number.Occurrences());
        const TQMDictionaryModule* lexicon = number.greek ? greekLexicon : hebrewLexicon;
        const std::string definition =
            lexicon ? LexiconToPlainText(lexicon->GetEntryText(n - 1)) : std::string();
        lines.push_back("<p><li>" + heading + "<br>" + definition + "<font size=-1><ul>");

        // Counts distinct references across all phrases of the number, not per phrase.
        int written = 0;
        for (const EsiPhrase& phrase : number.phrases) {
            // After the cut, the number's later phrases list no verses, only the mark that
            // some are left out.
            std::string references = " ...";
            bool stopped = false;
            if (written < kMaxReferencesPerNumber) {
                references.clear();
                references += entrycode::ScriptureRef;
                int previous = -1;
                for (const int v : phrase.verses) {
                    // Verses arrive in order, so repeats from one verse are adjacent and skipping
                    // the previous one lists each verse once.
                    if (v == previous) continue;
                    // For example, with 17 references already written, a phrase with 4 distinct
                    // verses writes 2, then stops and gets " ...".
                    if (written == kMaxReferencesPerNumber) {
                        stopped = true;
                        break;
                    }
                    references += EncodeNumber(uint32_t(v)) + ",";
                    previous = v;
                    ++written;
                }
                // At least one verse is always written once this point is reached, so the last
                // character is a comma, and it becomes the end code.
                references.back() = entrycode::CodeEnd;
                if (stopped) references += " ...";
            }
            // The count in brackets includes every occurrence, repeats and left-out verses too.
            lines.push_back(Format("<li>%s (%d)<br>", phrase.phrase.c_str(), int(phrase.verses.size())) +
                            references + "</li>");
        }
        lines.push_back("</ul></font></li></p>");
    }
    lines.push_back("</ul>");
    // The truncation notice goes above the opening "<ul>", at the top of the page.
    if (index.truncated)
        lines.insert(lines.begin(),
                     testament == kEsiBoth
                         ? "<br><b>Results truncated. Try a less common word or limit your search to one "
                           "Testament.</b><br>"
                         : "<br><b>Results truncated. Try a less common word.</b><br>");
    // Also reached when the word occurs but none of its phrases is followed by a token in the
    // chosen testament.
    if (index.numbers.empty())
        lines.push_back(testament == kEsiOldTestament   ? "<b>No results found in the Old Testament.</b>"
                        : testament == kEsiNewTestament ? "<b>No results found in the New Testament.</b>"
                                                        : "<b>No results found.</b>");
    std::string page;
    for (size_t i = 0; i < lines.size(); ++i)
        page += (i ? "\r\n" : "") + lines[i];
    return page;
}
