// User module management and the note-set import without windows: the name checks, the
// text conversion of entries for export and copy, and the note-set reader and converter.
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/Base205.h"
#include "core/MappedFile.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "render/EntryText.h"
#include "support/NoteSetFixture.h"
#include "support/TestSupport.h"
#include "usermodules/NoteSetImport.h"
#include "usermodules/NotesExport.h"
#include "usermodules/UserModuleNames.h"
#include "usermodules/UserModuleText.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// Verse numbers count from 1 in the fixture Bible's order; the tests below show 26137 heading
// "John 3:16" and anchored as "v26137", and kJohn3v18 is kJohn3v16 + 2.
constexpr int kJohn3v16 = 26137, kJohn3v18 = 26139, kRomans5v8 = 28056, kGenesis1v1 = 1;

// Wraps reference items between byte 0x05 and byte 0x08; export turns such a span into a scripref
// element. An item is a start verse, optionally followed by "+" and the number of further verses,
// so EncodeNumber(26137) + "+" + EncodeNumber(2) spans 26137..26139, John 3:16-18.
std::string Ref(const std::string& items) {
    return "\x05" + items + "\x08";
}

// The Bible module is built once per suite and shared through static pointers, because every test
// reads book names and verse titles from it. Each test gets its own TempDir in dir_ for the
// modules it writes.
class UserModuleTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so bible_ is valid in every test body.
    static void SetUpTestSuite() {
        bibleDir_ = new TempDir;
        WriteTextlessKjv(bibleDir_->File("KJV.qmb"));
        bible_ = new TQMBibleModule(bibleDir_->File("KJV.qmb"));
    }
    // bible_ is deleted before bibleDir_, so the module is gone before the directory holding its
    // file.
    static void TearDownTestSuite() {
        delete bible_;
        delete bibleDir_;
    }

    // Every call writes to the same file, MYN.qmc in dir_, so a test that calls it again removes
    // the earlier file first. Verses missing from the map stay empty strings in the full-length
    // entry vector.
    std::string WriteCommentary(const std::map<int, std::string>& entries) {
        CommentaryModuleSource source;
        source.title = "My Notes";
        source.abbreviation = "MYN";
        source.tag = "USER";
        source.entries.resize(kStandardVerseCount);
        for (const auto& [verse, markup] : entries)
            source.entries[size_t(verse - 1)] = markup;
        // The commentary takes its verse titles from the shared Bible, which is where headings
        // such as "Genesis 1:1" in the exported text come from.
        source.verseTitles = CommentaryVerseTitles(*bible_);
        const std::string path = dir_.File("MYN.qmc");
        std::string error;
        // EXPECT rather than ASSERT: a failed write is reported, and the path is still returned so
        // the caller can go on.
        EXPECT_TRUE(WriteCommentaryModule(path, source, &error)) << error;
        return path;
    }

    static TempDir* bibleDir_;
    static TQMBibleModule* bible_;
    TempDir dir_;
};
// Out-of-class definitions of the static members; they stay null until SetUpTestSuite runs.
TempDir* UserModuleTest::bibleDir_ = nullptr;
TQMBibleModule* UserModuleTest::bible_ = nullptr;

// When several checks fail, their messages are joined by an empty line ("\n\n"), as the case with
// an empty title and an empty abbreviation shows. Name clashes ignore letter case and compare
// against both the titles and the abbreviations of the loaded modules: "kjv" as a title clashes
// with the abbreviation KJV.
TEST(UserModuleNames, ChecksCollectTheirMessagesInOrder) {
    const std::vector<TModuleName> loaded = {{"King James Version", "KJV"}, {"My Notes", "MYN"}};
    const std::string invalid =
        "Abbreviations may not contain spaces or the following characters: ?*<>:\"/\\|.,&&";
    const struct {
        const char* title;
        const char* abbreviation;
        std::string messages;
    } cases[] = {
        {"Study Notes", "STUDY12", ""}, // seven characters are allowed
        {"Study Notes", "STUDY123", "Abbreviations may not be longer than 7 characters."},
        {"kjv", "SN",
         "A module with the title or abbreviation kjv already exists. Please specify a different title."},
        {"Study Notes", "myn",
         "A module with the title or abbreviation myn already exists. Please specify a different "
         "abbreviation."},
        {"", "", "Please specify a title.\n\nPlease specify an abbreviation."},
        {"Study Notes", "A.B", invalid},
        {"Study Notes", "..", invalid},
        {"Study Notes", "a/b", invalid},
        {"Study Notes", "a\\b", invalid},
        {"Study Notes", "a\tb", "Titles and abbreviations may not contain control characters."},
        {"Line\nbreak", "LB", "Titles and abbreviations may not contain control characters."},
        {"Study Notes", "Nul",
         "The abbreviation Nul is a name reserved for devices. Please specify a different abbreviation."},
        {"Study Notes", "LPT1",
         "The abbreviation LPT1 is a name reserved for devices. Please specify a different abbreviation."},
        {"Study Notes", "COM", ""},
    };
    // Each case streams its title and abbreviation on failure, so a mismatch names the input that
    // produced it.
    for (const auto& c : cases)
        EXPECT_EQ(CheckUserModuleName(c.title, c.abbreviation, loaded), c.messages)
            << c.title << " / " << c.abbreviation;
    // A renamed module is left out of the list, so it may keep its names in any case.
    EXPECT_EQ(CheckUserModuleName("My Notes", "myn", {{"King James Version", "KJV"}}), "");
    // Blanks and tabs are trimmed from both ends; inner blanks stay.
    EXPECT_EQ(TrimBlanks("  My Notes \t"), "My Notes");
}

// Export writes a semicolon-commented header naming the program version, title and abbreviation.
// Each non-empty entry follows in verse order under a $VERSECOMMENT$ line with its verse title.
// Every line ends in CR LF, with an empty line after each entry. A reference span is written as
// <scripref> around its readable form, while the other markup and entities pass through unchanged.
TEST_F(UserModuleTest, ExportWritesEveryEntryWithPlainReferenceElements) {
    const std::string path = WriteCommentary({
        {kGenesis1v1, "See " + Ref(EncodeNumber(kJohn3v16) + "+" + EncodeNumber(2)) + " and " +
                          Ref(EncodeNumber(kRomans5v8)) + ".<p>More"},
        {kJohn3v16, "Love <B>given</B> &amp; kept."},
    });
    const TQMCommentaryModule commentary(path);
    // An entry exists, so the commentary is not empty; the last line of the test checks the
    // opposite case with no entries.
    EXPECT_FALSE(CommentaryIsEmpty(commentary));
    EXPECT_EQ(ExportUserCommentaryText(commentary, *bible_, "4.0.1"),
              "; User commentary module export from Quillmere 4.0.1\r\n"
              "; Title: My Notes\r\n"
              "; Abbreviation: MYN\r\n"
              "\r\n"
              "$VERSECOMMENT$ Genesis 1:1\r\n"
              "See <scripref>John 3:16-18</scripref> and <scripref>Romans 5:8</scripref>.<p>More\r\n"
              "\r\n"
              "$VERSECOMMENT$ John 3:16\r\n"
              "Love <B>given</B> &amp; kept.\r\n"
              "\r\n");
    // Removed so that the next WriteCommentary call can create MYN.qmc again.
    fs::remove(path);
    EXPECT_TRUE(CommentaryIsEmpty(TQMCommentaryModule(WriteCommentary({}))));
}

// With paragraphBreaks on, the result ends in CR LF and <p> becomes an empty line. With it off,
// each <p> or <BR> turns into two blanks and there is no final line end. With plainText on, tags
// are dropped and entities are decoded once, so "&amp;lt;" gives "<". Text before <HTML>, and the
// whole head, are dropped. Span bytes 0x01 and 0x08 come out as braces. A 0x0E link becomes "Cmt.
// on" plus its verse.
TEST_F(UserModuleTest, EntryTextConversion) {
    const struct {
        std::string markup;
        bool paragraphBreaks, plainText;
        std::string expected;
    } cases[] = {
        {"A\r\n  b  \r\n\r\nc", true, false, "A b   c\r\n"},
        {"See " + Ref(EncodeNumber(kJohn3v16) + "+" + EncodeNumber(2)), true, false,
         "See <scripref><a href=\"0:0\">John 3:16-18</a></scripref>\r\n"},
        {"One<p>Two<BR>Three &lt;x&gt; &amp;lt; &quot;q&quot;&nbsp;", true, true,
         "One\r\n\r\nTwo\r\nThree <x> < \"q\" \r\n"},
        {"One<p>Two", false, true, "One  Two  "},
        {"x<HTML>A<P class=x>B<Blockquote>C", false, true, "A  B  C  "},
        {"\x01"
         "abc\x08 \x02"
         "xyz",
         true, true, "{abc} ?xyz\r\n"},
        {"<html><head><title>t</title></head><body>Body</body>", true, true, "Body\r\n"},
        {"Note \x0E" + EncodeNumber(kJohn3v16), true, false,
         "Note <a href=\"0:0\">Cmt. on John 3:16</a>\r\n"},
    };
    // The fifth argument is fixed to true in every case, and the nullptr second argument is the
    // same throughout.
    for (const auto& c : cases)
        EXPECT_EQ(ConvertEntryText(c.markup, nullptr, *bible_, c.paragraphBreaks, true, c.plainText),
                  c.expected)
            << c.markup;
}

// A range copy lists only the verses in the range that have an entry. For 16..18 the output holds
// 16 and 18, and for 1..3, where no verse has an entry, it is empty. In plain text the heading
// puts the book in capitals inside "[[ ]]" and references become their readable form. The HTML
// form uses a bold heading instead.
TEST_F(UserModuleTest, CommentaryAndBookRangesCopyEveryEntryInOrder) {
    const TQMCommentaryModule commentary(
        WriteCommentary({{kJohn3v16, "Loved."}, {kJohn3v18, "Believe " + Ref(EncodeNumber(kRomans5v8))}}));
    EXPECT_EQ(FormatCommentaryRange({{kJohn3v16, kJohn3v18}}, *bible_, commentary, true),
              "[[ MYN JOHN 3:16 ]]\r\n\r\nLoved.\r\n\r\n\r\n"
              "[[ MYN JOHN 3:18 ]]\r\n\r\nBelieve Romans 5:8\r\n\r\n\r\n");
    EXPECT_EQ(FormatCommentaryRange({{kJohn3v16, kJohn3v16}}, *bible_, commentary, false),
              "<p><font size=+1><b>MYN John 3:16</b></font><p>Loved.\r\n");
    EXPECT_EQ(FormatCommentaryRange({{1, 3}}, *bible_, commentary, true), "");

    // The entries are given out of order. Below, "alpha" sorts before "Beta", so entries are
    // ordered without regard to letter case, and the indices 0..1 passed to FormatBookEntryRange
    // count in that sorted order.
    BookModuleSource source{
        "Word Book", "WB", "USER", false, {{"Beta", "Second"}, {"alpha", "First"}, {"Gamma", ""}}};
    std::string error;
    ASSERT_TRUE(WriteBookModule(dir_.File("WB.qmk"), source, &error)) << error;
    const TQMDictionaryModule book(dir_.File("WB.qmk"));
    EXPECT_EQ(FormatBookEntryRange(0, 1, *bible_, true, book),
              "[[ WB - alpha ]]\r\n\r\nFirst\r\n\r\n\r\n[[ WB - Beta ]]\r\n\r\nSecond\r\n\r\n\r\n");
    // Unlike the commentary export, the book export keeps "Gamma" even though its text is empty:
    // its $ENTRYTITLE$ line is followed by an empty text line and then the separating empty line.
    EXPECT_EQ(ExportUserBookText(book, *bible_, "4"),
              "; User book module export from Quillmere 4\r\n; Title: Word Book\r\n; Abbreviation: WB\r\n\r\n"
              "$ENTRYTITLE$ alpha\r\nFirst\r\n\r\n$ENTRYTITLE$ Beta\r\nSecond\r\n\r\n$ENTRYTITLE$ "
              "Gamma\r\n\r\n\r\n");
}

// A note covers its verse, or the range that a reference opening the note gives when the
// range starts at the note's verse.
TEST_F(UserModuleTest, ExportedNotesCoverTheRangeTheyOpenWith) {
    // Start verse 1 plus 2 further verses, which is Genesis 1:1-3.
    const std::string genesis1v1to3 = Ref(EncodeNumber(1) + "+" + EncodeNumber(2));
    // Each case writes one note at Genesis 1:1 and states which verses that note is taken to
    // cover.
    struct Case {
        const char* name;
        std::string markup;
        TVerseRange verses;
    } cases[] = {
        {"opening range", genesis1v1to3 + " Creation.", {1, 3}},
        {"after tags and blanks", "<p>\r\n <b>" + genesis1v1to3 + "</b> Creation.", {1, 3}},
        {"text before the reference", "See " + genesis1v1to3, {1, 1}},
        {"range elsewhere", Ref(EncodeNumber(5) + "+" + EncodeNumber(2)) + " Later.", {1, 1}},
        {"single verse", Ref(EncodeNumber(1)) + " Only.", {1, 1}},
        {"reference without its end", "\x05" + EncodeNumber(1) + "+" + EncodeNumber(2), {1, 1}},
    };
    // The rule the cases pin down: only a complete reference span that comes before any text (tags
    // and blanks may precede it) and starts at the note's own verse widens the note. A span with
    // no closing 0x08 is not a reference at all.
    for (const Case& c : cases) {
        const std::string path = WriteCommentary({{kGenesis1v1, c.markup}});
        const TQMCommentaryModule commentary(path);
        NotesExportSource source;
        source.commentary = &commentary;
        source.names = bible_;
        // A commentary with one entry yields exactly one note, whatever the markup holds.
        const std::vector<ExportedNote> notes = CollectNotes(source);
        ASSERT_EQ(notes.size(), 1u) << c.name;
        EXPECT_EQ(notes[0].verses, c.verses) << c.name;
        fs::remove(path);
    }
}

// Notes come in Bible order, within the range asked for; a reference links to the note that
// covers its first verse when links are kept, and is plain text otherwise or without a note.
TEST_F(UserModuleTest, ExportPageOrdersNotesAndLinksReferencesToThem) {
    // The map is keyed by verse, so the notes are written in Bible order. The headings below show
    // that CollectNotes keeps that order and widens Genesis 1:1 to 1:1-3.
    const std::string path = WriteCommentary(
        {{kRomans5v8, "See " + Ref(EncodeNumber(2)) + " and " + Ref(EncodeNumber(kJohn3v18)) + "."},
         // Saved from the rich text editor as a whole document: only its body is the note.
         {kJohn3v16, "<!DOCTYPE html><html><head><style>p { color: red }</style></head><body style=\"x\">"
                     "<b>Loved</b></body></html>"},
         {kGenesis1v1, Ref(EncodeNumber(1) + "+" + EncodeNumber(2)) + " Creation."}});
    const TQMCommentaryModule commentary(path);
    NotesExportSource source;
    source.commentary = &commentary;
    source.names = bible_;
    const std::vector<ExportedNote> notes = CollectNotes(source);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[0].heading, "Genesis 1:1-3");
    EXPECT_EQ(notes[1].heading, "John 3:16");
    EXPECT_EQ(notes[2].heading, "Romans 5:8");

    const std::string linked = NotesExportPage(source, notes, true);
    // With links kept, Genesis 1:2 points to anchor v1 because the Genesis note covers 1:1-3. John
    // 3:18 stays plain text because the John note covers only 3:16.
    EXPECT_NE(linked.find("See <a href=\"#v1\">Genesis 1:2</a> and John 3:18."), std::string::npos) << linked;
    // Anchors are "v" followed by the note's first verse number, and the Genesis note comes before
    // the John note on the page.
    EXPECT_LT(linked.find("<a name=\"v1\">Genesis 1:1-3</a>"), linked.find("<a name=\"v26137\">John 3:16</a>"));
    // Only the body of the stored whole document is kept, wrapped in a div; the style in its head
    // does not reach the page.
    EXPECT_NE(linked.find("<div><b>Loved</b></div>"), std::string::npos) << linked;
    EXPECT_EQ(linked.find("color: red"), std::string::npos) << linked;
    // Without links, every reference is plain text, including the one that had a note to point to.
    const std::string plain = NotesExportPage(source, notes, false);
    EXPECT_NE(plain.find("See Genesis 1:2 and John 3:18."), std::string::npos) << plain;

    // The range is inclusive. The John 3:16 note lies in 26137..26139, while the Genesis and
    // Romans notes fall outside.
    source.firstVerse = kJohn3v16;
    source.lastVerse = kJohn3v18;
    const std::vector<ExportedNote> john = CollectNotes(source);
    ASSERT_EQ(john.size(), 1u);
    EXPECT_EQ(john[0].anchor, "v26137");
    // Moving the start to 3:18 leaves the range with no note, and NoNotesMessage gives the text
    // for that case.
    source.firstVerse = kJohn3v18;
    EXPECT_TRUE(CollectNotes(source).empty());
    EXPECT_EQ(NoNotesMessage(source), "There are no notes in that range.");
}

// A "#" followed by a reference becomes a reference span, and "3:16-18" becomes start 26137 plus
// 2. A "#" followed by anything else, or at the end of the line, stays literal. A line that is
// empty or starts with a blank gets a leading <p>, and a line of only blanks becomes "<p>" alone.
TEST_F(UserModuleTest, NoteLinesBecomeEntryMarkup) {
    const std::string john = Ref(EncodeNumber(kJohn3v16)), romans = Ref(EncodeNumber(kRomans5v8));
    const struct {
        const char* line;
        std::string expected;
    } cases[] = {
        {"See #Jn 3:16, and #Rom 5:8.", "See " + john + ", and " + romans + "."},
        {"#Jn 3:16-18; more", Ref(EncodeNumber(kJohn3v16) + "+" + EncodeNumber(2)) + "; more"},
        {"Item #1 and #", "Item #1 and #"},
        {"a #word", "a #word"},
        {"  indented", "<p>  indented"},
        {"   ", "<p>"},
        {"", "<p>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertNoteLine(c.line, *bible_), c.expected) << c.line;
}

// The progress callback records each stage once, when it first differs from the last one recorded,
// and returns true so the work goes on. The stages list below shows that reading and writing
// report five stages in this order.
TEST_F(UserModuleTest, NoteSetImportWritesOneEntryPerNote) {
    const std::string base = dir_.File("My Notes");
    WriteNoteSet(base, SampleNotes());
    // NoteSetBasePath drops the extension, even an upper-case one.
    EXPECT_EQ(NoteSetBasePath(base + ".NMI"), base);
    std::string message;
    TNoteSetFiles files;
    ASSERT_TRUE(CheckNoteSetFiles(base, files, message)) << message;
    TNoteSet notes;
    std::vector<std::string> stages;
    const TImportProgress progress = [&](const TImportStatus& status) {
        if (stages.empty() || stages.back() != status.Stage) stages.push_back(status.Stage);
        return true;
    };
    ASSERT_EQ(ReadNoteSet(files, notes, progress, message), TImportResult::Done) << message;
    // Count counts the verses that have a note; Notes holds lines per verse at index verse - 1.
    EXPECT_EQ(notes.Count, 3);
    EXPECT_EQ(notes.Skipped, 0);
    EXPECT_TRUE(notes.Notes[1].empty()); // blanks only: no note
    const std::string path = dir_.File("MN.qmc");
    ASSERT_EQ(WriteNoteSetCommentary(notes, "My Notes", "MN", path, *bible_, progress, message),
              TImportResult::Done)
        << message;
    EXPECT_EQ(stages,
              (std::vector<std::string>{"Loading Note Set index...", "Loading Note Set entries...",
                                        "Formatting and parsing...", "Writing converted module entries...",
                                        "Writing module data..."}));
    const TQMCommentaryModule imported(path);
    EXPECT_EQ(imported.GetTitle(), "My Notes");
    EXPECT_FALSE(imported.ReadOnly() && path.find("user") != std::string::npos);
    EXPECT_EQ(imported.Titles(), (std::vector<std::string>{"Genesis 1:1", "John 3:16", "Revelation 22:21"}));
    EXPECT_FALSE(imported.HasEntry(1));
    // GetEntryText takes a 0-based verse index, so kStandardVerseCount - 1 is the last verse,
    // Revelation 22:21, and the stored text gains a CR LF.
    EXPECT_EQ(imported.GetEntryText(kStandardVerseCount - 1), "Amen.\r\n");
    EXPECT_EQ(imported.GetVerseLinks(kRomans5v8 - 1), TCmtEntryIndex{0});

    // The same target again is refused and leaves the file as it was.
    const std::string before = ReadFileBytes(path);
    // A null progress callback is accepted. The writer refuses an existing target before changing
    // it, so the bytes read before match the bytes after.
    EXPECT_EQ(WriteNoteSetCommentary(notes, "Other", "MN", path, *bible_, nullptr, message),
              TImportResult::Failed);
    EXPECT_EQ(message, kImportTargetExists);
    EXPECT_EQ(ReadFileBytes(path), before);
}

// The note set is an index file (.nmi) and a text file (.nmd) sharing a base path; the tests here
// damage or remove one of them at a time.
TEST_F(UserModuleTest, NoteSetRefusalsAndAbort) {
    const std::string base = dir_.File("Set");
    WriteNoteSet(base, SampleNotes());
    std::string message;
    TNoteSet notes;
    TNoteSetFiles files;
    ASSERT_TRUE(CheckNoteSetFiles(base, files, message)) << message;

    // Abort while reading ends without writing anything.
    const TImportProgress abort = [](const TImportStatus& s) {
        // Returns false only when the entries stage is reported, so reading stops there with
        // Aborted.
        return s.Stage != "Loading Note Set entries...";
    };
    EXPECT_EQ(ReadNoteSet(files, notes, abort, message), TImportResult::Aborted);
    // After an abort the same files read fully, so an abort leaves nothing behind that blocks a
    // second read.
    ASSERT_EQ(ReadNoteSet(files, notes, nullptr, message), TImportResult::Done);
    // Aborting at the last writing stage must not leave a partial module file.
    const TImportProgress abortWriting = [](const TImportStatus& s) {
        return s.Stage != "Writing module data...";
    };
    EXPECT_EQ(
        WriteNoteSetCommentary(notes, "Set", "SET", dir_.File("SET.qmc"), *bible_, abortWriting, message),
        TImportResult::Aborted);
    EXPECT_FALSE(fs::exists(dir_.File("SET.qmc")));

    // A last start offset beyond the end of the notes is a damaged set.
    std::string index = ReadFileBytes(base + ".nmi");
    const std::string good = index;
    // The index holds one 4-byte start offset per verse, so 4 * (kStandardVerseCount - 1) is the
    // last verse's offset. Setting its byte 2 to 0x7F pushes that offset past the end of the text,
    // and reading then fails with kNoteSetTextCorrupt.
    index[4 * (kStandardVerseCount - 1) + 2] = '\x7F';
    WriteFileBytes(base + ".nmi", index);
    EXPECT_EQ(ReadNoteSet(files, notes, nullptr, message), TImportResult::Failed);
    EXPECT_EQ(message, kNoteSetTextCorrupt);

    // One value short of the verse count, or no text file at all.
    WriteFileBytes(base + ".nmi", good.substr(0, good.size() - 4));
    EXPECT_FALSE(CheckNoteSetFiles(base, files, message));
    EXPECT_EQ(message, kNoteSetIndexSizeWrong);
    WriteFileBytes(base + ".nmi", good);
    fs::remove(base + ".nmd");
    EXPECT_FALSE(CheckNoteSetFiles(base, files, message));
    EXPECT_EQ(message, kNoteSetFilesMissing);
}

// Faults of note sets people keep: names in another letter case, one damaged start offset,
// control bytes inside a note.
TEST_F(UserModuleTest, NoteSetReadingSurvivesDamage) {
    const std::string base = dir_.File("MYNOTES");
    std::map<int, std::string> written = {
        {1, "First"}, {5, "Fifth"}, {6, "Sixth"}, {7, "Seventh"}, {9, "Ninth"}};
    WriteNoteSet(base, written);
    // The names as the old program wrote them.
    fs::rename(base + ".nmi", base + ".NMI");
    fs::rename(base + ".nmd", base + ".NMD");
    std::string message;
    TNoteSetFiles files;
    // The files are found under upper-case extensions, and files.Index and files.Text keep the
    // names exactly as they are on disk.
    ASSERT_TRUE(CheckNoteSetFiles(NoteSetBasePath(base + ".NMI"), files, message)) << message;
    EXPECT_EQ(files.Index, base + ".NMI");
    EXPECT_EQ(files.Text, base + ".NMD");

    const std::string good = ReadFileBytes(files.Index);
    // Reads the undamaged start offset of a 1-based verse.
    const auto startOf = [&](int verse) { return ReadU32(good.data() + 4 * (verse - 1)); };
    // Returns the first line of a verse's note, or an empty string when the verse has no note.
    const auto noteText = [](const TNoteSet& notes, int verse) {
        const auto& lines = notes.Notes[size_t(verse - 1)];
        return lines.empty() ? std::string() : lines.front();
    };
    const struct {
        const char* name;
        int verse;      // whose start offset is damaged
        uint32_t start; // the damaged value
        int skipped;    // the verse left out
    } cases[] = {
        {"a start far beyond its neighbours", 6, 1000, 6},
        {"a start that goes back to the beginning", 7, 0, 7},
    };
    for (const auto& c : cases) {
        std::string index = good;
        // A single offset is overwritten in a fresh copy of the good index, so each case damages
        // exactly one verse.
        std::memcpy(index.data() + 4 * (c.verse - 1), &c.start, 4);
        WriteFileBytes(files.Index, index);
        TNoteSet notes;
        ASSERT_EQ(ReadNoteSet(files, notes, nullptr, message), TImportResult::Done)
            << c.name << ": " << message;
        // Reading still succeeds: only the damaged verse is left out, so Count drops by one and
        // Skipped is 1.
        EXPECT_EQ(notes.Skipped, 1) << c.name;
        EXPECT_EQ(notes.Count, int(written.size()) - 1) << c.name;
        EXPECT_TRUE(notes.Notes[size_t(c.skipped - 1)].empty()) << c.name;
        EXPECT_EQ(noteText(notes, 1), "First") << c.name;
        EXPECT_EQ(noteText(notes, 9), "Ninth") << c.name;
    }
    // The first verse starts at offset 0, which is why an offset of 0 for verse 7 counts as going
    // back to the beginning.
    EXPECT_EQ(startOf(1), 0u);

    // Control bytes never reach the entry: 0x0E "11" would read as a commentary link, NUL
    // would end the text on the clipboard. Tab stays.
    WriteNoteSet(base, {{1, "See\x0E"
                            "11 and\x00 \x05"
                            "\x02x\tend"s}});
    // The upper-case pair from above is removed so that only the newly written lower-case files
    // remain to be found.
    fs::remove(base + ".NMI");
    fs::remove(base + ".NMD");
    ASSERT_TRUE(CheckNoteSetFiles(base, files, message)) << message;
    TNoteSet notes;
    ASSERT_EQ(ReadNoteSet(files, notes, nullptr, message), TImportResult::Done) << message;
    // The bytes 0x0E, NUL, 0x05 and 0x02 are dropped, while the blank after NUL and the tab stay.
    EXPECT_EQ(noteText(notes, 1), "See11 and x\tend");
    const std::string path = dir_.File("CB.qmc");
    ASSERT_EQ(WriteNoteSetCommentary(notes, "Control", "CB", path, *bible_, nullptr, message),
              TImportResult::Done);
    EXPECT_EQ(TQMCommentaryModule(path).GetEntryText(0), "See11 and x\tend\r\n");
}

// What stands where a note set file should be is named in the refusal.
TEST_F(UserModuleTest, NoteSetFilesThatAreNoFilesAreNamed) {
    const std::string base = dir_.File("Odd");
    WriteNoteSet(base, SampleNotes());
    const std::string text = base + ".nmd";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"is a folder", [&] { fs::create_directory(text); }},
        {"is a named pipe", [&] { ASSERT_EQ(mkfifo(text.c_str(), 0600), 0); }},
        {"is a device", [&] { fs::create_symlink("/dev/zero", text); }},
    };
    for (const auto& c : cases) {
        // remove_all clears whatever the previous case left at the path, a folder included, before
        // the next case makes its own.
        fs::remove_all(text);
        c.make();
        std::string message;
        TNoteSetFiles files;
        EXPECT_FALSE(CheckNoteSetFiles(base, files, message)) << c.what;
        EXPECT_EQ(message, "Unable to import: \"" + text + "\" " + c.what + ", not a note set file.");
    }
    // Too large to map: a sparse file past the limit.
    fs::remove_all(text);
    // Resizing an empty file past kMaxNoteSetTextBytes creates a file of that size without writing
    // its bytes, and the refusal is made on its size.
    WriteFileBytes(text, "");
    fs::resize_file(text, kMaxNoteSetTextBytes + 1);
    std::string message;
    TNoteSetFiles files;
    EXPECT_FALSE(CheckNoteSetFiles(base, files, message));
    EXPECT_EQ(message, "Unable to import: \"" + text + "\" is too large for a note set (more than 1024 MB).");
}

// A long note is read in time that grows with its length: every "#" looks at most a
// bounded stretch of what follows. Each of these took minutes when it did not.
TEST_F(UserModuleTest, LongNotesConvertWhole) {
    constexpr size_t kLength = 256 * 1024;
    std::string references, expected;
    // Appends 9-character pieces until the note reaches at least 256 KiB, building the expected
    // entry in the same order.
    while (references.size() < kLength) {
        references += "#Gen 1:1 ";
        expected += Ref(EncodeNumber(kGenesis1v1)) + " ";
    }
    expected.pop_back(); // the note's trailing blank is trimmed
    const struct {
        const char* name;
        std::string note;
        std::string entry;
    } cases[] = {
        {"marks only", std::string(kLength, '#'), std::string(kLength, '#')},
        {"references only", references, expected},
    };
    for (const auto& c : cases) {
        const std::string base = dir_.File(c.name);
        WriteNoteSet(base, {{1, c.note}});
        std::string message;
        TNoteSetFiles files;
        ASSERT_TRUE(CheckNoteSetFiles(base, files, message)) << message;
        TNoteSet notes;
        ASSERT_EQ(ReadNoteSet(files, notes, nullptr, message), TImportResult::Done) << message;
        const std::string path = base + ".qmc";
        ASSERT_EQ(WriteNoteSetCommentary(notes, "Long", "LONG", path, *bible_, nullptr, message),
                  TImportResult::Done)
            << c.name << ": " << message;
        EXPECT_EQ(TQMCommentaryModule(path).GetEntryText(0), c.entry + "\r\n") << c.name;
    }

    // Abort asked for in the middle of that one long line stops the conversion there.
    const std::string base = dir_.File("abort");
    WriteNoteSet(base, {{1, std::string(kLength, '#')}});
    std::string message;
    TNoteSetFiles files;
    ASSERT_TRUE(CheckNoteSetFiles(base, files, message));
    TNoteSet notes;
    ASSERT_EQ(ReadNoteSet(files, notes, nullptr, message), TImportResult::Done);
    int formattingCalls = 0, callsAfterAbort = 0;
    // Counts the calls made in the formatting stage and returns false on the third one. It also
    // counts any call that comes after that false, which must be none.
    const TImportProgress abortInTheLine = [&](const TImportStatus& s) {
        if (s.Stage != "Formatting and parsing...") return true;
        if (formattingCalls >= 3) ++callsAfterAbort;
        // The first two calls come before the line, the third within it.
        return ++formattingCalls < 3;
    };
    EXPECT_EQ(WriteNoteSetCommentary(notes, "Abort", "AB", base + ".qmc", *bible_, abortInTheLine, message),
              TImportResult::Aborted);
    // Exactly three calls show that the third came from within the long line, and none after it
    // show that conversion stopped right there.
    EXPECT_EQ(formattingCalls, 3);
    EXPECT_EQ(callsAfterAbort, 0);
    // An abort during formatting leaves no module file, as with an abort while writing.
    EXPECT_FALSE(fs::exists(base + ".qmc"));
}

// The title is the file name unless the callback reports it as taken, in which case the proposal
// is empty. The abbreviation takes the first letter of each word and keeps at most seven: nine
// words "a".."i" give "abcdefg". For a path without an extension, NoteSetBasePath returns the
// directory with its trailing slash.
TEST(NoteSetNames, ProposalsFollowTheFileName) {
    const auto none = [](const std::string&) { return false; };
    EXPECT_EQ(ProposedNoteSetTitle("My Notes", none), "My Notes");
    EXPECT_EQ(ProposedNoteSetAbbreviation("My Notes", none), "MN");
    EXPECT_EQ(ProposedNoteSetAbbreviation("a b c d e f g h i", none), "abcdefg");
    const auto taken = [](const std::string& name) { return name == "My Notes"; };
    EXPECT_EQ(ProposedNoteSetTitle("My Notes", taken), "");
    EXPECT_EQ(NoteSetBasePath("/x/notes"), "/x/");
}

} // namespace
