/*
 * Tests verse search against two Bible modules built from the same full-canon text, one with
 * Strong's codes and one without, written once per suite into a temporary directory. Most tests go
 * through Run or ExpectRows, which pass a Search record's query, match type and toggles to
 * FindVerses and compare both the verse list and the keys it reports. The query-syntax tests parse
 * a TSearchQuery first and call its own FindVerses. The first two tests need no module: one checks
 * the TKeyLocation bit set and the other PrepareSearchQuery.
 */
#include <gtest/gtest.h>

#include "modules/TQMBible.h"
#include "support/TestSupport.h"
#include "tools/SearchBible.h"
#include "tools/SearchQuery.h"

namespace {

// A full-canon Bible whose verses are "Book c:v" except for the few below.
BibleModuleSource SearchSource(bool strongs) {
    BibleModuleSource source = KjvShapedSource();
    // Only this flag differs between the two fixtures, so the same text can be searched as
    // Strong's postings or as plain words ("h430").
    source.hasStrongs = strongs;
    // Footnotes are switched on so the braced text in the verses below counts as a footnote, which
    // FootnoteExclusion and the quoted-phrase and exclusion cases rely on.
    source.hasItalics = source.hasFootnotes = true;
    // Verse numbers are one-based: set(1, ...) writes verses[0].
    auto set = [&](int n, const std::string& text) { source.verses[size_t(n - 1)].text = text; };
    set(1, "In the beginning" + StrongsCode(2, 7225) + " God" + StrongsCode(2, 430) + " created" +
               StrongsCode(2, 1254) + " the heaven and the earth.");
    set(2, "And darkness [was] upon the face of the deep. And the Spirit of God" + StrongsCode(2, 430) +
               " moved.");
    set(3, "Within the beginning, and in the beginning again.");
    set(4, "In the beginning {a note} was the witness of goodness and ness.");
    set(5, "The right and righteous and righteousness.");
    set(6, "A bright light.");
    set(100, "The LORD is good; love the Lord.");
    set(101, "Beloved, love not the world {love is here}.");
    set(102, "They wear lovers' mittens {Heb. love}.");
    set(103, "The Lord God said: gloves and lovely things.");
    // Words the word list can only spell with a capital, and one it spells in lower case
    // that a verse begins with.
    set(104, "Israel went out.");
    set(105, "The Israelites saw the Almighty at \xC9"
             "FESO.");
    set(106, "There be lords many, and LORDSHIP.");
    set(107, "Righteousness exalteth.");
    set(23145, "Love and joy.");
    set(23146, "Love, joy, peace.");
    set(26046, "In the beginning was the Word" + StrongsCode(3, 3056) + ", and the Word was with God" +
                   StrongsCode(3, 2316) + ".");
    set(26137, "For God" + StrongsCode(3, 2316) + " so loved" + StrongsCode(3, 25) + " the world.");
    set(26138, "Peace be with you, peace.");
    set(31102, "love ends it.");
    return source;
}

// All the Bible search tests share one fixture whose modules are opened once per suite rather than
// once per test.
class SearchBibleTest : public ::testing::Test {
protected:
    // The files are written before the modules open them; the statics stay alive until
    // TearDownTestSuite.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        WriteBibleFixture(dir_->File("KJV.qmb"), SearchSource(true));
        WriteBibleFixture(dir_->File("Plain.qmb"), SearchSource(false));
        bible_ = new TQMBibleModule(dir_->File("KJV.qmb"));
        plain_ = new TQMBibleModule(dir_->File("Plain.qmb"));
    }
    // Deletes the modules before the directory that holds their files.
    static void TearDownTestSuite() {
        delete plain_;
        delete bible_;
        delete dir_;
    }

    // Field order matters because the tests brace-initialise it positionally: query, type,
    // substring, caseSensitive, includeFootnotes. Left unset, the search matches all words, whole
    // words only, ignoring case, including footnotes, over the whole canon.
    struct Search {
        std::string query;
        int type = kMatchAllWords;
        bool substring = false, caseSensitive = false, includeFootnotes = true;
        int first = 1, last = kStandardVerseCount;
    };
    struct Result {
        TVerseList verses;
        TKeyArray keys;
    };
    // A null bible means the fixture with Strong's codes. The Result starts empty, so the test
    // sees only what FindVerses itself writes.
    static Result Run(const Search& s, const TQMBibleModule* bible = nullptr) {
        Result r;
        FindVerses(bible ? *bible : *bible_, s.query, s.type, s.substring, s.caseSensitive,
                   s.includeFootnotes, s.first, s.last, r.verses, r.keys);
        return r;
    }

    // One search per row: the query, the toggle the table is about, and what it must find.
    struct Row {
        std::string query;
        // What the toggle switches is chosen by each test's makeSearch lambda: substring, case
        // sensitivity or nothing.
        bool toggle;
        TVerseList verses;
        TKeyArray keys;
    };
    // Turns each row into a Search through makeSearch and checks verses and keys separately,
    // naming the query and toggle in any failure.
    template <typename MakeSearch>
    static void ExpectRows(const std::vector<Row>& rows, MakeSearch makeSearch) {
        for (const Row& row : rows) {
            const Result r = Run(makeSearch(row));
            EXPECT_EQ(r.verses, row.verses) << "\"" << row.query << "\" toggle " << row.toggle;
            EXPECT_EQ(r.keys, row.keys) << "\"" << row.query << "\" toggle " << row.toggle;
        }
    }

    static TempDir* dir_;
    static TQMBibleModule* bible_;
    static TQMBibleModule* plain_;
};
// These stay null until SetUpTestSuite runs.
TempDir* SearchBibleTest::dir_ = nullptr;
TQMBibleModule* SearchBibleTest::bible_ = nullptr;
TQMBibleModule* SearchBibleTest::plain_ = nullptr;

// Builds the key the search reports for a Greek Strong's number: a marker byte, a dollar sign and
// the hex text as given. Hebrew differs only in its marker byte.
std::string Greek(const char* hex) {
    return std::string("\x03$") + hex;
}
std::string Hebrew(const char* hex) {
    return std::string("\x02$") + hex;
}

} // namespace

TEST(KeyLocation, SetOperationsWorkOnWholeWords) {
    TKeyLocation a(kStandardVerseCount), b(kStandardVerseCount);
    // The set keeps Count/32 + 2 words of 32 bits.
    EXPECT_EQ(a.Words().size(), size_t(kStandardVerseCount / 32 + 2));
    // On an empty set FirstUsedWord returns 32 times the word count, one past the last bit.
    EXPECT_EQ(a.FirstUsedWord(), 32u * a.Words().size()) << "an empty set has no used word";
    for (unsigned k : {31u, 32u, 31101u})
        a.Set(k);
    for (unsigned k : {32u, 64u})
        b.Set(k);
    a.Set(31102); // past Count: ignored
    EXPECT_FALSE(a.Test(31102));
    EXPECT_TRUE(a.Test(31101));
    // Both results are the first bit of the first non-zero word: bit 31 lies in word 0, giving 0,
    // while b's lowest bit 32 lies in word 1, giving 32.
    EXPECT_EQ(a.FirstUsedWord(), 0u);
    EXPECT_EQ(b.FirstUsedWord(), 32u);

    auto members = [](const TKeyLocation& s) {
        std::vector<unsigned> out;
        s.ForEach([&](unsigned k) { out.push_back(k); });
        return out;
    };
    // Copies, then intersects in place, so a stays unchanged for the union below.
    TKeyLocation both = a;
    both.Intersection(b);
    EXPECT_EQ(members(both), (std::vector<unsigned>{32}));
    TKeyLocation either = a;
    either.Union(b);
    EXPECT_EQ(members(either), (std::vector<unsigned>{31, 32, 64, 31101}));
    // Difference removes b's bits 32 and 64, leaving {31, 31101}, and Reset then drops 31.
    either.Difference(b);
    either.Reset(31);
    EXPECT_EQ(members(either), (std::vector<unsigned>{31101}));
    either.Clear();
    EXPECT_TRUE(members(either).empty());
}

TEST(PrepareSearchQuery, RemovesOnlyFullStopsCommasAndSemicolons) {
    // Only full stops, commas and semicolons are dropped; blanks, apostrophes, hyphens, colons,
    // quotes and question marks pass through unchanged.
    EXPECT_EQ(PrepareSearchQuery("love, joy; peace."), "love joy peace");
    EXPECT_EQ(PrepareSearchQuery("  it's a-b: \"c\"? "), "  it's a-b: \"c\"? ");
}

TEST_F(SearchBibleTest, MatchTypes) {
    struct Case {
        std::string query;
        int type;
        TVerseList expected;
    };
    // Only-one-word keeps a verse that contains exactly one of the query words. An unknown type (4
    // or -1) or a blank query finds nothing.
    const Case cases[] = {
        {"love", kMatchAllWords, {100, 101, 102, 23145, 23146, 31102}},
        {"LOVE  joy", kMatchAllWords, {23145, 23146}},
        {"  love   joy   peace ", kMatchAllWords, {23146}},
        {"love joy peace", kMatchAnyWord, {100, 101, 102, 23145, 23146, 26138, 31102}},
        // 23145 has two of the words and 23146 all three: neither is listed.
        {"love joy peace", kMatchOnlyOneWord, {100, 101, 102, 26138, 31102}},
        {"joy", kMatchOnlyOneWord, {23145, 23146}},
        {"joy", kMatchAnyWord, {23145, 23146}},
        {"love nosuchword", kMatchAllWords, {}},
        {"love nosuchword", kMatchAnyWord, {100, 101, 102, 23145, 23146, 31102}},
        {"love", 4, {}},
        {"love", -1, {}},
        {"   ", kMatchAnyWord, {}},
    };
    for (const Case& c : cases) {
        // Only query and type are set; everything else keeps the Search defaults.
        const Result r = Run({c.query, c.type});
        EXPECT_EQ(r.verses, c.expected) << "\"" << c.query << "\" type " << c.type;
    }
}

TEST_F(SearchBibleTest, PhraseTakesOnlyTheFirstOccurrenceOnWordBoundaries) {
    // Verse 3 reads "Within the beginning, and in the beginning again": its first occurrence
    // is inside "within", so it is dropped although a later one stands alone.
    EXPECT_EQ(Run({"in the beginning", kMatchExactPhrase}).verses, (TVerseList{1, 4, 26046}));
    // With case sensitivity on, the capitalised phrase still finds the same three verses, each of
    // which begins with "In".
    EXPECT_EQ(Run({"In the beginning", kMatchExactPhrase, false, true}).verses, (TVerseList{1, 4, 26046}));
    // Here the first occurrence is the later one, so verse 3 qualifies.
    EXPECT_EQ(Run({"the beginning again", kMatchExactPhrase}).verses, (TVerseList{3}));
    // Blanks are part of the phrase as typed.
    EXPECT_EQ(Run({"the  beginning", kMatchExactPhrase}).verses, (TVerseList{}));
    EXPECT_EQ(Run({"joy peace", kMatchExactPhrase}).verses, (TVerseList{23146})) << "punctuation is ignored";
}

// Quotes mark a phrase in every mode. A quoted phrase counts wherever it stands on word
// boundaries (verse 3 has it after "Within the beginning"); the exact-phrase type keeps its
// first-occurrence rule and reads the quote marks as saying the same thing again.
TEST_F(SearchBibleTest, QuotedPhrases) {
    struct Case {
        Search search;
        TVerseList verses;
        TKeyArray keys;
    };
    // Builds whole-word searches; substring is always off in this table.
    const auto search = [](const std::string& query, int type, bool caseSensitive = false,
                           bool includeFootnotes = true) {
        return Search{query, type, false, caseSensitive, includeFootnotes};
    };
    // Inside quotes, runs of blanks collapse, whereas an unquoted exact phrase keeps them. A
    // case-insensitive search reports the phrase lower-cased ("the word was"), and a
    // case-sensitive lower-case phrase finds only verse 3.
    const Case cases[] = {
        {search("\"in the beginning\"", kMatchAllWords), {1, 3, 4, 26046}, {"in the beginning"}},
        {search("\"in the beginning\"", kMatchAnyWord), {1, 3, 4, 26046}, {"in the beginning"}},
        {search("\"in the beginning\"", kMatchOnlyOneWord), {1, 3, 4, 26046}, {"in the beginning"}},
        {search("\"in the beginning\"", kMatchExactPhrase), {1, 4, 26046}, {"in the beginning"}},
        {search("in the beginning", kMatchExactPhrase), {1, 4, 26046}, {"in the beginning"}},
        {search("\"in   the beginning\" witness", kMatchAllWords), {4}, {"in the beginning", "witness"}},
        {search("\"in the beginning\" peace", kMatchAnyWord),
         {1, 3, 4, 23146, 26046, 26138},
         {"in the beginning", "peace"}},
        {search("\"In the beginning\"", kMatchAllWords, true), {1, 4, 26046}, {"In the beginning"}},
        {search("\"in the beginning\"", kMatchAllWords, true), {3}, {"in the beginning"}},
        // Curly quotes, punctuation in the verse, a quote left open, empty quotes.
        {search("\x93joy peace\x94", kMatchAllWords), {23146}, {"joy peace"}},
        {search("\"the Word was", kMatchAllWords), {26046}, {"the word was"}},
        {search("\"\" love", kMatchAllWords), {100, 101, 102, 23145, 23146, 31102}, {"love"}},
        // A phrase inside a footnote counts only while footnotes are searched.
        {search("\"a note\"", kMatchAllWords), {4}, {"a note"}},
        {search("\"a note\"", kMatchAllWords, false, false), {}, {"a note"}},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.search);
        EXPECT_EQ(r.verses, c.verses) << c.search.query << " type " << c.search.type;
        EXPECT_EQ(r.keys, c.keys) << c.search.query << " type " << c.search.type;
    }
}

// Here the toggle switches substring matching. Keys list the matching words as the word list
// spells them, capital included ("Israel").
TEST_F(SearchBibleTest, WildcardsAndSubstrings) {
    ExpectRows(
        {
            {"*ness", false, {2, 4, 5, 107}, {"ness", "darkness", "goodness", "righteousness", "witness"}},
            {"right*", false, {5, 107}, {"right", "righteous", "righteousness"}},
            {"*ight*",
             false,
             {5, 6, 105, 107},
             {"Almighty", "bright", "light", "right", "righteous", "righteousness"}},
            // The word list spells these with a capital only.
            {"israel*", false, {104, 105}, {"Israel", "Israelites"}},
            {"ISRAEL*", false, {104, 105}, {"Israel", "Israelites"}},
            {"israel", true, {104, 105}, {"Israel", "Israelites"}},
            {"*srael", false, {104}, {"Israel"}},
            {"\xE9"
             "fe*",
             false,
             {105},
             {"\xC9"
              "FESO"}},
            {"love",
             true,
             {100, 101, 102, 103, 23145, 23146, 26137, 31102},
             {"Beloved", "gloves", "love", "loved", "lovely", "lovers"}},
            {"love", false, {100, 101, 102, 23145, 23146, 31102}, {"love"}},
            // A lone star and two stars are no word of the list.
            {"*", false, {}, {}},
            {"*", true, {}, {}},
            {"**", false, {}, {}},
        },
        [](const Row& r) {
            // Any-word search with the row's toggle as the substring flag.
            return Search{r.query, kMatchAnyWord, r.toggle};
        });
}

// Here the toggle switches case sensitivity. The letter's case and leading zeros do not change the
// code. A number in range but unused still yields its key, while an out-of-range number is read as
// a word that the list lacks, so no key is reported.
TEST_F(SearchBibleTest, StrongsNumbers) {
    ExpectRows(
        {
            {"G2316", false, {26046, 26137}, {Greek("090c")}},
            {"g2316", false, {26046, 26137}, {Greek("090c")}},
            {"G2316", true, {26046, 26137}, {Greek("090c")}},
            {"h430", false, {1, 2}, {Hebrew("01ae")}},
            {"H0430", false, {1, 2}, {Hebrew("01ae")}},
            {"G5624", false, {}, {Greek("15f8")}}, // in range, no verse
            {"G5625", false, {}, {}},              // out of range: a word, not in the list
            {"h8675", false, {}, {}},
            {"h0", false, {}, {}},
            {"g2x16", false, {}, {}},
        },
        [](const Row& r) {
            // All-words search with the row's toggle as the case flag.
            return Search{r.query, kMatchAllWords, false, r.toggle};
        });
    // Without Strong's numbers the same text has no Strong's postings and "h430" is a word.
    const Result plain = Run({"h430"}, plain_);
    EXPECT_TRUE(plain.verses.empty());
    EXPECT_TRUE(plain.keys.empty());
}

TEST_F(SearchBibleTest, FootnoteExclusion) {
    // Verse 102 has the word "love" only in its footnote (outside it only inside "lovers");
    // verse 101 also outside it.
    Search s{"love"};
    // Verse 102 drops out because its only whole-word "love" is in its footnote; verse 101 stays
    // because it also has "love" outside its footnote.
    s.includeFootnotes = false;
    EXPECT_EQ(Run(s).verses, (TVerseList{100, 101, 23145, 23146, 31102}));
    // A wildcard yields words as stored ("Beloved"); the re-check must still find them in
    // the lower-cased text of a verse that has a footnote.
    s.query = "*oved";
    // The matches are "moved" in verse 2, "Beloved" in 101 and "loved" in 26137.
    EXPECT_EQ(Run(s).verses, (TVerseList{2, 101, 26137}));
    s.query = "in the beginning";
    s.type = kMatchExactPhrase;
    // Verse 4 still matches because its phrase comes before the footnote.
    EXPECT_EQ(Run(s).verses, (TVerseList{1, 4, 26046}));
}

// Here the toggle switches case sensitivity. A case-insensitive search reports its key lower-cased
// ("lord"), and a case-sensitive word is reported even when no verse spells it that way.
TEST_F(SearchBibleTest, CaseSensitiveSearchChecksTheText) {
    ExpectRows(
        {
            {"LORD", true, {100}, {"LORD"}},
            {"Lord", true, {100, 103}, {"Lord"}},
            {"lord", true, {}, {"lord"}},
            {"LORD", false, {100, 103}, {"lord"}},
        },
        [](const Row& r) {
            return Search{r.query, kMatchAllWords, false, r.toggle};
        });
}

TEST_F(SearchBibleTest, CaseSensitiveWildcardsFitTheWordAsTheVerseSpellsIt) {
    struct Case {
        Search search;
        TVerseList verses;
        TKeyArray keys; // the spellings found
    };
    const auto caseSensitive = [](const std::string& query, bool substring = false) {
        return Search{query, kMatchAllWords, substring, true};
    };
    // A wildcard that fits no spelling still reports its pattern text as a key ("NESS"), but a
    // substring that fits none reports no key.
    const Case cases[] = {
        {caseSensitive("LORD*"), {100, 106}, {"LORD", "LORDSHIP"}},
        {caseSensitive("Lord*"), {100, 103}, {"Lord"}},
        {caseSensitive("lord*"), {106}, {"lords"}},
        // The list spells "righteousness" in lower case; verse 107 begins with it.
        {caseSensitive("*ness"),
         {2, 4, 5, 107},
         {"ness", "darkness", "goodness", "righteousness", "Righteousness", "witness"}},
        {caseSensitive("Right*"), {107}, {"Righteousness"}},
        {caseSensitive("*NESS"), {}, {"NESS"}},
        {caseSensitive("*SHIP*"), {106}, {"LORDSHIP"}},
        {caseSensitive("srael", true), {104, 105}, {"Israel", "Israelites"}},
        {caseSensitive("SRAEL", true), {}, {}},
    };
    for (const Case& c : cases) {
        const Result r = Run(c.search);
        EXPECT_EQ(r.verses, c.verses) << c.search.query;
        EXPECT_EQ(r.keys, c.keys) << c.search.query;
    }
}

// first and last are inclusive verse numbers: the love verses 23145 and 23146 fall on opposite
// sides of the testament boundary.
TEST_F(SearchBibleTest, RangesAndTestamentBoundary) {
    Search s{"love"};
    s.last = kLastOldTestamentVerse;
    EXPECT_EQ(Run(s).verses, (TVerseList{100, 101, 102, 23145}));
    s.first = kFirstNewTestamentVerse;
    s.last = kStandardVerseCount;
    EXPECT_EQ(Run(s).verses, (TVerseList{23146, 31102}));
    s.query = "h430";
    s.first = 2;
    // Starting at verse 2 drops verse 1's posting of Hebrew 430.
    EXPECT_EQ(Run(s).verses, (TVerseList{2}));
    s.first = 50, s.last = 40; // an empty range finds nothing rather than failing
    EXPECT_TRUE(Run(s).verses.empty());
}

TEST_F(SearchBibleTest, KeysFollowTheTermsAndEmptyQueryLeavesResults) {
    TVerseList verses{7};
    TKeyArray keys{"kept"};
    // An empty query returns without touching the output lists, which still hold 7 and "kept".
    FindVerses(*bible_, "", kMatchAnyWord, false, false, true, 1, kStandardVerseCount, verses, keys);
    EXPECT_EQ(verses, (TVerseList{7}));
    EXPECT_EQ(keys, (TKeyArray{"kept"}));

    // A real query replaces both lists rather than appending. Keys follow the query's term order,
    // with the unknown word dropped and the wildcard expanded in place, while verses come back
    // sorted.
    FindVerses(*bible_, "LOVE g25 nosuchword *ness", kMatchAnyWord, false, false, true, 1,
               kStandardVerseCount, verses, keys);
    EXPECT_EQ(keys,
              (TKeyArray{"love", Greek("0019"), "ness", "darkness", "goodness", "righteousness", "witness"}));
    EXPECT_EQ(verses, (TVerseList{2, 4, 5, 100, 101, 102, 107, 23145, 23146, 26137, 31102}));
}

// The query syntax: every operator against verses whose words are known from the fixture.
TEST_F(SearchBibleTest, QuerySyntaxFindsWhatEachOperatorSays) {
    struct Case {
        std::string query;
        bool caseSensitive;
        TVerseList verses;
        TKeyArray keys;
    };
    // Excluded terms give no keys. A NEAR/n distance counts words: "God" to "created" is 1, "Word"
    // to "God" across "was with" is 3, and a Strong's code sits at its tagged word, so God to
    // world in "For God so loved the world" is 4.
    const Case cases[] = {
        {"love joy", false, {23145, 23146}, {"love", "joy"}},
        {"love AND joy", false, {23145, 23146}, {"love", "joy"}},
        {"love, joy.", false, {23145, 23146}, {"love", "joy"}},
        {"love -joy", false, {100, 101, 102, 31102}, {"love"}},
        // Verse 101 has "love is here" in its footnote.
        {"love -\"love is here\"", false, {100, 102, 23145, 23146, 31102}, {"love"}},
        {"joy OR peace", false, {23145, 23146, 26138}, {"joy", "peace"}},
        {"(joy OR peace) love", false, {23145, 23146}, {"joy", "peace", "love"}},
        {"(love OR joy) -(peace OR Beloved)", false, {100, 102, 23145, 31102}, {"love", "joy"}},
        {"\"in the beginning\" -witness", false, {1, 3, 26046}, {"in the beginning"}},
        // Words apart: "In the beginning God created", "... the Word was with God".
        {"God NEAR/1 created", false, {1}, {"god", "created"}},
        {"God NEAR/2 Word", false, {}, {"god", "word"}},
        {"God NEAR/3 Word", false, {26046}, {"god", "word"}},
        // Strong's numbers stand for the word they tag: "For God so loved the world".
        {"G2316 -loved", false, {26046}, {Greek("090c")}},
        {"g2316 NEAR/3 world", false, {}, {Greek("090c"), "world"}},
        {"g2316 NEAR/4 world", false, {26137}, {Greek("090c"), "world"}},
        {"lov* -love", false, {103, 26137}, {"love", "loved", "lovely", "lovers"}},
        {"*ness OR right",
         false,
         {2, 4, 5, 107},
         {"ness", "darkness", "goodness", "righteousness", "witness", "right"}},
        {"Lord -LORD", true, {103}, {"Lord"}},
        {"Lord -LORD", false, {}, {"lord"}},
    };
    for (const Case& c : cases) {
        // The query is parsed once; validity is asserted before searching so a parse error shows
        // its message.
        const TSearchQuery query(c.query);
        ASSERT_TRUE(query.IsValid()) << c.query << ": " << query.Error().message;
        Result r;
        // Arguments after the bible: substring off, the case flag from the row, footnotes
        // included, whole canon.
        query.FindVerses(*bible_, false, c.caseSensitive, true, 1, kStandardVerseCount, r.verses, r.keys);
        EXPECT_EQ(r.verses, c.verses) << c.query << " case " << c.caseSensitive;
        EXPECT_EQ(r.keys, c.keys) << c.query << " case " << c.caseSensitive;
    }
}

TEST_F(SearchBibleTest, MalformedQueriesPointAtThePlace) {
    struct Case {
        std::string query;
        std::string message;
        size_t position;
    };
    // Positions are zero-based character offsets into the query as typed.
    const Case cases[] = {
        {"love \"one another", "Unclosed quote", 5},
        {"love OR", "OR with nothing after it", 5},
        {"love OR OR joy", "OR with nothing after it", 5},
        {"OR love", "OR with nothing before it", 0},
        {"(love joy", "Unclosed parenthesis", 0},
        {"love (", "Unclosed parenthesis", 5},
        {"love)", "A closing parenthesis without an opening one", 4},
        {")love", "A closing parenthesis without an opening one", 0},
        {"love ()", "Nothing between the parentheses", 6},
        {"-love", "Only exclusions: say what to find as well", 0},
        {"love OR -joy", "Only exclusions: say what to find as well", 8},
        {"love - joy", "A minus sign with nothing after it", 5},
        {"--love", "A minus sign must stand right before a word, a phrase or a parenthesis", 0},
        {"love NEAR/x joy", "NEAR needs the number of words, as in NEAR/3", 5},
        {"love NEAR joy", "NEAR needs the number of words, as in NEAR/3", 5},
        {"\"in the\" NEAR/3 joy", "NEAR joins two words: put a word before it", 9},
        {"love NEAR/3 \"joy\"", "NEAR joins two words: put a word after it", 5},
        {"NEAR/3 love", "NEAR joins two words: put a word before it", 0},
        {"love \"\" joy", "Nothing between the quotes", 5},
        {"love AND", "AND with nothing after it", 5},
        {"   ", "There is nothing to search for", 0},
    };
    for (const Case& c : cases) {
        const TSearchQuery query(c.query);
        EXPECT_FALSE(query.IsValid()) << c.query;
        EXPECT_EQ(query.Error().message, c.message) << c.query;
        EXPECT_EQ(query.Error().position, c.position) << c.query;
        // A query that cannot be read finds nothing.
        Result r{{7}, {"kept"}};
        // Unlike an empty query passed to the plain FindVerses, an unreadable query empties both
        // outputs that were prefilled with 7 and "kept".
        query.FindVerses(*bible_, false, false, true, 1, kStandardVerseCount, r.verses, r.keys);
        EXPECT_TRUE(r.verses.empty() && r.keys.empty()) << c.query;
    }
    // The message gives the position one-based (5 becomes character 6) and puts a caret under that
    // character of the query.
    EXPECT_EQ(DescribeQueryError("love OR", {"OR with nothing after it", 5}),
              "OR with nothing after it at character 6:\nlove OR\n     ^");
}
