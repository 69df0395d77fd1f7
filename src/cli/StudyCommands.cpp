// qmtool guide and qmtool esi: the topic and verse guide and the English-Strong's indexer
// over a program folder.
#include "cli/CliCommon.h"
#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"
#include "tools/EnglishStrongsIndexer.h"
#include "tools/TopicGuide.h"

namespace cli {
namespace {

void PrintNode(const TGuideNode& node, const TopicGuideResult& result, int depth) {
    std::cout << std::string(size_t(depth), '\t');
    PrintText(node.caption);
    if (node.item >= 0) {
        const TGuideItem& item = result.items[size_t(node.item)];
        std::cout << '\t';
        PrintText(GuideItemModuleAbbreviation(item));
        std::cout << '\t' << item.index;
    }
    std::cout << '\n';
    for (const TGuideNode& child : node.children)
        PrintNode(child, result, depth + 1);
}

} // namespace

// The guide's tree: each node on a line indented by one TAB per level; a leaf adds
// "<TAB>ABBR<TAB>INDEX" (verse number, verse slot or entry index). The status goes to stderr.
int GuideCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a program folder and a text are needed");
    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0]);
    const TopicGuideResult result = RunTopicGuide(library, ArgumentText(args.positional[1]));
    if (!result.message.empty()) throw CliError(result.message);
    for (const TGuideNode& root : result.roots)
        PrintNode(root, result, 0);
    std::cout.flush();
    std::cerr << cp1252::ToUtf8(result.status) << "\n";
    return 0;
}

// "NUMBER<TAB>PHRASE<TAB>COUNT" per phrase, or with --page the result page's markup.
int EsiCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a program folder and a word are needed");
    if (args.Has("--ot") && args.Has("--nt")) throw UsageError("--ot and --nt exclude each other");
    const int testament = args.Has("--ot")   ? kEsiOldTestament
                          : args.Has("--nt") ? kEsiNewTestament
                                             : kEsiBoth;
    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0]);
    std::string word;
    const std::string problem =
        CheckIndexerWord(*library.ReferenceBible, ArgumentText(args.positional[1]), word);
    if (!problem.empty()) throw CliError(problem);
    const EsiIndex index = BuildEnglishStrongsIndex(*library.ReferenceBible, word, testament);
    if (index.noVerses) throw CliError(kEsiNoVersesMessage);
    if (args.Has("--page")) {
        PrintText(EscapeControlBytes(BuildEnglishStrongsPage(index, testament, *library.StrongsData,
                                                             library.HebrewLexicon, library.GreekLexicon)));
        std::cout << '\n';
        return 0;
    }
    for (const EsiNumber& number : index.numbers)
        for (const EsiPhrase& phrase : number.phrases) {
            std::cout << number.Name() << '\t';
            PrintText(phrase.phrase);
            std::cout << '\t' << phrase.verses.size() << '\n';
        }
    std::cout.flush();
    if (index.truncated) std::cerr << "Results truncated at " << kEsiMaxNumbers << " numbers.\n";
    if (index.numbers.empty()) std::cerr << "No results found.\n";
    return 0;
}

} // namespace cli
