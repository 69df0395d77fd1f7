// qmtool fullsearch: the full reference search over a program folder.
#include <algorithm>
#include <charconv>

#include "cli/CliCommon.h"
#include "tools/BigSearch.h"

namespace cli {
namespace {

const std::string kFlags[] = {"--case", "--substring", "--set", "--module", "--count"};

int SetNumber(const std::string& text) {
    int set = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), set);
    if (error != std::errc() || end != text.data() + text.size() || set < 0)
        throw UsageError("--set must be a number, not \"" + text + "\"");
    if (set >= kFirstUserSearchSet)
        throw CliError("set " + text +
                       " would be a user reference set; those live in the program's settings, and "
                       "the command line searches the sets 0 to 4 or one module");
    return set;
}

// The module a user can pick as a single module: any Bible but the Strong's-links twin,
// any book or commentary, by abbreviation (letter case ignored).
ModuleRef SingleModule(const ModuleLibrary& library, const std::string& abbreviation) {
    for (const LookupList* list :
         {&library.BibleAbbreviations, &library.BookAbbreviations, &library.CommentaryAbbreviations}) {
        const ModuleRef module = list->Module(abbreviation);
        if (!std::holds_alternative<std::monostate>(module)) return module;
    }
    throw CliError("no Bible, book or commentary has the abbreviation \"" + abbreviation + "\"");
}

} // namespace

int FullSearchCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--set", "--module"});
    if (args.positional.size() != 2)
        throw UsageError("a program folder and one text are needed (quote a text of several words)");
    for (const std::string& flag : args.flags) {
        const std::string name = flag.substr(0, flag.find('='));
        if (std::find(std::begin(kFlags), std::end(kFlags), name) == std::end(kFlags))
            throw UsageError("unknown option " + name);
    }
    if (args.Has("--set") && args.Has("--module")) throw UsageError("give either --set or --module");
    // Trimmed as the search window trims its query box.
    std::string query = ArgumentText(args.positional[1]);
    const size_t first = query.find_first_not_of(' ');
    if (first == std::string::npos) throw UsageError("Please enter text to search for.");
    query = query.substr(first, query.find_last_not_of(' ') - first + 1);
    const int set = args.Has("--set") ? SetNumber(args.Value("--set")) : kSearchAll;

    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0]);
    TBigSearchArray nodes;
    if (args.Has("--module"))
        nodes.push_back(MakeBigSearchNode(SingleModule(library, ArgumentText(args.Value("--module")))));
    else
        nodes = BigSearchNodesForSet(library, set);
    if (nodes.empty()) throw CliError("No modules to search.  Widen search reference set.");

    SearchModules(nodes, query, args.Has("--case"), args.Has("--substring"), *library.ReferenceBible);

    std::string out;
    for (const TBigSearchNode& node : nodes) {
        if (BigSearchSkipsModule(node.Module)) continue;
        const std::string abbreviation = BigSearchModuleAbbreviation(node.Module);
        if (args.Has("--count")) {
            out += abbreviation + '\t' +
                   std::to_string(std::count(node.Hits.begin(), node.Hits.end(), true)) + '\n';
            continue;
        }
        // Books number their entries from 0, Bibles and commentaries their verses from 1.
        const int base = std::holds_alternative<TQMDictionaryModule*>(node.Module) ? 0 : 1;
        for (size_t k = 0; k < node.Hits.size(); ++k)
            if (node.Hits[k])
                out += abbreviation + '\t' + std::to_string(int(k) + base) + '\t' +
                       std::to_string(node.Positions[k]) + '\n';
    }
    PrintText(out);
    return 0;
}

} // namespace cli
