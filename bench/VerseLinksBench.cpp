// RebuildVerseLinks on a commentary with an entry on every verse, each citing a few
// verses (one single verse, a range of four, and a verse of another book).
#include <benchmark/benchmark.h>
#include <filesystem>

#include "modules/CommentaryWriter.h"
#include "modules/EntryFormat.h"
#include "modules/TQMCommentary.h"
#include "support/TestSupport.h"

namespace {

struct Fixture {
    TempDir dir;
    std::string path;
    Fixture() {
        std::filesystem::create_directories(dir.File("User"));
        path = dir.File("User/EVERY.qmc");
        WriteBibleFixture(dir.File("KJV.qmb"), KjvShapedSource());
        const TQMBibleModule bible(dir.File("KJV.qmb"));
        CommentaryModuleSource source;
        source.title = "Every Verse";
        source.abbreviation = "EVERY";
        source.verseTitles = CommentaryVerseTitles(bible);
        for (int n = 1; n <= kStandardVerseCount; ++n) {
            const int other = (n * 7919) % kStandardVerseCount + 1;
            source.entries.push_back("<p>Note on verse " + std::to_string(n) + ": compare " +
                                     ScriptureRef({VerseItem(n), VerseItem(std::max(1, n - 5), 3)}) +
                                     " and <i>also</i> " + ScriptureRef({VerseItem(other)}) + ".</p>");
        }
        std::string error;
        if (!WriteCommentaryModule(path, source, &error)) throw std::runtime_error(error);
    }
};

Fixture& Commentary() {
    static Fixture fixture;
    return fixture;
}

// The whole operation: scan every entry, write the file durably beside the old one,
// map it again. Each rebuild starts from the file as the writer made it (a rebuild
// leaves the old title block behind, so repeated rebuilds would grow the file).
void BM_RebuildVerseLinks(benchmark::State& state) {
    const std::string original = ReadFileBytes(Commentary().path);
    for (auto _ : state) {
        state.PauseTiming();
        WriteFileBytes(Commentary().path, original);
        auto commentary = std::make_unique<TQMCommentaryModule>(Commentary().path);
        state.ResumeTiming();
        if (!commentary->RebuildVerseLinks()) state.SkipWithError("the rebuild could not write");
    }
    state.counters["file MB"] = double(std::filesystem::file_size(Commentary().path)) / 1e6;
}
BENCHMARK(BM_RebuildVerseLinks)->Unit(benchmark::kMillisecond);

// The part without the file system: inflate and scan every entry, lay out the new file.
void BM_ComputeVerseLinks(benchmark::State& state) {
    const auto file = MappedFile::Open(Commentary().path);
    const TQMCommentaryModule commentary(Commentary().path);
    TVerseLinksArray links;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            entryformat::RebuildLinkedFile(*file, file->Data(), entryformat::kCommentaryLayout,
                                           kStandardVerseCount, commentary.Titles(), links));
    }
}
BENCHMARK(BM_ComputeVerseLinks)->Unit(benchmark::kMillisecond);

} // namespace
