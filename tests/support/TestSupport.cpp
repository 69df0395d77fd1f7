/*
 * Helpers shared by the tests: a temporary folder that deletes itself, whole-file byte reads and
 * writes, a KJV-shaped Bible source, encoders for the Strong's-code and scripture-reference markup
 * found in module text, and a writer for a small complete program folder. KjvShapedSource is the
 * base that the Bible fixtures start from. WriteTextlessKjv and WriteProgramFolder change its
 * verses before passing it to the module writers.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "builder/KjvVersification.h"
#include "core/Base205.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/StrongsWriter.h"

TempDir::TempDir() {
    // mkdtemp replaces the XXXXXX in the buffer in place, so pattern holds the created path
    // afterwards. On failure the constructor throws, so no TempDir exists without its folder.
    std::string pattern = (std::filesystem::temp_directory_path() / "qmtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload of remove_all reports failure through ignored instead of throwing,
    // so the destructor cannot throw.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    // std::ios::trunc replaces any earlier content, so the file holds exactly these bytes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

BibleModuleSource KjvShapedSource(const std::string& abbreviation) {
    BibleModuleSource source;
    source.title = "Test " + abbreviation;
    source.abbreviation = abbreviation;
    for (const KjvBook& book : KjvBooks()) {
        source.shortTitles.push_back(book.shortTitle);
        source.longTitles.push_back(book.longTitle);
    }
    for (const VerseLocationRecord& r : KjvVerseTable()) {
        // Every verse is marked as having text.
        BibleVerseSource verse{r.book, r.chapter, r.verse, true, {}};
        verse.text = KjvBooks()[size_t(r.book - 1)].shortTitle + " " + std::to_string(r.chapter) + ":" +
                     std::to_string(r.verse);
        source.verses.push_back(std::move(verse));
    }
    return source;
}

void WriteTextlessKjv(const std::string& path) {
    BibleModuleSource source = KjvShapedSource();
    for (BibleVerseSource& verse : source.verses)
        verse.hasText = false;
    WriteBibleFixture(path, source);
}

void WriteBibleFixture(const std::string& path, const BibleModuleSource& source) {
    std::string error;
    // ASSERT_TRUE returns only from this helper on failure. The test is marked failed, but the
    // caller goes on running unless it checks for a fatal failure.
    ASSERT_TRUE(WriteBibleModule(path, source, &error)) << error;
}

std::string StrongsCode(char marker, int number) {
    std::string digits = EncodeNumber(static_cast<uint32_t>(number));
    // An encoding shorter than two characters is padded with a leading '0', so every code is a
    // marker byte followed by exactly two characters.
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return std::string(1, marker) + digits;
}

std::string VerseItem(int verseNumber) {
    return EncodeNumber(static_cast<uint32_t>(verseNumber));
}

std::string VerseItem(int verseNumber, int count) {
    return VerseItem(verseNumber) + "+" + EncodeNumber(static_cast<uint32_t>(count));
}

std::string ScriptureRef(const std::vector<std::string>& items) {
    std::string ref = "\x05";
    // The first item has no comma before it. An empty items list gives just the opening byte 5 and
    // the closing byte 8.
    for (size_t i = 0; i < items.size(); ++i)
        ref += (i ? "," : "") + items[i];
    return ref + "\x08";
}

void WriteProgramFolder(const std::string& folder, bool kjvWithStrongs) {
    namespace fs = std::filesystem;
    for (const char* sub : {"Bibles", "Books", "Commentaries", "User", "Images"}) fs::create_directories(folder + "/" + sub);
    // pmap.dat holds kStandardVerseCount zero bytes, one per verse.
    WriteFileBytes(folder + "/pmap.dat", std::string(kStandardVerseCount, '\0'));

    StrongsModuleSource strongs;
    // Every Hebrew entry gets the same record, and so does every Greek entry. This gives the
    // Strong's file its full counts without real data.
    strongs.hebrew.resize(kHebrewStrongsCount, {"\xE0\xEC\xE4\xE9\xED", "'elohiym", "el-o-heem'"});
    strongs.greek.resize(kGreekStrongsCount, {"agaph", "agape", "ag-ah'-pay"});
    std::string error;
    if (!WriteStrongsModule(folder + "/stgdat.qm4", strongs, &error)) throw std::runtime_error(error);

    BibleModuleSource kjv = KjvShapedSource();
    kjv.title = "King James Version";
    kjv.hasStrongs = kjvWithStrongs;
    // Index 26136 is verse 26137, which the header names as John 3:16. Its text carries Greek
    // codes 2316 and 25 after "God" and "loved".
    kjv.verses[26136].text = "For God" + StrongsCode(3, 2316) + " so loved" + StrongsCode(3, 25) + " the world.";
    if (!WriteBibleModule(folder + "/Bibles/KJV.qmb", kjv, &error)) throw std::runtime_error(error);

    BookModuleSource nave;
    nave.title = "Nave's Topical Bible";
    nave.abbreviation = "Nave";
    nave.entries = {{"ABBA", "Father. " + ScriptureRef({VerseItem(24243)})}, {"LOVE", ScriptureRef({VerseItem(26137)})}};
    if (!WriteBookModule(folder + "/Books/Nave.qmk", nave, &error)) throw std::runtime_error(error);

    CommentaryModuleSource mhcc;
    mhcc.title = "Matthew Henry's Concise Commentary";
    mhcc.abbreviation = "MHCC";
    mhcc.entries.resize(kStandardVerseCount);
    mhcc.entries[0] = "In the beginning.";
    // Only entries 0 and 26136 (verses 1 and 26137) have text. Every verse gets the title "verse".
    mhcc.entries[26136] = "God so loved the world.";
    mhcc.verseTitles.resize(kStandardVerseCount, "verse");
    if (!WriteCommentaryModule(folder + "/Commentaries/MHCC.qmc", mhcc, &error)) throw std::runtime_error(error);
}
