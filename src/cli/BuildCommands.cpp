// qmtool build: compiles text exports into modules.
#include <cstring>

#include "builder/BibleConverter.h"
#include "builder/ImpExport.h"
#include "cli/CliCommon.h"
#include "core/SafeFileWriter.h"

namespace cli {
namespace {

const std::vector<std::string> kValued = {"--title", "--abbreviation", "--paragraph-map"};

void PrintReport(const BuildReport& report) {
    for (const auto& [what, count] : report.Items())
        std::cout << "report\t" << count << '\t' << what << '\n';
}

void WriteOrThrow(const std::string& path, const std::string& bytes) {
    std::string error;
    if (!WriteFileSafely(path, bytes, {}, &error)) throw CliError("cannot write " + path + ": " + error);
    std::cout << "written\t" << path << '\t' << bytes.size() << '\n';
}

std::string RequiredText(const Arguments& args, const char* flag) {
    const std::string value = args.Value(flag);
    if (value.empty()) throw UsageError(std::string(flag) + " is needed");
    return ArgumentText(value);
}

int BuildBible(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 3, kValued);
    if (args.positional.size() != 2) throw UsageError("an export and an output file are needed");
    BibleConversionOptions options;
    options.title = RequiredText(args, "--title");
    options.abbreviation = RequiredText(args, "--abbreviation");
    options.strongs = args.Has("--strongs");
    const BibleConversion conversion = ConvertBibleExport(ReadImpExport(args.positional[0]), options);
    std::string bytes;
    try {
        bytes = BuildBibleModule(conversion.source);
    } catch (const std::invalid_argument& e) {
        throw CliError(e.what());
    }
    WriteOrThrow(args.positional[1], bytes);
    const std::string paragraphMap = args.Value("--paragraph-map");
    if (!paragraphMap.empty()) WriteOrThrow(paragraphMap, conversion.paragraphMap);
    int withText = 0;
    for (const BibleVerseSource& verse : conversion.source.verses)
        withText += verse.hasText ? 1 : 0;
    std::cout << "verses with text\t" << withText << '\n';
    PrintReport(conversion.report);
    return 0;
}

int BuildParagraphMap(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 3);
    if (args.positional.size() != 2) throw UsageError("a Bible export and an output file are needed");
    const BibleConversion conversion = ConvertBibleExport(ReadImpExport(args.positional[0]), {});
    WriteOrThrow(args.positional[1], conversion.paragraphMap);
    int starts = 0;
    for (char marked : conversion.paragraphMap)
        starts += marked ? 1 : 0;
    std::cout << "paragraph starts\t" << starts << '\n';
    return 0;
}

struct BuildKind {
    const char* name;
    CommandFn run;
};

const BuildKind kKinds[] = {
    {"bible", BuildBible},
    {"pmap", BuildParagraphMap},
};

} // namespace

int BuildCommand(int argc, char** argv) {
    if (argc < 3) throw UsageError("say what to build");
    for (const BuildKind& kind : kKinds)
        if (std::strcmp(argv[2], kind.name) == 0) return kind.run(argc, argv);
    throw UsageError(std::string("unknown module kind \"") + argv[2] + "\"");
}

} // namespace cli
