// A save that dies at any moment: a child process saves an entry and is killed with
// SIGKILL at points spread over the whole save; the module at the path must then open
// and hold either the previous entry or the new one, never a mixture.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "modules/CommentaryWriter.h"
#include "modules/TQMCommentary.h"
#include "support/TestSupport.h"

namespace {

// Entry text for verse index i that changes with every round.
std::string EntryText(int verseIndex, int round) {
    return "<p>Entry " + std::to_string(verseIndex) + " of round " + std::to_string(round) + ": " +
           std::string(200, char('a' + round % 26)) + "</p>";
}

TEST(SaveCrash, KilledSavesLeaveTheOldOrTheNewModule) {
    TempDir dir;
    WriteBibleFixture(dir.File("KJV.qmb"), KjvShapedSource());
    const TQMBibleModule bible(dir.File("KJV.qmb"));
    const std::string path = dir.File("User/CRASH.qmc");
    std::filesystem::create_directories(dir.File("User"));

    // Enough entries that a save (which rewrites the file and its links) takes a while.
    CommentaryModuleSource source;
    source.title = "Crash";
    source.abbreviation = "CRASH";
    source.tag = "USER";
    source.entries.assign(kStandardVerseCount, std::string());
    for (int i = 0; i < kStandardVerseCount; i += 7)
        source.entries[size_t(i)] = EntryText(i, 0);
    source.verseTitles = CommentaryVerseTitles(bible);
    std::string error;
    ASSERT_TRUE(WriteCommentaryModule(path, source, &error)) << error;

    const int edited = 700; // a verse index with an entry
    const int untouched = 7000;
    std::string previous = EntryText(edited, 0);

    // How long one open-and-save takes here, to spread the kills over it.
    const auto start = std::chrono::steady_clock::now();
    {
        TQMCommentaryModule module(path);
        ASSERT_TRUE(module.SaveEntry(previous, edited, bible));
    }
    const auto saveTime = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(std::filesystem::exists(path + ".bak"));

    constexpr int kRounds = 40;
    int killedInSave = 0, newTexts = 0;
    for (int round = 1; round <= kRounds; ++round) {
        const std::string next = EntryText(edited, round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                TQMCommentaryModule module(path);
                module.SaveEntry(next, edited, bible);
            } catch (...) {
            }
            _exit(0);
        }
        // From right at the start to well past the end of a save (starting the child costs
        // time too).
        std::this_thread::sleep_for(saveTime * 2 * (round - 1) / kRounds);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFSIGNALED(status)) ++killedInSave;

        std::unique_ptr<TQMCommentaryModule> after;
        ASSERT_NO_THROW(after = std::make_unique<TQMCommentaryModule>(path)) << "round " << round;
        const std::string text = after->GetEntryText(edited);
        ASSERT_TRUE(text == previous || text == next) << "round " << round << ": " << text;
        EXPECT_EQ(after->GetEntryText(untouched), EntryText(untouched, 0)) << "round " << round;
        EXPECT_EQ(after->Titles().size(), size_t((kStandardVerseCount + 6) / 7)) << "round " << round;
        if (std::filesystem::exists(path + ".bak")) {
            EXPECT_NO_THROW(TQMCommentaryModule backup(path + ".bak")) << "round " << round;
        }
        newTexts += text == next;
        previous = text;
    }
    std::cout << "killed inside a save: " << killedInSave << " of " << kRounds << "; new entry found "
              << newTexts << " times\n";
    // The kills did fall inside saves, not only after them.
    EXPECT_GT(killedInSave, 0);
}

} // namespace
