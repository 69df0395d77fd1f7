// The bookmark slots without a window: their captions, how places become slots, and
// where a slot leads when the modules it names have changed.
#include <gtest/gtest.h>

#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "settings/Bookmarks.h"
#include "support/TestSupport.h"

namespace {

// The 1-based verse number that the captions here call John 3:16. Commentary entries and
// commentary bookmarks use kJohn3v16 - 1, so commentary positions count from 0 while passage
// numbers count from 1.
constexpr int kJohn3v16 = 26137;
// The test expects a cut caption to be only the first kCaptionCapacity characters. The " end"
// added to this title is lost with the rest, so the cut caption matches no entry title.
const std::string kLongTitle(75, 'L'); // longer than a slot's caption holds

// Writes four module files into one temporary folder and opens a reader on each file after it is
// written. dir is declared first, so it is built before any file is written and destroyed after
// the readers.
struct Modules {
    TempDir dir;
    std::unique_ptr<TQMBibleModule> kjv, other;
    std::unique_ptr<TQMCommentaryModule> mhcc;
    std::unique_ptr<TQMDictionaryModule> nave;

    Modules() {
        // The KJV reader serves as the Bible that names books in captions, and it supplies the
        // commentary's verse titles.
        WriteTextlessKjv(dir.File("KJV.qmb"));
        kjv = std::make_unique<TQMBibleModule>(dir.File("KJV.qmb"));
        // Prefixing every short title with "Es-" lets a test tell which Bible named the book. With
        // the KJV a caption reads "Joh 3:16", and with this Bible it reads "Es-Joh 3:16".
        BibleModuleSource spanish = KjvShapedSource("RV1909");
        for (std::string& title : spanish.shortTitles)
            title = "Es-" + title;
        WriteBibleFixture(dir.File("RV1909.qmb"), spanish);
        other = std::make_unique<TQMBibleModule>(dir.File("RV1909.qmb"));

        // The verse titles come from the KJV. The entries get one slot per standard verse, and
        // only John 3:16's slot has text.
        CommentaryModuleSource comments{"Matthew Henry's Concise",  "MHCC", "", true, {},
                                        CommentaryVerseTitles(*kjv)};
        comments.entries.assign(kStandardVerseCount, {});
        comments.entries[kJohn3v16 - 1] = "God so loved.";
        std::string error;
        EXPECT_TRUE(WriteCommentaryModule(dir.File("MHCC.qmc"), comments, &error)) << error;
        mhcc = std::make_unique<TQMCommentaryModule>(dir.File("MHCC.qmc"));

        // Two entries: "LOVE" for lookups by title, and the long title for the test that cuts a
        // caption.
        BookModuleSource topics{"Nave's Topical Bible", "Nave", "", true, {}};
        topics.entries = {{"LOVE", "Love."}, {kLongTitle + " end", "Long."}};
        EXPECT_TRUE(WriteBookModule(dir.File("Nave.qmk"), topics, &error)) << error;
        nave = std::make_unique<TQMDictionaryModule>(dir.File("Nave.qmk"));
    }
};

// The function-local static builds the modules on the first call and hands the same ones to every
// later caller. An EXPECT failure in the constructor is reported under whichever test calls this
// first.
const Modules& Shared() {
    static Modules modules;
    return modules;
}

} // namespace

// Slot 0 is shown as the tenth slot: "1&0" in menus and "10" in keys. A non-empty title appears in
// parentheses. Every kind except a passage puts its abbreviation before the place. The title's
// quotes and commas are kept as typed.
TEST(Bookmarks, CaptionsNameTheSlotItsTitleAndItsPlace) {
    // A default TBookmark is the not-in-use slot, as the "not in use" case of the target test also
    // shows.
    const TBookmark unused;
    const TBookmark passage{PassageBookmark, "KJV", kJohn3v16, "John 3:16"};
    const TBookmark comment{CommentaryBookmark, "MHCC", kJohn3v16 - 1, "John 3:16"};
    // A book entry has no number (-1). It is found again by its caption, which holds the entry
    // title.
    const TBookmark entry{BookBookmark, "Nave", -1, "LOVE"};
    const struct {
        int slot;
        TBookmark bookmark;
        std::string title, go, set, clear, key;
    } cases[] = {
        {0, unused, "", "1&0: Not in use", "Set BookMark 1&0...", "Clear BookMark 1&0", "10 (Not in use)"},
        {3, passage, "Sermon", "&3 (Sermon): John 3:16", "Set BookMark &3 (Sermon)...",
         "Clear BookMark &3 (Sermon)", "3 (John 3:16)"},
        {9, comment, "", "&9: MHCC: John 3:16", "Set BookMark &9...", "Clear BookMark &9",
         "9 (MHCC: John 3:16)"},
        {0, entry, "a, \"b\"", "1&0 (a, \"b\"): Nave: LOVE", "Set BookMark 1&0 (a, \"b\")...",
         "Clear BookMark 1&0 (a, \"b\")", "10 (Nave: LOVE)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.go);
        // The go caption gives the accelerator, then the title, then either the place or "Not in
        // use".
        EXPECT_EQ(GoBookmarkCaption(c.slot, c.bookmark, c.title), c.go);
        EXPECT_EQ(SetBookmarkCaption(c.slot, c.title), c.set);
        EXPECT_EQ(ClearBookmarkCaption(c.slot, c.title), c.clear);
        // The key uses plain digits without '&' and describes the place, never the title.
        EXPECT_EQ(BookmarkTitleKey(c.slot, c.bookmark), c.key);
    }
    EXPECT_EQ(BookmarkCurrentState(unused), "Currently not in use.");
    EXPECT_EQ(BookmarkCurrentState(passage), "Currently John 3:16");
    EXPECT_EQ(BookmarkCurrentState(entry), "Currently Nave: LOVE");
}

TEST(Bookmarks, PlacesBecomeSlotsThatFitTheirRecord) {
    const Modules& m = Shared();
    // Another Bible is stored by name, but the caption names the book as the names Bible does.
    EXPECT_EQ(MakePassageBookmark(*m.other, kJohn3v16, *m.kjv),
              (TBookmark{PassageBookmark, "RV1909", kJohn3v16, "Joh 3:16"}));
    EXPECT_EQ(MakePassageBookmark(*m.other, kJohn3v16, *m.other).Caption, "Es-Joh 3:16");
    // The commentary bookmark keeps the 0-based entry index as its number. Its caption still names
    // the verse through the KJV.
    EXPECT_EQ(MakeCommentaryBookmark(*m.mhcc, kJohn3v16 - 1, *m.kjv),
              (TBookmark{CommentaryBookmark, "MHCC", kJohn3v16 - 1, "John 3:16"}));
    // The stored caption is cut to kCaptionCapacity characters. Number -1 records that no entry
    // index is kept.
    const TBookmark cut = MakeBookEntryBookmark(*m.nave, kLongTitle + " end");
    EXPECT_EQ(cut.Caption, kLongTitle.substr(0, TBookmark::kCaptionCapacity));
    EXPECT_EQ(cut.Number, -1);
    // What is made is what the stored record gives back.
    EXPECT_EQ(DecodeBookmark(EncodeBookmark(cut)), cut);
}

// Passage targets are found whatever Bible is named: the "GONE" slot still leads to its verse.
// Commentary abbreviations must match exactly, but books are matched by title in any letter case.
// Every problem message names slot 4, the number passed in.
TEST(Bookmarks, TargetsAreFoundOrTheMissingPartIsNamed) {
    const Modules& m = Shared();
    // target.Commentary is an index into this list, so MHCC is 0.
    const std::vector<TQMCommentaryModule*> commentaries{m.mhcc.get()};
    const std::vector<TQMDictionaryModule*> books{m.nave.get()};
    const struct {
        const char* name;
        TBookmark bookmark;
        std::string problem; // empty: found
    } cases[] = {
        {"passage", {PassageBookmark, "GONE", kJohn3v16, "John 3:16"}, ""},
        {"passage out of range",
         {PassageBookmark, "KJV", 40000, "?"},
         "Bookmark 4 does not point to a verse."},
        {"commentary", {CommentaryBookmark, "MHCC", kJohn3v16 - 1, "John 3:16"}, ""},
        {"commentary names compare exactly",
         {CommentaryBookmark, "mhcc", 0, "Genesis 1:1"},
         "Bookmark 4 points to the commentary \"mhcc\", which is not loaded."},
        {"book by title, any case", {BookBookmark, "nave's topical bible", -1, "LOVE"}, ""},
        {"book gone",
         {BookBookmark, "Easton", -1, "LOVE"},
         "Bookmark 4 points to the book \"Easton\", which is not loaded."},
        {"entry gone",
         {BookBookmark, "Nave", -1, "HATE"},
         "Bookmark 4 points to the entry \"HATE\" of the book \"Nave\", which the book no longer has."},
        {"entry title cut to the slot names no entry", MakeBookEntryBookmark(*m.nave, kLongTitle + " end"),
         "Bookmark 4 keeps only the beginning of its entry title, \"" +
             kLongTitle.substr(0, TBookmark::kCaptionCapacity) +
             "\", which names no entry of the book \"Nave\"."},
        {"not in use", TBookmark(), "Bookmark 4 is not in use."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resolves against the same lists of commentaries and books.
        const TBookmarkTarget target = FindBookmarkTarget(4, c.bookmark, commentaries, books);
        EXPECT_EQ(target.Problem, c.problem);
        // Found() holds exactly when Problem is empty, for found and unfound targets alike.
        EXPECT_EQ(target.Found(), c.problem.empty());
        // A book slot whose entry is missing still leads to its book.
        if (c.bookmark.Kind == BookBookmark && c.bookmark.Abbreviation == "Nave") {
            EXPECT_EQ(target.Book, m.nave.get());
        }
        // Only a found target is checked for the place it leads to.
        if (!target.Found()) continue;
        switch (target.Kind) {
        case PassageBookmark:
            EXPECT_EQ(target.Verse, kJohn3v16);
            break;
        case CommentaryBookmark:
            EXPECT_EQ(target.Commentary, 0);
            EXPECT_EQ(target.VerseIndex, kJohn3v16 - 1);
            break;
        case BookBookmark:
            EXPECT_EQ(target.Book, m.nave.get());
            // Entry indexes the book's title list, and the title there equals the slot's caption
            // ("LOVE").
            EXPECT_EQ(m.nave->Titles()[size_t(target.Entry)], c.bookmark.Caption);
            break;
        // A slot not in use always has a problem, so it must never arrive here.
        case NotInUse:
            ADD_FAILURE();
        }
    }
}
