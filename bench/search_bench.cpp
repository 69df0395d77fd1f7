// Bible search and verse reading on a full-size KJV: the default library's KJV when
// QUILLMERE_LIBRARY names a program folder that has one, else a synthetic stand-in.
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cli/BenchSearches.h"
#include "support/SyntheticBible.h"
#include "support/TestSupport.h"

namespace {

// Runs the lambda once, on first use. It opens the library's KJV when QUILLMERE_LIBRARY is set and
// the file exists. Otherwise it writes SyntheticKjvSource into the static TempDir, which lives as
// long as the module. If that write fails, it throws.
const TQMBibleModule& Kjv() {
    static TempDir dir;
    static std::unique_ptr<TQMBibleModule> bible = [] {
        const char* library = std::getenv("QUILLMERE_LIBRARY");
        // When the variable is unset, the path is empty, and the next test treats it like a
        // missing file.
        std::string path = library ? (std::filesystem::path(library) / "Bibles" / "KJV.qmb").string() : "";
        if (path.empty() || !std::filesystem::exists(path)) {
            path = dir.File("KJV.qmb");
            std::string error;
            if (!WriteBibleModule(path, SyntheticKjvSource(), &error)) throw std::runtime_error(error);
        }
        return std::make_unique<TQMBibleModule>(path);
    }();
    return *bible;
}

// Registered once per entry of kBenchSearches, with that search bound as the extra argument. The
// counter reports the verse count of the last iteration.
void BM_Search(benchmark::State& state, const BenchSearch& search) {
    const TQMBibleModule& bible = Kjv();
    size_t found = 0;
    for (auto _ : state) {
        const TVerseList verses = RunBenchSearch(bible, search);
        found = verses.size();
        benchmark::DoNotOptimize(verses.data());
    }
    state.counters["verses"] = static_cast<double>(found);
}

void BM_FindWord(benchmark::State& state) {
    const TQMBibleModule& bible = Kjv();
    for (auto _ : state)
        benchmark::DoNotOptimize(bible.FindWord("love"));
}
BENCHMARK(BM_FindWord);

void BM_AboutBoxTest(benchmark::State& state) {
    const TQMBibleModule& bible = Kjv();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadAllVersesElevenTimes(bible));
}
BENCHMARK(BM_AboutBoxTest)->Unit(benchmark::kMillisecond);

// A fresh open: a copy, so the mapping that Kjv() holds is not reused.
void BM_OpenBible(benchmark::State& state) {
    // The copy is made once per run, outside the loop. Each iteration then constructs and destroys
    // a module, so the open and the close are both timed.
    static TempDir copyDir;
    const std::string path = copyDir.File("Copy.qmb");
    std::filesystem::copy_file(Kjv().FileName(), path, std::filesystem::copy_options::overwrite_existing);
    for (auto _ : state) {
        TQMBibleModule bible(path);
        // WordCount keeps the open from being optimized away.
        benchmark::DoNotOptimize(bible.WordCount());
    }
}
BENCHMARK(BM_OpenBible)->Unit(benchmark::kMillisecond);

// Runs during static initialization, before BENCHMARK_MAIN's main starts. This adds one
// BM_Search/<name> benchmark for each entry of kBenchSearches. The value of kRegistered is never
// read; it exists only to run the lambda.
const int kRegistered = [] {
    for (const BenchSearch& search : kBenchSearches)
        benchmark::RegisterBenchmark((std::string("BM_Search/") + search.name).c_str(), BM_Search, search)
            ->Unit(benchmark::kMicrosecond);
    return 0;
}();

} // namespace

BENCHMARK_MAIN();
