/*
 * Tests two study tools against small modules built for the purpose. RunTopicGuide takes a typed
 * reference or topic, searches a loaded ModuleLibrary, and returns root nodes, a flat item list
 * that the nodes index into, a status line and a preferred root. Tree flattens that result into
 * tab-indented text, so one string comparison checks a whole tree. BuildEnglishStrongsIndex
 * groups, by Strong's number, the tagged KJV phrases that end in one English word, and
 * BuildEnglishStrongsPage renders that index as HTML using the lexicon module. Each suite builds
 * its modules once and shares them through static pointers.
 */
#include <gtest/gtest.h>

#include "core/Base205.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/ModuleLibrary.h"
#include "modules/StrongsWriter.h"
#include "support/TestSupport.h"
#include "tools/EnglishStrongsIndexer.h"
#include "tools/TopicGuide.h"

namespace {

// --- Topic and verse guide ------------------------------------------------------------

// The tree as qmtool guide prints it: one TAB per level, leaves with "ABBR<TAB>INDEX".
void Flatten(const TGuideNode& node, const TopicGuideResult& result, int depth, std::string& out) {
    // Indents with one tab per level of depth. A node whose item is negative is a heading only; a
    // node with an item also gets that item's module abbreviation and index.
    out += std::string(size_t(depth), '\t') + node.caption;
    if (node.item >= 0) {
        const TGuideItem& item = result.items[size_t(node.item)];
        out += "\t" + GuideItemModuleAbbreviation(item) + "\t" + std::to_string(item.index);
    }
    out += "\n";
    // Children follow their parent one level deeper, so the output reads top-down like the printed
    // tree.
    for (const TGuideNode& child : node.children)
        Flatten(child, result, depth + 1, out);
}

std::string Tree(const TopicGuideResult& result) {
    std::string out;
    for (const TGuideNode& root : result.roots)
        Flatten(root, result, 0, out);
    return out;
}

// The tests' program folder plus: a WEB that lacks John 3:16, a commentary "SN" with
// entries on Malachi 4:6 (referring to Matthew 1:1) and Matthew 1:2, and one on Genesis
// 4:20 referring to Malachi 4:6 and John 3:16; a book "TI" of topics, two of which refer
// to verses around the end of Malachi.
class TopicGuideTest : public ::testing::Test {
protected:
    // Runs once for the whole suite; dir_ and library_ live until TearDownTestSuite, so every test
    // reads the same modules.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        const std::string& folder = dir_->Path();
        WriteProgramFolder(folder);

        BibleModuleSource web = KjvShapedSource("WEB");
        web.title = "World English Bible";
        // verses[] counts from 0, so index 26136 is verse 26137, John 3:16; of the Bibles, only
        // WEB then lacks that verse.
        web.verses[26136].hasText = false;
        WriteBibleFixture(folder + "/Bibles/WEB.qmb", web);

        std::string error;
        CommentaryModuleSource notes;
        notes.title = "Study Notes";
        notes.abbreviation = "SN";
        notes.entries.resize(kStandardVerseCount);
        // entries[] counts from 0, while VerseItem takes verse numbers. So entries[99] is Genesis
        // 4:20, and it refers to verses 23145 (Malachi 4:6) and 26137 (John 3:16).
        notes.entries[99] = "See " + ScriptureRef({VerseItem(23145), VerseItem(26137)});
        notes.entries[23144] = "Compare " + ScriptureRef({VerseItem(23146)});
        notes.entries[23146] = "The line of David.";
        notes.verseTitles.resize(kStandardVerseCount, "verse");
        ASSERT_TRUE(WriteCommentaryModule(folder + "/Commentaries/SN.qmc", notes, &error)) << error;

        BookModuleSource topics;
        topics.title = "Topical Index";
        topics.abbreviation = "TI";
        // The book's item indexes follow the alphabetical order of the titles, not this order:
        // Disgrace 0, Grace 1, Grace, Means of 2, Room 101 3, Self-Control 4.
        topics.entries = {{"Grace", ScriptureRef({VerseItem(23145, 1)})},
                          {"Grace, Means of", "By faith."},
                          {"Disgrace", "Shame."},
                          {"Self-Control", ScriptureRef({VerseItem(23147)})},
                          {"Room 101", "A room."}};
        ASSERT_TRUE(WriteBookModule(folder + "/Books/TI.qmk", topics, &error)) << error;

        library_ = new ModuleLibrary;
        // The library reads the program folder, so the modules WriteProgramFolder puts there also
        // appear in results, such as the second commentary and the topical Bible in the John 3:16
        // test.
        ASSERT_EQ(library_->Load(folder, {}), LibraryLoadResult::Loaded) << library_->LoadMessage;
    }
    static void TearDownTestSuite() {
        delete library_;
        delete dir_;
    }
    static TempDir* dir_;
    static ModuleLibrary* library_;
};
TempDir* TopicGuideTest::dir_ = nullptr;
ModuleLibrary* TopicGuideTest::library_ = nullptr;

TEST_F(TopicGuideTest, ReferenceAcrossBooksListsBiblesCommentariesAndBookEntries) {
    std::vector<std::string> statuses;
    // Outer blanks are dropped and the two ends come out in order, with Matthew 0:1 read as
    // Malachi 4:6, the verse before Matthew 1:1.
    const TopicGuideResult result =
        RunTopicGuide(*library_, "  MT 1:2-0:1 ", [&](const std::string& s) { statuses.push_back(s); });
    ASSERT_TRUE(result.referenceMode);
    EXPECT_EQ(result.referenceText, "Mal 4:6 - Mt 1:2");
    // Bible items carry the verse number (23145), while commentary items carry the entry index,
    // which counts from 0 (23144 for the same verse). The nine leaves, 3+2+2+1+1, are the nine
    // matches in the status line.
    EXPECT_EQ(Tree(result), "BIBLES for Mal 4:6 - Mt 1:2\n"
                            "\tKing James Version\tKJV\t23145\n"
                            "\tKing James Version with Strong's Links\tKJVSL\t23145\n"
                            "\tWorld English Bible\tWEB\t23145\n"
                            "Commentaries ON Mal 4:6 - Mt 1:2\n"
                            "\tStudy Notes - Malachi 4:6\tSN\t23144\n"
                            "\tStudy Notes - Matthew 1:2\tSN\t23146\n"
                            "Commentaries REFERENCING Mal 4:6 - Mt 1:2\n"
                            "\tStudy Notes\n"
                            "\t\tGenesis 4:20\tSN\t99\n"
                            "\t\tMalachi 4:6\tSN\t23144\n"
                            "GRACE\n"
                            "\tTopical Index\tTI\t1\n"
                            "SELF CONTROL\n"
                            "\tTopical Index\tTI\t4\n");
    // Items that refer to the range carry it, to mark it when shown.
    const TGuideItem& grace = result.items[size_t(result.roots[3].children[0].item)];
    // 23145 to 23147 is the searched range, Malachi 4:6 to Matthew 1:2, not the single verse that
    // the entry names.
    EXPECT_EQ(grace.firstVerse, 23145);
    EXPECT_EQ(grace.lastVerse, 23147);
    EXPECT_EQ(result.status, "9 matches. Click on an item to load in viewer.");
    // Reference mode leaves preferredRoot at -1; topic mode picks root 0 when it finds something.
    EXPECT_EQ(result.preferredRoot, -1);
    // The progress callback receives each step, but only the first and last messages are pinned
    // here.
    EXPECT_EQ(statuses.front(), "Searching...");
    EXPECT_EQ(statuses.back(), "Building result tree...");
}

TEST_F(TopicGuideTest, SingleVerseNamesCommentariesOnlyAndSkipsBiblesWithoutIt) {
    const TopicGuideResult result = RunTopicGuide(*library_, "jn 3:16");
    ASSERT_TRUE(result.referenceMode);
    // WEB is left out because its John 3:16 has no text. Study Notes appears only under
    // REFERENCING, since it has no entry on that verse.
    EXPECT_EQ(Tree(result), "BIBLES for Joh 3:16\n"
                            "\tKing James Version\tKJV\t26137\n"
                            "\tKing James Version with Strong's Links\tKJVSL\t26137\n"
                            "Commentaries ON Joh 3:16\n"
                            "\tMatthew Henry's Concise Commentary\tMHCC\t26136\n"
                            "Commentaries REFERENCING Joh 3:16\n"
                            "\tStudy Notes\n"
                            "\t\tGenesis 4:20\tSN\t99\n"
                            "LOVE\n"
                            "\tNave's Topical Bible\tNave\t1\n");
}

TEST_F(TopicGuideTest, TopicModeFindsWholeWordsInTitles) {
    struct Case {
        const char* input;
        const char* tree;
        int preferredRoot;
        const char* status;
    };
    // Whole-word matching: "Grace" finds both Grace titles but not Disgrace. "selfcontrol" finds
    // Self-Control while "control" does not, so the hyphen does not split that title into words
    // for this search.
    const Case cases[] = {
        {"Grace", "GRACE\n\tTopical Index\tTI\t1\nGRACE, MEANS OF\n\tTopical Index\tTI\t2\n", 0,
         "2 matches. Click on an item to load in viewer."},
        {"selfcontrol", "SELFCONTROL\n\tTopical Index\tTI\t4\n", 0,
         "1 matches. Click on an item to load in viewer."},
        {"control", "", -1, "No matches found."},
        // Letter, digit and blank, but no book: the parser rejects it and the title is found.
        {"room 101", "ROOM 101\n\tTopical Index\tTI\t3\n", 0,
         "1 matches. Click on an item to load in viewer."},
        // No blank: never read as a reference.
        {"psalm23", "", -1, "No matches found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const TopicGuideResult result = RunTopicGuide(*library_, c.input);
        // None of these inputs is read as a reference, so referenceMode stays off even for "room
        // 101".
        EXPECT_FALSE(result.referenceMode);
        EXPECT_EQ(Tree(result), c.tree);
        EXPECT_EQ(result.preferredRoot, c.preferredRoot);
        EXPECT_EQ(result.status, c.status);
    }
}

// Blanks and tabs alone count as empty input, so only the message is set.
TEST_F(TopicGuideTest, EmptyInputAsksForText) {
    const TopicGuideResult result = RunTopicGuide(*library_, " \t ");
    EXPECT_EQ(result.message, "Please enter text.");
    EXPECT_TRUE(result.roots.empty());
    EXPECT_TRUE(result.items.empty());
}

// --- English-Strong's indexer -----------------------------------------------------------

std::string H(int n) {
    return StrongsCode(2, n);
}
std::string G(int n) {
    return StrongsCode(3, n);
}

class EnglishStrongsTest : public ::testing::Test {
protected:
    // Each Strong's tag follows the word it marks. Text in braces or brackets is skipped by the
    // indexer, as IndexesTaggedPhrasesByTestament shows.
    static void SetUpTestSuite() {
        dir_ = new TempDir;
        BibleModuleSource source = KjvShapedSource();
        source.hasStrongs = source.hasItalics = source.hasFootnotes = true;
        // Takes 1-based verse numbers, so set(23146, ...) writes verses[23145].
        auto set = [&](int n, const std::string& text) { source.verses[size_t(n - 1)].text = text; };
        set(1, "Thou shalt love" + H(157) + " thy neighbour" + H(7453) + " {love here} [love is kind].");
        set(2, "I" + H(589) + " [love] thee" + H(853) + ".");
        set(3, "A" + H(259) + " man" + H(376) + " a" + H(259) + ".");
        set(23146, "In" + G(1722) + " brotherly love" + G(5360) + ".");
        set(23147, "And" + G(2532) + " love" + G(26) + " [is] kind.");
        set(23148, "Beloved" + G(27) + ", love" + G(25) + " one another" + G(240) + ".");
        set(23149, "Love" + G(26) + ", love" + G(26) + ".");
        // 21 verses of one phrase, and one word under 51 numbers.
        for (int v = 24000; v < 24021; ++v)
            set(v, "Grace" + G(5485) + ".");
        // Verses 24000 to 24020 give one number 21 occurrences, enough for the page to cut its
        // reference list. Verses 25000 to 25050 give 51 different numbers, more than
        // kEsiMaxNumbers.
        for (int i = 0; i < 51; ++i)
            set(25000 + i, "Joy" + G(1000 + i) + ".");
        WriteBibleFixture(dir_->File("KJV.qmb"), source);
        bible_ = new TQMBibleModule(dir_->File("KJV.qmb"));

        StrongsModuleSource strongs;
        // Every Hebrew entry has the transliteration 'ahab and every Greek one agape, which is
        // what the page shows beside each number.
        strongs.hebrew.resize(kHebrewStrongsCount, {"x", "'ahab", "aw-hab'"});
        strongs.greek.resize(kGreekStrongsCount, {"x", "agape", "ag-ah'-pay"});
        std::string error;
        ASSERT_TRUE(WriteStrongsModule(dir_->File("stgdat.qm4"), strongs, &error)) << error;
        strongs_ = new TQMStrongsDataModule(dir_->File("stgdat.qm4"));
    }
    static void TearDownTestSuite() {
        delete strongs_;
        delete bible_;
        delete dir_;
    }
    // "NUMBER PHRASE COUNT" lines, as qmtool esi prints them.
    static std::string Listing(const EsiIndex& index) {
        // One line per phrase, in the index's own order. The count is the number of verse entries,
        // so a phrase that appears twice in a verse counts twice.
        std::string out;
        for (const EsiNumber& number : index.numbers)
            for (const EsiPhrase& phrase : number.phrases)
                out +=
                    number.Name() + " " + phrase.phrase + " " + std::to_string(phrase.verses.size()) + "\n";
        return out;
    }
    static TempDir* dir_;
    static TQMBibleModule* bible_;
    static TQMStrongsDataModule* strongs_;
};
TempDir* EnglishStrongsTest::dir_ = nullptr;
TQMBibleModule* EnglishStrongsTest::bible_ = nullptr;
TQMStrongsDataModule* EnglishStrongsTest::strongs_ = nullptr;

TEST_F(EnglishStrongsTest, IndexesTaggedPhrasesByTestament) {
    struct Case {
        int testament;
        const char* listing;
    };
    // Hebrew before Greek, numbers ascending; bracketed and footnoted words are
    // left out; "love" inside "Beloved" is not the word.
    const Case cases[] = {
        {kEsiBoth, "H157 THOU SHALT LOVE 1\nG25 LOVE 1\nG26 LOVE 3\nG5360 BROTHERLY LOVE 1\n"},
        {kEsiOldTestament, "H157 THOU SHALT LOVE 1\n"},
        {kEsiNewTestament, "G25 LOVE 1\nG26 LOVE 3\nG5360 BROTHERLY LOVE 1\n"},
    };
    // Only four numbers remain, Hebrew first: the braced and bracketed uses of "love" in verses 1
    // and 2 are skipped, and the "love" inside "Beloved" is not matched.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.testament);
        const EsiIndex index = BuildEnglishStrongsIndex(*bible_, "love", c.testament);
        EXPECT_FALSE(index.noVerses);
        EXPECT_FALSE(index.truncated);
        EXPECT_EQ(Listing(index), c.listing);
    }
    // The phrase twice in verse 23149 counts twice; its verses are kept per occurrence.
    const EsiIndex index = BuildEnglishStrongsIndex(*bible_, "love", kEsiBoth);
    // With kEsiBoth, numbers[2] is G26; its verse list repeats 23149 once per occurrence.
    EXPECT_EQ(index.numbers[2].phrases[0].verses, (std::vector<int>{23147, 23149, 23149}));
    EXPECT_EQ(index.numbers[2].Occurrences(), 3);
}

// Verse 3 tags both "A" and "a" with H259, so matching ignores case, and each of the two one-word
// phrases counts once, giving 2.
TEST_F(EnglishStrongsTest, PhraseEndingInTheWordItselfIsReadOnce) {
    // "a" tagged alone ends its own phrase: the search for the next occurrence must move on.
    EXPECT_EQ(Listing(BuildEnglishStrongsIndex(*bible_, "a", kEsiBoth)), "H259 A 2\n");
}

TEST_F(EnglishStrongsTest, WordChecksAndMissingVerses) {
    struct Case {
        const char* typed;
        const char* message;
        const char* word;
    };
    // CheckIndexerWord trims and lowercases a single word into word; whenever it returns a
    // message, word stays empty. A word the Bible lacks is refused with a message naming the KJV.
    const Case cases[] = {
        {" Love ", "", "love"},
        {"two words", "Please enter a single word to index.", ""},
        {"   ", "Please enter a single word to index.", ""},
        {"zebra", "\"zebra\" not found in the KJV.", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        std::string word;
        EXPECT_EQ(CheckIndexerWord(*bible_, c.typed, word), c.message);
        EXPECT_EQ(word, c.word);
    }
    // The same missing word yields an index with noVerses set, not an error.
    EXPECT_TRUE(BuildEnglishStrongsIndex(*bible_, "zebra", kEsiBoth).noVerses);
}

TEST_F(EnglishStrongsTest, PageCutsReferencesAndTellsTruncationAndEmptyResults) {
    const EsiIndex grace = BuildEnglishStrongsIndex(*bible_, "grace", kEsiBoth);
    const std::string page = BuildEnglishStrongsPage(grace, kEsiBoth, *strongs_, nullptr, nullptr);
    // The page lists 19 of the 21 references, wrapped in the bytes 0x05 and 0x08 with commas
    // between them, followed by " ...".
    std::string references = "\x05";
    for (int v = 24000; v < 24019; ++v)
        references += EncodeNumber(uint32_t(v)) + ",";
    references.back() = '\x08';
    EXPECT_EQ(page,
              "<ul>\r\n<p><li><b>G5485</b> <i>agape</i> (21)<br><font size=-1><ul>\r\n<li>GRACE (21)<br>" +
                  references + " ...</li>\r\n</ul></font></li></p>\r\n</ul>");

    // A verse listed once however often its phrase occurs in it.
    const std::string love = BuildEnglishStrongsPage(BuildEnglishStrongsIndex(*bible_, "love", kEsiBoth),
                                                     kEsiBoth, *strongs_, nullptr, nullptr);
    // G26 occurs three times but in only two verses, and the page lists 23147 and 23149 once each.
    EXPECT_NE(
        love.find("<li>LOVE (3)<br>\x05" + EncodeNumber(23147) + "," + EncodeNumber(23149) + "\x08</li>"),
        std::string::npos);
    EXPECT_NE(love.find("<b>H157</b> <i>'ahab</i> (1)"), std::string::npos);

    const EsiIndex joy = BuildEnglishStrongsIndex(*bible_, "joy", kEsiBoth);
    // "joy" has 51 numbers, more than kEsiMaxNumbers, so the index keeps that many and is marked
    // truncated.
    EXPECT_TRUE(joy.truncated);
    EXPECT_EQ(joy.numbers.size(), size_t(kEsiMaxNumbers));
    // With both testaments searched, the truncation note also suggests limiting the search to one
    // Testament; with the New Testament alone it does not.
    EXPECT_EQ(BuildEnglishStrongsPage(joy, kEsiBoth, *strongs_, nullptr, nullptr)
                  .rfind("<br><b>Results truncated. Try a less common word or limit your search to one "
                         "Testament.</b><br>\r\n<ul>",
                         0),
              0u);
    EXPECT_EQ(BuildEnglishStrongsPage(joy, kEsiNewTestament, *strongs_, nullptr, nullptr)
                  .rfind("<br><b>Results truncated. Try a less common word.</b><br>\r\n", 0),
              0u);
    // All the "joy" verses lie outside the Old Testament, so that search finds none, and the page
    // says so.
    EXPECT_EQ(BuildEnglishStrongsPage(BuildEnglishStrongsIndex(*bible_, "joy", kEsiOldTestament),
                                      kEsiOldTestament, *strongs_, nullptr, nullptr),
              "<ul>\r\n</ul>\r\n<b>No results found in the Old Testament.</b>");
}

} // namespace
