// Opening a whole program folder the way the start-up does.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core/MappedFile.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/StrongsWriter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

class ModuleLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"Bibles", "Books", "Commentaries", "User"})
            fs::create_directories(dir_.File(sub));
        WriteFileBytes(dir_.File("pmap.dat"), std::string(kStandardVerseCount, '\0'));
        StrongsModuleSource strongs;
        strongs.hebrew.resize(kHebrewStrongsCount, {"word", "translit", "second"});
        strongs.greek.resize(kGreekStrongsCount, {"word", "translit", "second"});
        std::string error;
        ASSERT_TRUE(WriteStrongsModule(dir_.File("stgdat.qm4"), strongs, &error)) << error;
    }

    void Bible(const std::string& file, const std::string& abbreviation, bool strongs = false) {
        BibleModuleSource source = KjvShapedSource(abbreviation);
        source.hasStrongs = strongs;
        WriteBibleFixture(dir_.File("Bibles/" + file), source);
    }
    std::string BookBytes(const std::string& abbreviation, const std::string& tag = {}) {
        BookModuleSource source;
        source.title = "Book " + abbreviation;
        source.abbreviation = abbreviation;
        source.tag = tag;
        source.entries = {{"Aaron", "text"}, {"Abba", "more"}};
        return BuildBookModule(source);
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
    LibraryLoadResult Load(LibraryLoadOptions options = {}) {
        options.status = [this](const std::string& text) { statuses_.push_back(text); };
        return library_.Load(dir_.Path(), options);
    }
    static std::vector<std::string> Abbreviations(const TQMBibleModuleArray& bibles) {
        std::vector<std::string> out;
        for (auto* b : bibles)
            out.push_back(b->GetAbbreviation());
        return out;
    }

    TempDir dir_;
    ModuleLibrary library_;
    std::vector<std::string> statuses_;
};

void CutFileTo(const std::string& path, off_t size) {
    ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

} // namespace

TEST_F(ModuleLibraryTest, RequiredFilesAreReportedWithTheirMessages) {
    Bible("kjv.qmb", "KJV");
    fs::remove(dir_.File("pmap.dat"));
    EXPECT_EQ(Load(), LibraryLoadResult::ParagraphMapMissing);
    EXPECT_EQ(library_.LoadMessage, "pmap.dat file not found. Reinstallation may be necessary.");

    WriteFileBytes(dir_.File("pmap.dat"), std::string(kStandardVerseCount, '\0'));
    fs::remove(dir_.File("stgdat.qm4"));
    EXPECT_EQ(Load(), LibraryLoadResult::StrongsDataMissing);
    EXPECT_EQ(library_.LoadMessage, dir_.Path() + "/stgdat.qm4 not found. Can not continue loading.");

    WriteFileBytes(dir_.File("stgdat.qm4"), std::string(200000, 'x'));
    EXPECT_EQ(Load(), LibraryLoadResult::StrongsDataDamaged);
    EXPECT_EQ(library_.LoadMessage.rfind("File header invalid: ", 0), 0u) << library_.LoadMessage;
}

TEST_F(ModuleLibraryTest, WithoutAKjvTheLibraryDoesNotLoad) {
    Bible("web.qmb", "WEB");
    EXPECT_EQ(Load(), LibraryLoadResult::KjvMissing);
    EXPECT_EQ(
        library_.LoadMessage,
        "KJV Bible Module unable to load or not found.\nQuillmere requires the KJV Module to function.");
}

TEST_F(ModuleLibraryTest, BiblesAreOrderedWithKjvAndItsStrongsTwinFirst) {
    Bible("a.qmb", "WEB");
    Bible("b.qmb", "AV");
    Bible("kjv.qmb", "KJV", true);
    Bible("z.qmb", "RV1909");
    WriteFileBytes(dir_.File("Bibles/broken.qmb"), "not a module");
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    EXPECT_EQ(Abbreviations(library_.Bibles),
              (std::vector<std::string>{"KJV", "KJVSL", "AV", "RV1909", "WEB"}));
    EXPECT_EQ(library_.ReferenceBible, library_.Bibles[0]);
    EXPECT_EQ(library_.StrongsBible, library_.Bibles[1]);
    EXPECT_TRUE(library_.Bibles[1]->StrongsLinks);
    EXPECT_TRUE(library_.Bibles[1]->SharesCachedMapping());
    EXPECT_EQ(library_.Bibles[1]->GetTitle(), "Test KJV with Strong's Links");
    EXPECT_FALSE(library_.BibleAbbreviations.Contains("KJVSL")) << "the twin is in no lookup list";
    EXPECT_FALSE(library_.LoadedFileNames.Contains("broken.qmb"));
    EXPECT_EQ(statuses_.front(), "Initializing");
}

TEST_F(ModuleLibraryTest, BooksAndCommentariesSpecialBooksUserFolderAndDuplicates) {
    Bible("kjv.qmb", "KJV");
    WriteFileBytes(dir_.File("Books/heb.qmk"), BookBytes("Heb", "StrHeb"));
    WriteFileBytes(dir_.File("Books/grk.qmk"), BookBytes("grk", "StrGrk"));
    WriteFileBytes(dir_.File("Books/nave.qmk"), BookBytes("Nave"));
    WriteFileBytes(dir_.File("User/nave.qmk"), BookBytes("Other")); // same file name: skipped
    WriteFileBytes(dir_.File("User/mine.QMK"), BookBytes("Mine"));
    WriteFileBytes(dir_.File("Commentaries/mhcc.qmc"), CommentaryBytes("MHCC"));
    ASSERT_TRUE(TQMCommentaryModule::CreateUserCommentary("My Notes", "Notes", dir_.File("User")));
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);

    std::vector<std::string> books;
    for (auto* b : library_.Books)
        books.push_back(b->GetAbbreviation());
    EXPECT_EQ(books, (std::vector<std::string>{"grk", "Heb", "Mine", "Nave"}));
    EXPECT_EQ(library_.HebrewLexicon->GetAbbreviation(), "Heb");
    EXPECT_EQ(library_.GreekLexicon->GetAbbreviation(), "grk");
    EXPECT_EQ(library_.WebsterAJ, nullptr);
    ASSERT_EQ(library_.Commentaries.size(), 2u);
    ASSERT_EQ(library_.UserCommentaries.size(), 1u);
    EXPECT_EQ(library_.UserCommentaries[0]->GetAbbreviation(), "Notes");
    EXPECT_TRUE(library_.ResourceNames.Contains("commentary mhcc")) << "titles are found ignoring case";
    EXPECT_FALSE(library_.BookAbbreviations.Contains("Other"));
}

TEST_F(ModuleLibraryTest, TabAndLinkFlagsFollowTheSettings) {
    Bible("kjv.qmb", "KJV");
    Bible("web.qmb", "WEB");
    WriteFileBytes(dir_.File("Books/a.qmk"), BookBytes("A"));
    WriteFileBytes(dir_.File("Books/b.qmk"), BookBytes("B"));
    WriteFileBytes(dir_.File("Commentaries/c.qmc"), CommentaryBytes("C"));
    LibraryLoadOptions options;
    options.hiddenTabs = {"kjv", "web", "a", "b", "C"};
    options.excludeFromLinking = {"b"};
    ASSERT_EQ(Load(options), LibraryLoadResult::Loaded);
    EXPECT_TRUE(library_.ReferenceBible->TabVisible) << "the KJV is always shown";
    EXPECT_FALSE(library_.Bibles[1]->TabVisible);
    EXPECT_TRUE(library_.Books[0]->TabVisible) << "with every book hidden the first is shown anyway";
    EXPECT_FALSE(library_.Books[1]->TabVisible);
    EXPECT_TRUE(library_.Books[0]->LinkingEnabled);
    EXPECT_FALSE(library_.Books[1]->LinkingEnabled);
    EXPECT_TRUE(library_.Commentaries[0]->TabVisible);
}

TEST_F(ModuleLibraryTest, OutdatedVerseLinksAreRebuiltOnLoad) {
    Bible("kjv.qmb", "KJV");
    std::string book = BookBytes("Old");
    PutU16(book, 99, 10); // links written by an older version
    WriteFileBytes(dir_.File("Books/old.qmk"), book);
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Updating Verse Links: Old"), statuses_.end());
    EXPECT_TRUE(library_.Books[0]->LinksCurrent());
    EXPECT_TRUE(library_.RebuildProblems.empty());
}

TEST_F(ModuleLibraryTest, ChangedFilesAreReopenedOrClosedAndReportedOnce) {
    Bible("KJV.qmb", "KJV", true);
    WriteFileBytes(dir_.File("Commentaries/MHCC.qmc"), CommentaryBytes("MHCC"));
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    const std::string kjv = dir_.File("Bibles/KJV.qmb");
    const std::string original = ReadFileBytes(kjv);
    ASSERT_EQ(library_.Bibles.size(), size_t(2)); // KJV and its Strong's-links twin
    EXPECT_TRUE(library_.ReopenChangedModules().empty());

    CutFileTo(kjv, 4096);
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

TEST_F(ModuleLibraryTest, AUserCommentaryWhoseFileChangedIsNotWrittenFromStaleBytes) {
    Bible("KJV.qmb", "KJV");
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    std::string error;
    ASSERT_TRUE(TQMCommentaryModule::CreateUserCommentary("Notes", "NOTES", dir_.File("User"), &error))
        << error;
    TQMCommentaryModule notes(dir_.File("User/NOTES.qmc"));
    ASSERT_TRUE(notes.SaveEntry("first", 0, *library_.ReferenceBible, &error)) << error;
    const std::string path = notes.FileName();
    const std::string saved = ReadFileBytes(path);

    // Cut short behind the program's back: a save would copy zeros for every other entry.
    CutFileTo(path, 300);
    EXPECT_FALSE(notes.SaveEntry("second", 1, *library_.ReferenceBible, &error));
    EXPECT_NE(error.find("changed on disk"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(path), 300u);

    WriteFileBytes(path, saved);
    ASSERT_TRUE(notes.Reopen(&error)) << error;
    EXPECT_TRUE(notes.SaveEntry("second", 1, *library_.ReferenceBible, &error)) << error;
    EXPECT_EQ(notes.GetEntryText(0), "first");
    EXPECT_EQ(notes.GetEntryText(1), "second");
}
