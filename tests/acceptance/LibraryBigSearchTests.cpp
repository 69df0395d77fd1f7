// The full reference search over the default library, counted again without the engine:
// each item's stored text is scanned for the word directly.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "tools/BigSearch.h"
#include "tools/SearchBible.h"

namespace {

// Whether `text` holds `lowerWord` (ASCII) as a whole word, ignoring case; codes of the
// stored text (Strong's numbers, tags) are not letters, so they bound words as blanks do.
bool HoldsWord(const std::string& text, const std::string& lowerWord) {
    std::string lower(text);
    for (char& ch : lower)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    auto letter = [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; };
    for (size_t at = lower.find(lowerWord); at != std::string::npos; at = lower.find(lowerWord, at + 1)) {
        const size_t end = at + lowerWord.size();
        if ((at == 0 || !letter(lower[at - 1])) && (end == lower.size() || !letter(lower[end]))) return true;
    }
    return false;
}

// Items whose stored text (raw verse text, entry markup) or book title holds the word.
int CountStored(const TBigSearchNode& node, const std::string& lowerWord) {
    int count = 0;
    const int items = static_cast<int>(node.Positions.size());
    if (auto* bible = std::get_if<TQMBibleModule*>(&node.Module))
        for (int v = 1; v <= items; ++v)
            count += HoldsWord((*bible)->GetRawVerseText(v), lowerWord);
    if (auto* book = std::get_if<TQMDictionaryModule*>(&node.Module))
        for (int k = 0; k < items; ++k)
            count += HoldsWord((*book)->Titles()[size_t(k)], lowerWord) ||
                     HoldsWord((*book)->GetEntryText(k), lowerWord);
    if (auto* commentary = std::get_if<TQMCommentaryModule*>(&node.Module))
        for (int k = 0; k < items; ++k)
            count += (*commentary)->HasEntry(k) && HoldsWord((*commentary)->GetEntryText(k), lowerWord);
    return count;
}

} // namespace

TEST(LibraryBigSearch, NicodemusCountedAgain) {
    const char* folder = std::getenv("QUILLMERE_LIBRARY");
    if (!folder || !*folder) GTEST_SKIP() << "QUILLMERE_LIBRARY is not set to a built program folder";
    if (!std::filesystem::exists(std::filesystem::path(folder) / "Bibles" / "KJV.qmb"))
        GTEST_SKIP() << "no built library in " << folder;
    ModuleLibrary library;
    ASSERT_EQ(library.Load(folder, {}), LibraryLoadResult::Loaded) << library.LoadMessage;

    TBigSearchArray nodes = BigSearchNodesForSet(library, kSearchAll);
    SearchModules(nodes, "Nicodemus", false, false, *library.ReferenceBible);
    std::map<std::string, int> counts;
    for (const TBigSearchNode& node : nodes) {
        if (BigSearchSkipsModule(node.Module)) continue;
        const int found = static_cast<int>(std::count(node.Hits.begin(), node.Hits.end(), true));
        counts[BigSearchModuleAbbreviation(node.Module)] = found;
        EXPECT_EQ(found, CountStored(node, "nicodemus")) << BigSearchModuleAbbreviation(node.Module);
    }
    // Nave names him in four topics and has his own (a title match), the Greek lexicon in
    // one definition, MHCC in three sections, the Treasury of David at Psalms 83 and 97.
    const std::map<std::string, int> expected = {{"KJV", 5},      {"RV1909", 0}, {"WEB", 5},    {"Nave", 5},
                                                 {"StrGrk", 1},   {"StrHeb", 0}, {"WEBAdd", 0}, {"MHCC", 3},
                                                 {"Scofield", 0}, {"TDavid", 2}};
    EXPECT_EQ(counts, expected);

    // The Bible search finds the same KJV verses through the word index.
    TVerseList verses;
    TKeyArray keys;
    FindVerses(*library.ReferenceBible, "Nicodemus", kMatchAllWords, false, false, true, 1,
               kStandardVerseCount, verses, keys);
    EXPECT_EQ(static_cast<int>(verses.size()), counts["KJV"]);
}
