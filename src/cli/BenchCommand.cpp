// qmtool bench: times what a user waits for, over a program folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

#include "cli/BenchSearches.h"
#include "cli/CliCommon.h"
#include "cli/ParallelCommand.h"
#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"
#include "tools/BigSearch.h"
#include "tools/EnglishStrongsIndexer.h"
#include "tools/TopicGuide.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

// The largest commentary of the library, copied to a temporary folder so that timing its
// verse-link rebuild never touches the library itself.
class CommentaryCopy {
public:
    // Picks the commentary with the largest file in bytes, skipping any whose size cannot be read.
    // Path stays empty when there is no commentary, the temporary folder cannot be made, or the
    // copy fails. The abbreviation is still set after a failed copy, so callers check Path.
    explicit CommentaryCopy(const ModuleLibrary& library) {
        const TQMCommentaryModule* largest = nullptr;
        uintmax_t largestSize = 0;
        std::error_code error;
        for (const TQMCommentaryModule* c : library.Commentaries) {
            const uintmax_t size = fs::file_size(c->FileName(), error);
            if (!error && size > largestSize) {
                largest = c;
                largestSize = size;
            }
        }
        if (!largest) return;
        abbreviation_ = largest->GetAbbreviation();
        // mkdtemp replaces the trailing XXXXXX in place, which is why a writable buffer is passed.
        std::string folder = (fs::temp_directory_path() / "qmbench-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return;
        // folder_ is set only after the folder exists, so the destructor removes only a folder
        // this object made.
        folder_ = folder;
        path_ = folder_ + "/" + fs::path(largest->FileName()).filename().string();
        fs::copy_file(largest->FileName(), path_, error);
        if (error) path_.clear();
    }
    // Removes the temporary folder and the copy inside it. Errors are ignored, because a
    // destructor has no way to report them.
    ~CommentaryCopy() {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    const std::string& Path() const { return path_; }
    const std::string& Abbreviation() const { return abbreviation_; }

private:
    std::string folder_, path_, abbreviation_;
};

// `runs` counts the timed runs; Measure adds one untimed warm-up run before them.
struct BenchRow {
    std::string operation;
    int runs;
    std::function<void()> run;
};

struct Timing {
    double median = 0, minimum = 0; // seconds
};

// Sorts the timed runs and takes the element at size/2 as the median and the first as the minimum.
// For 5 runs this is the third fastest. For 10 runs it is index 5, the slower of the two middle
// runs.
Timing Measure(const BenchRow& row) {
    row.run(); // warm-up: page cache and first-touch costs are not what the table is about
    std::vector<double> seconds;
    for (int i = 0; i < row.runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        row.run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.front()};
}

// Below one millisecond the time is shown in microseconds with one decimal, so 0.00042 s prints
// "420.0 µs". Otherwise it is shown in milliseconds, so 0.0153 prints "15.30 ms" and 2 s prints
// "2000.00 ms".
std::string Duration(double seconds) {
    char buffer[32];
    if (seconds < 1e-3)
        std::snprintf(buffer, sizeof buffer, "%.1f µs", seconds * 1e6);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f ms", seconds * 1e3);
    return buffer;
}

// Every verse and entry that a full search reads, only read: what is left of a search
// once converting and matching cost nothing.
void ReadEveryItem(const TBigSearchArray& nodes) {
    for (const TBigSearchNode& node : nodes) {
        if (BigSearchSkipsModule(node.Module)) continue;
        // Bible verses are read from 1 to count inclusive, while dictionary and commentary entries
        // are read from 0 to count - 1. Commentary entries for which HasEntry is false are
        // skipped, and every text read is discarded.
        const int count = static_cast<int>(node.Positions.size());
        if (auto* bible = std::get_if<TQMBibleModule*>(&node.Module))
            for (int v = 1; v <= count; ++v)
                (*bible)->GetRawVerseText(v);
        else if (auto* book = std::get_if<TQMDictionaryModule*>(&node.Module))
            for (int k = 0; k < count; ++k)
                (*book)->GetEntryText(k);
        else if (auto* commentary = std::get_if<TQMCommentaryModule*>(&node.Module))
            for (int k = 0; k < count; ++k)
                if ((*commentary)->HasEntry(k)) (*commentary)->GetEntryText(k);
    }
}

// Each hit count in a caption comes from one untimed search run while the rows are built. The
// lambdas hold `library` by reference, so the library must outlive the measuring loop.
void AddFullSearchRows(const ModuleLibrary& library, std::vector<BenchRow>& rows) {
    const std::string scope = std::string(" over \"") + kBigSearchSetCaptions[kSearchAll] + "\"";
    auto search = [&library](bool caseSensitive, bool substring, unsigned threads) {
        // The node set is rebuilt on every call, so each timed run includes building it and starts
        // from a fresh set.
        TBigSearchArray nodes = BigSearchNodesForSet(library, kSearchAll);
        return SearchModules(nodes, "love", caseSensitive, substring, *library.ReferenceBible, nullptr,
                             threads);
    };
    rows.push_back(
        {"full search, read every verse and entry only (inflate; Bibles expand word codes)" + scope, 5,
         [&library] { ReadEveryItem(BigSearchNodesForSet(library, kSearchAll)); }});
    rows.push_back({"full search for \"love\", whole words: " + std::to_string(search(false, false, 0)) +
                        " hits" + scope,
                    5, [search] { search(false, false, 0); }});
    // This row differs from the previous one only in passing 1 instead of 0 as the thread
    // argument.
    rows.push_back({"full search for \"love\", whole words, one thread" + scope, 5,
                    [search] { search(false, false, 1); }});
    rows.push_back({"full search for \"love\", case-sensitive, substrings: " +
                        std::to_string(search(true, true, 0)) + " hits" + scope,
                    5, [search] { search(true, true, 0); }});
}

// The Bible pane's page of Psalm 119 (176 verses), alone and in up to four Bibles side by
// side, and of the next chapter: what a reader waits for in each view.
void AddParallelViewRows(const ModuleLibrary& library, std::vector<BenchRow>& rows) {
    // The first four Bibles in library order are taken. Fewer than kMinBibles means no rows are
    // added.
    ParallelBibles parallel;
    for (const TQMBibleModule* bible : library.Bibles)
        if (parallel.Bibles.size() < 4) parallel.Bibles.push_back(bible);
    if (parallel.Bibles.size() < size_t(ParallelBibles::kMinBibles)) return;
    std::string names;
    for (const TQMBibleModule* bible : parallel.Bibles)
        names += (names.empty() ? "" : ", ") + cp1252::ToUtf8(bible->GetAbbreviation());
    const TQMBibleModule& first = *parallel.Bibles.front();
    // Book 19 is Psalms in the 1..66 numbering. The verse numbers come from the first Bible, and
    // ChapterOf later maps each back to its chapter.
    const int psalm119 = first.GetVerseNumber(19, 119, 1);
    const int psalm120 = first.GetVerseNumber(19, 120, 1);
    struct View {
        const char* name;
        bool parallel;
    };
    // Two views times two chapters make four rows, each captioned "119" or "120" by comparing
    // `verse` with psalm119.
    for (const View view : {View{"single view", false}, View{"parallel view", true}})
        for (const int verse : {psalm119, psalm120}) {
            const std::string what = std::string("Bible pane page, ") + view.name + ", Psalm " +
                                     (verse == psalm119 ? "119" : "120") + " in " +
                                     (view.parallel ? names : cp1252::ToUtf8(first.GetAbbreviation()));
            // The page is prepared with all the chosen Bibles, and the single view then clears
            // page.Parallel. That clearing is the only difference between the two views' work.
            rows.push_back({what, 50, [&library, parallel, view, verse] {
                                BibleTextPage page;
                                PrepareParallelPage(page, library, parallel);
                                if (!view.parallel) page.Parallel = {};
                                page.ShowVerses(ChapterOf(*parallel.Bibles.front(), verse));
                            }});
        }
}

} // namespace

// Takes exactly one positional argument, the program folder, and throws UsageError otherwise. All
// rows are built first, doing their untimed caption work as they go, and then each row is measured
// and printed in turn.
int BenchCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 1) throw UsageError("one program folder is needed");
    const std::string folder = args.positional[0];

    ModuleLibrary library;
    LoadProgramFolder(library, folder);
    const TQMBibleModule& reference = *library.ReferenceBible;

    std::vector<BenchRow> rows;
    // Each run loads a separate library from the same folder into a local that is destroyed at the
    // end of the run. The destruction is timed as well.
    rows.push_back({"open the library as start-up does (" + std::to_string(library.Bibles.size()) +
                        " Bibles, " + std::to_string(library.Books.size()) + " books, " +
                        std::to_string(library.Commentaries.size()) + " commentaries)",
                    10, [&] {
                        ModuleLibrary again;
                        again.Load(folder, {});
                    }});
    // Most of what a one-shot `qmtool search` does besides starting the process; a fresh
    // module looks its words up in the unsplit list, which the later rows do not.
    rows.push_back({"open KJV alone, as qmtool search does (word list of " +
                        std::to_string(reference.WordCount()) + " words)",
                    50, [&] { TQMBibleModule bible(reference.FileName()); }});
    // A fresh module is opened on every run, so the time includes loading its word list, not only
    // the search.
    rows.push_back({"open KJV and search it for \"love\", as qmtool search does", 50, [&] {
                        TQMBibleModule bible(reference.FileName());
                        RunBenchSearch(bible, kBenchSearches[0]);
                    }});
    rows.push_back({"About box test: 11 passes over all KJV verses, Strong's expanded", 3,
                    [&] { ReadAllVersesElevenTimes(reference); }});
    for (const BenchSearch& search : kBenchSearches) {
        // This untimed search supplies the verse count for the caption. The lambda keeps a
        // reference to the array element.
        const size_t found = RunBenchSearch(reference, search).size();
        rows.push_back({"KJV search, " + std::string(search.name) + ": " + std::to_string(found) + " verses",
                        200, [&reference, &search] { RunBenchSearch(reference, search); }});
    }

    for (const char* typed : kTypedQueries) {
        // The slowest prefix is found once, and only that prefix is timed on each run.
        const std::string slowest = SlowestKeystroke(reference, typed);
        rows.push_back({"KJV query typed letter by letter, \"" + std::string(typed) +
                            "\": slowest keystroke \"" + slowest + "\"",
                        20, [&reference, slowest] { RunTypedQuery(reference, slowest); }});
    }

    AddFullSearchRows(library, rows);
    for (const char* text : {"John 3:16", "grace"})
        rows.push_back({std::string("topic and verse guide, \"") + text + "\"", 50,
                        [&library, text] { RunTopicGuide(library, text); }});
    rows.push_back({"English-Strong's index of \"love\", both testaments, with its page", 50, [&] {
                        const EsiIndex index = BuildEnglishStrongsIndex(reference, "love", kEsiBoth);
                        BuildEnglishStrongsPage(index, kEsiBoth, *library.StrongsData, library.HebrewLexicon,
                                                library.GreekLexicon);
                    }});

    AddParallelViewRows(library, rows);

    // The copy must stay alive through the measuring loop below, because the row's lambda reads
    // its Path by reference. Its destructor removes the temporary folder when BenchCommand
    // returns.
    const CommentaryCopy largest(library);
    if (!largest.Path().empty())
        rows.push_back(
            {"verse-link rebuild of the largest commentary (" + largest.Abbreviation() + ")", 5, [&] {
                 TQMCommentaryModule commentary(largest.Path());
                 commentary.RebuildVerseLinks();
             }});

    // The output is tab-separated. Each row is flushed as soon as it is measured, so slow rows
    // show progress.
    std::cout << "operation\truns\tmedian\tminimum\n";
    for (const BenchRow& row : rows) {
        const Timing t = Measure(row);
        std::cout << row.operation << '\t' << row.runs << '\t' << Duration(t.median) << '\t'
                  << Duration(t.minimum) << '\n';
        std::cout.flush();
    }
    return 0;
}

} // namespace cli
