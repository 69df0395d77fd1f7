// Module files that change on disk while they are open: a copy over a module cuts it
// short first, and a read of a page it lost must not end the program.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/MappedFile.h"
#include "modules/CommentaryWriter.h"
#include "modules/ModuleLibrary.h"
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

class ChangedLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteProgramFolder(dir_.Path());
        ASSERT_EQ(library_.Load(dir_.Path(), {}), LibraryLoadResult::Loaded);
    }
    std::string CommentaryBytes(const std::string& abbreviation) {
        CommentaryModuleSource source;
        source.title = "Commentary " + abbreviation;
        source.abbreviation = abbreviation;
        source.entries.resize(kStandardVerseCount);
        source.entries[0] = "On the beginning.";
        source.verseTitles.resize(kStandardVerseCount, "t");
        return BuildCommentaryModule(source);
    }
    TempDir dir_;
    ModuleLibrary library_;
};

TEST_F(ChangedLibraryTest, ChangedFilesAreReopenedOrClosedAndReportedOnce) {
    const std::string kjv = dir_.File("Bibles/KJV.qmb");
    const std::string original = ReadFileBytes(kjv);
    ASSERT_EQ(library_.Bibles.size(), size_t(2)); // KJV and its Strong's-links twin
    EXPECT_TRUE(library_.ReopenChangedModules().empty());

    CutTo(kjv, 4096);
    for (const TQMBibleModule* bible : library_.Bibles)
        EXPECT_NE(bible->GetVerseText(kStandardVerseCount, true, true), "Rev 22:21");
    std::vector<ModuleFileChange> changes = library_.ReopenChangedModules();
    ASSERT_EQ(changes.size(), size_t(1));
    EXPECT_EQ(changes[0].fileName, "KJV.qmb");
    EXPECT_FALSE(changes[0].reopened);
    EXPECT_FALSE(changes[0].reason.empty());
    EXPECT_TRUE(library_.ReopenChangedModules().empty());

    WriteFileBytes(kjv, original);
    changes = library_.ReopenChangedModules();
    ASSERT_EQ(changes.size(), size_t(1));
    EXPECT_TRUE(changes[0].reopened) << changes[0].reason;
    for (const TQMBibleModule* bible : library_.Bibles)
        EXPECT_EQ(bible->GetVerseText(1, false, false), "Gen 1:1");
    EXPECT_EQ(library_.Bibles[1]->GetAbbreviation(), "KJVSL");

    // Another commentary copied over one that is open is not taken for it.
    WriteFileBytes(dir_.File("Commentaries/MHCC.qmc"), CommentaryBytes("OTHER"));
    changes = library_.ReopenChangedModules();
    ASSERT_EQ(changes.size(), size_t(1));
    EXPECT_EQ(changes[0].fileName, "MHCC.qmc");
    EXPECT_FALSE(changes[0].reopened);
    EXPECT_NE(changes[0].reason.find("OTHER"), std::string::npos) << changes[0].reason;
    EXPECT_EQ(library_.Commentaries[0]->GetAbbreviation(), "MHCC");
}

TEST_F(ChangedLibraryTest, AUserCommentaryWhoseFileChangedIsNotWrittenFromStaleBytes) {
    std::string error;
    ASSERT_TRUE(TQMCommentaryModule::CreateUserCommentary("Notes", "NOTES", dir_.File("User"), &error))
        << error;
    TQMCommentaryModule notes(dir_.File("User/NOTES.qmc"));
    ASSERT_TRUE(notes.SaveEntry("first", 0, *library_.ReferenceBible, &error)) << error;
    const std::string path = notes.FileName();
    const std::string saved = ReadFileBytes(path);

    // Cut short behind the program's back: a save would copy zeros for every other entry.
    CutTo(path, 300);
    EXPECT_FALSE(notes.SaveEntry("second", 1, *library_.ReferenceBible, &error));
    EXPECT_NE(error.find("changed on disk"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(path), 300u);

    WriteFileBytes(path, saved);
    ASSERT_TRUE(notes.Reopen(&error)) << error;
    EXPECT_TRUE(notes.SaveEntry("second", 1, *library_.ReferenceBible, &error)) << error;
    EXPECT_EQ(notes.GetEntryText(0), "first");
    EXPECT_EQ(notes.GetEntryText(1), "second");
}

} // namespace
