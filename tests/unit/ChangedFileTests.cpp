// Module files that change on disk while they are open: a copy over a module cuts it
// short first, and a read of a page it lost must not end the program.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/MappedFile.h"
#include "modules/TQMBible.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

void CutTo(const std::string& path, off_t size) {
    ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

TEST(ChangedFile, AMappingCutShortReadsZerosAndSaysItChanged) {
    TempDir dir;
    const std::string path = dir.File("data");
    WriteFileBytes(path, std::string(5 * 4096, 'x'));
    const auto file = MappedFile::Open(path);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->Changed());
    EXPECT_TRUE(file->Current());

    CutTo(path, 100);
    // The last page is gone from the file: the read sees zeros instead of ending the process.
    EXPECT_EQ(file->Data()[4 * 4096 + 1], 0);
    EXPECT_EQ(file->Data()[50], 'x');
    EXPECT_TRUE(file->Faulted());
    EXPECT_TRUE(file->Changed());
    EXPECT_FALSE(file->Current());
    std::string_view text;
    EXPECT_TRUE(file->ZeroTerminated(3 * 4096, text));
    EXPECT_TRUE(text.empty());

    // A mapping of the same path opened afterwards is unaffected by the other's fault.
    WriteFileBytes(path, std::string(2 * 4096, 'y'));
    const auto again = MappedFile::Open(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Data()[4096 + 7], 'y');
    EXPECT_FALSE(again->Changed());

    // Replaced without a fault (another file renamed over it) is a change too.
    WriteFileBytes(dir.File("other"), std::string(2 * 4096, 'z'));
    fs::rename(dir.File("other"), path);
    EXPECT_FALSE(again->Faulted());
    EXPECT_TRUE(again->Changed());
}

TEST(ChangedFile, ABibleCutShortIsClosedUntilItsFileCanBeReadAgain) {
    TempDir dir;
    const std::string path = dir.File("KJV.qmb");
    WriteBibleFixture(path, KjvShapedSource());
    const std::string original = ReadFileBytes(path);
    TQMBibleModule bible(path);
    ASSERT_EQ(bible.GetVerseText(kStandardVerseCount, false, false), "Rev 22:21");
    EXPECT_FALSE(bible.FileChanged());

    CutTo(path, TQMBibleModule::kHeaderSize);
    // Verse table, verse text and word index all lie in the lost pages.
    EXPECT_NE(bible.GetVerseText(kStandardVerseCount, false, false), "Rev 22:21");
    EXPECT_EQ(bible.GetVerseLocation(kStandardVerseCount), VerseLocation{});
    EXPECT_TRUE(bible.WordPostings(0).empty());
    EXPECT_TRUE(bible.FileChanged());

    std::string error;
    EXPECT_FALSE(bible.Reopen(&error));
    EXPECT_NE(error.find("verse table lies outside the file"), std::string::npos) << error;
    // Closed: what was read before stays, the text is gone, and it is not reported again
    // until the file changes once more.
    EXPECT_EQ(bible.GetAbbreviation(), "KJV");
    EXPECT_EQ(bible.GetLongBookTitle(1), "Genesis");
    EXPECT_NE(bible.GetVerseText(1, false, false), "Gen 1:1");
    EXPECT_FALSE(bible.FileChanged());

    WriteFileBytes(path, original);
    EXPECT_TRUE(bible.FileChanged());
    EXPECT_TRUE(bible.Reopen(&error)) << error;
    EXPECT_EQ(bible.GetVerseText(kStandardVerseCount, false, false), "Rev 22:21");
    EXPECT_EQ(bible.GetVerseNumber(66, 22, 21), kStandardVerseCount);
    EXPECT_FALSE(bible.FileChanged());
}

} // namespace
