/*
 * Generates a repeatable, full-size Strong's-tagged Bible source from one seeded std::mt19937.
 * Vocabulary makes the word list: the frequent words, invented syllable words, and real words
 * spliced in at set ranks. SyntheticKjvSource takes KjvShapedSource's verse table and replaces
 * each verse's text with words drawn by rank weight, Strong's codes, occasional bracketed words
 * and braced footnotes. All randomness comes from that one generator in a fixed order. Any change
 * to the number or order of draws therefore changes the whole text for the same seed.
 */
#include "support/SyntheticBible.h"

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "core/VerseTypes.h"
#include "support/TestSupport.h"

namespace {

// The most frequent words of the KJV, roughly in order; the rest of the vocabulary is made up.
const char* const kCommonWords[] = {
    "the",  "and",     "of",    "to",    "that",     "in",     "he",    "shall",     "unto",   "for",
    "i",    "his",     "a",     "lord",  "they",     "be",     "is",    "him",       "not",    "them",
    "it",   "with",    "all",   "thou",  "thy",      "was",    "god",   "which",     "my",     "me",
    "said", "but",     "ye",    "their", "have",     "will",   "thee",  "from",      "as",     "are",
    "when", "this",    "out",   "were",  "upon",     "man",    "by",    "you",       "israel", "king",
    "son",  "up",      "there", "hath",  "then",     "people", "came",  "had",       "house",  "into",
    "her",  "come",    "one",   "we",    "children", "before", "your",  "also",      "day",    "land",
    "men",  "against", "shalt", "if",    "at",       "let",    "go",    "hand",      "us",     "made",
    "went", "no",      "even",  "do",    "now",      "behold", "saith", "therefore", "every",  "these"};

// Real words placed at fixed frequency ranks, so the benchmark searches find what they
// find in a real Bible: "love" in about 300 verses, "beginning" in about 100, "*ness" words.
const std::pair<const char*, int> kPlacedWords[] = {
    {"love", 260},          {"beginning", 820}, {"goodness", 1500}, {"darkness", 400}, {"wilderness", 300},
    {"righteousness", 280}, {"witness", 900},   {"holiness", 1800}, {"jesus", 140},    {"heaven", 200}};

struct Strongs {
    int hebrew = 0;
    int greek = 0;
};
// Fixed Strong's numbers for a few words, so that searches such as G26 or H430 find the matching
// words: the Hebrew number is used in the Old Testament and the Greek one in the New.
const std::map<std::string, Strongs> kKnownStrongs = {
    {"god", {430, 2316}}, {"love", {157, 26}}, {"lord", {3068, 2962}}, {"beginning", {7225, 746}}};

std::vector<std::string> Vocabulary(std::mt19937& rng) {
    constexpr size_t kSize = 13000;
    std::vector<std::string> words(std::begin(kCommonWords), std::end(kCommonWords));
    // The placed words are entered into the set before generation, so an invented word can never
    // duplicate them or the common words.
    std::set<std::string> used(words.begin(), words.end());
    for (const auto& [word, rank] : kPlacedWords)
        used.insert(word);

    static const char* const kOnsets[] = {"b", "ch", "d",  "g", "h",  "j", "k", "l",  "m",  "n", "p",
                                          "r", "s",  "sh", "t", "th", "v", "z", "br", "gr", "st"};
    static const char* const kVowels[] = {"a", "e", "i", "o", "u", "ai", "ea", "o"};
    static const char* const kCodas[] = {"", "", "n", "m", "th", "r", "l", "s", "d", "ph"};
    auto pick = [&](const auto& list) { return std::string(list[rng() % std::size(list)]); };
    // The loop stops while there is still room for the placed words, so that after they are
    // inserted the list holds exactly kSize (13000) words. A candidate that is already in used is
    // thrown away, and the loop draws again.
    while (words.size() + std::size(kPlacedWords) < kSize) {
        std::string word;
        const int syllables = 1 + static_cast<int>(rng() % 3);
        for (int s = 0; s < syllables; ++s)
            word += pick(kOnsets) + pick(kVowels) + pick(kCodas);
        // Rare words only, as in scripture: "*ness" meets a few hundred words of the long tail.
        if (words.size() > 3000 && rng() % 50 == 0) word += "ness";
        if (used.insert(word).second) words.push_back(word);
    }
    // The inserts run in list order, not rank order, so a later insert at a lower rank pushes
    // earlier words up. For example, "love" goes in at 260, but "jesus" at 140 and "heaven" at 200
    // are inserted later, so "love" ends at 262.
    for (const auto& [word, rank] : kPlacedWords)
        words.insert(words.begin() + rank, word);
    return words;
}

std::string Capitalised(std::string word) {
    // Only an ASCII lowercase first letter changes. Subtracting 32 turns 'a'..'z' into 'A'..'Z',
    // and any other first byte is left as it is.
    if (!word.empty() && word[0] >= 'a' && word[0] <= 'z') word[0] = static_cast<char>(word[0] - 32);
    return word;
}

} // namespace

BibleModuleSource SyntheticKjvSource(unsigned seed) {
    std::mt19937 rng(seed);
    BibleModuleSource source = KjvShapedSource("KJV");
    source.title = "Synthetic King James Version";
    source.hasStrongs = source.hasItalics = source.hasFootnotes = true;

    const std::vector<std::string> words = Vocabulary(rng);
    // Zipf-Mandelbrot weights, close to the rank-frequency curve of English scripture.
    std::vector<double> weights(words.size());
    // The weight of rank r is 1/(r + 2.7), so rank 0 gets about 0.370 and rank 1 about 0.270.
    // discrete_distribution normalises these weights, so they need not sum to 1.
    for (size_t r = 0; r < words.size(); ++r)
        weights[r] = 1.0 / (static_cast<double>(r) + 2.7);
    std::discrete_distribution<size_t> wordRank(weights.begin(), weights.end());
    std::uniform_int_distribution<int> length(10, 40);
    std::uniform_real_distribution<double> chance(0.0, 1.0);

    // Words in kKnownStrongs get their fixed number. Any other word gets a number derived from its
    // rank; the modulo plus 1 keeps it within 1..count of the testament's list.
    auto strongsOf = [&](size_t rank, bool oldTestament) {
        const auto known = kKnownStrongs.find(words[rank]);
        if (known != kKnownStrongs.end()) return oldTestament ? known->second.hebrew : known->second.greek;
        return oldTestament ? 1 + static_cast<int>((rank * 2654435761u) % kHebrewStrongsCount)
                            : 1 + static_cast<int>((rank * 40503u) % kGreekStrongsCount);
    };
    // This lambda draws from rng itself, through chance. Every call therefore moves the random
    // sequence on, even when its result is thrown away. In the Old Testament "lord" becomes "LORD"
    // nine times in ten and "Lord" otherwise. Ranks 0 to 11 never get a Strong's code, and other
    // words get one 85% of the time.
    auto word = [&](size_t rank, bool oldTestament, bool withStrongs) {
        std::string w = words[rank];
        if (w == "lord" && oldTestament) w = chance(rng) < 0.9 ? "LORD" : "Lord";
        if (w == "jesus" || w == "israel" || w == "god") w = Capitalised(w);
        if (withStrongs && rank >= 12 && chance(rng) < 0.85)
            w += StrongsCode(oldTestament ? 2 : 3, strongsOf(rank, oldTestament));
        return w;
    };

    for (size_t n = 0; n < source.verses.size(); ++n) {
        // n is zero-based, so verse numbers 1 to kLastOldTestamentVerse count as Old Testament.
        const bool oldTestament = static_cast<int>(n) < kLastOldTestamentVerse;
        const int count = length(rng);
        const bool italic = chance(rng) < 0.10, footnote = chance(rng) < 0.08;
        // The italic word and the footnote go at one third and at one half of the verse. For
        // example, 25 words give italicAt 8 and footnoteAt 12.
        const int italicAt = count / 3, footnoteAt = count / 2;
        std::string text;
        // With 31102 verses, this chance plants the tagged phrase in about 19 verses on average.
        // When it does, the first drawn word is not capitalised.
        if (chance(rng) < 0.0006)
            text = "In the beginning" + StrongsCode(oldTestament ? 2 : 3, oldTestament ? 7225 : 746) + " ";
        for (int i = 0; i < count; ++i) {
            const size_t rank = wordRank(rng);
            std::string w = word(rank, oldTestament, true);
            if (i == 0 && text.empty()) w = Capitalised(w);
            // The bracketed form is redrawn without a Strong's code and replaces w. The draws
            // already spent on w still count.
            if (italic && i == italicAt) w = "[" + word(rank, oldTestament, false) + "]";
            text += w;
            if (footnote && i == footnoteAt)
                text += " {Or, " + word(wordRank(rng), oldTestament, false) + " " +
                        word(wordRank(rng), oldTestament, false) + "}";
            // Words are separated by ", " 6% of the time and by a space otherwise; the period is
            // added after the loop.
            if (i + 1 < count) text += chance(rng) < 0.06 ? ", " : " ";
        }
        source.verses[n].text = text + ".";
    }
    return source;
}
