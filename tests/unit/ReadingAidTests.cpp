// The devotional days of "devotion.dys" and the picture tree of "Images/".
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "core/DevotionDays.h"
#include "support/TestSupport.h"
#include "tools/ImageTree.h"

namespace {

// --- Devotional days --------------------------------------------------------------------

// Out of order, with CR LF line ends, a byte-order mark and lines that are no readings: a
// wrong time, month, verse 0, verses past Revelation 22:21, a short line and plain text.
// 02/29 and 12/31 PM are missing; 01/03 lacks its evening line.
const char* const kDays = "\xEF\xBB\xBF"
                          "03/01/AM/0020\r\n"
                          "01/01/PM/0002\r\n"
                          "01/01/AM/0001\r\n"
                          "01/02/AM/0003\r\n"
                          "01/02/PM/0004\r\n"
                          "01/03/AM/0005\r\n"
                          "02/28/AM/0010\r\n"
                          "02/28/PM/0011\r\n"
                          "03/01/PM/0021\r\n"
                          "12/31/AM/797E\r\n"
                          "\r\n"
                          "01/04/XM/0005\n"
                          "13/01/AM/0001\n"
                          "01/05/AM/0000\n"
                          "01/06/AM/797F\n"
                          "01/07/AM/FFFF\n"
                          "01/08/AM/12\n"
                          "Morning and evening\n";

class DevotionDaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteFileBytes(dir_.File("devotion.dys"), kDays);
        days_ = LoadDevotionDays(dir_.File("devotion.dys"), &skipped_);
    }
    TempDir dir_;
    std::vector<std::string> days_;
    int skipped_ = 0;
};

TEST_F(DevotionDaysTest, KeepsTheReadingsSortedAndSkipsTheRest) {
    EXPECT_EQ(skipped_, 7);
    ASSERT_EQ(days_.size(), 10u);
    EXPECT_EQ(days_.front(), "01/01/AM/0001");
    EXPECT_EQ(days_.back(), "12/31/AM/797E");
    EXPECT_TRUE(std::is_sorted(days_.begin(), days_.end()));
}

TEST_F(DevotionDaysTest, FindsTheDaysReadingOrTheNextOne) {
    const struct {
        int month, day;
        bool evening;
        const char* key;
        int verse;
    } cases[] = {
        {1, 1, false, "01/01/AM", 1},       {1, 1, true, "01/01/PM", 2},    {2, 28, true, "02/28/PM", 0x11},
        {2, 29, false, "03/01/AM", 0x20}, // no leap day in the list: the next day's morning
        {2, 29, true, "03/01/AM", 0x20},    {1, 3, true, "02/28/AM", 0x10}, // a missing evening: the next
                                                                            // reading in the list
        {12, 31, false, "12/31/AM", 31102},                                 // Revelation 22:21
        {12, 31, true, "01/01/AM", 1}, // past the last line: the list starts again
    };
    for (const auto& c : cases) {
        const auto reading = FindDevotion(days_, c.month, c.day, c.evening);
        ASSERT_TRUE(reading) << DevotionKey(c.month, c.day, c.evening);
        EXPECT_EQ(reading->key, c.key) << DevotionKey(c.month, c.day, c.evening);
        EXPECT_EQ(reading->verse, c.verse) << DevotionKey(c.month, c.day, c.evening);
    }
    days_.push_back("02/29/AM/0013");
    days_.push_back("02/29/PM/0014");
    std::sort(days_.begin(), days_.end());
    EXPECT_EQ(FindDevotion(days_, 2, 29, true)->verse, 0x14);
    EXPECT_FALSE(FindDevotion({}, 1, 1, false));
}

TEST_F(DevotionDaysTest, CountsTheDaysOfAMonthForThePicker) {
    EXPECT_EQ(DevotionDayCount(days_, 1), 3); // five lines: the odd one still counts as a day
    EXPECT_EQ(DevotionDayCount(days_, 2), 1);
    EXPECT_EQ(DevotionDayCount(days_, 12), 1);
    EXPECT_EQ(DevotionDayCount(days_, 6), 0);
}

// A missing file, a folder, a pipe and a file far too large for a list of days: the
// start-up neither blocks nor reads without end, and gets what it can use.
TEST(DevotionDaysFile, MissingUnreadableOrHugeFilesGiveAtMostTheirHead) {
    TempDir dir;
    EXPECT_TRUE(LoadDevotionDays(dir.File("devotion.dys")).empty());
    std::filesystem::create_directory(dir.File("folder.dys"));
    EXPECT_TRUE(LoadDevotionDays(dir.File("folder.dys")).empty());
    ASSERT_EQ(mkfifo(dir.File("pipe.dys").c_str(), 0600), 0);
    EXPECT_TRUE(LoadDevotionDays(dir.File("pipe.dys")).empty());

    std::string huge;
    while (huge.size() < 4 * kDevotionDaysMaxBytes)
        huge += "01/01/AM/0001\n";
    WriteFileBytes(dir.File("huge.dys"), huge);
    EXPECT_EQ(LoadDevotionDays(dir.File("huge.dys")).size(), kDevotionDaysMaxBytes / 14);
}

// --- Picture tree ---------------------------------------------------------------------

std::string Flatten(const TImageNode& node, int depth = 0) {
    std::string out = std::string(size_t(depth), ' ') + node.title + " = " + node.linkName + "\n";
    for (const TImageNode* child : node.children)
        out += Flatten(*child, depth + 1);
    return out;
}

// Nested folders, an empty one, one that holds only a folder with a picture, pictures of
// every kind in any letter case, a text file, a pipe named like a picture and a link back
// to the top folder.
class ImageTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        for (const char* folder : {"Images/Maps/Old", "Images/Empty", "Images/Only/Inner"})
            fs::create_directories(dir_.File(folder));
        for (const char* file :
             {"Images/Maps/Jerusalem.jpg", "Images/Maps/Old/Temple.PNG", "Images/Maps/Old/notes.txt",
              "Images/Only/Inner/Sea.jpeg", "Images/top.png", "Images/Ark.png"})
            WriteFileBytes(dir_.File(file), "not decoded here");
        ASSERT_EQ(mkfifo(dir_.File("Images/pipe.png").c_str(), 0600), 0);
        fs::create_directory_symlink(dir_.File("Images"), dir_.File("Images/Maps/Loop"));
        WriteFileBytes(dir_.File("outside.png"), "outside");
        tree_.Load(dir_.File("Images/"));
    }
    TempDir dir_;
    TImageTree tree_;
};

TEST_F(ImageTreeTest, BuildsFoldersFirstThenPicturesWithTheirLinkNames) {
    ASSERT_TRUE(tree_.Top());
    EXPECT_EQ(tree_.PictureCount(), 5);
    EXPECT_EQ(Flatten(*tree_.Top()), "Images = Images\n"
                                     " Empty = Empty\n"
                                     " Maps = Maps\n"
                                     "  Loop = Maps/Loop\n"
                                     "  Old = Maps/Old\n"
                                     "   Temple = Maps/Old/Temple.PNG\n"
                                     "  Jerusalem = Maps/Jerusalem.jpg\n"
                                     " Only = Only\n"
                                     "  Inner = Only/Inner\n"
                                     "   Sea = Only/Inner/Sea.jpeg\n"
                                     " Ark = Ark.png\n"
                                     " top = top.png\n");
    EXPECT_EQ(tree_.FindPicture("Maps/Jerusalem.jpg")->filePath, dir_.File("Images/Maps/Jerusalem.jpg"));
}

TEST_F(ImageTreeTest, MenuHasEveryFolderWithChildrenAfterItsSubFolders) {
    std::string titles;
    for (const TImageNode* folder : tree_.MenuFolders())
        titles += folder->title + ";";
    EXPECT_EQ(titles, "Old;Maps;Inner;Only;");
}

TEST_F(ImageTreeTest, LinkNamesFindOnlyPicturesOfTheTree) {
    const struct {
        const char* name;
        const char* found; // link name, or null
    } cases[] = {
        {"Maps/Jerusalem.jpg", "Maps/Jerusalem.jpg"},
        {"MAPS/JERUSALEM.JPG", "Maps/Jerusalem.jpg"},
        {"maps\\jerusalem.jpg", "Maps/Jerusalem.jpg"},
        {"Maps\\Old\\temple.png", "Maps/Old/Temple.PNG"},
        {"Maps/Jerusalem", nullptr},
        {"Maps", nullptr},
        {"Maps/Old/notes.txt", nullptr},
        {"pipe.png", nullptr},
        {"Maps/../top.png", nullptr},
        {"..\\outside.png", nullptr},
        {"../outside.png", nullptr},
        {"Maps/Loop/top.png", nullptr},
        {"/top.png", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const TImageNode* picture = tree_.FindPicture(c.name);
        if (!c.found) {
            EXPECT_FALSE(picture) << c.name;
            continue;
        }
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->linkName, c.found);
    }
    EXPECT_FALSE(tree_.FindPicture(dir_.File("Images/top.png")));
    EXPECT_FALSE(tree_.FindPicture(dir_.File("outside.png")));
}

// Links inside the pictures folder to what is inside it are followed; a link out of it is
// not: to "/" (the walk would cover the disk), to a system file named like a picture (it
// would be read), to a picture elsewhere.
TEST(ImageTreeFolder, LinksOutOfTheFolderAreNotFollowed) {
    namespace fs = std::filesystem;
    TempDir dir;
    fs::create_directories(dir.File("Images/Maps"));
    WriteFileBytes(dir.File("Images/Maps/Ark.png"), "not decoded here");
    WriteFileBytes(dir.File("outside.png"), "outside");
    fs::create_directory_symlink("/", dir.File("Images/Root"));
    fs::create_symlink("/etc/passwd", dir.File("Images/x.png"));
    fs::create_symlink(dir.File("outside.png"), dir.File("Images/Outside.png"));
    fs::create_symlink(dir.File("Images/Maps/Ark.png"), dir.File("Images/Alias.png"));
    fs::create_directory_symlink(dir.File("Images"), dir.File("Images/Maps/Up"));
    TImageTree tree;
    tree.Load(dir.File("Images/"));
    ASSERT_TRUE(tree.Top());
    EXPECT_EQ(Flatten(*tree.Top()), "Images = Images\n"
                                    " Maps = Maps\n"
                                    "  Up = Maps/Up\n"
                                    "  Ark = Maps/Ark.png\n"
                                    " Alias = Alias.png\n");
    EXPECT_EQ(tree.PictureCount(), 2);
    EXPECT_FALSE(tree.FindPicture("x.png"));
    EXPECT_FALSE(tree.FindPicture("Outside.png"));
    EXPECT_TRUE(tree.FindPicture("Alias.png"));
}

TEST(ImageTreeFolder, MissingFolderHasNoPicturesAndNoMenu) {
    TempDir dir;
    TImageTree tree;
    tree.Load(dir.File("Images/"));
    ASSERT_TRUE(tree.Top());
    EXPECT_EQ(tree.PictureCount(), 0);
    EXPECT_TRUE(tree.Top()->children.empty());
    EXPECT_TRUE(tree.MenuFolders().empty());
}

} // namespace
