// What module text may load into a page and which of its addresses may be opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "render/ExternalLinks.h"
#include "render/PageResourceNames.h"
#include "support/TestSupport.h"

namespace {

// PictureBelowImages accepts only relative names that stay inside the pictures folder. It returns
// the normalised path for those and an empty optional for anything else.
TEST(PageResources, OnlyNamesBelowThePicturesFolder) {
    // The qmimage: prefix is dropped whatever its case, backslashes become slashes, and "."
    // segments and doubled slashes are removed.
    const std::pair<const char*, const char*> allowed[] = {
        {"Maps/Jerusalem.jpg", "Maps/Jerusalem.jpg"},
        {"qmimage:Maps/Jerusalem.jpg", "Maps/Jerusalem.jpg"},
        {"QMIMAGE:Maps\\Jerusalem.jpg", "Maps/Jerusalem.jpg"},
        {"./Maps//a.png", "Maps/a.png"},
        {"style.css", "style.css"},
    };
    for (const auto& [name, path] : allowed) {
        const auto below = PictureBelowImages(name);
        ASSERT_TRUE(below) << name;
        EXPECT_EQ(*below, path) << name;
    }
    // These are refused: absolute paths in either slash style, host-share and drive-letter paths,
    // any ".." that climbs out of the folder, other URL schemes, and names that are empty once the
    // prefix is gone or are only ".".
    for (const char* name : {"file:///dev/zero", "/etc/hostname", "\\etc\\hostname", "//host/share/a.png",
                             "../etc/hostname", "Maps/../../etc/hostname", "qmimage:..\\..\\x.png",
                             "qmimage:/etc/hostname", "http://example.org/a.png",
                             "data:image/png;base64,AAAA", "C:\\pictures\\a.png", "", "qmimage:", "."})
        EXPECT_FALSE(PictureBelowImages(name)) << name;
}

// Web addresses open unchanged, keeping the case of their scheme and their query. Mail addresses
// open with the scheme lower-cased and keep only the subject and body parameters. Those names are
// matched in any case and kept as written; every other parameter and the fragment are dropped.
TEST(ExternalLinks, WebAndMailOpenAtOnceMailWithOnlyAddressSubjectAndBody) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://example.org/a?b=c", "http://example.org/a?b=c"},
        {"HTTPS://example.org", "HTTPS://example.org"},
        {"mailto:a@example.org", "mailto:a@example.org"},
        {"mailto:a@example.org?attach=/root/.ssh/id_rsa", "mailto:a@example.org"},
        {"MAILTO:a@example.org?subject=Hi&attach=/root/.ssh/id_rsa&Body=Text",
         "mailto:a@example.org?subject=Hi&Body=Text"},
        {"mailto:a@example.org?cc=b@example.org&bcc=c@example.org&X-Header=1&body=x",
         "mailto:a@example.org?body=x"},
        {"mailto:a@example.org?attachment=%2Fetc%2Fpasswd&subject=a%26attach%3D",
         "mailto:a@example.org?subject=a%26attach%3D"},
        {"mailto:?subject=Hi#frag", "mailto:?subject=Hi"},
    };
    for (const auto& [address, opened] : cases) {
        const ExternalLinkDecision decision = DecideExternalLink(address);
        EXPECT_EQ(decision.kind, ExternalLinkDecision::Kind::Open) << address;
        EXPECT_EQ(decision.address, opened) << address;
    }
    // A qmimage: address is not opened at all.
    EXPECT_EQ(DecideExternalLink("qmimage:a.png").kind, ExternalLinkDecision::Kind::Ignore);
}

// A file: address leads to a request to open only when it names an existing regular local file
// that does not look runnable. Otherwise it is refused as remote, as a program, or as no file.
TEST(ExternalLinks, FileLinksAskForLocalFilesAndRefuseTheRest) {
    using Kind = ExternalLinkDecision::Kind;
    // Real files are made in a temporary directory because the decision reads each file's name,
    // contents, mode and type.
    TempDir dir;
    const std::string d = dir.Path();
    WriteFileBytes(dir.File("notes.txt"), "notes");
    WriteFileBytes(dir.File("my notes.txt"), "notes");
    // A file counts as a program when its extension matches in any case (.desktop, .EXE, .sh),
    // when it starts with "#!" or an ELF header, when it has a desktop-entry header even under
    // .txt, when the owner can execute it, or when it is reached through a symlink to such a file.
    WriteFileBytes(dir.File("launch.desktop"), "[Desktop Entry]\nExec=sh\n");
    WriteFileBytes(dir.File("Setup.EXE"), "MZ\x90");
    WriteFileBytes(dir.File("run.sh"), "echo\n");
    WriteFileBytes(dir.File("readme"), "#!/bin/sh\nrm -rf ~\n");
    WriteFileBytes(dir.File("tool"), std::string("\x7f"
                                                 "ELF\x02\x01",
                                                 6));
    WriteFileBytes(dir.File("entry.txt"), "[Desktop Entry]\nExec=sh\n");
    WriteFileBytes(dir.File("marked"), "plain");
    chmod(dir.File("marked").c_str(), 0700);
    std::filesystem::create_symlink(dir.File("launch.desktop"), dir.File("harmless.txt"));
    // A FIFO exists but is not a regular file, so it is refused as no file.
    ASSERT_EQ(mkfifo(dir.File("pipe").c_str(), 0600), 0);

    // The host may be empty or localhost. The path is percent-decoded and the query and fragment
    // are dropped; a bare directory is still offered. A relative path or a device counts as no
    // file.
    const struct {
        std::string address;
        Kind kind;
        std::string file; // or the host, for another computer's file
    } cases[] = {
        {"file://" + d + "/notes.txt", Kind::AskToOpenFile, d + "/notes.txt"},
        {"FILE://localhost" + d + "/notes.txt", Kind::AskToOpenFile, d + "/notes.txt"},
        {"file:" + d + "/my%20notes.txt?x#y", Kind::AskToOpenFile, d + "/my notes.txt"},
        {"file://" + d, Kind::AskToOpenFile, d},
        {"file://attacker.example/share/x.exe", Kind::RefuseRemote, "attacker.example"},
        {"file:////attacker.example/share/x.exe", Kind::RefuseRemote, "attacker.example"},
        {"file://" + d + "/launch.desktop", Kind::RefuseProgram, d + "/launch.desktop"},
        {"file://" + d + "/Setup.EXE", Kind::RefuseProgram, d + "/Setup.EXE"},
        {"file://" + d + "/run.sh", Kind::RefuseProgram, d + "/run.sh"},
        {"file://" + d + "/readme", Kind::RefuseProgram, d + "/readme"},
        {"file://" + d + "/tool", Kind::RefuseProgram, d + "/tool"},
        {"file://" + d + "/entry.txt", Kind::RefuseProgram, d + "/entry.txt"},
        {"file://" + d + "/marked", Kind::RefuseProgram, d + "/marked"},
        {"file://" + d + "/harmless.txt", Kind::RefuseProgram, d + "/harmless.txt"},
        {"file://" + d + "/pipe", Kind::RefuseNoFile, d + "/pipe"},
        {"file://" + d + "/missing.txt", Kind::RefuseNoFile, d + "/missing.txt"},
        {"file:notes.txt", Kind::RefuseNoFile, "notes.txt"},
        {"file:///dev/zero", Kind::RefuseNoFile, "/dev/zero"},
    };
    for (const auto& c : cases) {
        const ExternalLinkDecision decision = DecideExternalLink(c.address);
        EXPECT_EQ(decision.kind, c.kind) << c.address;
        // Remote refusals are checked by host, and all other decisions by the decoded local path.
        EXPECT_EQ(c.kind == Kind::RefuseRemote ? decision.host : decision.file, c.file) << c.address;
    }
}

} // namespace
