// Writes a small commentary, a small book and a Strong's data file with every kind of
// entry markup, for trying qmtool and as seeds of the fuzz targets.
#include <filesystem>
#include <iostream>

#include "builder/KjvVersification.h"
#include "core/Base205.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/StrongsWriter.h"
#include "support/TestSupport.h"

namespace {

// Finds the 1-based verse number of a book, chapter and verse by scanning the KJV verse table row
// by row, and returns 0 when no row matches. The table is built once, on the first call, through
// the function-local static. For example, (1, 1, 1) matches row 0 and gives 1.
int VerseNumber(int book, int chapter, int verse) {
    static const std::vector<VerseLocationRecord> table = KjvVerseTable();
    for (size_t n = 0; n < table.size(); ++n)
        if (table[n].book == book && table[n].chapter == chapter && table[n].verse == verse)
            return int(n) + 1;
    return 0;
}

// Passes the writer's result through and prints the error text only on failure, so that each step
// of main can return 1 at the first failed write.
bool Check(bool written, const std::string& error) {
    if (!written) std::cerr << error << "\n";
    return written;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fixture_modules FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    // create_directories does nothing for a folder that already exists, so the tool can run again
    // on the same FOLDER.
    std::filesystem::create_directories(folder + "/Commentaries");
    std::filesystem::create_directories(folder + "/Books");
    std::filesystem::create_directories(folder + "/Bibles");
    std::string error;

    const BibleModuleSource bible = KjvShapedSource();
    if (!Check(WriteBibleModule(folder + "/Bibles/KJV.qmb", bible, &error), error)) return 1;

    CommentaryModuleSource commentary;
    commentary.title = "Fixture Commentary";
    commentary.abbreviation = "FXC";
    // There is one entry slot per verse, so the entry of verse n sits at index n - 1. Slots that
    // are not set below stay empty strings.
    commentary.entries.resize(kStandardVerseCount);
    // One title is pushed per table row, in table order, so the titles line up with the entry
    // slots. Each title is the long book title followed by "chapter:verse".
    for (const VerseLocationRecord& r : KjvVerseTable())
        commentary.verseTitles.push_back(KjvBooks()[size_t(r.book - 1)].longTitle + " " +
                                         std::to_string(r.chapter) + ":" + std::to_string(r.verse));
    const int john1v1 = VerseNumber(43, 1, 1), john3v16 = VerseNumber(43, 3, 16);
    // The string literals are split after each hex escape such as "\x03" because a hex escape goes
    // on taking hex digits. Written as "\x03430", the digits would merge into a single escape
    // instead of a code byte followed by the text "430".
    commentary.entries[0] = "<p>In the <b>beginning</b> &amp; before it; see " +
                            ScriptureRef({VerseItem(john1v1), VerseItem(1, 2)}) +
                            " and \x03"
                            "430\x08.</p>" +
                            "<p>Hebrew: \x01\xe0\xec\xe4\xe9\xed\x08</p>";
    // The index john3v16 - 1 turns the verse number into its slot. VerseItem(john3v16, 2) writes a
    // reference item that carries a count of 2.
    commentary.entries[size_t(john3v16 - 1)] = "Love&nbsp;given. " + ScriptureRef({VerseItem(john3v16, 2)}) +
                                               "<br>\x0E"
                                               "0" +
                                               EncodeNumber(1);
    if (!Check(WriteCommentaryModule(folder + "/Commentaries/FXC.qmc", commentary, &error), error)) return 1;

    BookModuleSource book;
    book.title = "Fixture Topics";
    book.abbreviation = "FXT";
    // "Zeal" has an empty text, which gives the book an entry with no body.
    book.entries = {
        {"Love", "See \x06"
                 "0\x08 and " +
                     ScriptureRef({VerseItem(VerseNumber(62, 4, 8))}) + "."},
        {"Aaron",
         "<b>Aaron</b>, brother of Moses: " + ScriptureRef({VerseItem(VerseNumber(2, 4, 14))}) + "."},
        {"Faith",
         "&#8220;The substance of things hoped for&#8221; " +
             ScriptureRef({VerseItem(VerseNumber(58, 11, 1), 5), VerseItem(VerseNumber(58, 12, 2))})},
        {"Zeal", ""},
    };
    if (!Check(WriteBookModule(folder + "/Books/FXT.qmk", book, &error), error)) return 1;

    StrongsModuleSource strongs;
    // Every Hebrew and Greek number gets a generic record, so both lists have their full counts.
    // The two assignments below then overwrite index 429 (H430) and index 25 (G26), which are the
    // numbers the commentary markup and the searches use.
    for (int n = 1; n <= kHebrewStrongsCount; ++n)
        strongs.hebrew.push_back({"H" + std::to_string(n), "heb", ""});
    for (int n = 1; n <= kGreekStrongsCount; ++n)
        strongs.greek.push_back({"G" + std::to_string(n), "grk", ""});
    strongs.hebrew[429] = {"\xe0\xec\xe4\xe9\xed", "'elohiym", "el-o-heem'"};
    strongs.greek[25] = {"agaph", "agape", "ag-ah'-pay"};
    if (!Check(WriteStrongsModule(folder + "/stgdat.qm4", strongs, &error), error)) return 1;
    return 0;
}
