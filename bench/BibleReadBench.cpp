// GetVerseText(n, true, false) over a full-size Bible with Strong's numbers: 31102
// verses of about 25 words drawn from a 12000-word vocabulary by word frequency, a
// Strong's code after four words of five (Hebrew in the Old Testament, Greek in the New).
#include <benchmark/benchmark.h>
#include <random>

#include "modules/TQMBible.h"
#include "support/TestSupport.h"

namespace {

struct Fixture {
    TempDir dir;
    std::unique_ptr<TQMBibleModule> bible;
    Fixture() {
        std::mt19937 random(2024);
        std::vector<std::string> vocabulary;
        std::uniform_int_distribution<int> length(2, 9), letter('a', 'z');
        for (int w = 0; w < 12000; ++w) {
            std::string word(size_t(length(random)), 'a');
            for (char& c : word)
                c = static_cast<char>(letter(random));
            if (w % 10 == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
            vocabulary.push_back(word);
        }
        std::vector<double> weights; // Zipf: the word of rank r is used in proportion to 1 / r
        for (size_t r = 1; r <= vocabulary.size(); ++r)
            weights.push_back(1.0 / double(r));
        std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
        std::uniform_int_distribution<int> words(20, 30), hebrew(1, kHebrewStrongsCount),
            greek(1, kGreekStrongsCount), percent(0, 99);

        BibleModuleSource source = KjvShapedSource();
        source.hasStrongs = true;
        for (size_t n = 0; n < source.verses.size(); ++n) {
            const bool oldTestament = int(n) < kLastOldTestamentVerse;
            std::string text;
            for (int k = words(random); k > 0; --k) {
                if (!text.empty()) text += ' ';
                text += vocabulary[pick(random)];
                if (percent(random) < 80)
                    text += oldTestament ? StrongsCode(2, hebrew(random)) : StrongsCode(3, greek(random));
            }
            source.verses[n].text = text + ".";
        }
        WriteBibleFixture(dir.File("KJV.qmb"), source);
        bible = std::make_unique<TQMBibleModule>(dir.File("KJV.qmb"));
    }
};

// One iteration reads one verse; verses are read in order, wrapping at the end.
void BM_GetVerseTextWithStrongs(benchmark::State& state) {
    static Fixture fixture;
    int n = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        n = n % kStandardVerseCount + 1;
        const std::string text = fixture.bible->GetVerseText(n, true, false);
        bytes += text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
    state.counters["text bytes/verse"] = double(bytes) / double(state.iterations());
}
BENCHMARK(BM_GetVerseTextWithStrongs);

} // namespace
