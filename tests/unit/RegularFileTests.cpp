// Files named from outside are read only when they are regular files, within a limit.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "core/RegularFile.h"
#include "support/TestSupport.h"

namespace {

TEST(RegularFile, ReadsRegularFilesWithinTheLimit) {
    TempDir dir;
    WriteFileBytes(dir.File("small"), "abc");
    auto head = ReadRegularFile(dir.File("small"), 3, false);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->bytes, "abc");
    EXPECT_TRUE(head->complete);
    head = ReadRegularFile(dir.File("small"), 2, false);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->bytes, "ab");
    EXPECT_FALSE(head->complete);
    EXPECT_FALSE(ReadRegularFile(dir.File("missing"), 10, true));
}

// A pipe would block, a device would never end, a directory is no file; a link is one only
// when links may be followed.
TEST(RegularFile, RefusesEverythingElseWithoutBlocking) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);
    WriteFileBytes(dir.File("target"), "secret");
    std::filesystem::create_symlink(dir.File("target"), dir.File("link"));
    for (const std::string& path : {dir.File("pipe"), std::string("/dev/zero"), dir.Path()}) {
        EXPECT_FALSE(ReadRegularFile(path, 100, false)) << path;
        EXPECT_FALSE(ReadRegularFile(path, 100, true)) << path;
    }
    EXPECT_FALSE(ReadRegularFile(dir.File("link"), 100, false));
    const auto followed = ReadRegularFile(dir.File("link"), 100, true);
    ASSERT_TRUE(followed);
    EXPECT_EQ(followed->bytes, "secret");
}

} // namespace
