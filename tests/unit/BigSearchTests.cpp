// The full reference search on a small program folder: the match rules, the texts it reads
// in each kind of module, the module sets and the Strong's-links Bible it passes over.
#include <gtest/gtest.h>
#include <map>

#include "modules/BookWriter.h"
#include "support/TestSupport.h"
#include "tools/BigSearch.h"
#include "tools/BigSearchPage.h"

namespace {

// Users put quotes around what they search for; the full search reads the text inside them.
TEST(BigSearchQueryText, TrimsBlanksAndTakesOffQuotesAroundTheText) {
    const std::pair<const char*, const char*> cases[] = {
        {"  so loved  ", "so loved"},
        {"\"in the beginning\"", "in the beginning"},
        {" \x93 God so \x94 ", "God so"},
        {"\"\"", ""},
        {"   ", ""},
        // Only quotes around the whole text: quotes inside it are searched for.
        {"say \"yes\"", "say \"yes\""},
        {"\"", "\""},
    };
    for (const auto& [typed, query] : cases)
        EXPECT_EQ(BigSearchQueryText(typed), query) << typed;
}

TEST(BigSearchMatcher, MatchRules) {
    struct Case {
        const char* text;
        const char* query;
        bool caseSensitive, substring;
        int32_t position;
    };
    const Case cases[] = {
        {"Only beloved here.", "love", false, false, 0},
        {"Only beloved here.", "love", false, true, 8},
        // A rejected occurrence does not hide an accepted one after it.
        {"The beloved, and love.", "love", false, false, 18},
        {"The beloved, and love.", "love", false, true, 7},
        {"LOVE is kind", "love", false, false, 1},
        {"LOVE is kind", "love", true, false, 0},
        {"God is love", "love", true, false, 8},
        // Only ASCII letters bound a word; digits, punctuation and accented letters do not.
        {"love1 x", "love", false, false, 1},
        {"caf\xE9", "caf", false, false, 1},
        {"\xC9t\xE9", "\xE9T\xC9", false, false, 1},
        {"\xC9t\xE9", "\xE9T\xC9", true, false, 0},
        {"aaab", "aab", true, true, 2},
        {"ab", "abc", false, true, 0},
        {"", "a", false, true, 0},
    };
    for (const Case& c : cases) {
        const TBigSearchMatcher matcher(c.query, c.caseSensitive);
        EXPECT_EQ(matcher.Match(c.text, c.substring), c.position)
            << '"' << c.text << "\" / \"" << c.query << "\" case " << c.caseSensitive << " substring "
            << c.substring;
    }
}

class BigSearchLibrary : public ::testing::Test {
protected:
    static constexpr int kJohn3v16 = 26137;

    void SetUp() override {
        WriteProgramFolder(dir_.Path()); // KJV with Strong's, so the library adds its KJVSL twin
        // A second Bible that marks supplied words with brackets and has footnotes.
        BibleModuleSource web = KjvShapedSource("WEB");
        web.title = "World English Bible";
        web.hasItalics = true;
        web.hasFootnotes = true;
        web.verses[0].text = "In the [beg]inning {note: or lovely} God.";
        web.verses[1].text = "The beloved, and love.";
        web.verses[2].text = "LOVE is kind.";
        WriteBibleFixture(dir_.File("Bibles/WEB.qmb"), web);

        BookModuleSource topics;
        topics.title = "Study Topics";
        topics.abbreviation = "Topics";
        topics.entries = {{"Charity", "See " + ScriptureRef({VerseItem(kJohn3v16)}) + " on <b>love</b>."},
                          {"Lovely things", "Whatsoever things are pure."},
                          {"Zeal", std::string(300, 'x') + " love " + std::string(300, 'y')}};
        std::string error;
        ASSERT_TRUE(WriteBookModule(dir_.File("Books/Topics.qmk"), topics, &error)) << error;
        ASSERT_EQ(library_.Load(dir_.Path(), {}), LibraryLoadResult::Loaded) << library_.LoadMessage;
    }

    // Hits of every searched module, as "ABBR" -> item -> position.
    std::map<std::string, std::map<int, int32_t>> Search(TBigSearchArray nodes, const std::string& query,
                                                         bool caseSensitive, bool substring,
                                                         unsigned threads = 0) {
        const int total =
            SearchModules(nodes, query, caseSensitive, substring, *library_.ReferenceBible, nullptr, threads);
        std::map<std::string, std::map<int, int32_t>> found;
        int counted = 0;
        for (const TBigSearchNode& node : nodes) {
            EXPECT_EQ(node.Hits.size(), node.Positions.size());
            auto& hits = found[BigSearchModuleAbbreviation(node.Module)];
            for (size_t k = 0; k < node.Hits.size(); ++k) {
                EXPECT_EQ(bool(node.Hits[k]), node.Positions[k] != 0);
                if (node.Hits[k]) hits[int(k)] = node.Positions[k], ++counted;
            }
        }
        EXPECT_EQ(total, counted);
        return found;
    }

    std::vector<std::string> Abbreviations(const TBigSearchArray& nodes) {
        std::vector<std::string> names;
        for (const TBigSearchNode& node : nodes)
            names.push_back(BigSearchModuleAbbreviation(node.Module));
        return names;
    }

    TempDir dir_;
    ModuleLibrary library_;
};

TEST_F(BigSearchLibrary, WholeWordsSubstringsAndCase) {
    using Hits = std::map<int, int32_t>;
    const TBigSearchArray all = BigSearchNodesForSet(library_, kSearchAll);
    // Whole words: WEB verse 2 at its second "love", verse 3 in capitals; the footnote is
    // read ("lovely" is not a whole word, though); the book hits in a title (-1) and in the
    // entry text; the commentary only has "loved".
    auto found = Search(all, "love", false, false);
    EXPECT_EQ(found["WEB"], (Hits{{1, 18}, {2, 1}}));
    EXPECT_EQ(found["Topics"], (Hits{{0, 18}, {1, -1}, {2, 302}}));
    EXPECT_EQ(found["MHCC"], Hits{});
    EXPECT_EQ(found["KJV"], Hits{});

    // Substrings, case-sensitive: "LOVE" no longer hits, "beloved", "lovely" and "loved" do;
    // KJV John 3:16 is read with its Strong's numbers removed.
    found = Search(all, "love", true, true);
    EXPECT_EQ(found["WEB"], (Hits{{0, 28}, {1, 7}}));
    EXPECT_EQ(found["MHCC"], (Hits{{kJohn3v16 - 1, 8}}));
    EXPECT_EQ(found["KJV"], (Hits{{kJohn3v16 - 1, 12}}));
    // A title matches without regard to whole words, but with regard to case.
    EXPECT_EQ(found["Topics"].count(1), 0u);
    EXPECT_EQ(Search(all, "Love", true, false)["Topics"], (Hits{{1, -1}}));

    // Brackets of supplied words are removed before matching; scripture references are
    // written out.
    EXPECT_EQ(Search(all, "beginning", false, false)["WEB"], (Hits{{0, 8}}));
    EXPECT_EQ(Search(all, "John 3:16", false, false)["Topics"], (Hits{{0, 5}}));
}

TEST_F(BigSearchLibrary, StrongsLinksBibleIsNeverSearched) {
    const TBigSearchArray all = BigSearchNodesForSet(library_, kSearchAll);
    EXPECT_EQ(Abbreviations(all),
              (std::vector<std::string>{"KJV", "KJVSL", "WEB", "Nave", "Topics", "MHCC"}));
    const auto found = Search(all, "the", false, false);
    EXPECT_FALSE(found.at("KJV").empty());
    EXPECT_TRUE(found.at("KJVSL").empty());
    EXPECT_EQ(BigSearchItemTotal(all, library_), 3 * kStandardVerseCount + 5);
}

TEST_F(BigSearchLibrary, SetsChooseModulesInOrder) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(Abbreviations(BigSearchNodesForSet(library_, kSearchBooksAndCommentaries)),
              (Names{"Nave", "Topics", "MHCC"}));
    EXPECT_EQ(Abbreviations(BigSearchNodesForSet(library_, kSearchBibles)), (Names{"KJV", "KJVSL", "WEB"}));
    EXPECT_EQ(Abbreviations(BigSearchNodesForSet(library_, kSearchBooks)), (Names{"Nave", "Topics"}));
    EXPECT_EQ(Abbreviations(BigSearchNodesForSet(library_, kSearchCommentaries)), (Names{"MHCC"}));

    // A user set: one category by its token, one module by its name in any letter case;
    // the names of other modules' abbreviations admit nothing.
    TSortedStringList members;
    members.Add("?BOOKS");
    members.Add("world english bible");
    members.Add("MHCC");
    const TBigSearchArray admitted = BigSearchNodesForMembers(library_, members);
    EXPECT_EQ(Abbreviations(admitted), (Names{"WEB", "Nave", "Topics"}));
    EXPECT_EQ(Search(admitted, "love", false, false)["WEB"].size(), 2u);
    EXPECT_TRUE(BigSearchNodesForMembers(library_, TSortedStringList()).empty());
}

TEST_F(BigSearchLibrary, EmptyResultAndThreadsAgree) {
    const TBigSearchArray all = BigSearchNodesForSet(library_, kSearchAll);
    for (const auto& [name, hits] : Search(all, "zebra", false, true))
        EXPECT_TRUE(hits.empty()) << name;
    // The same hits, whatever the number of workers.
    EXPECT_EQ(Search(all, "in", false, false, 1), Search(all, "in", false, false, 3));
}

TEST_F(BigSearchLibrary, StopKeepsWhatWasFound) {
    TBigSearchArray all = BigSearchNodesForSet(library_, kSearchAll);
    TBigSearchProgress progress;
    progress.Stop = true;
    EXPECT_EQ(SearchModules(all, "the", false, false, *library_.ReferenceBible, &progress, 2), 0);
    EXPECT_EQ(progress.ItemsDone.load(), 0);

    TBigSearchProgress finished;
    const int hits = SearchModules(all, "the", false, false, *library_.ReferenceBible, &finished, 2);
    EXPECT_EQ(finished.HitCount.load(), hits);
    EXPECT_EQ(finished.ItemsDone.load(), BigSearchItemTotal(all, library_));
}

TEST_F(BigSearchLibrary, ResultPages) {
    TBigSearchNode kjv = MakeBigSearchNode(library_.ReferenceBible);
    auto hitFirst = [&kjv](int count) {
        std::fill(kjv.Hits.begin(), kjv.Hits.end(), false);
        for (int k = 0; k < count; ++k)
            kjv.Hits[size_t(k)] = true, kjv.Positions[size_t(k)] = 1;
        return BigSearchCurrentHits(kjv);
    };
    auto page = [&](const std::vector<int32_t>& hits, int start) {
        return BigSearchResultsPage(kjv, hits, start, "Gen", false, "FF0000", *library_.ReferenceBible);
    };
    const std::string name = " in King James Version.";

    // 201 hits: three pages, each linking to its neighbours.
    const std::vector<int32_t> hits = hitFirst(201);
    EXPECT_EQ(BigSearchPageIndex(kjv, hits, *library_.ReferenceBible),
              (std::vector<std::string>{"1 - 100 (Genesis 1:1 - Genesis 4:20)",
                                        "101 - 200 (Genesis 4:21 - Genesis 8:16)",
                                        "201 - 201 (Genesis 8:17 - Genesis 8:17)"}));
    const std::string first = page(hits, 0);
    const std::string heading = "<font size=-1>Showing results 1 - 100 of 201" + name +
                                "<br><a href=\"loadview:100\">Next 100</a></font>";
    EXPECT_EQ(first.substr(0, heading.size()), heading);
    EXPECT_EQ(first.substr(first.size() - heading.size() - 3), "<p>" + heading);
    EXPECT_NE(
        first.find(
            "<p><a href=\"loadentry:1\">Genesis 1:1</a><br><b><font color=\"#FF0000\">Gen</font></b> 1:1"),
        std::string::npos);
    EXPECT_NE(
        page(hits, 100).find("<a href=\"loadview:0\">Previous 100</a> <a href=\"loadview:200\">Next 1</a>"),
        std::string::npos);
    EXPECT_EQ(page(hits, 200).find("Next"), std::string::npos);

    // Exactly 100 hits fit one page.
    const std::string all = page(hitFirst(100), 0);
    EXPECT_EQ(all.find("<font size=-1>Showing all 100 results" + name + "</font>"), 0u);
    EXPECT_EQ(all.find("loadview:"), std::string::npos);
}

TEST_F(BigSearchLibrary, EntryExcerptsAndTitleHits) {
    TBigSearchArray nodes = BigSearchNodesForSet(library_, kSearchBooks);
    SearchModules(nodes, "love", false, false, *library_.ReferenceBible);
    const TBigSearchNode& topics = nodes[1];
    const std::vector<int32_t> hits = BigSearchCurrentHits(topics);
    ASSERT_EQ(hits, (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(BigSearchPageIndex(topics, hits, *library_.ReferenceBible),
              std::vector<std::string>{"1 - 3 (Charity - Zeal)"});
    const std::string page =
        BigSearchResultsPage(topics, hits, 0, "love", false, "0000FF", *library_.ReferenceBible);
    const std::string highlighted = "<b><font color=\"#0000FF\">love</font></b>";
    // A short entry whole; a title hit without highlight; 200 characters around the match.
    EXPECT_NE(page.find("<a href=\"loadentry:0\">Charity</a><br>See John 3:16 on " + highlighted + ".  <p>"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"loadentry:1\">Lovely things</a><br>Whatsoever things are pure.  <p>"),
              std::string::npos);
    EXPECT_NE(page.find("<a href=\"loadentry:2\">Zeal</a><br>..." + std::string(99, 'x') + " " + highlighted +
                        " " + std::string(95, 'y') + "...<p>"),
              std::string::npos);
}

} // namespace
