// The Strong's lexicons of the default library against the exports they were built from:
// every English word of every entry, in order, must be in what the entry shows. The
// exports are taken again here with mod2imp (libsword-utils, installed with the library).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "builder/ImpExport.h"
#include "modules/TQMBible.h"
#include "modules/TQMDictionary.h"
#include "render/EntryText.h"

namespace {

std::string Export(const std::string& module) {
    const char* path = std::getenv("SWORD_PATH");
    const std::string command = "SWORD_PATH='" + std::string(path && *path ? path : "/usr/share/sword") +
                                "' mod2imp " + module + " 2>/dev/null";
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            text.append(buffer, n);
        pclose(pipe);
    }
    return text;
}

bool IsAsciiLetter(unsigned char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

// Words of ASCII letters only: a run of letters holding any other letter (Greek, Hebrew, a
// transliteration with accents) is no English word. `otherLetter` says which bytes are
// letters of another kind in the text's encoding.
template <typename OtherLetter>
void AddWords(std::string_view text, OtherLetter otherLetter, std::vector<std::string>& words) {
    for (size_t i = 0; i < text.size();) {
        const auto letter = [&](size_t at) {
            return IsAsciiLetter(static_cast<unsigned char>(text[at])) || otherLetter(text[at]);
        };
        if (!letter(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        bool ascii = true;
        for (; end < text.size() && letter(end); ++end)
            ascii = ascii && IsAsciiLetter(static_cast<unsigned char>(text[end]));
        if (ascii) words.emplace_back(text.substr(i, end - i));
        i = end;
    }
}

// The English words of a source record: its text outside tags, leaving out the beta code
// spellings (<orth type="writing">) and the text of references, which the entry shows in its
// own form (a Strong's number as its digits, a verse by the reference Bible's names).
std::vector<std::string> SourceWords(const std::string& markup) {
    std::string text;
    int skipping = 0;
    for (size_t i = 0; i < markup.size();) {
        if (markup[i] != '<') {
            const size_t next = std::min(markup.find('<', i), markup.size());
            if (skipping == 0) text.append(markup, i, next - i);
            i = next;
            continue;
        }
        const size_t close = markup.find('>', i);
        if (close == std::string::npos) break;
        const std::string tag = markup.substr(i, close - i + 1);
        if (tag.starts_with("<ref") ||
            (tag.starts_with("<orth") && tag.find("\"writing\"") != std::string::npos))
            ++skipping;
        else if ((tag == "</ref>" || tag == "</orth>") && skipping > 0)
            --skipping;
        // <hi> changes how letters look ("k<hi rend=\"super\">e</hi>ram"), not where a word ends.
        if (!tag.starts_with("<hi") && tag != "</hi>") text += ' ';
        i = close + 1;
    }
    for (const auto& [entity, character] : {std::pair<const char*, const char*>{"&quot;", "\""},
                                            {"&apos;", "'"},
                                            {"&lt;", "<"},
                                            {"&gt;", ">"},
                                            {"&amp;", "&"}})
        for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos;)
            text.replace(at, std::string_view(entity).size(), character);
    std::vector<std::string> words;
    AddWords(
        text, [](char ch) { return static_cast<unsigned char>(ch) >= 0x80; }, words);
    return words;
}

class LibraryLexicon : public ::testing::TestWithParam<const char*> {};

} // namespace

TEST_P(LibraryLexicon, EveryEntryShowsEveryEnglishWordOfTheSource) {
    const char* folder = std::getenv("QUILLMERE_LIBRARY");
    if (!folder || !*folder) GTEST_SKIP() << "QUILLMERE_LIBRARY is not set to a built program folder";
    const std::filesystem::path root(folder);
    const std::string module = GetParam();
    const std::filesystem::path book = root / "Books" / (module + ".qmk");
    if (!std::filesystem::exists(book)) GTEST_SKIP() << book.string() << " does not exist";
    const std::vector<ImpRecord> records = ParseImpExport(Export(module));
    if (records.empty()) GTEST_SKIP() << "mod2imp gave no export of " << module;

    const TQMDictionaryModule lexicon(book.string());
    const TQMBibleModule kjv((root / "Bibles" / "KJV.qmb").string());
    int compared = 0, differing = 0;
    std::set<long> seen;
    std::string examples;
    for (const ImpRecord& record : records) {
        char* end = nullptr;
        const long number = std::strtol(record.key.c_str(), &end, 10);
        if (record.key.empty() || *end != '\0' || number < 1 || number > lexicon.EntryCount()) continue;
        // "02200" is given twice in the Hebrew export; the module keeps the first.
        if (!seen.insert(number).second) continue;
        const std::string shown =
            ConvertEntryText(lexicon.GetEntryText(int(number - 1)), &lexicon, kjv, false, true, true);
        std::vector<std::string> have;
        AddWords(
            shown, [](char ch) { return static_cast<unsigned char>(ch) >= 0xC0; }, have);
        size_t at = 0;
        bool kept = true;
        std::string missing;
        for (const std::string& word : SourceWords(record.text)) {
            while (at < have.size() && have[at] != word)
                ++at;
            if (at == have.size()) {
                kept = false;
                missing = word;
                break;
            }
            ++at;
        }
        ++compared;
        if (!kept && ++differing <= 5) examples += " " + record.key + " (\"" + missing + "\")";
    }
    EXPECT_EQ(compared, module == std::string("StrongsGreek") ? 5624 : 8674);
    EXPECT_EQ(differing, 0) << "entries without some English word of the source:" << examples;
}

INSTANTIATE_TEST_SUITE_P(Lexicons, LibraryLexicon, ::testing::Values("StrongsGreek", "StrongsHebrew"));
