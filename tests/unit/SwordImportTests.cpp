// Importing SWORD works: the conf reader, the exporter's process, the zip reader, the letter
// check and the whole import run with a stand-in exporter that prints a small export.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <zlib.h>

#include "builder/BibleConverter.h"
#include "builder/ExporterProcess.h"
#include "builder/KjvVersification.h"
#include "builder/ResourceConverters.h"
#include "builder/SwordImport.h"
#include "builder/SwordWorks.h"
#include "builder/VersificationMap.h"
#include "builder/ZipArchive.h"
#include "core/SafeFileWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/TQMBible.h"
#include "modules/TQMDictionary.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// A zip archive of stored members, written here so that each case shows its fault.
struct ZipMember {
    std::string name;
    std::string content;
    // Stores the member as a symbolic link, whose content is then the link's target.
    bool link = false;
};

// Zip fields are little-endian; any value above 16 bits is cut to its low two bytes.
void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Writes the low half first, so Put32(x) gives the four bytes of x in little-endian order.
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Each member becomes a 30-byte local header followed by its name and content, stored as they are
// (method 0), plus a matching central-directory entry. The closing 22-byte end record gives the
// entry count, the directory size and the directory's offset, which equals the length of all
// member data.
std::string MakeZip(const std::vector<ZipMember>& members) {
    std::string data, directory;
    for (const ZipMember& member : members) {
        // zlib's crc32 over the content, written into both headers so that the reader can check
        // it.
        const uint32_t crc = crc32(0L, reinterpret_cast<const Bytef*>(member.content.data()),
                                   static_cast<uInt>(member.content.size()));
        // Where this member's local header starts; the central directory records it.
        const uint32_t offset = static_cast<uint32_t>(data.size());
        Put32(data, 0x04034b50);
        // Version 20, then flags, method, time and date, all zero.
        Put16(data, 20), Put16(data, 0), Put16(data, 0), Put16(data, 0), Put16(data, 0);
        Put32(data, crc), Put32(data, member.content.size()), Put32(data, member.content.size());
        // Name length and a zero extra-field length, so the name and content follow directly.
        Put16(data, member.name.size()), Put16(data, 0);
        data += member.name + member.content;
        Put32(directory, 0x02014b50);
        // Host 3 (Unix) in the high byte, so the external attributes written below hold a Unix
        // mode.
        Put16(directory, (3 << 8) | 20), Put16(directory, 20), Put16(directory, 0), Put16(directory, 0);
        Put16(directory, 0), Put16(directory, 0);
        Put32(directory, crc), Put32(directory, member.content.size()),
            Put32(directory, member.content.size());
        Put16(directory, member.name.size()), Put16(directory, 0), Put16(directory, 0), Put16(directory, 0);
        Put16(directory, 0);
        // The Unix mode goes in the high 16 bits: 0120777 marks a symbolic link, 0100644 a plain
        // file.
        Put32(directory, (member.link ? 0120777u : 0100644u) << 16);
        Put32(directory, offset);
        directory += member.name;
    }
    std::string end;
    Put32(end, 0x06054b50);
    // Disk numbers zero, then the entry count on this disk and in total.
    Put16(end, 0), Put16(end, 0), Put16(end, members.size()), Put16(end, members.size());
    // Directory size, then its offset, which is data.size() because the directory follows the
    // member data; the comment length is zero.
    Put32(end, directory.size()), Put32(end, data.size()), Put16(end, 0);
    return data + directory + end;
}

bool FolderIsEmpty(const std::string& folder) {
    return fs::is_empty(folder);
}

TEST(ZipArchiveTest, UnpacksASafeArchive) {
    TempDir dir;
    // Neither member's parent folders exist yet in out, so extraction must create them.
    WriteFileBytes(dir.File("work.zip"),
                   MakeZip({{"mods.d/web.conf", "[WEB]\n"}, {"modules/texts/ztext/web/ot.bzz", "data"}}));
    fs::create_directory(dir.File("out"));
    std::string error;
    ASSERT_TRUE(ExtractZipArchive(dir.File("work.zip"), dir.File("out"), &error)) << error;
    EXPECT_EQ(ReadFileBytes(dir.File("out/mods.d/web.conf")), "[WEB]\n");
    EXPECT_EQ(ReadFileBytes(dir.File("out/modules/texts/ztext/web/ot.bzz")), "data");
}

TEST(ZipArchiveTest, RefusesArchivesThatLeaveTheirFolderWithNothingWritten) {
    const struct {
        const char* what;
        std::vector<ZipMember> members;
        const char* message;
    } cases[] = {
        {"parent folder", {{"mods.d/a.conf", "x"}, {"../evil.conf", "x"}}, "outside its folder"},
        {"parent inside", {{"mods.d/../../evil", "x"}}, "outside its folder"},
        {"absolute", {{"/tmp/evil", "x"}}, "outside its folder"},
        {"backslash", {{"..\\evil", "x"}}, "outside its folder"},
        {"link", {{"mods.d/a.conf", "x"}, {"modules/link", "/etc", true}}, "is a link"},
    };
    // Each archive holds a member that would land outside out, or one that is a link. In two cases
    // a valid member comes first, and the empty out folder shows that none is written before all
    // have been checked.
    for (const auto& c : cases) {
        TempDir dir;
        WriteFileBytes(dir.File("bad.zip"), MakeZip(c.members));
        fs::create_directory(dir.File("out"));
        std::string error;
        EXPECT_FALSE(ExtractZipArchive(dir.File("bad.zip"), dir.File("out"), &error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_TRUE(FolderIsEmpty(dir.File("out"))) << c.what;
        // Nothing may appear beside out either, which is where the "../evil.conf" member would
        // have gone.
        EXPECT_FALSE(fs::exists(dir.File("evil.conf"))) << c.what;
    }
}

TEST(ZipArchiveTest, RefusesDamagedArchives) {
    const std::string good = MakeZip({{"mods.d/a.conf", "[A]\nDescription=x\n"}});
    std::string badCrc = good;
    // The member name "mods.d/a.conf" is 13 bytes long, so position 30 + 13 is the first content
    // byte after the 30-byte local header; flipping that byte breaks the CRC.
    badCrc[30 + 13] ^= 1; // a byte of the member's content
    std::string badOffset = good;
    // The end record is the last 22 bytes, and its directory offset starts 16 bytes into it;
    // 0x7fffffff points far past the end of the file.
    badOffset.replace(good.size() - 22 + 16, 4, "\xff\xff\xff\x7f"); // where the directory starts
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
        {"content changed", badCrc},
        {"directory past the end", badOffset},
    };
    for (const auto& c : cases) {
        TempDir dir;
        WriteFileBytes(dir.File("bad.zip"), c.bytes);
        fs::create_directory(dir.File("out"));
        std::string error;
        EXPECT_FALSE(ExtractZipArchive(dir.File("bad.zip"), dir.File("out"), &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // No damaged case may leave the member behind, not even the CRC case, whose headers are
        // intact.
        EXPECT_FALSE(fs::exists(dir.File("out/mods.d/a.conf"))) << c.what;
    }
}

TEST(SwordConfTest, ReadsWhatTheImportNeeds) {
    // The section name becomes the work's name; Abbreviation, ModDrv and Feature=StrongsNumbers
    // fill the other fields checked.
    const SwordWork kjv =
        ParseSwordConf("[engKJV2006eb]\nAbbreviation=KJV\nDescription=King James Version\n"
                       "DataPath=./modules/texts/ztext/engKJV2006eb/\nModDrv=zText\n"
                       "Encoding=UTF-8\nVersification=KJV\nFeature=StrongsNumbers\nLang=en\n");
    EXPECT_EQ(kjv.name, "engKJV2006eb");
    EXPECT_EQ(kjv.kind, SwordWorkKind::Bible);
    EXPECT_EQ(kjv.abbreviation, "KJV");
    EXPECT_TRUE(kjv.strongs);
    const struct {
        const char* conf;
        SwordWorkKind kind;
        bool strongs;
        bool hebrew;
        const char* versification;
    } cases[] = {
        {"[MHCC]\nModDrv=zCom4\n", SwordWorkKind::Commentary, false, false, "KJV"},
        {"[StrongsHebrew]\nModDrv=zLD\nFeature=HebrewDef\n", SwordWorkKind::Dictionary, false, true, "KJV"},
        {"[Book]\nModDrv=RawGenBook\n", SwordWorkKind::GeneralBook, false, false, "KJV"},
        {"[WEB]\nModDrv=zText\nVersification=NRSVA\nGlobalOptionFilter=OSISStrongs\n", SwordWorkKind::Bible,
         true, false, "NRSVA"},
        {"[Odd]\nModDrv=Something\n", SwordWorkKind::Unknown, false, false, "KJV"},
    };
    // ModDrv decides the kind: zCom4 gives a commentary, zLD a dictionary, RawGenBook a general
    // book, and an unknown driver Unknown. GlobalOptionFilter=OSISStrongs also sets strongs,
    // Feature=HebrewDef sets hebrewLexicon, and a missing Versification reads as KJV.
    for (const auto& c : cases) {
        const SwordWork work = ParseSwordConf(c.conf);
        EXPECT_EQ(work.kind, c.kind) << c.conf;
        EXPECT_EQ(work.strongs, c.strongs) << c.conf;
        EXPECT_EQ(work.hebrewLexicon, c.hebrew) << c.conf;
        EXPECT_EQ(work.versification, c.versification) << c.conf;
    }
}

TEST(SwordConfTest, NamesAndDataPathsCannotLeaveTheLibrary) {
    // Letters, digits, underscores, hyphens and inner dots pass. Empty names, either kind of path
    // separator, a leading dot and blanks are refused.
    for (const char* name : {"KJV", "engWEB2015eb", "Strongs_Greek-2.1"})
        EXPECT_TRUE(IsSafeWorkName(name)) << name;
    for (const char* name : {"", "../x", "a/b", ".hidden", "a b", "x\\y"})
        EXPECT_FALSE(IsSafeWorkName(name)) << name;

    TempDir dir;
    fs::create_directories(dir.File("lib/modules/texts/ztext/good"));
    fs::create_directories(dir.File("outside"));
    // A folder inside the modules tree that links outside it; any path that resolves through it
    // must be refused.
    fs::create_directory_symlink(dir.File("outside"), dir.File("lib/modules/texts/ztext/link"));
    SwordWork work;
    work.libraryFolder = dir.File("lib");
    const struct {
        const char* dataPath;
        bool accepted;
    } cases[] = {
        {"./modules/texts/ztext/good/", true},
        {"./modules/texts/../texts/ztext/good/dict", true},
        {"./modules/../../outside/", false},
        {"./modules/texts/ztext/link/", false},
        {"/etc/", false},
        {"./modules/", false},
        {"./modules/texts/ztext/missing/", false},
    };
    // ".." is accepted while the path stays inside the modules tree. Refused are paths that leave
    // it, follow the link out, start at the root, name the modules folder itself, or name a folder
    // not on disk. The accepted "good/dict" has no trailing slash and no dict file, so only its
    // folder part has to exist.
    for (const auto& c : cases) {
        work.dataPath = c.dataPath;
        std::string resolved, error;
        EXPECT_EQ(ResolveDataPath(work, resolved, &error), c.accepted) << c.dataPath << ": " << error;
        if (!c.accepted) {
            // Every refusal comes with an explanation.
            EXPECT_FALSE(error.empty()) << c.dataPath;
        }
    }
}

// A stand-in exporter: a shell script.
std::string WriteScript(const TempDir& dir, const std::string& name, const std::string& body) {
    // Writes body under a /bin/sh first line and makes the file executable, so RunExporter can
    // start it directly; returns its path.
    const std::string path = dir.File(name);
    WriteFileBytes(path, "#!/bin/sh\n" + body + "\n");
    chmod(path.c_str(), 0755);
    return path;
}

TEST(ExporterProcessTest, ReportsHowTheExporterEnded) {
    TempDir dir;
    ExporterLimits limits;
    // One second and 100000 bytes, so the hanging and endless cases end quickly.
    limits.seconds = 1;
    limits.outputBytes = 100000;
    const struct {
        const char* what;
        std::string body;
        ExporterRun::Status status;
    } cases[] = {
        {"finished", "echo '$$$Genesis 1:1'; echo \"$SWORD_PATH\"", ExporterRun::Finished},
        {"failed", "echo broken >&2; exit 3", ExporterRun::Failed},
        {"crashed", "kill -SEGV $$", ExporterRun::Crashed},
        {"hangs", "exec sleep 1000", ExporterRun::TimedOut},
        {"hangs with a child holding its output", "sleep 1000 & wait", ExporterRun::TimedOut},
        {"endless output", "exec yes", ExporterRun::TooLarge},
    };
    // The first case prints SWORD_PATH, proving that the environment given to RunExporter reaches
    // the child; its single quotes stop the shell from expanding $$. A background sleep that keeps
    // the output open still ends as TimedOut, so the timeout does not wait for the pipe to close.
    for (const auto& c : cases) {
        const ExporterRun run =
            RunExporter(WriteScript(dir, "exporter", c.body), {"NAME"}, {{"SWORD_PATH", "/private"}}, limits);
        EXPECT_EQ(run.status, c.status) << c.what;
        if (c.status == ExporterRun::Finished) {
            // stdout comes back whole, newlines included, and holds the value passed for
            // SWORD_PATH.
            EXPECT_EQ(run.output, "$$$Genesis 1:1\n/private\n");
        }
        if (c.status == ExporterRun::Failed) {
            EXPECT_EQ(run.exitCode, 3);
            // stderr is captured separately from stdout.
            EXPECT_EQ(run.errors, "broken\n");
        }
        if (c.status == ExporterRun::TooLarge) {
            // Output over the limit is dropped entirely, not cut short.
            EXPECT_TRUE(run.output.empty());
        }
    }
    // A program path that does not exist gives NotFound rather than Failed.
    EXPECT_EQ(RunExporter(dir.File("no-such-exporter"), {}, {}, limits).status, ExporterRun::NotFound);
    EXPECT_EQ(
        RunExporter(WriteScript(dir, "slow", "exec sleep 1000"), {}, {}, {}, [] { return true; }).status,
        ExporterRun::Cancelled);
}

TEST(LetterCheckTest, TellsWorksOfAnotherScriptFromAFewForeignLetters) {
    const struct {
        const char* what;
        std::string text;
        bool originalScripts;
        bool refused;
        const char* script;
        int nearest;
    } cases[] = {
        {"English", "<w lemma=\"strong:G26\">love</w> &amp; peace", false, false, "", 0},
        {"Spanish", "Jehov\xC3\xA1 dijo \xC3\xB1", false, false, "", 0},
        {"a few macrons",
         "T\xC5\x8D"
         "bit and \xC4\x81 long text of many plain letters",
         false, false, "", 2},
        {"Greek Bible", "\xE1\xBC\x90\xCE\xBD \xE1\xBC\x80\xCF\x81\xCF\x87\xE1\xBF\x87", false, true, "Greek",
         0},
        {"Greek in a lexicon", "\xE1\xBC\x80\xCE\xB3\xCE\xAC\xCF\x80\xCE\xB7 love", true, false, "", 0},
        {"Russian", "\xD0\x92 \xD0\xBD\xD0\xB0\xD1\x87\xD0\xB0\xD0\xBB\xD0\xB5", true, true, "Cyrillic", 0},
        {"Chinese", "\xE5\xA4\xAA\xE5\x88\x9D", false, true, "Chinese, Japanese or Korean", 0},
    };
    for (const auto& c : cases) {
        // With originalScripts set, the lexicon's Greek passes but the Russian text does not. The
        // English, Spanish and macron texts are never refused, and nearest is 0 in every case
        // except the macron one, where it is 2.
        const LetterCount count = CountLetters(c.text, c.originalScripts);
        EXPECT_EQ(NeedsAnotherScript(count), c.refused) << c.what;
        EXPECT_EQ(count.script, c.script) << c.what;
        EXPECT_EQ(count.nearest, c.nearest) << c.what;
    }
}

TEST(CompanionTest, KeepsEveryVerseWithoutAKjvPlace) {
    const std::vector<ImpRecord> records = {
        {"Genesis 1:1", "In the beginning"},
        {"Tobit 1:1", "The book of the words of Tobit"},
        {"Tobit 1:2", "who in the days<note type=\"crossReference\">2 Kings 17:3</note> of "
                      "Enemessar<note placement=\"foot\">Shalmaneser</note> &amp; more"},
        {"Tobit 0:0", "<title>Tobit</title>"},
        {"I Maccabees 2:1", "In those days"},
        {"Revelation of John 12:18", "Then I stood"},
        {"III John 1:15", ""},
        {"Revelation of John 22:21", "Amen."},
    };
    // keepUnplaced sends verses with no KJV place to bible.unplaced instead of dropping them.
    BibleConversionOptions options{"Test", "TST", false};
    options.keepUnplaced = true;
    const BibleConversion bible = ConvertBibleExport(records, options);
    // Genesis 1:1 and Revelation 22:21 are the two mapped verses. Tobit 1:1, Tobit 1:2 and I
    // Maccabees 2:1 are kept as outside the canon, and Revelation 12:18 as a verse the KJV lacks.
    // Neither the Tobit 0:0 title nor the empty III John 1:15 adds to these counts.
    EXPECT_EQ(bible.mappedVerses, 2);
    EXPECT_EQ(bible.movedVerses, 0);
    ASSERT_EQ(bible.unplaced.size(), 4u);
    EXPECT_EQ(bible.report.Count("verses of books outside the KJV canon kept in the companion"), 3);
    EXPECT_EQ(bible.report.Count("verses without a KJV place kept in the companion"), 1);
    EXPECT_EQ(bible.report.Count("records of books outside the 66-book canon dropped"), 0);

    const CompanionConversion companion = ConvertUnplacedVerses(bible.unplaced, "TST");
    EXPECT_EQ(companion.title, "TST Additional Books");
    EXPECT_EQ(companion.abbreviation, "TSTAdd");
    // One companion entry per chapter, with book names shortened: I Maccabees becomes 1 Maccabees,
    // and Revelation of John becomes Revelation.
    const std::vector<std::string> titles = {"Tobit 1", "1 Maccabees 2", "Revelation 12"};
    EXPECT_EQ(companion.titles, titles);
    // Cross-references go as in the Bible; notes stay, set apart; text is escaped as entry markup.
    EXPECT_EQ(companion.entries[0], "<b>1</b> The book of the words of Tobit <b>2</b> who in the days of "
                                    "Enemessar <i>(Shalmaneser)</i> &amp; more");
    // Entries follow the order of the titles, so entry 2 is Revelation 12, whose one verse keeps
    // its number in bold.
    EXPECT_EQ(companion.entries[2], "<b>18</b> Then I stood");
}

TEST(VersificationMapTest, PlacesEachVersificationsVersesOnTheKjvNumbering) {
    const int psalms = 19;
    // Verse puts a source verse on a KJV verse, Title marks a psalm heading counted as a verse,
    // and Companion means there is no KJV place.
    constexpr KjvPlace::Kind Verse = KjvPlace::Verse, Title = KjvPlace::Title,
                             Companion = KjvPlace::Companion;
    struct Case {
        const char* versification;
        const char* book; // as exports name it
        int chapter, verse;
        KjvPlace::Kind kind;
        int kjvChapter, kjvVerse;
    };
    const Case cases[] = {
        // Greek and Latin psalm chapters, titles counted as verses.
        {"Vulg", "Psalms", 22, 1, Verse, 23, 1},
        {"Vulg", "Psalms", 9, 1, Title, 9, 1},
        {"Vulg", "Psalms", 9, 21, Verse, 9, 20},
        {"Vulg", "Psalms", 9, 22, Verse, 10, 1},
        {"Vulg", "Psalms", 9, 39, Verse, 10, 18},
        {"Vulg", "Psalms", 50, 2, Title, 51, 1},
        {"Vulg", "Psalms", 50, 3, Verse, 51, 1},
        {"Vulg", "Psalms", 113, 9, Verse, 115, 1},
        {"Vulg", "Psalms", 114, 9, Verse, 116, 9},
        {"Vulg", "Psalms", 115, 1, Verse, 116, 10},
        {"Vulg", "Psalms", 146, 11, Verse, 147, 11},
        {"Vulg", "Psalms", 147, 1, Verse, 147, 12},
        {"Vulg", "Psalms", 148, 1, Verse, 148, 1},
        {"vulg", "Psalms", 2, 1, Companion, 0, 0},  // divided otherwise than the Hebrew
        {"Vulg", "Daniel", 3, 24, Companion, 0, 0}, // the Song of the Three Children
        {"Vulg", "Daniel", 3, 91, Verse, 3, 24},
        {"Vulg", "Daniel", 3, 100, Verse, 4, 3},
        {"Vulg", "Daniel", 4, 1, Verse, 4, 4},
        {"Vulg", "Mark", 8, 39, Verse, 9, 1},
        {"Vulg", "Genesis", 1, 1, Verse, 1, 1},
        {"Vulg", "Job", 40, 1, Companion, 0, 0},
        {"Synodal", "Psalms", 22, 1, Verse, 23, 1},
        {"Synodal", "Psalms", 3, 1, Title, 3, 1},
        {"Synodal", "Psalms", 12, 6, Verse, 13, 5}, // the KJV's 13:5-6 in one verse
        {"Synodal", "Psalms", 141, 1, Companion, 0, 0},
        {"Synodal", "Romans", 14, 24, Verse, 16, 25},
        {"Synodal", "Romans", 14, 23, Verse, 14, 23},
        {"Synodal", "Romans", 16, 24, Verse, 16, 24},
        {"Synodal", "Song of Solomon", 7, 1, Verse, 6, 13},
        {"Synodal", "II Corinthians", 13, 13, Verse, 13, 14},
        // Hebrew chapters.
        {"MT", "Malachi", 3, 18, Verse, 3, 18},
        {"MT", "Malachi", 3, 19, Verse, 4, 1},
        {"MT", "Malachi", 3, 24, Verse, 4, 6},
        {"MT", "Joel", 3, 1, Verse, 2, 28},
        {"MT", "Joel", 4, 21, Verse, 3, 21},
        {"MT", "Psalms", 3, 1, Title, 3, 1},
        {"MT", "Psalms", 3, 2, Verse, 3, 1},
        {"MT", "Psalms", 51, 2, Title, 51, 1},
        {"MT", "Psalms", 51, 3, Verse, 51, 1},
        {"MT", "Psalms", 23, 1, Verse, 23, 1},
        {"MT", "I Samuel", 21, 1, Verse, 20, 42},
        {"MT", "I Samuel", 21, 2, Verse, 21, 1},
        {"MT", "Nehemiah", 7, 68, Verse, 7, 69},
        {"Leningrad", "Genesis", 32, 1, Verse, 31, 55},
        {"German", "Nehemiah", 7, 68, Verse, 7, 68},
        {"Luther", "Malachi", 3, 20, Verse, 4, 2},
        {"Luther", "II Kings", 15, 1, Companion, 0, 0},
        {"Luther", "Revelation of John", 12, 18, Verse, 13, 1},
        {"Catholic", "Daniel", 3, 98, Verse, 4, 1},
        {"Catholic", "Psalms", 50, 1, Companion, 0, 0},
        {"Catholic2", "Malachi", 3, 19, Verse, 4, 1},
        {"SynodalProt", "Daniel", 3, 24, Verse, 3, 24},
        {"SynodalProt", "Daniel", 3, 31, Verse, 4, 1},
        {"SynodalProt", "Psalms", 50, 3, Verse, 51, 1},
        // French numberings: some chapters as the Hebrew, others as the English.
        {"Segond", "Psalms", 3, 1, Title, 3, 1},
        {"Segond", "Exodus", 8, 1, Verse, 8, 5},
        {"Segond", "Hosea", 14, 1, Verse, 14, 1},
        {"Segond", "Job", 38, 1, Companion, 0, 0},
        {"Calvin", "Numbers", 13, 1, Verse, 12, 16},
        {"Calvin", "Romans", 3, 1, Companion, 0, 0},
        {"DarbyFr", "Psalms", 3, 1, Verse, 3, 1},
        {"DarbyFr", "Numbers", 30, 1, Companion, 0, 0},
        {"LXX", "Genesis", 1, 1, Companion, 0, 0},
        {"Orthodox", "Psalms", 22, 1, Companion, 0, 0},
        {"Orthodox", "Romans", 14, 23, Verse, 14, 23},
        {"Orthodox", "Romans", 14, 24, Companion, 0, 0},
        {"Orthodox", "Romans", 16, 25, Verse, 16, 25},
        {"Orthodox", "III John", 1, 15, Verse, 1, 14},
        // English numberings.
        {"NRSVA", "III John", 1, 15, Verse, 1, 14},
        {"NRSV", "Revelation of John", 12, 18, Verse, 13, 1},
        {"NRSVA", "II Corinthians", 13, 14, Verse, 13, 14},
        {"NRSVA", "Psalms", 3, 1, Verse, 3, 1},
        {"KJVA", "Psalms", 9, 21, Verse, 9, 21},
    };
    // Worked places: the Vulgate's Psalm 9 spans the KJV's Psalms 9 and 10, so 9:22 lands on 10:1
    // and 9:39 on 10:18. The Hebrew Malachi 3:19 to 3:24 lands on the KJV's 4:1 to 4:6.
    for (const Case& c : cases) {
        const std::string what = std::string(c.versification) + " " + c.book + " " +
                                 std::to_string(c.chapter) + ":" + std::to_string(c.verse);
        // Find ignores case ("vulg" is found) but knows no other spellings, as the checks for
        // "Septuagint" and "Vulgate" below show.
        const VersificationMap* map = VersificationMap::Find(c.versification);
        ASSERT_NE(map, nullptr) << what;
        // Locate takes the KJV book number of the book name as exports give it, plus the source
        // chapter and verse.
        const KjvPlace place = map->Locate(KjvBookNumberFromSourceName(c.book), c.chapter, c.verse);
        EXPECT_EQ(place.kind, c.kind) << what;
        // Chapter and verse are compared only for Verse and Title places.
        if (c.kind != Companion) {
            EXPECT_EQ(place.chapter, c.kjvChapter) << what;
            EXPECT_EQ(place.verse, c.kjvVerse) << what;
        }
    }
    EXPECT_EQ(VersificationMap::Find("Septuagint"), nullptr);
    EXPECT_EQ(VersificationMap::Find("Vulgate"), nullptr);
    // In the Hebrew numbering, Psalm 13 has a title, so its verse 1 is the heading.
    EXPECT_EQ(VersificationMap::Find("MT")->Locate(psalms, 13, 1).kind, KjvPlace::Title);
}

TEST(VersificationMapTest, EveryPsalmVerseOfTheHebrewAndGreekLandsOnceOnAKjvVerse) {
    // Laid out verse by verse, the Hebrew psalms (titles aside) fill every KJV psalm verse
    // exactly once, but for Psalm 13, whose last verse holds two of the KJV's.
    const int psalms = 19;
    // counts holds the verse count of each KJV psalm; book 19 is Psalms, at index 18.
    const std::vector<int>& counts = KjvBooks()[psalms - 1].verseCounts;
    for (const char* name : {"MT", "Synodal"}) {
        const VersificationMap* map = VersificationMap::Find(name);
        std::map<std::pair<int, int>, int> landed;
        // Tries far more chapters and verses than any source uses; places beyond chapter 150, or
        // past the last verse of a KJV psalm, are not tallied.
        for (int psalm = 1; psalm <= 151; ++psalm)
            for (int verse = 1; verse <= 180; ++verse) {
                const KjvPlace place = map->Locate(psalms, psalm, verse);
                if (place.kind == KjvPlace::Verse && place.chapter <= 150 &&
                    place.verse <= counts[place.chapter - 1])
                    ++landed[{place.chapter, place.verse}];
            }
        for (int psalm = 1; psalm <= 150; ++psalm) {
            if (std::string(name) == "Synodal" && psalm == 142) continue; // left to the companion
            for (int verse = 1; verse <= counts[psalm - 1]; ++verse) {
                // KJV Psalm 13:6 gets no landing of its own, because the source verse that holds
                // it lands on 13:5.
                const int expected = psalm == 13 && verse == 6 ? 0 : 1;
                EXPECT_EQ((landed[{psalm, verse}]), expected) << name << " Psalm " << psalm << ":" << verse;
            }
        }
    }
}

TEST(VersificationMapTest, ConvertsPsalmTitlesMovesAndUnknownChapters) {
    const std::vector<ImpRecord> records = {
        {"Psalms 1:1", "Beatus vir"},
        {"Psalms 9:1", "In finem"},
        {"Psalms 9:2", "Confitebor tibi"},
        {"Psalms 9:22", "Ut quid Domine"},
        {"Psalms 2:1", "Quare fremuerunt"},
        {"Psalms 22:1", "Dominus regit me"},
        {"Psalms 50:1", "In finem. Psalmus David,"},
        {"Psalms 50:2", "cum venit ad eum Nathan propheta"},
        {"Psalms 50:3", "Miserere mei, Deus"},
        {"Daniel 3:24", "Et ambulabant in medio flammae"},
    };
    // Under the Vulgate map, 9:1 and 50:1-2 are titles, while 9:2, 9:22, 22:1 and 50:3 move to
    // 9:1, 10:1, 23:1 and 51:1; 1:1 stays where it is, and 2:1 and Daniel 3:24 have no KJV place.
    BibleConversionOptions options{"Test", "TST", false};
    options.keepUnplaced = true;
    options.versification = VersificationMap::Find("Vulg");
    const BibleConversion bible = ConvertBibleExport(records, options);
    // Reads a KJV psalm verse by its 1-based KJV verse number.
    const auto text = [&bible](int chapter, int verse) {
        return bible.source.verses[KjvVerseNumber(19, chapter, verse) - 1].text;
    };
    // A title is wrapped in << >> and placed before the text of the verse it precedes.
    EXPECT_EQ(text(9, 1), "<<In finem>> Confitebor tibi");
    EXPECT_EQ(text(10, 1), "Ut quid Domine");
    EXPECT_EQ(text(23, 1), "Dominus regit me");
    // Two title verses are joined with a blank inside one pair of markers.
    EXPECT_EQ(text(51, 1),
              "<<In finem. Psalmus David, cum venit ad eum Nathan propheta>> Miserere mei, Deus");
    // No record here lands on KJV 51:2 or 2:1, so both stay empty.
    EXPECT_EQ(text(51, 2), "");
    EXPECT_EQ(text(2, 1), "");
    EXPECT_EQ(text(1, 1), "Beatus vir");
    EXPECT_EQ(bible.mappedVerses, 1);
    EXPECT_EQ(bible.movedVerses, 7); // three title verses and four verses at other numbers
    ASSERT_EQ(bible.unplaced.size(), 2u);
    EXPECT_EQ(bible.unplaced[0].book, "Psalms");
    EXPECT_EQ(bible.unplaced[0].chapter, 2);
    EXPECT_EQ(bible.unplaced[1].book, "Daniel");
    EXPECT_EQ(bible.report.Count("verses given twice, joined"), 0);
    EXPECT_EQ(bible.report.Count("psalm titles numbered as verses placed before verse 1"), 3);
}

// A work in a SWORD library of its own, exported by a script that prints `exportText`.
struct StandInWork {
    TempDir dir;
    SwordWork work;
    SwordImportOptions options;

    // Builds a one-work library under dir/lib and finds the work with FindSwordWorks; at(0) throws
    // if the conf is not found. The destination folder is not created here, so its absence after a
    // refused import shows that nothing was written.
    StandInWork(const std::string& conf, const std::string& exportText) {
        fs::create_directories(dir.File("lib/mods.d"));
        fs::create_directories(dir.File("lib/modules/texts/ztext/test"));
        WriteFileBytes(dir.File("lib/mods.d/test.conf"), conf);
        WriteFileBytes(dir.File("export.imp"), exportText);
        work = FindSwordWorks({dir.File("lib")}).at(0);
        options.destination = dir.File("library");
        // The exporter sees the private library with this one work's conf.
        options.exporter =
            WriteScript(dir, "exporter",
                        "test -f \"$SWORD_PATH/mods.d/$1.conf\" || exit 9\ncat " + dir.File("export.imp"));
    }
};

// NRSVA numbering, which lets 3 John 1:15 move onto the KJV's 1:14.
const char kBibleConf[] = "[Test]\nDescription=Test Bible\nAbbreviation=TB\nModDrv=zText\n"
                          "DataPath=./modules/texts/ztext/test/\nLang=en\nVersification=NRSVA\n";
// Genesis 1:1 and 1:2 map directly, Sirach has no KJV place and goes to the companion, and III
// John 1:15 is moved.
const char kBibleExport[] = "$$$Genesis 1:1\nIn the beginning\n$$$Genesis 1:2\nThe earth\n"
                            "$$$Sirach 1:1\nAll wisdom\n$$$III John 1:15\nPeace be to you.\n";

TEST(SwordImportTest, PlacesTheBibleAndItsCompanion) {
    StandInWork standIn(kBibleConf, kBibleExport);
    const SwordImportResult result = ImportSwordWork(standIn.work, standIn.options);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(result.mappedVerses, 2);
    EXPECT_EQ(result.movedVerses, 1); // the NRSVA's 3 John 1:15 joins the KJV's 1:14
    EXPECT_EQ(result.companionVerses, 1);
    EXPECT_TRUE(fs::exists(standIn.dir.File("library/Bibles/Test.qmb")));
    EXPECT_TRUE(fs::exists(standIn.dir.File("library/Books/Test-Additional.qmk")));
    // Both written files are listed, the Bible first, as paths relative to the destination.
    EXPECT_EQ(ImportedFileNames(standIn.work),
              (std::vector<std::string>{"Bibles/Test.qmb", "Books/Test-Additional.qmk"}));
}

TEST(SwordImportTest, AGeneralBookHasOneEntryPerSection) {
    // "$$$/" is the root section; it has no text and gives no entry. The other sections become
    // titles, with their slashes turned into " / ".
    StandInWork standIn(
        "[Sections]\nDescription=A Book of Sections\nModDrv=RawGenBook\n"
        "DataPath=./modules/texts/ztext/test/book\n",
        "$$$/\n\n$$$/Preface\nWhy this book\n$$$/Part 1/Chapter 2\nThe <hi type=\"bold\">text</hi>\n");
    const SwordImportResult result = ImportSwordWork(standIn.work, standIn.options);
    ASSERT_TRUE(result.ok) << result.message;
    const TQMDictionaryModule book(standIn.dir.File("library/Books/Sections.qmk"));
    EXPECT_EQ(book.GetTitle(), "A Book of Sections");
    // Titles come back sorted, so "Part 1 / Chapter 2" is entry 0; its markup is converted, but
    // the word "text" remains.
    EXPECT_EQ(book.Titles(), (std::vector<std::string>{"Part 1 / Chapter 2", "Preface"}));
    EXPECT_NE(book.GetEntryText(0).find("text"), std::string::npos);
}

TEST(SwordImportTest, AFailedImportLeavesTheLibraryAsItWas) {
    StandInWork standIn(kBibleConf, kBibleExport);
    ASSERT_TRUE(ImportSwordWork(standIn.work, standIn.options).ok);
    const std::string before = ReadFileBytes(standIn.dir.File("library/Bibles/Test.qmb"));
    const std::string companionBefore = ReadFileBytes(standIn.dir.File("library/Books/Test-Additional.qmk"));

    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(standIn.dir.File("library")))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> filesBefore = listing();
    // The second file fails to be written: neither takes its place.
    int writes = 0;
    // The hook fails only the second temp-file write, with ENOSPC, so the first temp file is
    // written and the second is not; neither may replace the old files.
    SetSafeWriteFaultHook([&writes](SafeWriteStep step) {
        return step == SafeWriteStep::WriteTemp && ++writes == 2 ? ENOSPC : 0;
    });
    // The extra verse makes new files differ from the old ones, so reading back unchanged bytes
    // proves nothing was replaced.
    WriteFileBytes(standIn.dir.File("export.imp"), std::string(kBibleExport) + "$$$Genesis 1:3\nLight\n");
    const SwordImportResult full = ImportSwordWork(standIn.work, standIn.options);
    // Cleared at once so that later imports write normally.
    SetSafeWriteFaultHook({});
    EXPECT_FALSE(full.ok);
    EXPECT_NE(full.message.find("No space left on device"), std::string::npos) << full.message;

    SwordImportOptions crashing = standIn.options;
    // A crashing exporter makes the import fail before anything is written.
    crashing.exporter = WriteScript(standIn.dir, "crashing", "kill -SEGV $$");
    const SwordImportResult crashed = ImportSwordWork(standIn.work, crashing);
    EXPECT_FALSE(crashed.ok);
    EXPECT_NE(crashed.message.find("crashed"), std::string::npos) << crashed.message;

    SwordImportOptions cancelled = standIn.options;
    // A cancel check that always answers yes stops the import.
    cancelled.cancelled = [] { return true; };
    const SwordImportResult stopped = ImportSwordWork(standIn.work, cancelled);
    EXPECT_FALSE(stopped.ok);
    EXPECT_NE(stopped.message.find("cancelled"), std::string::npos) << stopped.message;

    EXPECT_EQ(ReadFileBytes(standIn.dir.File("library/Bibles/Test.qmb")), before);
    EXPECT_EQ(ReadFileBytes(standIn.dir.File("library/Books/Test-Additional.qmk")), companionBefore);
    // The same names before and after show that none of the three runs left a temporary file
    // behind.
    EXPECT_EQ(listing(), filesBefore);
}

TEST(SwordImportTest, RefusesWorksItCannotHoldBeforeConverting) {
    const struct {
        const char* what;
        std::string conf;
        std::string exportText;
        std::vector<const char*> message;
    } cases[] = {
        {"Greek letters",
         std::string(kBibleConf) + "Lang=grc\n",
         "$$$John 1:1\n\xE1\xBC\x90\xCE\xBD \xE1\xBC\x80\xCF\x81\xCF\x87\xE1\xBF\x87 \xE1\xBC\xA6\xCE\xBD\n",
         {"Test", "Test Bible", "grc", "Greek letters", "Windows-1252"}},
        {"no text", kBibleConf, "$$$Genesis 1:1\n\n", {"holds no text"}},
        {"name that is a path",
         "[../../evil]\nModDrv=zText\nDataPath=./modules/texts/ztext/test/\n",
         kBibleExport,
         {"cannot be a file name"}},
        {"data path outside",
         "[Test]\nModDrv=zText\nDataPath=./modules/../../\n",
         kBibleExport,
         {"outside the library's modules folder"}},
        {"unknown driver",
         "[Test]\nModDrv=Fancy\nDataPath=./modules/texts/ztext/test/\n",
         kBibleExport,
         {"Fancy", "no kind"}},
    };
    // Every case is refused before conversion, with a message holding each listed part, and the
    // destination folder is never created. In the Greek case, the message names the work, its
    // description, its language, the script and the Windows-1252 limit.
    for (const auto& c : cases) {
        StandInWork standIn(c.conf, c.exportText);
        const SwordImportResult result = ImportSwordWork(standIn.work, standIn.options);
        EXPECT_FALSE(result.ok) << c.what;
        for (const char* part : c.message)
            EXPECT_NE(result.message.find(part), std::string::npos) << c.what << ": " << result.message;
        EXPECT_FALSE(fs::exists(standIn.dir.File("library"))) << c.what;
    }
    StandInWork standIn(kBibleConf, kBibleExport);
    // An exporter path that does not exist gives the message with the install hint checked on the
    // next lines.
    standIn.options.exporter = standIn.dir.File("no-mod2imp");
    const SwordImportResult missing = ImportSwordWork(standIn.work, standIn.options);
    EXPECT_NE(missing.message.find("libsword-utils"), std::string::npos) << missing.message;
}

// Each converter, and the build of a Bible's module file, asks before every record, so
// that a cancel stops it within a record.
TEST(ConversionCancelTest, EveryConverterStopsAtTheNextRecord) {
    // Twenty records of each kind: verses of Genesis 1, book topics, and lexicon numbers with orth
    // markup.
    std::vector<ImpRecord> verses, topics, numbers;
    for (int k = 1; k <= 20; ++k) {
        verses.push_back({"Genesis 1:" + std::to_string(k), "In the beginning"});
        topics.push_back({"Topic " + std::to_string(k), "A topic"});
        numbers.push_back({std::to_string(k), "<orth>word</orth> a word"});
    }
    // Built once, without a cancel check, for the Bible-module case.
    const BibleModuleSource bibleSource = ConvertBibleExport(verses, {"Test", "TST", false}).source;
    const struct {
        const char* converter;
        std::function<void(const ConversionCancelCheck&)> run;
        int questions; // asked when nobody cancels
    } cases[] = {
        {"Bible",
         [&](const ConversionCancelCheck& cancelled) {
             BibleConversionOptions options{"Test", "TST", false};
             options.cancelled = cancelled;
             ConvertBibleExport(verses, options);
         },
         20},
        {"commentary",
         [&](const ConversionCancelCheck& cancelled) { ConvertCommentaryExport(verses, cancelled); }, 20},
        {"book", [&](const ConversionCancelCheck& cancelled) { ConvertBookExport(topics, cancelled); }, 20},
        {"lexicon",
         [&](const ConversionCancelCheck& cancelled) { ConvertStrongsExport(numbers, true, cancelled); }, 20},
        // A commentary's module file asks at every verse slot, a book's at every entry.
        {"commentary module",
         [&](const ConversionCancelCheck& cancelled) {
             CommentaryModuleSource source;
             source.title = "Test";
             source.abbreviation = "TST";
             source.entries = ConvertCommentaryExport(verses).entries;
             source.verseTitles = KjvVerseTitles();
             // The builders return an empty string when cancelled; throwing here gives them the
             // same outcome as the converters, so one check covers all cases.
             if (BuildCommentaryModuleUnlessCancelled(source, cancelled).empty()) throw ConversionCancelled{};
         },
         kStandardVerseCount},
        {"book module",
         [&](const ConversionCancelCheck& cancelled) {
             BookModuleSource source;
             source.title = "Test";
             source.abbreviation = "TST";
             for (const ImpRecord& topic : topics)
                 source.entries.push_back({topic.key, topic.text});
             if (BuildBookModuleUnlessCancelled(source, cancelled).empty()) throw ConversionCancelled{};
         },
         20},
        // The module file of a Bible is built in two passes over its verse records.
        {"Bible module",
         [&](const ConversionCancelCheck& cancelled) {
             if (BuildBibleModuleUnlessCancelled(bibleSource, cancelled).empty()) throw ConversionCancelled{};
         },
         2 * kStandardVerseCount},
    };
    for (const auto& c : cases) {
        int asked = 0;
        // Answers yes on the third question; asked still being 3 afterwards proves nothing is
        // asked after the cancel.
        const auto cancelAtThird = [&asked] { return ++asked >= 3; };
        EXPECT_THROW(c.run(cancelAtThird), ConversionCancelled) << c.converter;
        EXPECT_EQ(asked, 3) << c.converter << " went on after the cancel";
        int untouched = 0;
        // ++untouched < 0 is never true, so the run completes and untouched counts every question
        // asked.
        EXPECT_NO_THROW(c.run([&untouched] { return ++untouched < 0; })) << c.converter;
        EXPECT_EQ(untouched, c.questions) << c.converter << " asks once per record";
    }
}

// Cancel pressed while the import shows a stage: nothing is written, and a work imported
// before stays as it was.
TEST(SwordImportTest, CancelAtEveryStageLeavesTheLibraryAsItWas) {
    // Each stage's progress text starts with the stage's name, and the first message of that stage
    // sets the flag that the cancel check reads.
    for (const char* stage : {"Exporting", "Converting", "Writing"}) {
        StandInWork standIn(kBibleConf, kBibleExport);
        ASSERT_TRUE(ImportSwordWork(standIn.work, standIn.options).ok);
        const std::string before = ReadFileBytes(standIn.dir.File("library/Bibles/Test.qmb"));
        // The new export differs from the first, so an unchanged Bible file shows that the
        // cancelled run wrote nothing.
        WriteFileBytes(standIn.dir.File("export.imp"), std::string(kBibleExport) + "$$$Genesis 1:3\nLight\n");
        bool cancel = false;
        SwordImportOptions options = standIn.options;
        options.progress = [&cancel, stage](const std::string& shown) {
            cancel = cancel || shown.rfind(stage, 0) == 0;
        };
        options.cancelled = [&cancel] { return cancel; };
        const SwordImportResult result = ImportSwordWork(standIn.work, options);
        EXPECT_TRUE(cancel) << stage;
        EXPECT_FALSE(result.ok) << stage;
        EXPECT_NE(result.message.find("cancelled; nothing was written"), std::string::npos) << result.message;
        EXPECT_TRUE(result.written.empty()) << stage;
        EXPECT_EQ(ReadFileBytes(standIn.dir.File("library/Bibles/Test.qmb")), before) << stage;
        // Temporary files carry ".importing" in their names, and none may survive a cancel.
        for (const auto& entry : fs::recursive_directory_iterator(standIn.dir.File("library")))
            EXPECT_EQ(entry.path().string().find(".importing"), std::string::npos) << entry.path();
    }
}

// An imported work takes no abbreviation of the modules the program reads beside it, and
// keeps its own when imported again.
TEST(SwordImportTest, TakesNoAbbreviationOfTheOtherLibraryFolders) {
    StandInWork shipped(kBibleConf, kBibleExport);
    ASSERT_TRUE(ImportSwordWork(shipped.work, shipped.options).ok);
    StandInWork standIn(kBibleConf, kBibleExport);
    // The copy imported into the other library holds TB, so listing that library makes this import
    // choose TB2.
    standIn.options.otherLibraryFolders = {shipped.options.destination};
    // Importing again keeps TB2 instead of moving on to TB3, so the work's own earlier file does
    // not count as a clash.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(ImportSwordWork(standIn.work, standIn.options).ok);
        EXPECT_EQ(TQMBibleModule(standIn.dir.File("library/Bibles/Test.qmb")).GetAbbreviation(), "TB2")
            << round;
    }
}

// Imported works are told from shipped ones by the record an import leaves; removing one
// deletes its files and its record and nothing else.
TEST(SwordImportTest, ImportedWorksAreFoundByTheirRecordAndRemovedWhole) {
    StandInWork standIn(kBibleConf, kBibleExport);
    ASSERT_TRUE(ImportSwordWork(standIn.work, standIn.options).ok);
    const std::string library = standIn.dir.File("library");
    // A shipped Bible: a module file without a record.
    fs::copy_file(library + "/Bibles/Test.qmb", library + "/Bibles/Shipped.qmb");
    // A record whose work is gone, and one that names a path, are no imported works.
    WriteFileBytes(library + "/Bibles/Gone.qmb.imported", "gone\n");
    // Gone.qmb.imported has no module beside it, and "..qmk.imported" has a name made of dots;
    // neither may be listed.
    WriteFileBytes(library + "/Books/..qmk.imported", "dots\n");

    // Shipped.qmb has no .imported record, so it is neither listed nor removed.
    std::vector<ImportedWork> works = FindImportedWorks(library);
    ASSERT_EQ(works.size(), 1u);
    EXPECT_EQ(works[0].name, "Test");
    EXPECT_EQ(works[0].kind, SwordWorkKind::Bible);
    EXPECT_EQ(works[0].description, "Test Bible");
    // The work's files come from its record as full paths: the Bible, then its companion.
    EXPECT_EQ(works[0].files, (std::vector<std::string>{library + "/Bibles/Test.qmb",
                                                        library + "/Books/Test-Additional.qmk"}));

    std::string error;
    ASSERT_TRUE(RemoveImportedWork(works[0], &error)) << error;
    EXPECT_FALSE(fs::exists(library + "/Bibles/Test.qmb"));
    EXPECT_FALSE(fs::exists(library + "/Books/Test-Additional.qmk"));
    EXPECT_FALSE(fs::exists(library + "/Bibles/Test.qmb.imported"));
    EXPECT_TRUE(fs::exists(library + "/Bibles/Shipped.qmb"));
    // Once the record is removed, no imported work remains, while Shipped.qmb stays.
    EXPECT_TRUE(FindImportedWorks(library).empty());
}

} // namespace
