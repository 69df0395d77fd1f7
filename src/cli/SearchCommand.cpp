// qmtool search: the Bible search engine from the command line.
#include <algorithm>
#include <charconv>
#include <cstdio>

#include <memory>

#include "cli/CliCommon.h"
#include "core/Cp1252.h"
#include "tools/SearchBible.h"
#include "tools/SearchQuery.h"

namespace cli {
namespace {

// These are the only options the search verb accepts. Any other flag is a usage error, and each
// flag is checked by its name before any "=".
const std::string kFlags[] = {"--type",  "--query", "--substring", "--case",   "--exclude-footnotes",
                              "--range", "--count", "--keys",      "--by-book"};

// Maps the --type word to a match constant. The default "all" is supplied by the caller.
int MatchType(const std::string& name) {
    if (name == "all") return kMatchAllWords;
    if (name == "any") return kMatchAnyWord;
    if (name == "one") return kMatchOnlyOneWord;
    if (name == "phrase") return kMatchExactPhrase;
    throw UsageError("--type must be all, any, one or phrase, not \"" + name + "\"");
}

// %n records how many characters the two numbers used, so trailing text is rejected: "5-10" gives
// 5 and 10, while "5-10x" stops with consumed 4 against a length of 5. %n is not counted in
// sscanf's return value, which is why the test is for 2.
void ParseRange(const std::string& text, int verseCount, int& first, int& last) {
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%d-%d%n", &first, &last, &consumed) != 2 ||
        consumed != static_cast<int>(text.size()) || first < 1 || first > last || last > verseCount)
        throw UsageError("--range must be FIRST-LAST with 1 <= FIRST <= LAST <= " +
                         std::to_string(verseCount));
}

// A Strong's key as the reader writes it (marker byte, "$", four hex digits) becomes "G26" or "H430".
std::string ReadableKey(const std::string& key) {
    // For example, the bytes 2, '$', "01AE" give "H" plus 0x1AE, that is "H430", and marker 3
    // gives "G". Any other key is printed as it stands.
    if (key.size() == 6 && (key[0] == 2 || key[0] == 3) && key[1] == '$')
        return (key[0] == 2 ? "H" : "G") + std::to_string(std::stoi(key.substr(2), nullptr, 16));
    return key;
}

} // namespace

int SearchCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--type", "--range"});
    if (args.positional.size() < 2)
        throw UsageError("one or more Bibles and one query are needed (quote a query of several words)");
    for (const std::string& flag : args.flags) {
        const std::string name = flag.substr(0, flag.find('='));
        if (std::find(std::begin(kFlags), std::end(kFlags), name) == std::end(kFlags))
            throw UsageError("unknown option " + name);
    }
    if (args.Has("--query") && args.Has("--type")) throw UsageError("give only one of --type and --query");
    // The last positional argument is the query, and every earlier one is a Bible file.
    const std::string typed = ArgumentText(args.positional.back());
    if (typed.find_first_not_of(' ') == std::string::npos)
        throw UsageError("You did not enter any search words.");
    // The same preparation as the search dialog, so a script gets what the dialog gives.
    const std::string query = PrepareSearchQuery(typed);
    const int type = MatchType(args.Value("--type", "all"));
    // Without --query this is built from an empty string; it is used only when --query is given.
    const TSearchQuery parsed(args.Has("--query") ? typed : std::string());
    if (args.Has("--query") && !parsed.IsValid())
        throw UsageError(cp1252::ToUtf8(DescribeQueryError(typed, parsed.Error())));

    std::vector<std::unique_ptr<TQMBibleModule>> bibles;
    for (size_t i = 0; i + 1 < args.positional.size(); ++i)
        bibles.push_back(std::make_unique<TQMBibleModule>(args.positional[i]));
    // Several Bibles: each line starts with the Bible's abbreviation.
    const bool several = bibles.size() > 1;
    const bool count = args.Has("--count"), showKeys = args.Has("--keys");
    for (const auto& bible : bibles) {
        // Each Bible gets its own default range and its own bound check, so one --range can fit
        // one Bible and fail on a shorter one.
        int first = 1, last = bible->VerseCount();
        if (args.Has("--range")) ParseRange(args.Value("--range"), bible->VerseCount(), first, last);

        TVerseList verses;
        TKeyArray keys;
        if (args.Has("--query"))
            parsed.FindVerses(*bible, args.Has("--substring"), args.Has("--case"),
                              !args.Has("--exclude-footnotes"), first, last, verses, keys);
        else
            FindVerses(*bible, query, type, args.Has("--substring"), args.Has("--case"),
                       !args.Has("--exclude-footnotes"), first, last, verses, keys);

        const std::string prefix = several ? bible->GetAbbreviation() + '\t' : std::string();
        // --by-book prints only the per-book counts and skips the count, key and verse outputs for
        // that Bible.
        if (args.Has("--by-book")) {
            // The counts of the search window's chart: every book in order, none left out.
            const std::vector<int> hits = HitsPerBook(*bible, verses);
            for (size_t b = 0; b < hits.size(); ++b)
                PrintText(prefix + bible->GetShortBookTitle(int(b) + 1) + '\t' + std::to_string(hits[b]) +
                          '\n');
            continue;
        }
        // --count and --keys may both be given, and the verse list is printed only when neither
        // is.
        if (count) {
            PrintText(prefix);
            std::cout << verses.size() << '\n';
        }
        if (showKeys) {
            for (const std::string& key : keys) {
                PrintText(prefix + ReadableKey(key));
                std::cout << '\n';
            }
        }
        if (!count && !showKeys) {
            // One write for the whole list: a common word lists thousands of verses.
            std::string lines;
            // Six bytes per line cover the up to five digits of a uint16_t verse number plus the
            // newline.
            lines.reserve(verses.size() * (6 + prefix.size()));
            for (uint16_t n : verses) {
                char digits[8];
                const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
                lines += prefix;
                lines.append(digits, end);
                lines += '\n';
            }
            PrintText(lines);
        }
    }
    return 0;
}

} // namespace cli
