// qmtool fullsearch: the full reference search over a program folder; qmtool find: Find in
// Active Book / Commentary on one module of it.
#include <algorithm>
#include <charconv>

#include "cli/CliCommon.h"
#include "tools/BigSearch.h"
#include "tools/ResourceFind.h"

namespace cli {
namespace {

// Every option the two search verbs accept; the name of each given flag, cut at '=', must be in
// this list.
const std::string kFlags[] = {"--case", "--substring", "--set", "--members", "--module", "--count"};

// Accepts only a whole non-negative decimal: "3" gives 3, while "3x" (digits not reaching the end)
// and "-1" are usage errors. Numbers from kFirstUserSearchSet up are refused, because those sets
// live in the program's settings.
int SetNumber(const std::string& text) {
    int set = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), set);
    if (error != std::errc() || end != text.data() + text.size() || set < 0)
        throw UsageError("--set must be a number, not \"" + text + "\"");
    if (set >= kFirstUserSearchSet)
        throw CliError("set " + text +
                       " would be a user reference set; those live in the program's settings: give "
                       "the set's members with --members");
    return set;
}

// The module a user can pick as a single module: any Bible but the Strong's-links twin,
// any book or commentary, by abbreviation (letter case ignored).
ModuleRef SingleModule(const ModuleLibrary& library, const std::string& abbreviation) {
    // The lists are tried in this order and the first match wins, so an abbreviation shared by a
    // Bible and a book picks the Bible.
    for (const LookupList* list :
         {&library.BibleAbbreviations, &library.BookAbbreviations, &library.CommentaryAbbreviations}) {
        const ModuleRef module = list->Module(abbreviation);
        if (!std::holds_alternative<std::monostate>(module)) return module;
    }
    throw CliError("no Bible, book or commentary has the abbreviation \"" + abbreviation + "\"");
}

} // namespace

int FullSearchCommand(int argc, char** argv) {
    // Only these three options take a value; every other flag is a switch and is checked against
    // kFlags below.
    const Arguments args = ParseArguments(argc, argv, 2, {"--set", "--members", "--module"});
    if (args.positional.size() != 2)
        throw UsageError("a program folder and one text are needed (quote a text of several words)");
    for (const std::string& flag : args.flags) {
        const std::string name = flag.substr(0, flag.find('='));
        if (std::find(std::begin(kFlags), std::end(kFlags), name) == std::end(kFlags))
            throw UsageError("unknown option " + name);
    }
    // The three scopes exclude one another; with none of them, set kSearchAll is searched.
    if (int(args.Has("--set")) + int(args.Has("--members")) + int(args.Has("--module")) > 1)
        throw UsageError("give only one of --set, --members and --module");
    // Read as the search window reads its query box.
    const std::string query = BigSearchQueryText(ArgumentText(args.positional[1]));
    if (query.empty()) throw UsageError("Please enter text to search for.");
    const int set = args.Has("--set") ? SetNumber(args.Value("--set")) : kSearchAll;

    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0]);
    TBigSearchArray nodes;
    if (args.Has("--module")) {
        nodes.push_back(MakeBigSearchNode(SingleModule(library, ArgumentText(args.Value("--module")))));
    } else if (args.Has("--members")) {
        // A reference set as the settings keep it: category tokens and module names.
        TSortedStringList members;
        members.SetCommaText(ArgumentText(args.Value("--members")));
        nodes = BigSearchNodesForMembers(library, members);
    } else {
        nodes = BigSearchNodesForSet(library, set);
    }
    if (nodes.empty()) throw CliError("No modules to search.  Widen search reference set.");

    // After this call each node's Hits and Positions are read index by index in the output loop.
    SearchModules(nodes, query, args.Has("--case"), args.Has("--substring"), *library.ReferenceBible);

    std::string out;
    for (const TBigSearchNode& node : nodes) {
        if (BigSearchSkipsModule(node.Module)) continue;
        const std::string abbreviation = BigSearchModuleAbbreviation(node.Module);
        // --count prints one line per module that is not skipped: its abbreviation and its number
        // of hits, zero included.
        if (args.Has("--count")) {
            out += abbreviation + '\t' +
                   std::to_string(std::count(node.Hits.begin(), node.Hits.end(), true)) + '\n';
            continue;
        }
        // Books number their entries from 0, Bibles and commentaries their verses from 1.
        const int base = std::holds_alternative<TQMDictionaryModule*>(node.Module) ? 0 : 1;
        // One line per hit: abbreviation, item number, position. A hit at index 4 prints 4 for a
        // book and 5 for a Bible or commentary.
        for (size_t k = 0; k < node.Hits.size(); ++k)
            if (node.Hits[k])
                out += abbreviation + '\t' + std::to_string(int(k) + base) + '\t' +
                       std::to_string(node.Positions[k]) + '\n';
    }
    PrintText(out);
    return 0;
}

// Items are numbered as fullsearch numbers them: a book's entries from 0, a commentary's
// verses from 1.
int FindCommand(int argc, char** argv) {
    // --from is the only option with a value, and --case the only switch; any other flag is
    // refused below.
    const Arguments args = ParseArguments(argc, argv, 2, {"--from"});
    if (args.positional.size() != 3)
        throw UsageError("a program folder, a book or commentary abbreviation and one text are needed");
    for (const std::string& flag : args.flags) {
        const std::string name = flag.substr(0, flag.find('='));
        if (name != "--case" && name != "--from") throw UsageError("unknown option " + name);
    }
    const bool caseSensitive = args.Has("--case");
    const std::string query = FindQuery(ArgumentText(args.positional[2]), caseSensitive);
    // A query that is empty or all blanks is refused before the program folder is loaded.
    if (query.find_first_not_of(' ') == std::string::npos)
        throw UsageError("You did not enter any search words.");
    // -1 when --from is absent, which both branches clamp to a start of 0.
    const int from = args.Has("--from") ? ParseIndex(args.Value("--from")) : -1;

    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0]);
    const ModuleRef module = SingleModule(library, ArgumentText(args.positional[1]));
    int found = -1;
    std::string notFound;
    if (const auto* book = std::get_if<TQMDictionaryModule*>(&module)) {
        found = FindInBook(**book, query, caseSensitive, std::max(from, 0), *library.ReferenceBible);
        notFound = "Search text not found in this dictionary.";
    } else if (const auto* commentary = std::get_if<TQMCommentaryModule*>(&module)) {
        // For a commentary --from counts verses from 1, so the search starts at index from-1 and
        // the index found is shifted back: --from 10 starts at index 9, and a hit at index 41
        // prints 42.
        found = FindInCommentary(**commentary, query, caseSensitive, std::max(from - 1, 0),
                                 *library.ReferenceBible);
        if (found >= 0) ++found;
        notFound = "Search text not found in this commentary.";
    } else {
        throw CliError("find searches a book or a commentary, not a Bible");
    }
    // Status 1 tells scripts; the message tells people.
    if (found < 0) {
        std::cerr << "qmtool find: " << notFound << '\n';
        return 1;
    }
    PrintText(std::to_string(found) + "\n");
    return 0;
}

} // namespace cli
