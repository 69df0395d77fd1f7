// Writes the seed inputs of the fuzz targets, made by the module writers: small files
// of every kind (the parts the fuzzer mutates quickly) and complete ones. Given a
// program folder as well, it adds small samples of its real modules: the first verses
// of each Bible, a few entries of each book and commentary in files of their own, real
// entry markup, reference texts and Strong's records.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "builder/KjvVersification.h"
#include "core/Base205.h"
#include "core/MappedFile.h"
#include "modules/BibleWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/EntryFormat.h"
#include "modules/ModuleLibrary.h"
#include "modules/StrongsWriter.h"

namespace {

// Set by main before any Seed call. Each seed goes to folder/target/name.
std::string folder;

// Creates the target's directory on demand and writes the bytes in binary mode. A file of the same
// name is overwritten.
void Seed(const std::string& target, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder + "/" + target);
    std::ofstream(folder + "/" + target + "/" + name, std::ios::binary) << bytes;
}

// Frames the encoded items between a leading \x05 byte and a trailing \x08 byte.
std::string Ref(const std::string& items) {
    return "\x05" + items + "\x08";
}

// The first literal holds HTML, an entity and two codes. The second holds only codes. The third is
// empty. Literals are split after hex escapes because "\x03" "430" written as "\x03430" would read
// as one escape.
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
    // Cuts the file at the offset stored in the layout's link-start field, dropping everything
    // from there on. It then writes 0xFFFFFFFF and 0xFFFF into the two link fields, and 0 into the
    // has-links byte when the layout has one.
    file.resize(ReadU32(file.data() + layout.linkDataStartField));
    PutU32(file, layout.linkDataStartField, 0xFFFFFFFF);
    PutU32(file, layout.linkTableField, 0xFFFF);
    if (layout.hasLinksField) file[layout.hasLinksField] = 0;
    return file;
}

// Samples stay small so that the fuzzer runs fast on them.
constexpr size_t kSampleEntries = 4;
// Entries whose markup is longer than this many bytes are not sampled.
constexpr size_t kSampleMarkup = 3000;
// The number of leading verses copied from each Bible. It is also the number of Strong's records
// copied for each language.
constexpr int kSampleVerses = 40;

// Each char is passed to tolower as unsigned char, because a negative value other than EOF is
// undefined behaviour.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The first few entries of a module whose markup is short: (title, markup) pairs.
template <typename Module, typename HasText>
std::vector<std::pair<std::string, std::string>>
ShortEntries(const Module& module, const std::vector<std::string>& titles, HasText hasText) {
    // Stops after kSampleEntries entries have been kept, or at the last entry. The k-th entry that
    // hasText accepts gets titles[k], or "Entry" once the titles run out. An accepted entry that
    // is empty or too long still uses up a title.
    std::vector<std::pair<std::string, std::string>> entries;
    size_t titleIndex = 0;
    for (int i = 0; i < module.EntryCount() && entries.size() < kSampleEntries; ++i) {
        if (!hasText(i)) continue;
        const std::string title = titleIndex < titles.size() ? titles[titleIndex] : "Entry";
        ++titleIndex;
        const std::string markup = module.GetEntryText(i);
        if (!markup.empty() && markup.size() <= kSampleMarkup) entries.emplace_back(title, markup);
    }
    return entries;
}

// Copies a real Bible's header fields and titles into a new source, then adds kSampleVerses + 4
// records.
void RealBibleSeeds(const std::string& path) {
    const TQMBibleModule bible(path);
    BibleModuleSource source;
    source.title = bible.GetTitle();
    source.abbreviation = bible.GetAbbreviation();
    source.hasStrongs = bible.HasStrongs();
    source.hasItalics = bible.HasItalics();
    source.hasFootnotes = bible.HasFootnotes();
    source.shortTitles = bible.ShortTitles();
    source.longTitles = bible.LongTitles();
    // Real texts in the first records; the last ones carry the New Testament's Greek codes
    // and a psalm title, which the opening verses lack.
    const int lateVerses[] = {bible.GetVerseNumber(19, 3, 1), bible.GetVerseNumber(43, 3, 16),
                              bible.GetVerseNumber(43, 3, 17), bible.GetVerseNumber(66, 22, 21)};
    // Records 1 to 40 hold the real first verses. Records 41 to 44 keep the locations of verses 41
    // to 44 but take the texts of the late verses. For example, n = 41 takes the text of Psalm
    // 3:1.
    for (int n = 1; n <= kSampleVerses + int(std::size(lateVerses)); ++n) {
        const VerseLocation at = bible.GetVerseLocation(n);
        const int from = n <= kSampleVerses ? n : lateVerses[n - kSampleVerses - 1];
        const std::string text = bible.GetRawVerseText(from);
        // A raw text of "-" becomes a record marked false with an empty text.
        source.verses.push_back({at.book, at.chapter, at.verse, text != "-", text != "-" ? text : ""});
        // fuzz_entry_page reads the first line as a key, so "God" is the key highlighted in the
        // verse text.
        if (n == 1 || n > kSampleVerses)
            Seed("entry_page", "verse-" + source.abbreviation + "-" + std::to_string(from),
                 "God\n" + bible.GetVerseText(from, true, true));
    }
    Seed("bible", "real-" + Lower(source.abbreviation) + ".qmb", BuildBibleModule(source));
    // Book numbers beyond the Bible's BookCount are skipped.
    for (int book : {1, 19, 23, 40, 43, 46, 62, 66}) {
        if (book > bible.BookCount()) continue;
        Seed("references", "real-" + source.abbreviation + "-" + std::to_string(book),
             bible.GetShortBookTitle(book) + " 3:16-18; " + bible.GetLongBookTitle(book) + " 1:1, 4");
    }
}

// Compresses the short entries it samples. It then assembles a link-free commentary from the
// file's own header, read raw from disk, with those entries and their titles. If the file is
// shorter than kHeaderSize, the unread bytes stay zero.
void RealCommentarySeeds(const std::string& path) {
    const TQMCommentaryModule commentary(path);
    const auto entries =
        ShortEntries(commentary, commentary.Titles(), [&](int i) { return commentary.HasEntry(i); });
    std::vector<std::string> compressed, titles;
    for (const auto& [title, markup] : entries) {
        compressed.push_back(entryformat::CompressEntry(markup));
        titles.push_back(title);
        // Names are numbered from 1, because titles.size() is taken after the push.
        Seed("entry_page", "real-" + commentary.GetAbbreviation() + "-" + std::to_string(titles.size()),
             markup);
        Seed("references", "real-" + commentary.GetAbbreviation() + "-" + std::to_string(titles.size()),
             title);
    }
    std::ifstream in(path, std::ios::binary);
    std::string header(TQMCommentaryModule::kHeaderSize, '\0');
    in.read(header.data(), std::streamsize(header.size()));
    // The views point into compressed, which stays alive through AssembleEntryFile.
    const std::vector<std::string_view> views(compressed.begin(), compressed.end());
    Seed("commentary", "real-" + Lower(commentary.GetAbbreviation()) + ".qmc",
         WithoutLinks(entryformat::AssembleEntryFile(header, entryformat::kCommentaryLayout, views, titles,
                                                     entryformat::EmptyVerseLinks()),
                      entryformat::kCommentaryLayout));
}

// Books are rebuilt through BuildBookModule from the sampled entries. Every entry counts as having
// text, so the titles match the indexes.
void RealBookSeeds(const std::string& path) {
    const TQMDictionaryModule book(path);
    BookModuleSource source;
    source.title = book.GetTitle();
    source.abbreviation = book.GetAbbreviation();
    source.tag = book.GetTag();
    for (auto& [title, markup] : ShortEntries(book, book.Titles(), [](int) { return true; })) {
        // Names are numbered from 0, because source.entries.size() is taken before the push.
        Seed("entry_page", "real-" + source.abbreviation + "-" + std::to_string(source.entries.size()),
             markup);
        source.entries.push_back({title, markup});
    }
    Seed("book", "real-" + Lower(source.abbreviation) + ".qmk",
         WithoutLinks(BuildBookModule(source), entryformat::kBookLayout));
}

// The tables have every Hebrew and Greek number, but only the first kSampleVerses records of each
// language carry real data. The rest stay default-constructed.
void RealStrongsSeed(const std::string& path) {
    const TQMStrongsDataModule data(path);
    StrongsModuleSource strongs;
    strongs.hebrew.resize(kHebrewStrongsCount);
    strongs.greek.resize(kGreekStrongsCount);
    for (int n = 1; n <= kSampleVerses; ++n) {
        strongs.hebrew[size_t(n - 1)] = {data.GetHebrewWord(n), data.GetHebrewTransliteration(n),
                                         data.GetHebrewSecondForm(n)};
        strongs.greek[size_t(n - 1)] = {data.GetGreekWord(n), data.GetGreekTransliteration(n),
                                        data.GetGreekSecondForm(n)};
    }
    Seed("strongs", "real-stgdat.qm4", BuildStrongsModule(strongs));
}

// Samples of every module of a program folder; modules that do not open are left out.
void RealSeeds(std::string library) {
    // The trailing slash lets the sub-folder names join the path directly. Each module file is
    // sampled inside its own try, so a file that throws is reported on stderr and the remaining
    // files are still sampled.
    if (library.back() != '/') library += '/';
    auto each = [&](const char* sub, const char* extension, void (*seeds)(const std::string&)) {
        for (const std::string& name : ModuleFileNames(library + sub, extension)) {
            try {
                seeds(library + sub + name);
            } catch (const std::exception& e) {
                std::cerr << "make_fuzz_seeds: " << sub << name << " left out: " << e.what() << "\n";
            }
        }
    };
    each("Bibles/", ".qmb", RealBibleSeeds);
    each("Books/", ".qmk", RealBookSeeds);
    each("Commentaries/", ".qmc", RealCommentarySeeds);
    try {
        RealStrongsSeed(library + "stgdat.qm4");
    } catch (const std::exception& e) {
        std::cerr << "make_fuzz_seeds: stgdat.qm4 left out: " << e.what() << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    // Exit code 2 on a wrong argument count. Real samples are written first. The synthetic seeds
    // below carry no "real-" or "verse-" prefix, so neither set overwrites the other.
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: make_fuzz_seeds FOLDER [PROGRAM-FOLDER]\n";
        return 2;
    }
    folder = argv[1];
    if (argc == 3) RealSeeds(argv[2]);
    // Two items joined by a comma; the second is followed by "+" and EncodeNumber(2).
    const std::string refs = Ref(EncodeNumber(1) + "," + EncodeNumber(26137) + "+" + EncodeNumber(2));

    BibleModuleSource bible;
    bible.title = "Seed";
    bible.abbreviation = "SD";
    bible.hasStrongs = bible.hasFootnotes = bible.hasItalics = true;
    bible.shortTitles = {"Gen", "Exod"};
    bible.longTitles = {"Genesis", "Exodus"};
    // Four verses over two books: Genesis 1:1 and 1:2 with text, Genesis 2:1 marked false with no
    // text, and Exodus 1:1. The two code-bearing literals are split after their hex escapes, as in
    // kMarkup.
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
    // The second seed reuses the verses with the flag off. Texts containing either byte \x02 or
    // \x03 become "plain words".
    bible.hasStrongs = false;
    for (BibleVerseSource& verse : bible.verses)
        if (verse.text.find_first_of("\x02\x03") != std::string::npos) verse.text = "plain words";
    Seed("bible", "small.qmb", BuildBibleModule(bible));

    CommentaryModuleSource commentary;
    commentary.title = "Seed Commentary";
    commentary.abbreviation = "SDC";
    // Every standard verse slot exists and every title reads "Genesis 1:1". Only slots 0 and 2
    // hold entries.
    commentary.entries.resize(kStandardVerseCount);
    commentary.verseTitles.resize(kStandardVerseCount, "Genesis 1:1");
    commentary.entries[0] = std::string(kMarkup[0]) + refs;
    commentary.entries[2] = kMarkup[1];
    const std::string fullCommentary = BuildCommentaryModule(commentary);
    Seed("commentary", "full.qmc", fullCommentary);
    // A commentary of three slots and no links.
    const std::string e0 = entryformat::CompressEntry(commentary.entries[0]);
    const std::string e2 = entryformat::CompressEntry(commentary.entries[2]);
    // Takes the full commentary's first 105 bytes as the header. The middle slot gets an empty
    // view, and only two titles are given for the three slots.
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
    // Every record holds the same strings; the Greek second form is empty.
    strongs.hebrew.resize(kHebrewStrongsCount, {"\xe0\xec", "el", "ale"});
    strongs.greek.resize(kGreekStrongsCount, {"agaph", "agape", ""});
    Seed("strongs", "stgdat.qm4", BuildStrongsModule(strongs));

    const char* const references[] = {"John 3:16", "jn 3:16-18; 4:1", "Gen 1:1-3, 5; 2:4", "1 Kgs 2",
                                      "Ps 23",     "Rev 22:21",       "Song 1:1-2:3",      "Jude 3"};
    // Seeds named 0 to 7, one per reference text.
    for (size_t k = 0; k < std::size(references); ++k)
        Seed("references", std::to_string(k), references[k]);

    const char* const edited[] = {
        "For this see #Rom 8:28|.",
        "#<b>John</b> 3:16 and more|! <font color=\"#FF0000\">red</font>",
        "<STYLE> BODY {FONT-SIZE: 12pt; QM-LINE-CLR: 1;}</STYLE><p>x<?xml:namespace prefix = o />#Gen 1:1",
        "<table><tr><td><table><tr><td><table><tr><td><table><tr><td><ul><li>deep</td></tr></table>",
        "##John 3:16-18,20; 4:1| #Jude 1:25-Revelation 1:1|",
    };
    // Each edited text becomes its own seed, named by its position in the list.
    for (size_t k = 0; k < std::size(edited); ++k)
        Seed("editor_text", std::to_string(k), edited[k]);
    // Note sets: three start offsets (one going back), then the notes.
    std::string noteSet(1, '\3');
    // The leading byte 3 is the count of offsets. fuzz_note_set reads it as three offsets starting
    // at byte 1, with the text starting at byte 13.
    for (const uint32_t start : {0u, 24u, 10u})
        AppendU32(noteSet, start);
    // The text is split after its hex escape, as in kMarkup. Verses from the fourth on start at
    // the end of the text.
    Seed("note_set", "three",
         noteSet + "See #Jn 3:16, and #Rom 5:8.\r\n  #x\x0E"
                   "11 # #Gen 1:1 #");
    // The first byte is 0, so no offsets are given and every verse starts at the end of the
    // 2000-byte text.
    Seed("note_set", "marks", std::string(1, '\0') + std::string(2000, '#'));
    // Seven lines in one form, then a last line that does not follow it.
    Seed("devotion_days", "devotion.dys",
         "01/01/AM/0001\n01/01/PM/0001\n01/02/AM/6619\n01/02/PM/6619\n"
         "03/01/AM/0002\n03/01/PM/0002\n12/31/PM/797E\nbad line\n");
    return 0;
}
