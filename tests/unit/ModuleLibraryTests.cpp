// Opening a whole program folder the way the start-up does.
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/MappedFile.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/StrongsWriter.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh program folder with the four module subfolders, a paragraph map and a
// Strong's data file. Tests then add the modules they need and call Load, often more than once on
// the same library.
class ModuleLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sub : {"Bibles", "Books", "Commentaries", "User"})
            fs::create_directories(dir_.File(sub));
        // The paragraph map holds one zero byte per verse of the standard count. A test that
        // deletes it writes it back the same way.
        WriteFileBytes(dir_.File("pmap.dat"), std::string(kStandardVerseCount, '\0'));
        StrongsModuleSource strongs;
        // Both lists are filled to their full counts with one repeated placeholder entry.
        strongs.hebrew.resize(kHebrewStrongsCount, {"word", "translit", "second"});
        strongs.greek.resize(kGreekStrongsCount, {"word", "translit", "second"});
        std::string error;
        // A fatal assertion in SetUp stops the test body from running, so no test goes on without
        // the Strong's file.
        ASSERT_TRUE(WriteStrongsModule(dir_.File("stgdat.qm4"), strongs, &error)) << error;
    }

    // Writes a KJV-shaped Bible under the given file name. Setting strongs on the KJV is what
    // makes the library add the KJVSL twin that the ordering and reopen tests expect.
    void Bible(const std::string& file, const std::string& abbreviation, bool strongs = false) {
        BibleModuleSource source = KjvShapedSource(abbreviation);
        source.hasStrongs = strongs;
        WriteBibleFixture(dir_.File("Bibles/" + file), source);
    }
    // Returns the bytes instead of writing them, so a test can truncate or patch them first. The
    // tag is how the lexicon test marks its Hebrew and Greek books ("StrHeb", "StrGrk").
    std::string BookBytes(const std::string& abbreviation, const std::string& tag = {}) {
        BookModuleSource source;
        source.title = "Book " + abbreviation;
        source.abbreviation = abbreviation;
        source.tag = tag;
        source.entries = {{"Aaron", "text"}, {"Abba", "more"}};
        return BuildBookModule(source);
    }
    // One entry per standard verse, but only entry 0 has text. The restore test reads "On the
    // beginning." back from entry 0 to prove which bytes were loaded.
    std::string CommentaryBytes(const std::string& abbreviation) {
        CommentaryModuleSource source;
        source.title = "Commentary " + abbreviation;
        source.abbreviation = abbreviation;
        source.entries.resize(kStandardVerseCount);
        source.entries[0] = "On the beginning.";
        source.verseTitles.resize(kStandardVerseCount, "t");
        return BuildCommentaryModule(source);
    }
    // Any status callback already in options is replaced by one that records each status text in
    // statuses_. Since statuses_ is never reset here, texts from earlier loads in the same test
    // stay in it unless the test clears it.
    LibraryLoadResult Load(LibraryLoadOptions options = {}) {
        options.status = [this](const std::string& text) { statuses_.push_back(text); };
        return library_.Load(dir_.Path(), options);
    }
    // Lists the abbreviations in the library's own order, so a single comparison checks both
    // content and order.
    static std::vector<std::string> Abbreviations(const TQMBibleModuleArray& bibles) {
        std::vector<std::string> out;
        for (auto* b : bibles)
            out.push_back(b->GetAbbreviation());
        return out;
    }

    TempDir dir_;
    // One library per test. A second Load on it must replace what the first produced, which
    // several tests depend on.
    ModuleLibrary library_;
    // Collects status texts across every Load of a test.
    std::vector<std::string> statuses_;
};

// Truncates in place, so the file keeps its inode, unlike rewriting it. An ASSERT here returns
// only from this helper, not from the calling test.
void CutFileTo(const std::string& path, off_t size) {
    ASSERT_EQ(::truncate(path.c_str(), size), 0) << path;
}

} // namespace

// The required files are checked in turn: the paragraph map first, then the Strong's file missing,
// then the Strong's file damaged. Only the Strong's messages include the folder path.
TEST_F(ModuleLibraryTest, RequiredFilesAreReportedWithTheirMessages) {
    Bible("kjv.qmb", "KJV");
    fs::remove(dir_.File("pmap.dat"));
    EXPECT_EQ(Load(), LibraryLoadResult::ParagraphMapMissing);
    EXPECT_EQ(library_.LoadMessage, "pmap.dat file not found. Reinstallation may be necessary.");

    // The map is restored so that the next Load gets past it and reaches the Strong's check.
    WriteFileBytes(dir_.File("pmap.dat"), std::string(kStandardVerseCount, '\0'));
    fs::remove(dir_.File("stgdat.qm4"));
    EXPECT_EQ(Load(), LibraryLoadResult::StrongsDataMissing);
    EXPECT_EQ(library_.LoadMessage, dir_.Path() + "/stgdat.qm4 not found. Can not continue loading.");

    // A damaged file is named, not quoted.
    WriteFileBytes(dir_.File("stgdat.qm4"), std::string(200000, '\x07'));
    // The reader's reason follows the file path on the first line, and the second line repeats the
    // cannot-continue notice.
    EXPECT_EQ(Load(), LibraryLoadResult::StrongsDataDamaged);
    EXPECT_EQ(library_.LoadMessage,
              dir_.Path() + "/stgdat.qm4 is damaged: File header invalid\nCan not continue loading.");
}

TEST_F(ModuleLibraryTest, ADamagedKjvIsReportedAsDamagedNotAsMissing) {
    // Each pass starts from an empty Bibles folder, so the damaged file is the only KJV candidate.
    // "bible.qmb" can be recognised only through its header.
    for (const std::string file : {"KJV.qmb", "bible.qmb"}) {
        SCOPED_TRACE(file);
        fs::remove_all(dir_.File("Bibles"));
        fs::create_directories(dir_.File("Bibles"));
        // Found by its file name, or by the abbreviation its header still shows.
        Bible(file, "KJV");
        std::string bytes = ReadFileBytes(dir_.File("Bibles/" + file));
        PutU32(bytes, 102, 0x7FFFFFF0); // the verse table outside the file
        WriteFileBytes(dir_.File("Bibles/" + file), bytes);
        // The result must be KjvDamaged, not KjvMissing: the file was identified as the KJV even
        // though it fails to open.
        EXPECT_EQ(Load(), LibraryLoadResult::KjvDamaged);
        // rfind with position 0 is a prefix test. The message must start with the path line, and
        // further down it carries the reader's own reason.
        EXPECT_EQ(
            library_.LoadMessage.rfind("KJV Bible Module damaged: " + dir_.File("Bibles/" + file) + "\n", 0),
            0u)
            << library_.LoadMessage;
        EXPECT_NE(library_.LoadMessage.find("Damaged Bible module"), std::string::npos)
            << library_.LoadMessage;
    }
}

// Broken modules do not stop the load. Each one becomes an entry in LoadProblems with its path, a
// reason and whether a backup can replace it.
TEST_F(ModuleLibraryTest, ModulesThatDoNotOpenAreListedWithFileAndReasonAndRestorableFromBackup) {
    Bible("kjv.qmb", "KJV");
    // Arbitrary bytes that do not form a Bible module.
    WriteFileBytes(dir_.File("Bibles/web.qmb"), std::string(300, '\x01'));
    // The first 40 bytes of a valid book, which gives the "too short" reason rather than a header
    // error.
    WriteFileBytes(dir_.File("Books/nave.qmk"), BookBytes("Nave").substr(0, 40));
    // A user commentary whose backup opens, one whose backup is damaged too, one without.
    const std::string good = CommentaryBytes("Mine");
    // The same corrupt value is written into a copy of the good commentary. Every damaged file in
    // this test is byte-for-byte the same.
    std::string damaged = good;
    PutU32(damaged, 70, 0x7FFFFFF0);
    for (const char* name : {"Mine", "Both", "NoBak"})
        WriteFileBytes(dir_.File("User/" + std::string(name) + ".qmc"), damaged);
    WriteFileBytes(dir_.File("User/Mine.qmc.bak"), good);
    WriteFileBytes(dir_.File("User/Both.qmc.bak"), damaged);
    // A damaged installed commentary is not offered a restore, whatever lies beside it.
    WriteFileBytes(dir_.File("Commentaries/mhcc.qmc"), damaged);
    WriteFileBytes(dir_.File("Commentaries/mhcc.qmc.bak"), good);
    // Loaded is still returned with six problems, because a valid KJV is present.
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);

    // reason holds only the start of the expected text, which is matched as a prefix.
    struct Expected {
        std::string file;
        std::string reason; // its start
        bool restorable;
    };
    // Compared by index, so this order (Bibles, Books, Commentaries, then user files by name) is
    // part of what is tested.
    const std::vector<Expected> expected = {
        {"Bibles/web.qmb", "File header invalid", false},
        {"Books/nave.qmk", "File too short for a book module", false},
        {"Commentaries/mhcc.qmc", "Damaged commentary module", false},
        {"User/Both.qmc", "Damaged commentary module", false},
        {"User/Mine.qmc", "Damaged commentary module", true},
        {"User/NoBak.qmc", "Damaged commentary module", false},
    };
    ASSERT_EQ(library_.LoadProblems.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const ModuleLoadProblem& problem = library_.LoadProblems[i];
        EXPECT_EQ(problem.path, dir_.File(expected[i].file));
        EXPECT_EQ(problem.reason.rfind(expected[i].reason, 0), 0u) << problem.reason;
        EXPECT_EQ(problem.restorable, expected[i].restorable) << problem.path;
    }
    // The header reason is the whole text here, with nothing read from the file appended.
    EXPECT_EQ(library_.LoadProblems[0].reason, "File header invalid") << "no header bytes quoted";

    std::string error;
    // Called with the module's own path, not the .bak path.
    ASSERT_TRUE(ModuleLibrary::RestoreFromBackup(dir_.File("User/Mine.qmc"), &error)) << error;
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    // Exactly one problem is gone. Mine now loads and is the only user commentary, with the good
    // entry 0.
    EXPECT_EQ(library_.LoadProblems.size(), expected.size() - 1);
    ASSERT_EQ(library_.UserCommentaries.size(), 1u);
    EXPECT_EQ(library_.UserCommentaries[0]->GetEntryText(0), "On the beginning.");
    // Restoring copies the backup rather than moving it.
    EXPECT_TRUE(ReadFileBytes(dir_.File("User/Mine.qmc.bak")) == good) << "the backup stays";
}

// Modules are kept once by abbreviation, compared regardless of case (Nave and NAVE), and once by
// underlying file (the hard link). The copy found later becomes a problem.
TEST_F(ModuleLibraryTest, ASecondFileOfAModuleIsLoadedOnce) {
    Bible("kjv.qmb", "KJV");
    WriteFileBytes(dir_.File("Books/a.qmk"), BookBytes("Nave"));
    WriteFileBytes(dir_.File("User/b.qmk"), BookBytes("NAVE"));
    // The new commentary's file is named after its abbreviation, giving User/MYN.qmc.
    ASSERT_TRUE(TQMCommentaryModule::CreateUserCommentary("Notes", "MYN", dir_.File("User")));
    // What a rename cut short between its two names used to leave.
    fs::create_hard_link(dir_.File("User/MYN.qmc"), dir_.File("User/OLD.qmc"));
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    ASSERT_EQ(library_.Books.size(), 1u);
    // The Books folder copy is the one kept, and User/b.qmk is the one reported.
    EXPECT_EQ(library_.Books[0]->FileName(), dir_.File("Books/a.qmk"));
    ASSERT_EQ(library_.Commentaries.size(), 1u);
    // Of the two names for the same file, MYN.qmc is kept and OLD.qmc is reported.
    EXPECT_EQ(library_.Commentaries[0]->FileName(), dir_.File("User/MYN.qmc"));
    ASSERT_EQ(library_.LoadProblems.size(), 2u);
    EXPECT_EQ(library_.LoadProblems[0].path, dir_.File("User/b.qmk"));
    EXPECT_EQ(library_.LoadProblems[0].reason,
              "The abbreviation NAVE is already loaded from " + dir_.File("Books/a.qmk"));
    EXPECT_EQ(library_.LoadProblems[1].path, dir_.File("User/OLD.qmc"));
    // A second name for a file that loads is not damage, so no restore is offered.
    EXPECT_FALSE(library_.LoadProblems[1].restorable);
}

// Leftovers have the form "<name>.tmp-" followed by exactly six letters or digits, in any folder
// including the root. "notes.tmp-1" is too short and "AbC12!" has a non-alphanumeric character, so
// both survive.
TEST_F(ModuleLibraryTest, LeftoversOfKilledWritesAreRemovedAtStart) {
    Bible("kjv.qmb", "KJV");
    const std::vector<std::string> leftovers = {"User/MYN.qmc.tmp-AbC123", "User/MYN.qmc.bak.tmp-zz99ZZ",
                                                "Books/nave.qmk.tmp-000000", "pmap.dat.tmp-q1w2e3"};
    const std::vector<std::string> kept = {"User/notes.tmp-1", "User/MYN.qmc.tmp-AbC12!",
                                           "User/inuse.qmc.tmp-Lock00"};
    for (const auto& name : leftovers)
        WriteFileBytes(dir_.File(name), "partial");
    for (const auto& name : kept)
        WriteFileBytes(dir_.File(name), "not ours to remove");
    // A write still running holds its temporary file locked.
    const int held = ::open(dir_.File("User/inuse.qmc.tmp-Lock00").c_str(), O_RDONLY);
    // The lock is held for the whole Load, so Load has to skip a matching name that someone else
    // has locked.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    ::close(held);
    for (const auto& name : leftovers)
        EXPECT_FALSE(fs::exists(dir_.File(name))) << name;
    for (const auto& name : kept)
        EXPECT_TRUE(fs::exists(dir_.File(name))) << name;
}

// Other Bibles do not stand in for the KJV. With only WEB present, loading stops with KjvMissing.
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
    // A file that fails to open is left out of both the Bibles and LoadedFileNames.
    WriteFileBytes(dir_.File("Bibles/broken.qmb"), "not a module");
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    EXPECT_EQ(Abbreviations(library_.Bibles),
              (std::vector<std::string>{"KJV", "KJVSL", "AV", "RV1909", "WEB"}));
    EXPECT_EQ(library_.ReferenceBible, library_.Bibles[0]);
    EXPECT_EQ(library_.StrongsBible, library_.Bibles[1]);
    EXPECT_TRUE(library_.Bibles[1]->StrongsLinks);
    // The twin reuses the KJV's cached mapping instead of opening the file a second time.
    EXPECT_TRUE(library_.Bibles[1]->SharesCachedMapping());
    EXPECT_EQ(library_.Bibles[1]->GetTitle(), "Test KJV with Strong's Links");
    // The twin can be found only through StrongsBible and the Bibles list.
    EXPECT_FALSE(library_.BibleAbbreviations.Contains("KJVSL")) << "the twin is in no lookup list";
    EXPECT_FALSE(library_.LoadedFileNames.Contains("broken.qmb"));
    // "Initializing" is the first status of a load.
    EXPECT_EQ(statuses_.front(), "Initializing");
}

// Several rules are covered here. Book order ignores case. The .QMK extension is matched in any
// case. A User file with the same name as a Books file is skipped. Lexicons are picked by tag. A
// user commentary is counted both in Commentaries and in UserCommentaries.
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
    // Ordered ignoring case: g, H, M, N.
    EXPECT_EQ(books, (std::vector<std::string>{"grk", "Heb", "Mine", "Nave"}));
    EXPECT_EQ(library_.HebrewLexicon->GetAbbreviation(), "Heb");
    EXPECT_EQ(library_.GreekLexicon->GetAbbreviation(), "grk");
    // No book in this folder fills that slot, so it stays null.
    EXPECT_EQ(library_.WebsterAJ, nullptr);
    ASSERT_EQ(library_.Commentaries.size(), 2u);
    ASSERT_EQ(library_.UserCommentaries.size(), 1u);
    EXPECT_EQ(library_.UserCommentaries[0]->GetAbbreviation(), "Notes");
    // The title "Commentary MHCC" is stored so that a lower-case lookup finds it.
    EXPECT_TRUE(library_.ResourceNames.Contains("commentary mhcc")) << "titles are found ignoring case";
    // The User copy of nave.qmk was never opened, so its abbreviation is unknown to the library.
    EXPECT_FALSE(library_.BookAbbreviations.Contains("Other"));
}

// Where user modules are read from and written to: the program folder's "User/" while it
// can be written; otherwise the user's own folder as well, which then takes new modules.
TEST_F(ModuleLibraryTest, UserModulesGoToTheUserDataFolderWhenTheProgramFolderIsReadOnly) {
    Bible("kjv.qmb", "KJV");
    TempDir data;
    // The trailing slash matches the form of UserFolder that is compared below.
    const std::string dataUser = data.File("quillmere/User") + "/";
    // SHIP lives in the program folder and MINE in the user's data folder, so each case shows
    // which folders were read.
    ASSERT_TRUE(TQMCommentaryModule::CreateUserCommentary("Shipped Notes", "SHIP", dir_.File("User")));
    ASSERT_TRUE(TQMCommentaryModule::CreateUserCommentary("My Notes", "MINE", dataUser));
    struct Case {
        const char* what;
        bool userFolderWritable;
        bool programFolderReadOnly; // as for an installed program
        std::string expectedUserFolder;
    };
    const Case cases[] = {
        {"writable program folder", true, false, dir_.File("User") + "/"},
        {"program folder without write permission", false, false, dataUser},
        {"installed program folder", true, true, dataUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Write bits are set or cleared on both the file and the folder in every case, so no case
        // depends on what the case before it left behind.
        for (const std::string& path : {dir_.File("User/SHIP.qmc"), dir_.File("User")})
            fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            c.userFolderWritable ? fs::perm_options::add : fs::perm_options::remove);
        LibraryLoadOptions options;
        options.userDataFolder = data.File("quillmere/User");
        options.programFolderReadOnly = c.programFolderReadOnly;
        ASSERT_EQ(Load(options), LibraryLoadResult::Loaded);
        EXPECT_EQ(library_.UserFolder, c.expectedUserFolder);
        // The program folder's user modules are read in every case, the user's own folder
        // only where new modules go into it; there they can be edited.
        EXPECT_TRUE(library_.CommentaryAbbreviations.Contains("SHIP"));
        // True for the second and third cases only, where new modules go to the data folder.
        const bool dataRead = c.expectedUserFolder == dataUser;
        EXPECT_EQ(library_.CommentaryAbbreviations.Contains("MINE"), dataRead);
        EXPECT_EQ(std::any_of(library_.UserCommentaries.begin(), library_.UserCommentaries.end(),
                              [](auto* m) { return m->GetAbbreviation() == "MINE"; }),
                  dataRead);
    }
    // Restores full owner permissions so the temporary folder can be removed, whatever the last
    // case set.
    fs::permissions(dir_.File("User"), fs::perms::owner_all, fs::perm_options::add);
}

// Works imported into the user's data folder are read after the program folder's modules
// and join a running library as they are imported.
TEST_F(ModuleLibraryTest, ImportedWorksFolderIsReadAfterTheProgramFolder) {
    Bible("kjv.qmb", "KJV");
    WriteFileBytes(dir_.File("Commentaries/mhcc.qmc"), CommentaryBytes("MHCC"));
    TempDir data;
    // The imported works folder mirrors the program folder's layout, with its own Bibles, Books
    // and Commentaries.
    const std::string imported = data.File("quillmere") + "/";
    fs::create_directories(imported + "Bibles");
    BibleModuleSource source = KjvShapedSource("WEB");
    WriteBibleFixture(imported + "Bibles/WEB.qmb", source);
    fs::create_directories(imported + "Books");
    WriteFileBytes(imported + "Books/Nave.qmk", BookBytes("Nave"));
    fs::create_directories(imported + "Commentaries");
    // The same abbreviation as a shipped commentary: the program folder's wins.
    WriteFileBytes(imported + "Commentaries/other.qmc", CommentaryBytes("MHCC"));

    LibraryLoadOptions options;
    options.importedWorksFolder = imported;
    ASSERT_EQ(Load(options), LibraryLoadResult::Loaded);
    // An imported Bible joins the order after the KJV.
    EXPECT_EQ(Abbreviations(library_.Bibles), (std::vector<std::string>{"KJV", "WEB"}));
    ASSERT_EQ(library_.Books.size(), 1u);
    EXPECT_EQ(library_.Books[0]->FileName(), imported + "Books/Nave.qmk");
    ASSERT_EQ(library_.Commentaries.size(), 1u);
    // Of the two MHCC commentaries, only the program folder's is loaded.
    EXPECT_EQ(library_.Commentaries[0]->FileName(), dir_.File("Commentaries/mhcc.qmc"));

    // Without importedWorksFolder, the next Load drops WEB. Each Load rebuilds the lists from the
    // folders it is given.
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    EXPECT_EQ(Abbreviations(library_.Bibles), (std::vector<std::string>{"KJV"}));
    // Imported while the program runs: added in start-up order, the KJV staying first.
    WriteBibleFixture(imported + "Bibles/AAA.qmb", KjvShapedSource("AAA"));
    // Returns how many Bibles were added: AAA and WEB, both new to this library.
    EXPECT_EQ(library_.AddBibles(imported + "Bibles"), 2);
    // Added Bibles are placed by abbreviation, so AAA lands before WEB but after the KJV.
    EXPECT_EQ(Abbreviations(library_.Bibles), (std::vector<std::string>{"KJV", "AAA", "WEB"}));
    EXPECT_EQ(library_.AddBibles(imported + "Bibles"), 0) << "a Bible already loaded is not added again";
    // Added Bibles also join the abbreviation lookup.
    EXPECT_TRUE(library_.BibleAbbreviations.Contains("WEB"));
}

TEST_F(ModuleLibraryTest, TabAndLinkFlagsFollowTheSettings) {
    Bible("kjv.qmb", "KJV");
    Bible("web.qmb", "WEB");
    WriteFileBytes(dir_.File("Books/a.qmk"), BookBytes("A"));
    WriteFileBytes(dir_.File("Books/b.qmk"), BookBytes("B"));
    WriteFileBytes(dir_.File("Commentaries/c.qmc"), CommentaryBytes("C"));
    LibraryLoadOptions options;
    // Names are matched regardless of case: "web" hides WEB. "C" hides the only commentary, which
    // is still shown because it is the first.
    options.hiddenTabs = {"kjv", "web", "a", "b", "C"};
    options.excludeFromLinking = {"b"};
    ASSERT_EQ(Load(options), LibraryLoadResult::Loaded);
    EXPECT_TRUE(library_.ReferenceBible->TabVisible) << "the KJV is always shown";
    EXPECT_FALSE(library_.Bibles[1]->TabVisible);
    // Both books are hidden, so the first one is forced visible.
    EXPECT_TRUE(library_.Books[0]->TabVisible) << "with every book hidden the first is shown anyway";
    EXPECT_FALSE(library_.Books[1]->TabVisible);
    EXPECT_TRUE(library_.Books[0]->LinkingEnabled);
    // Linking is switched off only for the name listed in excludeFromLinking.
    EXPECT_FALSE(library_.Books[1]->LinkingEnabled);
    EXPECT_TRUE(library_.Commentaries[0]->TabVisible);
}

TEST_F(ModuleLibraryTest, OutdatedVerseLinksAreRebuiltOnLoad) {
    Bible("kjv.qmb", "KJV");
    std::string book = BookBytes("Old");
    PutU16(book, 99, 10); // links written by an older version
    WriteFileBytes(dir_.File("Books/old.qmk"), book);
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    // The status text is "Updating Verse Links: " followed by the module's abbreviation.
    EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Updating Verse Links: Old"), statuses_.end());
    EXPECT_TRUE(library_.Books[0]->LinksCurrent());
    // RebuildProblems stays empty when the rebuilt links could be written back.
    EXPECT_TRUE(library_.RebuildProblems.empty());
    // Through the safe writer: the old file stays as the backup.
    EXPECT_TRUE(ReadFileBytes(dir_.File("Books/old.qmk.bak")) == book);
    // A separate reader opening the file sees the current format, so the links were written to the
    // file itself and not just held in memory.
    EXPECT_EQ(TQMDictionaryModule(dir_.File("Books/old.qmk")).VerseLinkFormat(), kCurrentVerseLinkFormat);
}

// An installed program folder that its user cannot write to: the links rebuilt at start go
// to the cache folder, and later starts take them from there; without a cache folder the
// problem is reported.
TEST_F(ModuleLibraryTest, LinksOfModulesInAFolderThatCannotBeWrittenGoToTheCache) {
    Bible("kjv.qmb", "KJV");
    BookModuleSource source;
    source.title = "Old Topics";
    source.abbreviation = "Old";
    // The link to VerseItem(5) is later read back with GetVerseLinks(4), and VerseItem(9) with 8.
    // The two numberings differ by one.
    source.entries = {{"Aaron", "text " + ScriptureRef({VerseItem(5)})}};
    std::string book = BuildBookModule(source);
    // The same old-format marker as in the rebuild test forces a rebuild on load.
    PutU16(book, 99, 10);
    WriteFileBytes(dir_.File("Books/old.qmk"), book);
    const std::string cache = dir_.File("cache");
    fs::create_directories(cache);
    // Readable by everyone, writable nowhere but in the cache.
    fs::permissions(dir_.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    // Books is left without write permission for anyone, so the rebuilt links cannot be saved next
    // to the module.
    fs::permissions(dir_.File("Books"), fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(cache, fs::perms::all);

    // As an ordinary user (root may write anywhere).
    const pid_t child = ::fork();
    if (child == 0) {
        // Switches to a non-root user only when running as root. Exit 10 if the switch fails.
        if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(10);
        ModuleLibrary library;
        LibraryLoadOptions options;
        if (library.Load(dir_.Path(), options) != LibraryLoadResult::Loaded) ::_exit(11);
        // Without a cache folder there is exactly one rebuild problem, and it starts with the
        // book's path followed by ": ".
        if (library.RebuildProblems.size() != 1 ||
            library.RebuildProblems[0].rfind(dir_.File("Books/old.qmk") + ": ", 0) != 0)
            ::_exit(12);
        // The links work for this run even though they could not be saved.
        if (library.Books[0]->GetVerseLinks(4) != TEntryIndex{0}) ::_exit(13); // served from memory
        // A second load in the same child, now with a cache folder. It must report no problems, so
        // the links were stored there.
        options.linkCacheFolder = cache;
        if (library.Load(dir_.Path(), options) != LibraryLoadResult::Loaded) ::_exit(14);
        if (!library.RebuildProblems.empty()) ::_exit(15);
        ::_exit(library.Books[0]->GetVerseLinks(4) == TEntryIndex{0} ? 0 : 16);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Write permission is restored before the assertions, so a failing assertion cannot leave
    // behind a folder whose files cannot be deleted.
    fs::permissions(dir_.File("Books"), fs::perms::owner_all, fs::perm_options::add);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // The module file is unchanged and no .bak exists, so nothing was written into Books.
    EXPECT_TRUE(ReadFileBytes(dir_.File("Books/old.qmk")) == book) << "the folder was not written";
    EXPECT_FALSE(fs::exists(dir_.File("Books/old.qmk.bak")));

    // The next start finds the links in the cache and rebuilds nothing.
    LibraryLoadOptions options;
    options.linkCacheFolder = cache;
    ASSERT_EQ(Load(options), LibraryLoadResult::Loaded);
    // No "Updating" status at all: the links came from the cache.
    EXPECT_EQ(std::find(statuses_.begin(), statuses_.end(), "Updating Verse Links: Old"), statuses_.end());
    EXPECT_TRUE(library_.Books[0]->LinksCurrent());
    EXPECT_EQ(library_.Books[0]->GetVerseLinks(4), TEntryIndex{0});
    EXPECT_TRUE(ReadFileBytes(dir_.File("Books/old.qmk")) == book);

    // A changed file does not take links made for the old one.
    source.entries = {{"Aaron", "text " + ScriptureRef({VerseItem(9)})}};
    book = BuildBookModule(source);
    PutU16(book, 99, 10);
    // Same size and the same old marker, but different contents.
    WriteFileBytes(dir_.File("Books/old.qmk"), book);
    statuses_.clear();
    ASSERT_EQ(Load(options), LibraryLoadResult::Loaded);
    // The file changed, so the cached links are ignored and rebuilt.
    EXPECT_NE(std::find(statuses_.begin(), statuses_.end(), "Updating Verse Links: Old"), statuses_.end());
    EXPECT_EQ(library_.Books[0]->GetVerseLinks(8), TEntryIndex{0});
    // No link remains at the old verse, so nothing from the old cache entry was merged in.
    EXPECT_FALSE(library_.Books[0]->HasVerseLinks(4));
}

TEST_F(ModuleLibraryTest, ChangedFilesAreReopenedOrClosedAndReportedOnce) {
    // With Strong's enabled, two modules (KJV and KJVSL) read the same file.
    Bible("KJV.qmb", "KJV", true);
    WriteFileBytes(dir_.File("Commentaries/MHCC.qmc"), CommentaryBytes("MHCC"));
    ASSERT_EQ(Load(), LibraryLoadResult::Loaded);
    const std::string kjv = dir_.File("Bibles/KJV.qmb");
    const std::string original = ReadFileBytes(kjv);
    ASSERT_EQ(library_.Bibles.size(), size_t(2)); // KJV and its Strong's-links twin
    // Nothing has changed yet, so the list is empty.
    EXPECT_TRUE(library_.ReopenChangedModules().empty());

    // Cut in place, so the open mapping now extends past the end of the file.
    CutFileTo(kjv, 4096);
    for (const TQMBibleModule* bible : library_.Bibles)
        EXPECT_NE(bible->GetVerseText(kStandardVerseCount, true, true), "Rev 22:21");
    std::vector<ModuleFileChange> changes = library_.ReopenChangedModules();
    // One change for the file, even though two modules read it. fileName holds the name without
    // its folder.
    ASSERT_EQ(changes.size(), size_t(1));
    EXPECT_EQ(changes[0].fileName, "KJV.qmb");
    EXPECT_FALSE(changes[0].reopened);
    EXPECT_FALSE(changes[0].reason.empty());
    // A change is reported once. Asking again without a new change returns nothing.
    EXPECT_TRUE(library_.ReopenChangedModules().empty());

    WriteFileBytes(kjv, original);
    changes = library_.ReopenChangedModules();
    ASSERT_EQ(changes.size(), size_t(1));
    // With the bytes back, the file reopens. Both modules read it again, and the twin keeps its
    // KJVSL abbreviation.
    EXPECT_TRUE(changes[0].reopened) << changes[0].reason;
    for (const TQMBibleModule* bible : library_.Bibles)
        EXPECT_EQ(bible->GetVerseText(1, false, false), "Gen 1:1");
    EXPECT_EQ(library_.Bibles[1]->GetAbbreviation(), "KJVSL");

    // Another commentary copied over one that is open is not taken for it.
    WriteFileBytes(dir_.File("Commentaries/MHCC.qmc"), CommentaryBytes("OTHER"));
    // A file whose abbreviation differs is not reopened in place of the open module. The reason
    // names the new abbreviation, and the open module keeps its own.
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
    // Opened directly and not through the library, so only this object's view of the file is
    // stale.
    TQMCommentaryModule notes(dir_.File("User/NOTES.qmc"));
    // Saving an entry needs the reference Bible.
    ASSERT_TRUE(notes.SaveEntry("first", 0, *library_.ReferenceBible, &error)) << error;
    const std::string path = notes.FileName();
    // The file as it stood after the first entry, kept to restore later.
    const std::string saved = ReadFileBytes(path);

    // Cut short behind the program's back: a save would copy zeros for every other entry.
    CutFileTo(path, 300);
    // The save is refused, and the file keeps its cut size of 300 bytes.
    EXPECT_FALSE(notes.SaveEntry("second", 1, *library_.ReferenceBible, &error));
    EXPECT_NE(error.find("changed on disk"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(path), 300u);

    WriteFileBytes(path, saved);
    // Reopen reads the file again, after which saving works and the earlier entry is still there.
    ASSERT_TRUE(notes.Reopen(&error)) << error;
    EXPECT_TRUE(notes.SaveEntry("second", 1, *library_.ReferenceBible, &error)) << error;
    EXPECT_EQ(notes.GetEntryText(0), "first");
    EXPECT_EQ(notes.GetEntryText(1), "second");
}
