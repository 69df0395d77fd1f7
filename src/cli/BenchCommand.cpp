// qmtool bench: times what a user waits for, over a program folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>

#include "cli/BenchSearches.h"
#include "cli/CliCommon.h"
#include "core/Cp1252.h"

namespace cli {
namespace {

namespace fs = std::filesystem;

struct OpenedBibles {
    std::vector<std::unique_ptr<TQMBibleModule>> bibles; // in the order start-up leaves them
    size_t files = 0;
};

// The Bibles of "Bibles/" opened as start-up opens them: a file that fails to open is
// skipped, a Bible with Strong's numbers gets its Strong's-links twin right after it, and
// the array is sorted by abbreviation with "KJV" first and "KJVSL" second.
OpenedBibles OpenBibleFolder(const std::string& programFolder) {
    OpenedBibles opened;
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fs::path(programFolder) / "Bibles", error)) {
        const std::string ext = cp1252::AsciiLower(entry.path().extension().string());
        if (ext == ".qmb" && entry.is_regular_file(error)) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    opened.files = files.size();
    for (const fs::path& file : files) {
        try {
            auto bible = std::make_unique<TQMBibleModule>(file.string());
            const bool strongs = bible->HasStrongs();
            const std::string title = bible->GetTitle(), abbreviation = bible->GetAbbreviation();
            opened.bibles.push_back(std::move(bible));
            if (strongs) {
                auto twin = std::make_unique<TQMBibleModule>(file.string());
                twin->StrongsLinks = true;
                twin->TitleOverride = title + " with Strong's Links";
                twin->AbbreviationOverride = abbreviation + "SL";
                opened.bibles.push_back(std::move(twin));
            }
        } catch (const ECreateError&) {
            // skipped without a message, as at start-up
        }
    }
    auto& b = opened.bibles;
    std::stable_sort(b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x->GetAbbreviation() < y->GetAbbreviation();
    });
    auto rank = [](const std::string& abbreviation) {
        return abbreviation == "KJV" ? 0 : abbreviation == "KJVSL" ? 1 : 2;
    };
    std::stable_sort(b.begin(), b.end(), [&](const auto& x, const auto& y) {
        return rank(x->GetAbbreviation()) < rank(y->GetAbbreviation());
    });
    return opened;
}

struct BenchRow {
    std::string operation;
    int runs;
    std::function<void()> run;
};

struct Timing {
    double median = 0, minimum = 0; // seconds
};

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

std::string Duration(double seconds) {
    char buffer[32];
    if (seconds < 1e-3)
        std::snprintf(buffer, sizeof buffer, "%.1f µs", seconds * 1e6);
    else
        std::snprintf(buffer, sizeof buffer, "%.2f ms", seconds * 1e3);
    return buffer;
}

} // namespace

int BenchCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 1) throw UsageError("one program folder is needed");
    const std::string folder = args.positional[0];

    const OpenedBibles library = OpenBibleFolder(folder);
    auto kjv = std::find_if(library.bibles.begin(), library.bibles.end(),
                            [](const auto& b) { return b->GetAbbreviation() == "KJV"; });
    if (kjv == library.bibles.end())
        throw CliError("no Bible with the abbreviation KJV in " + (fs::path(folder) / "Bibles").string());
    const TQMBibleModule& reference = **kjv;

    std::vector<BenchRow> rows;
    // Rows still missing until their readers exist: opening the whole library as start-up
    // does (Strong's data, books, commentaries and the lookup lists) belongs here, before
    // the Bibles row; the full verse-link rebuild of the largest commentary after the searches.
    rows.push_back({"open " + std::to_string(library.files) + " Bible files (" +
                        std::to_string(library.bibles.size()) + " modules) as start-up does",
                    20, [&] { OpenBibleFolder(folder); }});
    rows.push_back({"About box test: 11 passes over all KJV verses, Strong's expanded", 3,
                    [&] { ReadAllVersesElevenTimes(reference); }});
    for (const BenchSearch& search : kBenchSearches) {
        const size_t found = RunBenchSearch(reference, search).size();
        rows.push_back({"KJV search, " + std::string(search.name) + ": " + std::to_string(found) + " verses",
                        200, [&reference, &search] { RunBenchSearch(reference, search); }});
    }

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
