// Building Bible text pages: the longest chapter (Psalm 119, 176 verses) as the Bible
// pane shows it, with Strong's links and the links of a commentary and a book under
// every verse, and a 100-verse page of a verse list with a highlighted key.
#include <benchmark/benchmark.h>

#include "core/Base205.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/StrongsWriter.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"
#include "render/BibleTextPage.h"
#include "support/TestSupport.h"

namespace {

// Builds all four modules a Bible page links to in one temporary folder. The fixture and its files
// are built once, before any timed loop. dir is declared first, so it is destroyed last and the
// folder outlives the modules that map files in it.
struct Fixture {
    TempDir dir;
    std::unique_ptr<TQMBibleModule> bible;
    std::unique_ptr<TQMStrongsDataModule> strongs;
    std::unique_ptr<TQMCommentaryModule> commentary;
    std::unique_ptr<TQMDictionaryModule> book;

    Fixture() {
        std::string error;
        BibleModuleSource source = KjvShapedSource();
        source.hasStrongs = source.hasItalics = source.hasFootnotes = true;
        for (size_t n = 0; n < source.verses.size(); ++n) {
            // Each verse is "And the [word]", then 24 words each with a Strong's code, then " {a
            // note} love.". The brackets and braces give the italics and footnotes that the flags
            // above turn on. "love" is the key that BM_VerseListPageWithKey highlights. For n = 0
            // and w = 0 the word is word0 with code number 1. For n = 1 and w = 2 it is word3 with
            // code number 10.
            std::string text = "And the [word]";
            for (int w = 0; w < 24; ++w)
                text += " word" + std::to_string((n + size_t(w)) % 97) +
                        StrongsCode(n < size_t(kLastOldTestamentVerse) ? 2 : 3,
                                    int(1 + (n * 7 + size_t(w)) % 5000));
            // The loop index n starts at 0, so this text goes to the verse with number n + 1.
            source.verses[n].text = text + " {a note} love.";
        }
        WriteBibleFixture(dir.File("KJV.qmb"), source);
        bible = std::make_unique<TQMBibleModule>(dir.File("KJV.qmb"));
        // Turned on so that the verse codes appear on the page as Strong's links, which are part
        // of what is timed.
        bible->StrongsLinks = true;

        StrongsModuleSource data;
        // Every Hebrew and Greek record holds the same three strings. A link only needs a record
        // to exist for each number a verse cites.
        data.hebrew.assign(kHebrewStrongsCount, {"word", "transliteration", "second"});
        data.greek.assign(kGreekStrongsCount, {"word", "transliteration", "second"});
        if (!WriteStrongsModule(dir.File("stgdat.qm4"), data, &error)) throw std::runtime_error(error);
        strongs = std::make_unique<TQMStrongsDataModule>(dir.File("stgdat.qm4"));

        // The same text sits on every standard verse, so every verse of the page gets a commentary
        // link.
        CommentaryModuleSource comments{"Commentary", "CMT", "", true, {}, CommentaryVerseTitles(*bible)};
        comments.entries.assign(kStandardVerseCount, "A comment.");
        if (!WriteCommentaryModule(dir.File("CMT.qmc"), comments, &error)) throw std::runtime_error(error);
        commentary = std::make_unique<TQMCommentaryModule>(dir.File("CMT.qmc"));

        BookModuleSource topics{"Topics", "TOP", "", true, {}};
        // Topic t is one reference built from EncodeNumber(1 + t * 100), "+" and EncodeNumber(99),
        // framed by the same two bytes that make_fuzz_seeds' Ref uses. The starts step by 100:
        // topic 0 starts at 1 and topic 299 at 29901, so the topics spread over the whole Bible.
        for (int t = 0; t < 300; ++t)
            topics.entries.push_back(
                {"Topic " + std::to_string(t),
                 "\x05" + EncodeNumber(uint32_t(1 + t * 100)) + "+" + EncodeNumber(99) + "\x08"});
        if (!WriteBookModule(dir.File("TOP.qmk"), topics, &error)) throw std::runtime_error(error);
        book = std::make_unique<TQMDictionaryModule>(dir.File("TOP.qmk"));
    }

    // Returns a new page each time. The settings a benchmark changes, such as Parallel or Paged,
    // therefore stay out of the other benchmarks.
    BibleTextPage Page() const {
        BibleTextPage page;
        page.SetBible(bible.get());
        page.Library.StrongsData = strongs.get();
        page.Library.Commentaries = {commentary.get()};
        page.Library.Books = {book.get()};
        page.Properties.ShowFootnotes = true;
        return page;
    }
};

// A function-local static, built on the first call. All three benchmarks share one set of files.
const Fixture& SharedFixture() {
    static const Fixture fixture;
    return fixture;
}

void BM_Psalm119Page(benchmark::State& state) {
    const Fixture& fixture = SharedFixture();
    BibleTextPage page = fixture.Page();
    // Book 19, chapter 119, verse 1. The 176 numbers that follow are the chapter, as the file
    // header states.
    const int first = fixture.bible->GetVerseNumber(19, 119, 1);
    TVerseList chapter;
    // The numbers fit uint16_t because standard verse numbers stay far below 65536.
    for (int v = first; v < first + 176; ++v)
        chapter.push_back(uint16_t(v));
    for (auto _ : state)
        benchmark::DoNotOptimize(page.ShowVerses(chapter));
    // Page() holds the HTML of the last ShowVerses call. Its size is reported once, outside the
    // timing.
    state.counters["bytes"] = double(page.Page().size());
}
BENCHMARK(BM_Psalm119Page)->Unit(benchmark::kMillisecond);

// The parallel view of the same chapter: four Bibles side by side (the one fixture Bible in
// every column: each column reads and renders its verses anew all the same).
void BM_Psalm119ParallelPage(benchmark::State& state) {
    const Fixture& fixture = SharedFixture();
    BibleTextPage page = fixture.Page();
    // Four copies of the same pointer: one column per entry.
    page.Parallel.Bibles.assign(4, fixture.bible.get());
    const int first = fixture.bible->GetVerseNumber(19, 119, 1);
    TVerseList chapter;
    for (int v = first; v < first + 176; ++v)
        chapter.push_back(uint16_t(v));
    for (auto _ : state)
        benchmark::DoNotOptimize(page.ShowVerses(chapter));
    state.counters["bytes"] = double(page.Page().size());
}
BENCHMARK(BM_Psalm119ParallelPage)->Unit(benchmark::kMillisecond);

void BM_VerseListPageWithKey(benchmark::State& state) {
    const Fixture& fixture = SharedFixture();
    BibleTextPage page = fixture.Page();
    // The list is every 97th verse: 1, 98, 195 and so on up to the last standard verse.
    page.Paged = true;
    TVerseList list;
    for (int v = 1; v <= kStandardVerseCount; v += 97)
        list.push_back(uint16_t(v));
    for (auto _ : state) {
        // Set inside the loop, so every iteration starts from the same page start, whatever
        // ShowVerses does to it.
        page.PageStart = 100;
        // Every fixture verse ends in "love", so every verse on the page has a highlight.
        benchmark::DoNotOptimize(page.ShowVerses(list, {"love"}, true));
    }
    state.counters["bytes"] = double(page.Page().size());
}
BENCHMARK(BM_VerseListPageWithKey)->Unit(benchmark::kMillisecond);

} // namespace
