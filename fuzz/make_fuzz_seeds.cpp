// Writes the seed inputs of the fuzz targets, made by the module writers: small files
// of every kind (the parts the fuzzer mutates quickly) and complete ones.
#include <filesystem>
#include <fstream>
#include <iostream>

#include "builder/KjvVersification.h"
#include "core/Base205.h"
#include "core/MappedFile.h"
#include "modules/BibleWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/EntryFormat.h"
#include "modules/StrongsWriter.h"

namespace {

std::string folder;

void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder + "/" + target);
    std::ofstream(folder + "/" + target + "/" + name, std::ios::binary) << bytes;
}

std::string Ref(const std::string& items) {
    return "\x05" + items + "\x08";
}

const char* const kMarkup[] = {
    "<p>In the <b>beginning</b> &amp; see \x03"
    "430\x08 and \x01\xe0\xec\x08</p>",
    "\x06"
    "1\x08 \x0E"
    "01 \x02"
    "agaph\x08",
    "",
};

// The file without its verse links: far smaller, and the reader must accept it.
std::string WithoutLinks(std::string file, const entryformat::Layout& layout) {
    file.resize(ReadU32(file.data() + layout.linkDataStartField));
    PutU32(file, layout.linkDataStartField, 0xFFFFFFFF);
    PutU32(file, layout.linkTableField, 0xFFFF);
    if (layout.hasLinksField) file[layout.hasLinksField] = 0;
    return file;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fuzz_seeds FOLDER\n";
        return 2;
    }
    folder = argv[1];
    const std::string refs = Ref(EncodeNumber(1) + "," + EncodeNumber(26137) + "+" + EncodeNumber(2));

    BibleModuleSource bible;
    bible.title = "Seed";
    bible.abbreviation = "SD";
    bible.hasStrongs = bible.hasFootnotes = bible.hasItalics = true;
    bible.shortTitles = {"Gen", "Exod"};
    bible.longTitles = {"Genesis", "Exodus"};
    bible.verses = {{1, 1, 1, true,
                     "In the beginning\x02"
                     "0" +
                         EncodeNumber(7) + " God [created]{note} the heaven"},
                    {1, 1, 2, true, "And the earth <<was>> without form"},
                    {1, 2, 1, false, ""},
                    {2, 1, 1, true,
                     "Now these are the names\x03"
                     "01 of the children"}};
    Seed("bible", "strongs.qmb", BuildBibleModule(bible));
    bible.hasStrongs = false;
    for (BibleVerseSource& verse : bible.verses)
        if (verse.text.find_first_of("\x02\x03") != std::string::npos) verse.text = "plain words";
    Seed("bible", "small.qmb", BuildBibleModule(bible));

    CommentaryModuleSource commentary;
    commentary.title = "Seed Commentary";
    commentary.abbreviation = "SDC";
    commentary.entries.resize(kStandardVerseCount);
    commentary.verseTitles.resize(kStandardVerseCount, "Genesis 1:1");
    commentary.entries[0] = std::string(kMarkup[0]) + refs;
    commentary.entries[2] = kMarkup[1];
    const std::string fullCommentary = BuildCommentaryModule(commentary);
    Seed("commentary", "full.qmc", fullCommentary);
    // A commentary of three slots and no links.
    const std::string e0 = entryformat::CompressEntry(commentary.entries[0]);
    const std::string e2 = entryformat::CompressEntry(commentary.entries[2]);
    const std::string threeSlots = entryformat::AssembleEntryFile(
        fullCommentary.substr(0, 105), entryformat::kCommentaryLayout, {e0, {}, e2},
        {"Genesis 1:1", "Genesis 1:3"}, entryformat::EmptyVerseLinks());
    Seed("commentary", "small.qmc", WithoutLinks(threeSlots, entryformat::kCommentaryLayout));

    BookModuleSource book;
    book.title = "Seed Book";
    book.abbreviation = "SDB";
    book.entries = {{"Alpha", std::string(kMarkup[0]) + refs}, {"beta", kMarkup[1]}, {"Gamma", kMarkup[2]}};
    const std::string fullBook = BuildBookModule(book);
    Seed("book", "full.qmk", fullBook);
    Seed("book", "small.qmk", WithoutLinks(fullBook, entryformat::kBookLayout));

    StrongsModuleSource strongs;
    strongs.hebrew.resize(kHebrewStrongsCount, {"\xe0\xec", "el", "ale"});
    strongs.greek.resize(kGreekStrongsCount, {"agaph", "agape", ""});
    Seed("strongs", "stgdat.qm4", BuildStrongsModule(strongs));

    const char* const references[] = {"John 3:16", "jn 3:16-18; 4:1", "Gen 1:1-3, 5; 2:4", "1 Kgs 2",
                                      "Ps 23",     "Rev 22:21",       "Song 1:1-2:3",      "Jude 3"};
    for (size_t k = 0; k < std::size(references); ++k)
        Seed("references", std::to_string(k), references[k]);
    return 0;
}
