// The small print above a commentary page: edit link and links to the neighbouring entries.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "modules/CommentaryWriter.h"
#include "render/CommentaryHeader.h"

namespace {

// A writable commentary (its path holds "User") with one entry, on Genesis 1:3.
std::unique_ptr<TQMCommentaryModule> UserCommentary(const TempDir& dir, const TQMBibleModule& kjv) {
    std::filesystem::create_directories(dir.File("User"));
    CommentaryModuleSource source{"My Notes", "Mine", "USER", false, {}, CommentaryVerseTitles(kjv)};
    source.entries.resize(kStandardVerseCount);
    source.entries[2] = "Light.";
    std::string error;
    EXPECT_TRUE(WriteCommentaryModule(dir.File("User/Mine.qmc"), source, &error)) << error;
    return std::make_unique<TQMCommentaryModule>(dir.File("User/Mine.qmc"));
}

// MHC comments on Genesis 1:1 (entry 0) and Genesis 2:4 (entry 1).
TEST(CommentaryHeaderTest, EmptyVersesLinkTheirNeighbours) {
    const RenderLibrary& library = SharedRenderLibrary();
    TempDir dir;
    const std::unique_ptr<TQMCommentaryModule> user = UserCommentary(dir, *library.kjv);
    ASSERT_FALSE(user->ReadOnly());
    const std::string preceedingGen1v1 =
        "Preceeding in this commentary: <a href=\"cen:$0\">Cmt. on Genesis 1:1</a><br>";
    const std::string nextGen1v1 = "Next in this commentary: <a href=\"cen:$0\">Cmt. on Genesis 1:1</a>";
    const std::string nextGen2v4 = "Next in this commentary: <a href=\"cen:$1\">Cmt. on Genesis 2:4</a>";
    const std::string preceedingGen2v4 =
        "Preceeding in this commentary: <a href=\"cen:$1\">Cmt. on Genesis 2:4</a><br>";
    struct Case {
        const TQMCommentaryModule* commentary;
        int verseIndex;
        std::string note;
    };
    const Case cases[] = {
        {library.mhc.get(), kGen1v1 - 1, ""}, // a verse with an entry needs no note
        {library.mhc.get(), kGen2v4 - 1, ""},
        {library.mhc.get(), 1, preceedingGen1v1 + nextGen2v4}, // Genesis 1:2, between the two
        {library.mhc.get(), kGen2v4, preceedingGen2v4},        // after the last: no Next
        {library.mhc.get(), 31101, preceedingGen2v4},
        {library.mhc.get(), -1, nextGen1v1}, // no verse: nothing precedes, no edit link
        // A user commentary offers the edit link first, then a break, then the neighbours.
        {user.get(), 0,
         "<a href=\"editc:0\">Edit this comment</a><br>Next in this commentary: <a href=\"cen:$0\">Cmt. on "
         "Genesis 1:3</a>"},
        {user.get(), 5,
         "<a href=\"editc:5\">Edit this comment</a><br>Preceeding in this commentary: <a "
         "href=\"cen:$0\">Cmt. "
         "on Genesis 1:3</a><br>"},
        {user.get(), 2, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommentaryHeaderNote(*c.commentary, c.verseIndex, *library.kjv), c.note)
            << c.commentary->GetAbbreviation() << " " << c.verseIndex;
}

// The link names an entry by its position in the title list, in hexadecimal.
TEST(CommentaryHeaderTest, LinkPositionIsTheTitlesIndex) {
    const RenderLibrary& library = SharedRenderLibrary();
    const std::vector<std::string>& titles = library.mhc->Titles();
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[1], "Genesis 2:4");
    EXPECT_NE(CommentaryHeaderNote(*library.mhc, kGen2v4, *library.kjv).find("cen:$1\">Cmt. on " + titles[1]),
              std::string::npos);
}

} // namespace
