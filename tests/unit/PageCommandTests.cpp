// qmtool page on a program folder laid out like the real one.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "RenderFixture.h"

namespace fs = std::filesystem;

namespace {

// status stays -1 when the command could not be started at all.
struct Output {
    int status = -1;
    std::string text;
};

// Runs "qmtool page" through the shell with stderr merged into text. status is pclose's wait
// status, which is 0 when the tool exits with 0. The arguments pass through the shell, which is
// why At puts paths in single quotes.
Output RunPage(const std::string& arguments) {
    Output out;
    FILE* pipe = ::popen((std::string(QMTOOL_PATH) + " page " + arguments + " 2>&1").c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    // Reads until fread returns 0, at end of output or on error.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.text.append(buffer, n);
    out.status = ::pclose(pipe);
    return out;
}

// The whole suite shares one program folder, copied from the shared render library's files and set
// up once.
class PageCommand : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        const RenderLibrary& lib = SharedRenderLibrary();
        program_ = new TempDir;
        const fs::path root = program_->Path();
        for (const char* sub : {"Bibles", "Books", "Commentaries", "User"})
            fs::create_directory(root / sub);
        const auto copy = [&](const char* name, const fs::path& to) {
            fs::copy_file(lib.dir.File(name), root / to);
        };
        copy("KJV.qmb", "Bibles/KJV.qmb");
        copy("Nave.qmk", "Books/Nave.qmk");
        copy("StrHeb.qmk", "Books/StrHeb.qmk");
        copy("MHC.qmc", "Commentaries/MHC.qmc");
        copy("Mine.qmc", "User/Mine.qmc");
        copy("stgdat.qm4", "stgdat.qm4");
        // The paragraph map is written from the render library's data rather than copied as a
        // file.
        WriteFileBytes(program_->File("pmap.dat"), lib.paragraphMap);
    }
    static void TearDownTestSuite() { delete program_; }
    // The path is quoted for the shell. A path containing a single quote would break this.
    static std::string At(const char* path) { return "'" + program_->File(path) + "'"; }
    static TempDir* program_;
};
TempDir* PageCommand::program_ = nullptr;

TEST_F(PageCommand, BiblePageLinksTheModulesOfItsProgramFolder) {
    const Output page = RunPage(At("Bibles/KJV.qmb") + " 'Gen 1:5'");
    ASSERT_EQ(page.status, 0) << page.text;
    const std::string row1 =
        "<tr><td valign=top><a name=\"#1\"><b>Genesis&nbsp;1:1</b></a></td><td valign=top>\xC2\xB6 In the "
        "beginning "
        "God created the heaven. </td><td valign=top></td><td valign=top><font size=-1><b>1.</b>  <a "
        "href=\"lc:0,0\"><font color=\"008080\">MHC</font></a> <a href=\"ld:0,1\"><font "
        "color=\"808000\">Nave</font></a> <a href=\"ec:0,0\"><font color=\"008080\">Edit&nbsp;Mine</font></a>"
        "</font></td></tr>";
    // 35 is the length of the table's opening tag, so this compares the tag plus the whole first
    // row.
    EXPECT_EQ(page.text.substr(0, 35 + row1.size()), "<table cellspacing=0 cellpadding=2>" + row1);
    EXPECT_NE(page.text.find("<a href=\"lp:32\">Next Chapter</a></font></p>\n"), std::string::npos);

    // The --bare option drops the table: each verse ends in <br>, Strong's numbers become links,
    // and there are no commentary links.
    const Output bare = RunPage(At("Bibles/KJV.qmb") + " 'Gen 1:5' --bare --lines --strongs");
    ASSERT_EQ(bare.status, 0) << bare.text;
    const std::string verse1 =
        "<a name=\"#1\"><b>Genesis&nbsp;1:1</b></a>&nbsp;\xC2\xB6 In the beginning God <a "
        "href=\"h:430\"><font face=\"Basic Hebrew\" color=\"008000\">hw430</font></a> created "
        "the heaven. <br>";
    EXPECT_EQ(bare.text.substr(0, verse1.size()), verse1);
    EXPECT_EQ(bare.text.find("lc:"), std::string::npos);
}

TEST_F(PageCommand, EntryPagesOfCommentariesAndBooks) {
    const Output entry = RunPage(At("Commentaries/MHC.qmc") + " 0");
    ASSERT_EQ(entry.status, 0) << entry.text;
    EXPECT_EQ(entry.text,
              "<title>Genesis 1:1</title><font size=+1><b>Genesis 1:1</b></font><br>On creation, <a "
              "href=\"vr:1+2\"><b>Genesis</b> 1:1-3</a> <p>\n");
    const Output book = RunPage(At("Books/Nave.qmk") + " 1");
    EXPECT_EQ(book.text, "<title>Creation</title><font size=+1><b>Creation</b></font><br>See <a "
                         "href=\"vr:1+1\"><b>Genesis</b> 1:1-2</a> <p>\n");
    // The tool must fail with a nonzero status on an entry index the book rejects and on a
    // reference it cannot parse.
    EXPECT_NE(RunPage(At("Books/Nave.qmk") + " 3").status, 0);
    EXPECT_NE(RunPage(At("Bibles/KJV.qmb") + " 'no such book'").status, 0);
}

} // namespace
