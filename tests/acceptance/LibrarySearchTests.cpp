// Search counts on the default library's KJV. The library is built from the public-domain
// texts (scripts/build-library); QUILLMERE_LIBRARY names its program folder.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

#include "tools/SearchBible.h"

namespace {

class LibrarySearch : public ::testing::Test {
protected:
    void SetUp() override {
        const char* folder = std::getenv("QUILLMERE_LIBRARY");
        if (!folder || !*folder) GTEST_SKIP() << "QUILLMERE_LIBRARY is not set to a built program folder";
        const std::filesystem::path path = std::filesystem::path(folder) / "Bibles" / "KJV.qmb";
        if (!std::filesystem::exists(path)) GTEST_SKIP() << path.string() << " does not exist";
        kjv_ = std::make_unique<TQMBibleModule>(path.string());
        folder_ = folder;
    }

    size_t Count(const std::string& query, int type, bool includeFootnotes, bool substring = false,
                 bool caseSensitive = false) const {
        TVerseList verses;
        TKeyArray keys;
        FindVerses(*kjv_, PrepareSearchQuery(query), type, substring, caseSensitive, includeFootnotes, 1,
                   kjv_->VerseCount(), verses, keys);
        return verses.size();
    }

    std::unique_ptr<TQMBibleModule> kjv_;
    std::filesystem::path folder_;
};

} // namespace

TEST_F(LibrarySearch, KjvCounts) {
    ASSERT_EQ(kjv_->VerseCount(), kStandardVerseCount);
    ASSERT_TRUE(kjv_->HasStrongs());
    // Whole words, case-insensitive, footnotes excluded.
    EXPECT_EQ(Count("love", kMatchAllWords, false), 281u);
    EXPECT_EQ(Count("Jesus", kMatchAllWords, false), 943u);
    // Strong's numbers; H430 includes the Psalm titles.
    EXPECT_EQ(Count("G26", kMatchAllWords, true), 106u);
    EXPECT_EQ(Count("H430", kMatchAllWords, true), 2249u);
    // Footnotes excluded: 2 Samuel 20:18 has the phrase only in its margin note.
    EXPECT_EQ(Count("in the beginning", kMatchExactPhrase, false), 17u);
    EXPECT_EQ(Count("in the beginning", kMatchExactPhrase, true), 18u);
}

// The word list spells names with a capital ("Israel", "Jehovah"); wildcards and substrings
// must find them. The counts were taken from the verse texts, word by word, apart from the
// search.
TEST_F(LibrarySearch, KjvWildcardsFindCapitalisedWords) {
    EXPECT_EQ(Count("israel*", kMatchAllWords, true), 2321u);
    EXPECT_EQ(Count("jeho*", kMatchAllWords, true), 252u);
    EXPECT_EQ(Count("israel", kMatchAllWords, true, true), 2321u);
    EXPECT_EQ(Count("*srael", kMatchAllWords, true), 2302u);
    // Case-sensitive: the words that begin with "LORD" as written, not "lord" or "Lord".
    EXPECT_EQ(Count("LORD*", kMatchAllWords, true, false, true), 5557u);
    EXPECT_EQ(Count("lord*", kMatchAllWords, true), 6784u);
}

// RV1909's word list spells its names with a capital ("José", also written "JOSÉ").
TEST_F(LibrarySearch, Rv1909WildcardFindsCapitalisedWords) {
    const TQMBibleModule rv((folder_ / "Bibles" / "RV1909.qmb").string());
    TVerseList verses;
    TKeyArray keys;
    FindVerses(rv, "Jos*", kMatchAllWords, false, false, true, 1, rv.VerseCount(), verses, keys);
    EXPECT_EQ(verses.size(), 584u);
    EXPECT_NE(std::find(keys.begin(), keys.end(), "Jos\xE9"), keys.end());
}
