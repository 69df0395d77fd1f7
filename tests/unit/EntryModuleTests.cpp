// Commentary (.qmc) and book (.qmk) modules: readers, writers, verse links and the
// whole-file rewrites of user modules.
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/MappedFile.h"
#include "core/SafeFileWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Every test gets a library folder with a "User" subfolder; the reference Bible that
// names commentary entries is written once.
class EntryModuleTest : public ::testing::Test {
protected:
    // The reference Bible is built once for the whole suite and kept in raw static pointers, so
    // every test shares the same module. Each test's own library folder comes from the per-test
    // dir_ member instead.
    static void SetUpTestSuite() {
        bibleDir_ = new TempDir;
        WriteTextlessKjv(bibleDir_->File("KJV.qmb"));
        bible_ = new TQMBibleModule(bibleDir_->File("KJV.qmb"));
    }
    // Deletes in the reverse order of creation: the module opened from a file in bibleDir_ goes
    // first, and the folder holding that file goes after it.
    static void TearDownTestSuite() {
        delete bible_;
        delete bibleDir_;
    }
    // Runs before each test body, so User() exists before any CreateUserCommentary or
    // CreateUserBook call. Modules created there are the ones the tests expect to be writable.
    void SetUp() override { fs::create_directories(User()); }

    // The folder whose modules count as the user's own. Later tests compare its sorted listing to
    // prove that no temporary file was left behind.
    std::string User() const { return dir_.File("User"); }
    std::string UserFile(const std::string& name) const { return User() + "/" + name; }

    // A commentary written by the module writer: verse number -> markup.
    std::string CommentaryBytes(const std::map<int, std::string>& entries) const {
        // Map keys are 1-based verse numbers and the entries vector is 0-based, so {1, "text"}
        // lands in entries[0]. Every other verse keeps an empty string.
        CommentaryModuleSource source;
        source.title = "Test Commentary";
        source.abbreviation = "TC";
        source.entries.resize(kStandardVerseCount);
        for (const auto& [verse, markup] : entries)
            source.entries[size_t(verse - 1)] = markup;
        source.verseTitles = CommentaryVerseTitles(*bible_);
        return BuildCommentaryModule(source);
    }

    // Returns the expected path even when creation fails. The failure is only recorded by
    // EXPECT_TRUE, so the caller's next open of that path is what stops the test.
    std::string NewUserCommentary(const std::string& abbreviation) const {
        std::string error;
        EXPECT_TRUE(
            TQMCommentaryModule::CreateUserCommentary("Notes " + abbreviation, abbreviation, User(), &error))
            << error;
        return UserFile(abbreviation + ".qmc");
    }
    // The book counterpart of NewUserCommentary: the same folder and the same abbreviation-based
    // file name, with a ".qmk" extension.
    std::string NewUserBook(const std::string& abbreviation) const {
        std::string error;
        EXPECT_TRUE(TQMDictionaryModule::CreateUserBook("Book " + abbreviation, abbreviation, User(), &error))
            << error;
        return UserFile(abbreviation + ".qmk");
    }

    // A fresh folder for each test, unlike the static bibleDir_ below, which outlives every test
    // in the suite.
    TempDir dir_;
    static TempDir* bibleDir_;
    static TQMBibleModule* bible_;
};
TempDir* EntryModuleTest::bibleDir_ = nullptr;
TQMBibleModule* EntryModuleTest::bible_ = nullptr;

// Text that zlib cannot shrink, for entries beyond the format's limit.
std::string Incompressible(size_t size) {
    // The fixed seed gives the same bytes on every run. The byte values range from 1 to 255, and
    // random bytes leave deflate nothing to shrink, which the check against
    // kMaxCompressedEntrySize confirms.
    std::mt19937 random(7);
    std::string text(size, '\0');
    for (char& c : text)
        c = static_cast<char>(1 + random() % 255);
    return text;
}

// Runs `action` with writes to files limited to `bytes` (the failing write gets EFBIG
// rather than the SIGXFSZ that would end the process).
template <typename Action> void WithFileSizeLimit(rlim_t bytes, Action action) {
    // Saves the current limit and the SIGXFSZ handler, then lowers only the soft limit. A failing
    // ASSERT here returns from this helper without running `action`.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    limited.rlim_cur = bytes;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // While `action` runs, any write past byte 4096 fails. A new user commentary is 124517 bytes,
    // so any whole-file rewrite of one fails.
    action();
    // Restores the limit before the handler, so the default SIGXFSZ action is never back in force
    // while writes are still limited.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

// Runs `action` in a child process and returns its wait status; the child ends with
// `action`'s result as its exit code (0 = all it checked held).
template <typename Action> int InChildProcess(Action action) {
    // The child gets a copy of the parent's memory, so module objects opened by the test can be
    // used in it. _exit ends the child without running the test framework's exit-time teardown.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(action());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Fails the safe writer's steps as the test says while it lives.
class InjectedFaults {
public:
    // Installs the hook for this object's lifetime. The hook returns an errno value to fail a
    // step, or 0 to let it run, and the destructor clears it so later saves run unhindered.
    explicit InjectedFaults(std::function<int(SafeWriteStep)> hook) {
        SetSafeWriteFaultHook(std::move(hook));
    }
    ~InjectedFaults() { SetSafeWriteFaultHook(nullptr); }
};

// Sorted so that two listings compare equal regardless of the order the directory yields its
// names.
std::vector<std::string> FolderListing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

// The fixed size is that of a commentary with kStandardVerseCount empty entries. An index equal to
// kStandardVerseCount already counts as absent, and a negative index returns an error text rather
// than throwing.
TEST_F(EntryModuleTest, NewUserCommentaryIsEmptyWritableAndCurrent) {
    const std::string path = NewUserCommentary("MYN");
    EXPECT_EQ(fs::file_size(path), 124517u);
    TQMCommentaryModule c(path);
    EXPECT_EQ(c.GetTitle(), "Notes MYN");
    EXPECT_EQ(c.GetAbbreviation(), "MYN");
    EXPECT_EQ(c.GetTag(), "USER");
    EXPECT_FALSE(c.ReadOnly());
    EXPECT_EQ(c.EntryCount(), kStandardVerseCount);
    EXPECT_TRUE(c.Titles().empty());
    EXPECT_TRUE(c.LinksCurrent());
    EXPECT_FALSE(c.HasEntry(0));
    EXPECT_FALSE(c.HasEntry(kStandardVerseCount - 1));
    EXPECT_FALSE(c.HasEntry(kStandardVerseCount));
    EXPECT_EQ(c.GetEntryText(0), "No MYN text on this verse.");
    EXPECT_EQ(c.GetEntryText(-1), "[Non-fatal internal error: Entry out of range on GetEntryText (-1)]");
    EXPECT_TRUE(c.GetVerseLinks(0).empty());
    EXPECT_FALSE(c.HasVerseLinks(0));

    // Creating it again must not replace the existing module.
    std::string error;
    // Creating a module whose file already exists fails with "already exists" and leaves the first
    // module's title in place.
    EXPECT_FALSE(TQMCommentaryModule::CreateUserCommentary("Other", "MYN", User(), &error));
    EXPECT_NE(error.find("already exists"), std::string::npos) << error;
    EXPECT_EQ(TQMCommentaryModule(path).GetTitle(), "Notes MYN");
}

TEST_F(EntryModuleTest, CommentarySaveEntryKeepsTitlesLinksAndBackupCurrent) {
    const std::string path = NewUserCommentary("MYN");
    TQMCommentaryModule c(path);
    // Genesis 1:3 three times, and 1:5 + 2 more verses.
    const std::string first = "See " + ScriptureRef({VerseItem(3), VerseItem(5, 2), VerseItem(3)}) + " and " +
                              ScriptureRef({VerseItem(3)}) + ".";
    // VerseItem takes 1-based verse numbers: 26137 is the verse that entry index 26136 is titled
    // for, "John 3:16".
    const std::string second = "<b>So loved</b> " + ScriptureRef({VerseItem(26137)});
    std::string error;
    // Two separate saves: the backup checked further on must hold the state after the first save
    // only.
    ASSERT_TRUE(c.SaveEntry(first, 0, *bible_, &error)) << error;
    ASSERT_TRUE(c.SaveEntry(second, 26136, *bible_, &error)) << error;

    EXPECT_EQ(c.GetEntryText(0), first);
    EXPECT_EQ(c.GetEntryText(26136), second);
    EXPECT_EQ(c.Titles(), (std::vector<std::string>{"Genesis 1:1", "John 3:16"}));
    EXPECT_TRUE(c.LinksCurrent());
    // Lookups are 0-based. Index 2 is verse 3, which the first entry cites three times but lists
    // only once.
    EXPECT_EQ(c.GetVerseLinks(2), TCmtEntryIndex{0}); // listed once however often it is cited
    // VerseItem(5, 2) covers verses 5, 6 and 7, which are indexes 4, 5 and 6.
    for (int v : {4, 5, 6})
        EXPECT_EQ(c.GetVerseLinks(v), TCmtEntryIndex{0}) << v;
    // Indexes 1, 3 and 7 are verses 2, 4 and 8, none of which the first entry cites.
    for (int v : {1, 3, 7})
        EXPECT_FALSE(c.HasVerseLinks(v)) << v;
    EXPECT_EQ(c.GetVerseLinks(26136), TCmtEntryIndex{26136});

    {
        // The backup is the version before the last save.
        TQMCommentaryModule backup(path + ".bak");
        // The backup already has the first entry but not the second, so it is the file as it was
        // just before the last save.
        EXPECT_EQ(backup.GetEntryText(0), first);
        EXPECT_FALSE(backup.HasEntry(26136));
    }

    // An empty text removes the entry, its title and its links.
    ASSERT_TRUE(c.SaveEntry("", 0, *bible_, &error)) << error;
    // Emptying entry 0 also drops its title and the links it produced, while entry 26136 survives
    // in the file (checked by reopening).
    EXPECT_FALSE(c.HasEntry(0));
    EXPECT_EQ(c.Titles(), std::vector<std::string>{"John 3:16"});
    EXPECT_FALSE(c.HasVerseLinks(2));

    TQMCommentaryModule reopened(path);
    EXPECT_EQ(reopened.GetEntryText(26136), second);
    EXPECT_EQ(reopened.GetVerseLinks(26136), TCmtEntryIndex{26136});
    // An index equal to the entry count is refused by SaveEntry.
    EXPECT_FALSE(c.SaveEntry("x", kStandardVerseCount, *bible_, &error));
}

TEST_F(EntryModuleTest, VerseLinkItemsCoverTheirVersesOnce) {
    struct Case {
        std::string markup;
        std::vector<int> verses; // verse numbers whose lists hold the entry
    };
    // Opens a reference with no closing code, so verse 21 must not be linked.
    const std::string unclosed = "\x05" + VerseItem(21);
    const Case cases[] = {
        {ScriptureRef({VerseItem(1)}), {1}},
        {ScriptureRef({VerseItem(10, 3)}), {10, 11, 12, 13}}, // S+C covers C + 1 verses
        {ScriptureRef({VerseItem(31100, 5)}), {}},            // ends past the last verse
        {ScriptureRef({VerseItem(31102, 0)}), {31102}},       // the last verse itself
        {ScriptureRef({VerseItem(0)}), {}},                   // no verse 0
        {ScriptureRef({"", VerseItem(7), ""}), {7}},          // empty items
        {ScriptureRef({VerseItem(40) + "+00001"}), {40}},     // the count is at most 4 digits
        {ScriptureRef({VerseItem(50, 1), VerseItem(51)}) + ScriptureRef({VerseItem(50)}),
         {50, 51}},                                       // once each
        {ScriptureRef({VerseItem(20)}) + unclosed, {20}}, // an unclosed reference ends the scan
        {"plain <b>text</b>", {}},
    };
    BookModuleSource source;
    source.title = "Links";
    source.abbreviation = "LNK";
    // The titles "case a" to "case j" are already in title order, so the writer's sorting keeps
    // entry index equal to case index k, which found.at relies on.
    for (size_t k = 0; k < std::size(cases); ++k)
        source.entries.push_back({"case " + std::string(1, char('a' + k)), cases[k].markup});
    TempDir dir;
    WriteFileBytes(dir.File("links.qmk"), BuildBookModule(source));
    TQMDictionaryModule book(dir.File("links.qmk"));
    ASSERT_TRUE(book.LinksCurrent());

    std::vector<std::vector<int>> found(std::size(cases));
    // Converts each 0-based lookup index v to the 1-based verse v + 1 used by the cases. found.at
    // throws if an entry index exceeds the case count.
    for (int v = 0; v < kStandardVerseCount; ++v) {
        for (const uint16_t entry : book.GetVerseLinks(v))
            found.at(entry).push_back(v + 1);
        // HasVerseLinks must agree with a non-empty GetVerseLinks for every verse, not only for
        // linked ones.
        EXPECT_EQ(book.HasVerseLinks(v), !book.GetVerseLinks(v).empty());
    }
    for (size_t k = 0; k < std::size(cases); ++k)
        EXPECT_EQ(found[k], cases[k].verses) << "case " << k;
}

// Whether a module is read-only depends on its folder and on file permissions. Read-only modules
// refuse SaveEntry without touching a byte.
TEST_F(EntryModuleTest, ModulesOutsideUserFoldersOrWithoutWritePermissionAreReadOnly) {
    const std::string bytes = CommentaryBytes({{1, "text"}});
    fs::create_directories(dir_.File("Commentaries"));
    const std::string distributed = dir_.File("Commentaries/TC.qmc");
    WriteFileBytes(distributed, bytes);
    TQMCommentaryModule c(distributed);
    EXPECT_TRUE(c.ReadOnly());
    EXPECT_FALSE(c.SaveEntry("changed", 0, *bible_));
    EXPECT_TRUE(ReadFileBytes(distributed) == bytes);
    // A library below a home folder named "user" keeps its modules read-only.
    fs::create_directories(dir_.File("user/Commentaries"));
    WriteFileBytes(dir_.File("user/Commentaries/TC.qmc"), bytes);
    EXPECT_TRUE(TQMCommentaryModule(dir_.File("user/Commentaries/TC.qmc")).ReadOnly());

    const std::string locked = UserFile("TC.qmc");
    WriteFileBytes(locked, bytes);
    EXPECT_FALSE(TQMCommentaryModule(locked).ReadOnly());
    ::chmod(locked.c_str(), 0444);
    EXPECT_TRUE(TQMCommentaryModule(locked).ReadOnly());

    const std::string book = NewUserBook("NB");
    ::chmod(book.c_str(), 0444);
    TQMDictionaryModule b(book);
    EXPECT_TRUE(b.ReadOnly());
    EXPECT_FALSE(b.AddEntry("Alpha"));
    // 111 bytes is the size of a new, empty book, so the refused AddEntry wrote nothing.
    EXPECT_EQ(fs::file_size(book), 111u);
}

TEST_F(EntryModuleTest, EntriesTooLargeForTheFormatAreRefusedWithNothingChanged) {
    // 70000 incompressible bytes stay above kMaxCompressedEntrySize even after compression, as the
    // last line of this test checks.
    const std::string huge = Incompressible(70000);
    TQMCommentaryModule c(NewUserCommentary("MYN"));
    const std::string before = ReadFileBytes(c.FileName());
    EXPECT_FALSE(c.SaveEntry(huge, 0, *bible_));
    // EntryTooLarge is set by a refusal and cleared again by the next successful save, as checked
    // two lines further on.
    EXPECT_TRUE(c.EntryTooLarge);
    EXPECT_TRUE(ReadFileBytes(c.FileName()) == before);
    EXPECT_TRUE(c.SaveEntry("fits", 0, *bible_));
    EXPECT_FALSE(c.EntryTooLarge);

    TQMDictionaryModule b(NewUserBook("NB"));
    ASSERT_TRUE(b.AddEntry("Alpha"));
    EXPECT_FALSE(b.SaveEntry(0, huge));
    EXPECT_TRUE(b.EntryTooLarge);
    // The book entry added just before stays empty after the refused save.
    EXPECT_EQ(b.GetEntryText(0), "");

    // The writers refuse the same entries instead of storing a size that does not fit.
    CommentaryModuleSource commentary;
    commentary.entries.resize(kStandardVerseCount);
    commentary.verseTitles = CommentaryVerseTitles(*bible_);
    commentary.entries[5] = huge;
    // The writers throw instead of writing a size field that cannot hold the compressed entry.
    EXPECT_THROW(BuildCommentaryModule(commentary), std::invalid_argument);
    BookModuleSource book;
    book.entries = {{"Huge", huge}};
    EXPECT_THROW(BuildBookModule(book), std::invalid_argument);
    EXPECT_GT(entryformat::CompressEntry(huge).size(), kMaxCompressedEntrySize);
}

TEST_F(EntryModuleTest, AFailedSaveLeavesThePreviousModuleIntactAndReadable) {
    std::string error;
    TQMCommentaryModule c(NewUserCommentary("MYN"));
    ASSERT_TRUE(c.SaveEntry("first", 0, *bible_, &error)) << error;
    TQMDictionaryModule b(NewUserBook("NB"));
    ASSERT_TRUE(b.AddEntry("Alpha", &error)) << error;
    ASSERT_TRUE(b.SaveEntry(0, "first", &error)) << error;
    const std::string commentaryBefore = ReadFileBytes(c.FileName());
    const std::string bookBefore = ReadFileBytes(b.FileName());
    const auto listing = FolderListing(User());

    // Set to true so that each EXPECT_FALSE below proves the operation itself reported failure.
    bool commentarySaved = true, bookSaved = true, bookAdded = true;
    std::string commentaryError, bookError;
    // The 4096-byte limit is below both modules' sizes, so every whole-file rewrite inside fails
    // with EFBIG.
    WithFileSizeLimit(4096, [&] {
        commentarySaved = c.SaveEntry("second", 1, *bible_, &commentaryError);
        bookSaved = b.SaveEntry(0, "second", &bookError);
        bookAdded = b.AddEntry("Beta");
    });
    EXPECT_FALSE(commentarySaved);
    EXPECT_FALSE(bookSaved);
    EXPECT_FALSE(bookAdded);
    // The commentary's error carries the system text for EFBIG.
    EXPECT_NE(commentaryError.find("File too large"), std::string::npos) << commentaryError;
    EXPECT_FALSE(bookError.empty());

    EXPECT_TRUE(ReadFileBytes(c.FileName()) == commentaryBefore);
    EXPECT_TRUE(ReadFileBytes(b.FileName()) == bookBefore);
    // Besides the files on disk, the in-memory state must be unchanged: entry 1 absent, and only
    // the title Alpha.
    EXPECT_EQ(FolderListing(User()), listing); // no temporary file left behind
    EXPECT_EQ(c.GetEntryText(0), "first");
    EXPECT_FALSE(c.HasEntry(1));
    EXPECT_EQ(TQMCommentaryModule(c.FileName()).GetEntryText(0), "first");
    EXPECT_EQ(TQMDictionaryModule(b.FileName()).GetEntryText(0), "first");
    EXPECT_EQ(b.Titles(), std::vector<std::string>{"Alpha"});
}

TEST_F(EntryModuleTest, SaveFaultsKeepTheFileAndTheOldBackupAndAreReported) {
    struct Case {
        const char* name;
        SafeWriteStep failing; // the step that fails with `err`
        int err;
        bool noHardLinks; // the file system has none: the backup is a copy
        bool saved;
    };
    // With noHardLinks the hook fails LinkBackup with EPERM, forcing the copy path. The second
    // case's err 0 injects nothing else, and in the fourth case an EIO on the link still lets the
    // save succeed.
    const Case cases[] = {
        {"full disk while copying the backup", SafeWriteStep::CopyBackup, ENOSPC, true, false},
        {"the backup copied where hard links fail", SafeWriteStep::WriteTemp, 0, true, true},
        {"full disk while writing", SafeWriteStep::WriteTemp, ENOSPC, false, false},
        {"the backup link refused", SafeWriteStep::LinkBackup, EIO, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer difference gives each case its own module, F0 to F3, so one case's files
        // cannot affect the next.
        const std::string path = NewUserCommentary("F" + std::to_string(&c - cases));
        TQMCommentaryModule module(path);
        std::string error;
        // Two saves first, so a backup of an earlier version exists for the faulty third save to
        // either keep or replace.
        ASSERT_TRUE(module.SaveEntry("first", 0, *bible_, &error)) << error;
        ASSERT_TRUE(module.SaveEntry("second", 0, *bible_, &error)) << error;
        const std::string before = ReadFileBytes(path);
        const std::string backupBefore = ReadFileBytes(path + ".bak");
        const auto listing = FolderListing(User());
        bool saved = false;
        {
            // The scope ends right after the save, so the hook is gone before anything is checked
            // or reopened.
            InjectedFaults faults([&](SafeWriteStep step) {
                if (c.noHardLinks && step == SafeWriteStep::LinkBackup) return EPERM;
                return step == c.failing ? c.err : 0;
            });
            saved = module.SaveEntry("third", 0, *bible_, &error);
        }
        EXPECT_EQ(saved, c.saved) << error;
        EXPECT_EQ(FolderListing(User()), listing) << "no temporary file is left";
        if (c.saved) {
            EXPECT_EQ(TQMCommentaryModule(path).GetEntryText(0), "third");
            EXPECT_TRUE(ReadFileBytes(path + ".bak") == before) << "the backup is the previous version";
        } else {
            // A failed save reports the system text of the injected errno.
            EXPECT_NE(error.find(std::strerror(c.err)), std::string::npos) << error;
            EXPECT_TRUE(ReadFileBytes(path) == before);
            EXPECT_TRUE(ReadFileBytes(path + ".bak") == backupBefore) << "the old backup is kept whole";
            EXPECT_EQ(module.GetEntryText(0), "second");
        }
    }
}

TEST_F(EntryModuleTest, AFileSizeLimitFailsTheSaveInsteadOfKillingTheProgram) {
    TQMCommentaryModule module(NewUserCommentary("MYN"));
    std::string error;
    ASSERT_TRUE(module.SaveEntry("first", 0, *bible_, &error)) << error;
    const std::string before = ReadFileBytes(module.FileName());
    // Runs in a child because a SIGXFSZ with its default action would end the whole test runner.
    // Exit codes: 3 means the limit could not be set, 1 means the save wrongly succeeded, 2 means
    // the wrong message, 0 means all held.
    const int status = InChildProcess([&] {
        // The signal as a fresh process has it: by default it ends the process.
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit {};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
        std::string childError;
        if (module.SaveEntry("second", 1, *bible_, &childError)) return 1;
        return childError.find("File too large") != std::string::npos ? 0 : 2;
    });
    // If the child died from a signal, WIFEXITED is false and the signal number is printed.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The child wrote to the same file on disk, so the parent reads what the failed save left.
    EXPECT_TRUE(ReadFileBytes(module.FileName()) == before);
}

TEST_F(EntryModuleTest, WhatASaveKilledBeforeItsRenameLeftIsRemovedByTheNextSave) {
    TQMCommentaryModule module(NewUserCommentary("MYN"));
    std::string error;
    ASSERT_TRUE(module.SaveEntry("first", 0, *bible_, &error)) << error;
    const std::string before = ReadFileBytes(module.FileName());
    const auto listing = FolderListing(User());
    // The hook is set only in the child, and the parent's memory, including its hook, stays as it
    // was.
    const int status = InChildProcess([&] {
        SetSafeWriteFaultHook([](SafeWriteStep step) {
            if (step == SafeWriteStep::Rename) ::raise(SIGKILL);
            return 0;
        });
        module.SaveEntry("second", 0, *bible_);
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_TRUE(ReadFileBytes(module.FileName()) == before);
    auto left = FolderListing(User());
    // The killed save left exactly one extra file. Sorting puts "MYN.qmc.tmp-" after "MYN.qmc" and
    // "MYN.qmc.bak", so it is the last name.
    ASSERT_EQ(left.size(), listing.size() + 1);
    EXPECT_EQ(left.back().rfind("MYN.qmc.tmp-", 0), 0u) << left.back();

    // Another module's leftover is not this save's business; its own is.
    WriteFileBytes(UserFile("OTHER.qmc.tmp-AbC123"), "x");
    ASSERT_TRUE(module.SaveEntry("third", 0, *bible_, &error)) << error;
    left = FolderListing(User());
    // Exactly one ".tmp-" name remains, OTHER's, so this save removed its own module's leftover
    // and left none of its own.
    EXPECT_EQ(std::count_if(left.begin(), left.end(),
                            [](const std::string& name) { return name.find(".tmp-") != std::string::npos; }),
              1)
        << ::testing::PrintToString(left);
    EXPECT_TRUE(fs::exists(UserFile("OTHER.qmc.tmp-AbC123")));
    EXPECT_EQ(TQMCommentaryModule(module.FileName()).GetEntryText(0), "third");
}

TEST_F(EntryModuleTest, RebuildStoresCurrentLinksKeepsTheTimeAndSkipsDamagedEntries) {
    std::string bytes = CommentaryBytes({{1, ScriptureRef({VerseItem(100)})},
                                         {2, ScriptureRef({VerseItem(200)})},
                                         {3, "x" + ScriptureRef({VerseItem(300, 1)})}});
    // Damage the second entry's stream and mark the links as an old format.
    const int32_t slot = ReadI32(bytes.data() + 105 + 4);
    const uint16_t size = ReadU16(bytes.data() + slot);
    bytes.replace(size_t(slot) + 2, size, std::string(size, 'x'));
    // Sets the link format field to 10, older than the 11 a rebuild stores, so LinksCurrent is
    // false on open.
    PutU16(bytes, 91, 10);
    // Kept to check that, after the rebuild, the title block offset at byte 66 points where the
    // old link data began.
    const uint32_t oldLinkStart = ReadU32(bytes.data() + 83);
    const std::string path = UserFile("OLD.qmc");
    WriteFileBytes(path, bytes);
    // A fixed past time, to show that a rebuild keeps the file's modification time.
    const struct timespec times[2] = {{978307200, 0}, {978307200, 0}}; // 2001-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);

    TQMCommentaryModule c(path);
    EXPECT_FALSE(c.LinksCurrent());
    std::string error;
    // A file that cannot be written keeps its bytes; the links serve from memory.
    bool stored = true;
    // Under the size limit the rebuild cannot store its result, yet links are current from memory.
    // The damaged entry 1 adds no link for index 199.
    WithFileSizeLimit(4096, [&] { stored = c.RebuildVerseLinks(&error); });
    EXPECT_FALSE(stored);
    EXPECT_TRUE(ReadFileBytes(path) == bytes);
    EXPECT_TRUE(c.LinksCurrent());
    EXPECT_EQ(c.GetVerseLinks(99), TCmtEntryIndex{0});
    EXPECT_FALSE(c.HasVerseLinks(199));

    ASSERT_TRUE(c.RebuildVerseLinks(&error)) << error;
    EXPECT_TRUE(c.LinksCurrent());
    EXPECT_EQ(c.VerseLinkFormat(), 11);
    EXPECT_EQ(c.GetVerseLinks(99), TCmtEntryIndex{0});
    EXPECT_FALSE(c.HasVerseLinks(199));
    // Entry 2 cites verse 300 plus one more, so indexes 299 and 300 both list it.
    EXPECT_EQ(c.GetVerseLinks(299), TCmtEntryIndex{2});
    EXPECT_EQ(c.GetVerseLinks(300), TCmtEntryIndex{2});
    // Titles are still read for all three entries, including the damaged one.
    EXPECT_EQ(c.Titles(), (std::vector<std::string>{"Genesis 1:1", "Genesis 1:2", "Genesis 1:3"}));
    EXPECT_EQ(c.GetEntryText(2), "x" + ScriptureRef({VerseItem(300, 1)}));

    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 978307200);
    // The title block moved to where the old link data began.
    const std::string rebuilt = ReadFileBytes(path);
    EXPECT_EQ(ReadU32(rebuilt.data() + 66), oldLinkStart);
    // Without a backup, the file as it was becomes one; an existing backup (an older version
    // of the texts, which a rebuild does not change) is kept.
    EXPECT_TRUE(ReadFileBytes(path + ".bak") == bytes);
    WriteFileBytes(path + ".bak", "older");
    // Marks the links old again, so that the reopened module has a reason to rebuild.
    PutU16(bytes, 91, 10);
    WriteFileBytes(path, bytes);
    TQMCommentaryModule again(path);
    ASSERT_TRUE(again.RebuildVerseLinks(&error)) << error;
    EXPECT_EQ(ReadFileBytes(path + ".bak"), "older");
}

TEST_F(EntryModuleTest, NewUserBookGrowsInTitleOrder) {
    const std::string path = NewUserBook("NB");
    // A new book has no entries and link format 0. Rebuilding its links succeeds without growing
    // the file.
    EXPECT_EQ(fs::file_size(path), 111u);
    TQMDictionaryModule b(path);
    EXPECT_EQ(b.EntryCount(), 0);
    EXPECT_EQ(b.GetTag(), "USER");
    EXPECT_FALSE(b.LinksCurrent()); // format 0 until the first entry
    EXPECT_TRUE(b.RebuildVerseLinks());
    EXPECT_EQ(fs::file_size(path), 111u);

    std::string error;
    ASSERT_TRUE(b.AddEntry("beta", &error)) << error;
    ASSERT_TRUE(b.AddEntry("Alpha", &error)) << error;
    // Titles sort without regard to case: "Alpha" comes before "beta".
    EXPECT_EQ(b.Titles(), (std::vector<std::string>{"Alpha", "beta"}));
    // A title that differs only in case counts as a duplicate, and a title with a line break is
    // refused as well.
    EXPECT_FALSE(b.AddEntry("ALPHA", &error));
    EXPECT_NE(error.find("already has an entry titled Alpha"), std::string::npos) << error;
    EXPECT_FALSE(b.AddEntry("two\r\nlines"));
    EXPECT_EQ(b.EntryCount(), 2);
    EXPECT_TRUE(b.LinksCurrent());

    ASSERT_TRUE(b.SaveEntry(1, "beta text " + ScriptureRef({VerseItem(1000)}), &error)) << error;
    // Entry 1 is "beta", and VerseItem(1000) is index 999. After "aardvark" sorts in front of it,
    // "beta" is index 2 and its links move with it.
    EXPECT_EQ(b.GetVerseLinks(999), TEntryIndex{1});
    ASSERT_TRUE(b.AddEntry("aardvark", &error)) << error;
    ASSERT_TRUE(b.AddEntry("Gamma", &error)) << error;
    EXPECT_EQ(b.Titles(), (std::vector<std::string>{"aardvark", "Alpha", "beta", "Gamma"}));
    EXPECT_EQ(b.GetVerseLinks(999), TEntryIndex{2}); // the links follow the entry to its new index
    // FindTitle also ignores case, and returns -1 when no title matches.
    EXPECT_EQ(b.FindTitle("GAMMA"), 3);
    EXPECT_EQ(b.FindTitle("delta"), -1);

    // An empty text keeps the entry and its title; its slot becomes -1.
    ASSERT_TRUE(b.SaveEntry(2, "", &error)) << error;
    EXPECT_EQ(b.EntryCount(), 4);
    EXPECT_EQ(b.GetEntryText(2), "");
    EXPECT_FALSE(b.HasVerseLinks(999));
    const std::string stored = ReadFileBytes(path);
    // The slot table starts at byte 111, the empty file's size, with 4 bytes per entry, so entry
    // 2's slot is at 111 + 8.
    EXPECT_EQ(ReadI32(stored.data() + 111 + 4 * 2), -1);

    ASSERT_TRUE(b.SaveEntry(3, "gamma text", &error)) << error;
    // Deleting entry 0 shifts every later entry down one index. Index 3 then equals the count,
    // reads as empty, and cannot be deleted.
    ASSERT_TRUE(b.DeleteEntry(0, &error)) << error;
    EXPECT_EQ(b.Titles(), (std::vector<std::string>{"Alpha", "beta", "Gamma"}));
    EXPECT_EQ(b.GetEntryText(2), "gamma text");
    EXPECT_EQ(b.GetEntryText(3), ""); // the count itself is outside
    EXPECT_FALSE(b.DeleteEntry(3));
    EXPECT_EQ(TQMDictionaryModule(path).Titles(), b.Titles());
}

TEST_F(EntryModuleTest, RenameFollowsTheAbbreviationAndRefusesUnsafeNames) {
    TQMCommentaryModule c(NewUserCommentary("A1"));
    NewUserCommentary("B1");
    std::string error;
    // A stale backup already uses the new name. The rename must replace it with A1's own backup,
    // whose older title is checked below.
    WriteFileBytes(UserFile("C1.qmc.bak"), "the backup of a module deleted long ago");
    ASSERT_TRUE(c.Rename("New Title", "C1", &error)) << error;
    EXPECT_EQ(c.FileName(), UserFile("C1.qmc"));
    EXPECT_FALSE(fs::exists(UserFile("A1.qmc")));
    // The backup follows its module.
    EXPECT_FALSE(fs::exists(UserFile("A1.qmc.bak")));
    EXPECT_EQ(TQMCommentaryModule(UserFile("C1.qmc.bak")).GetTitle(), "Notes A1");
    EXPECT_EQ(TQMCommentaryModule(UserFile("C1.qmc")).GetTitle(), "New Title");

    // Renaming onto another module's file is refused, and both modules keep their titles.
    EXPECT_FALSE(c.Rename("Taken", "B1", &error)); // another module's file
    EXPECT_EQ(TQMCommentaryModule(UserFile("B1.qmc")).GetTitle(), "Notes B1");
    EXPECT_EQ(c.GetTitle(), "New Title");

    // Empty names, path parts, separators and a tab are refused by rename and by both creators.
    // The check that no "up.qmc" appears shows nothing was written outside the User folder.
    for (const std::string bad : {"", "..", "../up", "a/b", "a\\b", "tab\there"}) {
        EXPECT_FALSE(c.Rename("T", bad)) << bad;
        EXPECT_FALSE(TQMCommentaryModule::CreateUserCommentary("T", bad, User())) << bad;
        EXPECT_FALSE(TQMDictionaryModule::CreateUserBook("T", bad, User())) << bad;
    }
    EXPECT_FALSE(fs::exists(dir_.File("up.qmc")));
    EXPECT_EQ(c.FileName(), UserFile("C1.qmc"));

    // A title longer than the field is stored cut, and the rename reports the difference.
    EXPECT_FALSE(c.Rename(std::string(60, 't'), "C1"));
    EXPECT_EQ(c.GetTitle(), std::string(50, 't'));

    TQMDictionaryModule b(NewUserBook("BK"));
    ASSERT_TRUE(b.AddEntry("Alpha"));
    ASSERT_TRUE(b.Rename("Renamed", "BK2", &error)) << error;
    EXPECT_EQ(TQMDictionaryModule(UserFile("BK2.qmk")).Titles(), std::vector<std::string>{"Alpha"});
}

TEST(BookWriter, StoresEntriesInTitleOrderAndRefusesWhatTheFormatCannotHold) {
    BookModuleSource source;
    source.title = "Topics";
    source.abbreviation = "TOP";
    source.tag = "StrHeb";
    source.entries = {{"zeta", "last"}, {"Alpha", ""}, {"mu", "m " + ScriptureRef({VerseItem(5)})}};
    TempDir dir;
    WriteFileBytes(dir.File("t.qmk"), BuildBookModule(source));
    // Written outside any User folder, so the module opens read-only, as in the read-only test
    // above.
    TQMDictionaryModule book(dir.File("t.qmk"));
    EXPECT_EQ(book.Titles(), (std::vector<std::string>{"Alpha", "mu", "zeta"}));
    EXPECT_EQ(book.GetTag(), "StrHeb");
    EXPECT_TRUE(book.ReadOnly());
    EXPECT_EQ(book.GetEntryText(0), "");
    EXPECT_EQ(book.GetEntryText(2), "last");
    // Entry "mu", index 1 after sorting, cites verse 5, which is index 4.
    EXPECT_EQ(book.GetVerseLinks(4), TEntryIndex{1});

    for (const auto& bad : std::vector<std::vector<BookEntrySource>>{
             {{"Same", "a"}, {"SAME", "b"}}, // differ only in case
             {{"two\nlines", "a"}},
         }) {
        source.entries = bad;
        EXPECT_THROW(BuildBookModule(source), std::invalid_argument);
    }
    source.entries.clear();
    // An 11-character abbreviation is refused even with no entries.
    source.abbreviation = "ELEVENCHARS";
    EXPECT_THROW(BuildBookModule(source), std::invalid_argument);
}

TEST(EntryModuleErrors, OpeningRefusesForeignAndDamagedFilesWithTheirMessages) {
    TempDir dir;
    BookModuleSource bookSource;
    bookSource.entries = {{"a", "x"}, {"b", "y"}};
    const std::string book = BuildBookModule(bookSource);
    CommentaryModuleSource commentarySource;
    commentarySource.entries.resize(kStandardVerseCount);
    commentarySource.verseTitles.resize(kStandardVerseCount, "t");
    commentarySource.entries[0] = "x";
    const std::string commentary = BuildCommentaryModule(commentarySource);

    struct Case {
        bool isBook;
        std::string bytes;
        std::string message; // the start of the error text
    };
    std::vector<Case> cases;
    std::string bytes = commentary;
    // Alters a byte of the commentary signature. The message quotes the signature read, so the
    // altered character shows in it.
    bytes[104] = 'X';
    cases.push_back({false, bytes, "File header invalid: QMCOMMENX"});
    bytes = commentary;
    // A tag length beyond its field must not pull extra bytes into the message, which stays within
    // 30 characters.
    bytes[95] = 40; // a tag length beyond the field: the message stays within 30 characters
    cases.push_back({false, bytes, "File header invalid: QMCOMMENT"});
    bytes = commentary;
    // An offset far beyond the file's end is reported as damage rather than read.
    PutU32(bytes, 70, 0x7FFFFFF0);
    cases.push_back({false, bytes, "Damaged commentary module"});
    cases.push_back({false, commentary.substr(0, 50), "File too short for a commentary module"});
    bytes = book;
    bytes[110] = 'X';
    cases.push_back({true, bytes, "File header invalid: QMDICX"});
    bytes = book;
    // A stored entry count of 3 for a book holding 2 entries gives the title count mismatch.
    PutU32(bytes, 62, 3);
    cases.push_back({true, bytes, "EntryTitle count mismatch."});
    bytes = book;
    PutU32(bytes, 66, 0x7FFFFFF0);
    cases.push_back({true, bytes, "Damaged book module"});

    for (const Case& c : cases) {
        const std::string path = dir.File(c.isBook ? "bad.qmk" : "bad.qmc");
        WriteFileBytes(path, c.bytes);
        try {
            // Each module object is destroyed at once; only its constructor matters. Reaching
            // ADD_FAILURE means the damaged bytes were accepted.
            if (c.isBook)
                TQMDictionaryModule m(path);
            else
                TQMCommentaryModule m(path);
            ADD_FAILURE() << "opened: " << c.message;
        } catch (const ECreateError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.substr(0, c.message.size()), c.message);
            // The header messages are capped at 27 characters for books and 30 for commentaries.
            if (what.rfind("File header invalid", 0) == 0) {
                EXPECT_LE(what.size(), c.isBook ? 27u : 30u);
            }
        }
    }
    try {
        TQMCommentaryModule missing(dir.File("missing.qmc"));
        ADD_FAILURE();
    } catch (const ECreateError& e) {
        // A missing file fails at mapping, and the message names its path.
        EXPECT_EQ(std::string(e.what()), "File mapping failed on " + dir.File("missing.qmc"));
    }
}

TEST(EntryModuleErrors, DamagedFilesNeverCrashReadersOrRebuilds) {
    TempDir dir;
    fs::create_directories(dir.File("User"));
    BookModuleSource bookSource;
    for (int k = 0; k < 20; ++k)
        bookSource.entries.push_back(
            {"entry " + std::to_string(k), "text " + ScriptureRef({VerseItem(k + 1, 2)})});
    const std::string good = BuildBookModule(bookSource);

    // The fixed seed makes every round reproducible. Every tenth round also truncates the file to
    // a random length before the six random byte changes.
    std::mt19937 random(99);
    for (int round = 0; round < 60; ++round) {
        std::string bad = good;
        if (round % 10 == 0) bad.resize(random() % bad.size());
        for (int k = 0; k < 6; ++k)
            bad[random() % bad.size()] = static_cast<char>(random());
        // The file lies in a "User" folder, so RebuildVerseLinks and SaveEntry really rewrite it
        // instead of being refused as read-only.
        const std::string path = dir.File("User/bad.qmk");
        WriteFileBytes(path, bad);
        try {
            TQMDictionaryModule book(path);
            // Reads indexes -1 through EntryCount to hit both out-of-range ends. Only ECreateError
            // from opening is caught, so any other exception or a crash fails the test.
            for (int i = -1; i <= book.EntryCount(); ++i)
                book.GetEntryText(i);
            for (int v = 0; v < 40; ++v)
                book.GetVerseLinks(v);
            book.RebuildVerseLinks();
            if (book.EntryCount() > 0) book.SaveEntry(0, "new text");
        } catch (const ECreateError&) {
        }
    }
}
