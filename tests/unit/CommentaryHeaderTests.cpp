// The small print above a commentary page: edit link and links to the neighbouring entries.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/CommentaryHeader.h"

namespace {

// MHC comments on Genesis 1:1 (entry 0) and Genesis 2:4 (entry 1); "Mine" is an empty
// user commentary.
TEST(CommentaryHeaderTest, EmptyVersesLinkTheirNeighbours) {
    const RenderLibrary& library = SharedRenderLibrary();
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
        {library.mine.get(), 1, "<a href=\"editc:1\">Edit this comment</a><br>"},
        {library.mine.get(), -1, ""},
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
