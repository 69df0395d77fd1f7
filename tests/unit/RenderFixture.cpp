/*
 * Builds a set of modules for rendering tests: a KJV-shaped Bible with Strong's codes, footnotes
 * and italics, a copy of it with Strong's links, Strong's data, a Hebrew lexicon, a topical book,
 * and two commentaries. Each module is written to a file in a temporary directory and then opened
 * from it. Library gathers non-owning pointers to these modules into a TextViewLibrary.
 * SharedRenderLibrary builds one instance on first use and hands the same one to every caller.
 */
#include "RenderFixture.h"

#include <gtest/gtest.h>

#include "core/Base205.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/StrongsWriter.h"

namespace {

// Puts content between the control bytes that the entries below place around encoded verse
// numbers.
std::string Ref(const std::string& content) {
    return "\x05" + content + "\x08";
}
// Encodes with EncodeNumber; "+" joins two such encodings inside one Ref.
std::string Enc(int n) {
    return EncodeNumber(static_cast<uint32_t>(n));
}

// Turns a writer's failure into an exception that carries its error text, so the fixture stops
// instead of opening a file that was never written.
void Check(bool ok, const std::string& error) {
    if (!ok) throw std::runtime_error("fixture: " + error);
}

} // namespace

RenderLibrary::RenderLibrary() {
    BibleModuleSource bible = KjvShapedSource("KJV");
    bible.hasStrongs = bible.hasFootnotes = bible.hasItalics = true;
    // Verse text is indexed by verse number minus one, so entries 0 to 2 are the first three
    // verses of the fixture.
    bible.verses[0].text = "In the beginning God" + StrongsCode(2, 430) + " created the heaven.";
    bible.verses[1].text = "And the earth was {Or, became} without form, and void; <<small>>";
    bible.verses[2].text = "And God said, Let there be light: and there [was] light.";
    // Genesis 3:1-14 carry two footnotes each, 28 in all.
    for (int v = kGen3v1; v < kGen3v1 + 14; ++v)
        bible.verses[size_t(v - 1)].text =
            "One {n" + std::to_string(v) + "a}two {n" + std::to_string(v) + "b}.";
    // Gives one verse text in which the word "love" appears in several forms.
    bible.verses[k1John4v19 - 1].text = "We love him, because he first loved us. Love beloved.";
    std::string error;
    Check(WriteBibleModule(dir.File("KJV.qmb"), bible, &error), error);
    kjv = std::make_unique<TQMBibleModule>(dir.File("KJV.qmb"));
    // Opens the same file a second time, with Strong's links on and its own title and
    // abbreviation, so two distinct Bibles share one set of data.
    strongsTwin = std::make_unique<TQMBibleModule>(dir.File("KJV.qmb"));
    strongsTwin->StrongsLinks = true;
    strongsTwin->TitleOverride = kjv->GetTitle() + " with Strong's Links";
    strongsTwin->AbbreviationOverride = "KJVSL";

    StrongsModuleSource strongs;
    // Entries are numbered from 1. Their texts "hw", "ht" and "hs" followed by the number let a
    // test tell which entry was rendered.
    for (int n = 1; n <= kHebrewStrongsCount; ++n)
        strongs.hebrew.push_back(
            {"hw" + std::to_string(n), "ht" + std::to_string(n), "hs" + std::to_string(n)});
    for (int n = 1; n <= kGreekStrongsCount; ++n)
        strongs.greek.push_back(
            {"gw" + std::to_string(n), "gt" + std::to_string(n), "gs" + std::to_string(n)});
    Check(WriteStrongsModule(dir.File("stgdat.qm4"), strongs, &error), error);
    strongsData = std::make_unique<TQMStrongsDataModule>(dir.File("stgdat.qm4"));

    // Keys are five-digit numbers. The first entry mixes markup, an entity and control bytes, and
    // the second is padded with spaces.
    BookModuleSource lexicon{"Strong's Hebrew", "StrHeb", "StrHeb", false, {}};
    lexicon.entries = {{"00001", "<b>ab</b><p>father &amp; chief<br>a \x01"
                                 "ab\x08 word See Hebrew 2"},
                       {"00002", " <i>ab</i> (Aramaic) "},
                       {"00003", "third"}};
    Check(WriteBookModule(dir.File("StrHeb.qmk"), lexicon, &error), error);
    hebrewLexicon = std::make_unique<TQMDictionaryModule>(dir.File("StrHeb.qmk"));

    BookModuleSource topics{"Nave's Topical Bible", "Nave", "", false, {}};
    // All three topics point at the first verse of Genesis; "Creation" adds a second encoded
    // number after "+".
    topics.entries = {{"Earth", "See " + Ref(Enc(kGen1v1))},
                      {"Aaron", "See " + Ref(Enc(kGen1v1))},
                      {"Creation", "See " + Ref(Enc(kGen1v1) + "+" + Enc(1))}};
    Check(WriteBookModule(dir.File("Nave.qmk"), topics, &error), error);
    nave = std::make_unique<TQMDictionaryModule>(dir.File("Nave.qmk"));

    CommentaryModuleSource comments{"Matthew Henry's Concise",  "MHC", "", true, {},
                                    CommentaryVerseTitles(*kjv)};
    // One empty entry per verse, indexed by verse number minus one; only two verses get text.
    comments.entries.assign(kStandardVerseCount, {});
    comments.entries[kGen1v1 - 1] = "On creation, " + Ref(Enc(kGen1v1) + "+" + Enc(2));
    comments.entries[kGen2v4 - 1] = "The generations.";
    Check(WriteCommentaryModule(dir.File("MHC.qmc"), comments, &error), error);
    mhc = std::make_unique<TQMCommentaryModule>(dir.File("MHC.qmc"));

    // An empty user commentary, which Library lists both as a commentary and as a user commentary.
    CommentaryModuleSource own{"My Notes", "Mine", "USER", false, {}, CommentaryVerseTitles(*kjv)};
    own.entries.assign(kStandardVerseCount, {});
    Check(WriteCommentaryModule(dir.File("Mine.qmc"), own, &error), error);
    mine = std::make_unique<TQMCommentaryModule>(dir.File("Mine.qmc"));

    // One byte per verse; only the first and third verses are marked 1.
    paragraphMap.assign(kStandardVerseCount, '\0');
    paragraphMap[0] = paragraphMap[2] = 1;
}

// The pointers are owned by this RenderLibrary and are valid only while it lives.
TextViewLibrary RenderLibrary::Library() const {
    TextViewLibrary library;
    library.StrongsData = strongsData.get();
    library.HebrewLexicon = hebrewLexicon.get();
    library.Commentaries = {mhc.get(), mine.get()};
    library.Books = {nave.get()};
    library.UserCommentaries = {mine.get()};
    library.ParagraphMap = paragraphMap;
    return library;
}

// A function-local static, so it is built once on first use under C++ thread-safe initialization,
// and all tests render against the same files.
const RenderLibrary& SharedRenderLibrary() {
    static const RenderLibrary library;
    return library;
}
