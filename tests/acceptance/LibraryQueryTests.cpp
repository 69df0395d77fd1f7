// The query syntax on the default library's KJV, KJVSL and RV1909: for every form of query
// the count is worked out here again from the verse texts, verse by verse, without the
// search engine and its word index.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"
#include "tools/SearchQuery.h"

namespace {

// One verse as this test reads it: its words with the Strong's codes that follow each, and
// its text for phrases.
struct Verse {
    // The word as written, used for case-sensitive rows, its lower-case form for the other rows,
    // and the Strong's codes that follow it in the tagged text.
    struct Word {
        std::string text, lower;
        std::vector<std::string> codes;
    };
    std::vector<Word> words;
    std::string phraseText; // lower case, without "[", "]", ".", "," and ";"
};

// Reads the verse twice. The first reading includes notes, and codes when the Bible has them, and
// is split into words. The second has no codes and is lower-cased without brackets and
// punctuation, for phrase matching.
Verse ReadVerse(const TQMBibleModule& bible, int n) {
    Verse verse;
    const std::string text = bible.GetVerseText(n, bible.HasStrongs(), true);
    for (size_t i = 0; i < text.size();) {
        // Bytes 2 and 3 open a six-byte code (the marker, "$" and four hex digits) that belongs to
        // the word before it. A code that comes before any word is dropped. A code cut short at
        // the end of the text falls through to the letter test instead.
        if ((text[i] == 2 || text[i] == 3) && i + 6 <= text.size()) {
            if (!verse.words.empty()) verse.words.back().codes.push_back(text.substr(i, 6));
            i += 6;
            continue;
        }
        // Only cp1252 word letters make up a word. Digits, spaces and punctuation all end one.
        if (!cp1252::IsWordLetter(text[i])) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < text.size() && cp1252::IsWordLetter(text[end]))
            ++end;
        const std::string word = text.substr(i, end - i);
        verse.words.push_back({word, cp1252::ToLower(word), {}});
        i = end;
    }
    for (char ch : cp1252::ToLower(bible.GetVerseText(n, false, true)))
        if (ch != '[' && ch != ']' && ch != '.' && ch != ',' && ch != ';') verse.phraseText += ch;
    return verse;
}

using WordTest = std::function<bool(const Verse::Word&)>;

// A case-sensitive test compares the word as written. Otherwise the lower-case forms are compared.
WordTest Is(const std::string& word, bool caseSensitive = false) {
    const std::string lower = cp1252::ToLower(word);
    return [=](const Verse::Word& w) { return caseSensitive ? w.text == word : w.lower == lower; };
}
WordTest BeginsWith(const std::string& part) {
    return [=](const Verse::Word& w) { return w.lower.starts_with(part); };
}
WordTest EndsWith(const std::string& part) {
    return [=](const Verse::Word& w) { return w.lower.size() >= part.size() && w.lower.ends_with(part); };
}
// Builds the code the way it appears in the text. For example, Tagged(2, 430) gives "\x02$01ae".
// The seven-byte buffer holds the six characters and the terminating zero.
WordTest Tagged(char marker, int number) {
    char code[7];
    std::snprintf(code, sizeof code, "%c$%04x", marker, number);
    return [key = std::string(code)](const Verse::Word& w) {
        return std::find(w.codes.begin(), w.codes.end(), key) != w.codes.end();
    };
}

bool Has(const Verse& v, const WordTest& test) {
    return std::any_of(v.words.begin(), v.words.end(), test);
}

// A phrase counts only when it is bounded by the text's ends or by characters that are neither
// letters nor digits. The search resumes from at + 1, so an occurrence inside a longer word does
// not hide a later one that stands alone.
bool HasPhrase(const Verse& v, const std::string& phrase) {
    const auto inWord = [](char ch) { return cp1252::IsWordLetter(ch) || (ch >= '0' && ch <= '9'); };
    const std::string& t = v.phraseText;
    for (size_t at = t.find(phrase); at != std::string::npos; at = t.find(phrase, at + 1)) {
        const size_t end = at + phrase.size();
        if ((at == 0 || !inWord(t[at - 1])) && (end == t.size() || !inWord(t[end]))) return true;
    }
    return false;
}

// Tests every pair of distinct word positions in either order. For example, "love" at position 2
// and "god" at position 5 are 3 apart, which passes NEAR/3.
bool Near(const Verse& v, const WordTest& a, const WordTest& b, size_t distance) {
    for (size_t i = 0; i < v.words.size(); ++i)
        for (size_t j = 0; j < v.words.size(); ++j)
            if (i != j && a(v.words[i]) && b(v.words[j]) && (i > j ? i - j : j - i) <= distance) return true;
    return false;
}

// The query text, whether the engine searches case-sensitively, and a predicate that gives the
// expected answer from the verse words alone.
struct Row {
    std::string query;
    bool caseSensitive;
    std::function<bool(const Verse&)> matches;
};

class LibraryQuery : public ::testing::Test {
protected:
    // Loads the whole library for each test. Without RV1909.qmb, the test is skipped rather than
    // failed.
    void SetUp() override {
        const char* folder = std::getenv("QUILLMERE_LIBRARY");
        if (!folder || !*folder) GTEST_SKIP() << "QUILLMERE_LIBRARY is not set to a built program folder";
        if (!std::filesystem::exists(std::filesystem::path(folder) / "Bibles" / "RV1909.qmb"))
            GTEST_SKIP() << "no built library in " << folder;
        // ASSERT, so a failed load stops the test and shows the library's own message.
        ASSERT_EQ(library_.Load(folder, {}), LibraryLoadResult::Loaded) << library_.LoadMessage;
    }

    const TQMBibleModule& Bible(const std::string& abbreviation) const {
        for (const TQMBibleModule* bible : library_.Bibles)
            if (bible->GetAbbreviation() == abbreviation) return *bible;
        // An exception for a missing Bible ends the test instead of returning a reference to
        // nothing.
        throw std::runtime_error("no Bible " + abbreviation);
    }

    // Each row's count by the engine equals the count of the verses its predicate accepts.
    static void ExpectCounts(const TQMBibleModule& bible, const std::vector<Row>& rows) {
        // Every verse is read once, before the rows, and each row's predicate reuses them.
        std::vector<Verse> verses;
        for (int n = 1; n <= bible.VerseCount(); ++n)
            verses.push_back(ReadVerse(bible, n));
        for (const Row& row : rows) {
            const TSearchQuery query(row.query);
            ASSERT_TRUE(query.IsValid()) << row.query << ": " << query.Error().message;
            TVerseList found;
            TKeyArray keys;
            // The search covers verses 1 through VerseCount.
            query.FindVerses(bible, false, row.caseSensitive, true, 1, bible.VerseCount(), found, keys);
            TVerseList expected;
            for (int n = 1; n <= bible.VerseCount(); ++n)
                if (row.matches(verses[size_t(n - 1)])) expected.push_back(uint16_t(n));
            // A row that matched nothing would pass even if the engine also found nothing, so each
            // row must find at least one verse.
            EXPECT_GT(expected.size(), 0u)
                << bible.GetAbbreviation() << " " << row.query << ": a row must find";
            EXPECT_EQ(found.size(), expected.size()) << bible.GetAbbreviation() << " " << row.query;
            EXPECT_EQ(found, expected) << bible.GetAbbreviation() << " " << row.query;
        }
    }

    ModuleLibrary library_;
};

// The same rows serve the KJV and KJVSL, so both must give equal counts for each query.
std::vector<Row> EnglishRows() {
    return {
        {"\"in the beginning\"", false, [](const Verse& v) { return HasPhrase(v, "in the beginning"); }},
        {"love -hate", false, [](const Verse& v) { return Has(v, Is("love")) && !Has(v, Is("hate")); }},
        {"faith OR hope", false, [](const Verse& v) { return Has(v, Is("faith")) || Has(v, Is("hope")); }},
        {"(faith OR hope) charity", false,
         [](const Verse& v) { return (Has(v, Is("faith")) || Has(v, Is("hope"))) && Has(v, Is("charity")); }},
        {"God -\"the LORD\"", false,
         [](const Verse& v) { return Has(v, Is("god")) && !HasPhrase(v, "the lord"); }},
        {"love NEAR/3 God", false, [](const Verse& v) { return Near(v, Is("love"), Is("god"), 3); }},
        {"lov*", false, [](const Verse& v) { return Has(v, BeginsWith("lov")); }},
        {"*ness -(good* OR right*)", false,
         [](const Verse& v) {
             // The excluded group rules out a verse in which any word begins with "good" or
             // "right", even if that is not the word ending in "ness".
             return Has(v, EndsWith("ness")) && !Has(v, BeginsWith("good")) && !Has(v, BeginsWith("right"));
         }},
        {"G26 -love", false, [](const Verse& v) { return Has(v, Tagged(3, 26)) && !Has(v, Is("love")); }},
        {"H430 NEAR/2 created", false,
         [](const Verse& v) { return Near(v, Tagged(2, 430), Is("created"), 2); }},
        {"Jesus OR Christ", true,
         [](const Verse& v) { return Has(v, Is("Jesus", true)) || Has(v, Is("Christ", true)); }},
        {"LORD -Lord", true,
         [](const Verse& v) { return Has(v, Is("LORD", true)) && !Has(v, Is("Lord", true)); }},
    };
}

} // namespace

TEST_F(LibraryQuery, KjvCountsAgreeWithTheVerseTexts) {
    ExpectCounts(Bible("KJV"), EnglishRows());
}

// The Strong's-links twin searches the same text.
TEST_F(LibraryQuery, KjvslCountsAgreeWithTheVerseTexts) {
    ExpectCounts(Bible("KJVSL"), EnglishRows());
}

TEST_F(LibraryQuery, Rv1909CountsAgreeWithTheVerseTexts) {
    // The Spanish words are kept as byte strings in the module's encoding. Each lambda captures
    // its own copy.
    const std::string senor = "Se\xF1or", cion = "ci\xF3n";
    ExpectCounts(
        Bible("RV1909"),
        {
            {"\"en el principio\"", false, [](const Verse& v) { return HasPhrase(v, "en el principio"); }},
            {"amor -Dios", false, [](const Verse& v) { return Has(v, Is("amor")) && !Has(v, Is("dios")); }},
            {"(fe OR esperanza) caridad", false,
             [](const Verse& v) {
                 return (Has(v, Is("fe")) || Has(v, Is("esperanza"))) && Has(v, Is("caridad"));
             }},
            {"Jes*", false, [](const Verse& v) { return Has(v, BeginsWith("jes")); }},
            {"*" + cion, false, [cion](const Verse& v) { return Has(v, EndsWith(cion)); }},
            {"amor NEAR/3 Dios", false, [](const Verse& v) { return Near(v, Is("amor"), Is("dios"), 3); }},
            {senor + " -Jehov\xE1", true,
             [senor](const Verse& v) { return Has(v, Is(senor, true)) && !Has(v, Is("Jehov\xE1", true)); }},
        });
}
