// qmtool build: compiles text exports into modules.
#include <cstring>
#include <filesystem>

#include "builder/BibleConverter.h"
#include "builder/ImpExport.h"
#include "builder/KjvVersification.h"
#include "builder/ResourceConverters.h"
#include "builder/VerseMap.h"
#include "builder/VersificationMap.h"
#include "cli/CliCommon.h"
#include "core/SafeFileWriter.h"
#include "modules/BookWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/StrongsWriter.h"

namespace cli {
namespace {

// Flags that take the following argument as their value, so that "--title Genesis" is stored as
// "--title=Genesis"; every other flag, such as --strongs, is a plain switch.
const std::vector<std::string> kValued = {"--title",     "--abbreviation", "--paragraph-map",
                                          "--tag",       "--lexicon",      "--verse-map",
                                          "--companion", "--versification"};

void PrintReport(const BuildReport& report) {
    // Each item becomes a "report<TAB>count<TAB>description" line, with the description converted
    // from Windows-1252 for the terminal.
    for (const auto& [what, count] : report.Items()) {
        std::cout << "report\t" << count << '\t';
        PrintText(what);
        std::cout << '\n';
    }
}

// Writes a module, making its folder first when needed.
void WriteOrThrow(const std::string& path, const std::string& bytes) {
    // A folder that cannot be made is not reported here; the write that follows then fails and
    // reports it.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    std::string error;
    // Any write failure becomes a CliError that carries WriteFileSafely's message; on success the
    // path and the byte count are printed.
    if (!WriteFileSafely(path, bytes, {}, &error)) throw CliError("cannot write " + path + ": " + error);
    std::cout << "written\t" << path << '\t' << bytes.size() << '\n';
}

// Builds the module bytes, turning the writer's refusal into a message for the user.
template <typename Source, typename Builder> std::string BuildOrThrow(const Source& source, Builder build) {
    // Only std::invalid_argument from the builder is turned into a CliError; any other exception
    // passes through unchanged to RunCommand.
    try {
        return build(source);
    } catch (const std::invalid_argument& e) {
        throw CliError(e.what());
    }
}

std::string RequiredText(const Arguments& args, const char* flag) {
    // An empty value counts as absent, so "--title=" is refused like a missing --title; the value
    // is converted from UTF-8 to Windows-1252.
    const std::string value = args.Value(flag);
    if (value.empty()) throw UsageError(std::string(flag) + " is needed");
    return ArgumentText(value);
}

// The arguments every module kind takes: an export, an output file, a title and an
// abbreviation.
struct ModuleArguments {
    Arguments args;
    std::string title;
    std::string abbreviation;
    // Export() and Output() index the positional list and rely on ParseModuleArguments having
    // checked that it holds exactly two entries.
    const std::string& Export() const { return args.positional[0]; }
    const std::string& Output() const { return args.positional[1]; }
};

ModuleArguments ParseModuleArguments(int argc, char** argv) {
    // Arguments start at argv[3], past the program, "build" and the module kind.
    ModuleArguments parsed{ParseArguments(argc, argv, 3, kValued), {}, {}};
    if (parsed.args.positional.size() != 2) throw UsageError("an export and an output file are needed");
    parsed.title = RequiredText(parsed.args, "--title");
    parsed.abbreviation = RequiredText(parsed.args, "--abbreviation");
    return parsed;
}

int BuildBible(int argc, char** argv) {
    const ModuleArguments module = ParseModuleArguments(argc, argv);
    BibleConversionOptions options{module.title, module.abbreviation, module.args.Has("--strongs")};
    if (module.args.Has("--verse-map")) {
        const std::string name = module.args.Value("--verse-map");
        options.verseMap = FindVerseMap(name);
        // An unknown map name is refused before the export is read, and the message lists the
        // known names joined by ", ".
        if (options.verseMap == nullptr) {
            std::string known;
            for (const std::string& map : VerseMapNames())
                known += (known.empty() ? "" : ", ") + map;
            throw UsageError("unknown verse map \"" + name + "\" (known: " + known + ")");
        }
    }
    if (module.args.Has("--versification")) {
        const std::string name = module.args.Value("--versification");
        options.versification = VersificationMap::Find(name);
        // An unknown versification is refused the same way, also before the export is read.
        if (options.versification == nullptr) {
            std::string known;
            for (const std::string& versification : VersificationMap::Names())
                known += (known.empty() ? "" : ", ") + versification;
            throw UsageError("unknown versification \"" + name + "\" (known: " + known + ")");
        }
    }
    const std::string companionPath = module.args.Value("--companion");
    // A non-empty --companion path makes the conversion keep the verses it cannot place, and those
    // go into a separate book module.
    options.keepUnplaced = !companionPath.empty();
    BibleConversion conversion = ConvertBibleExport(ReadImpExport(module.Export()), options);
    // The companion is built first, so that a refusal leaves neither file written.
    std::string companionBytes;
    if (options.keepUnplaced) {
        CompanionConversion companion = ConvertUnplacedVerses(conversion.unplaced, options.abbreviation);
        conversion.report.Merge(companion.report);
        BookModuleSource book = std::move(companion).Book();
        companionBytes = BuildOrThrow(book, BuildBookModule);
    }
    // The Bible's bytes are built before this write starts, because BuildOrThrow runs as
    // WriteOrThrow's argument; so a refusal of either module leaves no file written.
    WriteOrThrow(module.Output(), BuildOrThrow(conversion.source, BuildBibleModule));
    if (options.keepUnplaced) WriteOrThrow(companionPath, companionBytes);
    const std::string paragraphMap = module.args.Value("--paragraph-map");
    // The paragraph map is written only when --paragraph-map names a file.
    if (!paragraphMap.empty()) WriteOrThrow(paragraphMap, conversion.paragraphMap);
    int withText = 0;
    for (const BibleVerseSource& verse : conversion.source.verses)
        withText += verse.hasText ? 1 : 0;
    std::cout << "verses with text\t" << withText << '\n';
    // The mapping counts are printed only when a companion was asked for.
    if (options.keepUnplaced) {
        std::cout << "verses mapped\t" << conversion.mappedVerses << '\n';
        std::cout << "verses moved\t" << conversion.movedVerses << '\n';
        std::cout << "verses kept in the companion\t" << conversion.unplaced.size() << '\n';
    }
    PrintReport(conversion.report);
    return 0;
}

int BuildBook(int argc, char** argv) {
    const ModuleArguments module = ParseModuleArguments(argc, argv);
    BookModuleSource source;
    source.title = module.title;
    source.abbreviation = module.abbreviation;
    source.readOnly = true;
    const std::string lexicon = module.args.Value("--lexicon");
    const std::vector<ImpRecord> records = ReadImpExport(module.Export());
    BuildReport report;
    // Only "hebrew", "greek" or no --lexicon at all are accepted; any other value is refused
    // before anything is built or written.
    if (lexicon == "hebrew" || lexicon == "greek") {
        LexiconConversion conversion = ConvertStrongsExport(records, lexicon == "hebrew");
        // The lexicon sets a default tag here, which an explicit --tag replaces further down.
        source.tag = lexicon == "hebrew" ? "StrHeb" : "StrGrk";
        for (size_t k = 0; k < conversion.titles.size(); ++k)
            source.entries.push_back({conversion.titles[k], std::move(conversion.entries[k])});
        report = conversion.report;
    } else if (lexicon.empty()) {
        BookConversion conversion = ConvertBookExport(records);
        for (size_t k = 0; k < conversion.titles.size(); ++k)
            source.entries.push_back({conversion.titles[k], std::move(conversion.entries[k])});
        report = conversion.report;
    } else {
        throw UsageError("--lexicon is hebrew or greek");
    }
    // Runs after the lexicon branch, so an explicit --tag wins over the lexicon's default tag.
    if (module.args.Has("--tag")) source.tag = ArgumentText(module.args.Value("--tag"));
    WriteOrThrow(module.Output(), BuildOrThrow(source, BuildBookModule));
    std::cout << "entries\t" << source.entries.size() << '\n';
    PrintReport(report);
    // The lexicons are checked word for word against their source: a clean check says so.
    if (!lexicon.empty() && report.Count(kLexiconWordsDiffer) == 0)
        std::cout << "report\t0\t" << kLexiconWordsDiffer << '\n';
    return 0;
}

int BuildCommentary(int argc, char** argv) {
    const ModuleArguments module = ParseModuleArguments(argc, argv);
    CommentaryModuleSource source;
    source.title = module.title;
    source.abbreviation = module.abbreviation;
    source.readOnly = true;
    CommentaryConversion conversion = ConvertCommentaryExport(ReadImpExport(module.Export()));
    // The entries are moved, so after this line the conversion is used only for its report.
    source.entries = std::move(conversion.entries);
    // Entries are titled as the KJV names their verses, which is what the program's
    // reference Bible does.
    source.verseTitles = KjvVerseTitles();
    WriteOrThrow(module.Output(), BuildOrThrow(source, BuildCommentaryModule));
    size_t entries = 0;
    // Only non-empty entries count toward the printed number.
    for (const std::string& entry : source.entries)
        entries += entry.empty() ? 0 : 1;
    std::cout << "entries\t" << entries << '\n';
    PrintReport(conversion.report);
    return 0;
}

int BuildStrongs(int argc, char** argv) {
    // This kind takes no valued flags, and its arguments start at argv[3].
    const Arguments args = ParseArguments(argc, argv, 3);
    if (args.positional.size() != 3)
        throw UsageError("a Hebrew export, a Greek export and an output file are needed");
    // The first export is converted as Hebrew and the second as Greek; only their word lists go
    // into the module, and their two reports are merged for printing.
    LexiconConversion hebrew = ConvertStrongsExport(ReadImpExport(args.positional[0]), true);
    LexiconConversion greek = ConvertStrongsExport(ReadImpExport(args.positional[1]), false);
    StrongsModuleSource source;
    source.hebrew = std::move(hebrew.words);
    source.greek = std::move(greek.words);
    WriteOrThrow(args.positional[2], BuildOrThrow(source, BuildStrongsModule));
    std::cout << "entries\t" << source.hebrew.size() + source.greek.size() << '\n';
    BuildReport report = hebrew.report;
    report.Merge(greek.report);
    PrintReport(report);
    return 0;
}

int BuildParagraphMap(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 3);
    if (args.positional.size() != 2) throw UsageError("a Bible export and an output file are needed");
    // Default options mean no verse map, no versification and no companion; of the conversion,
    // only the paragraph map is written.
    const BibleConversion conversion = ConvertBibleExport(ReadImpExport(args.positional[0]), {});
    WriteOrThrow(args.positional[1], conversion.paragraphMap);
    int starts = 0;
    // Each nonzero byte of the map counts as one paragraph start.
    for (char marked : conversion.paragraphMap)
        starts += marked ? 1 : 0;
    std::cout << "paragraph starts\t" << starts << '\n';
    return 0;
}

// One row of the dispatch table: the kind name given after "build" and the function that builds
// that kind.
struct BuildKind {
    const char* name;
    CommandFn run;
};

const BuildKind kKinds[] = {
    {"bible", BuildBible},     {"book", BuildBook},         {"commentary", BuildCommentary},
    {"strongs", BuildStrongs}, {"pmap", BuildParagraphMap},
};

} // namespace

int BuildCommand(int argc, char** argv) {
    // argv[2] must be present, because it names the kind.
    if (argc < 3)
        throw UsageError("name the kind of module to build: bible, book, commentary, strongs or pmap");
    for (const BuildKind& kind : kKinds)
        if (std::strcmp(argv[2], kind.name) == 0) return kind.run(argc, argv);
    throw UsageError(std::string("unknown module kind \"") + argv[2] + "\"");
}

} // namespace cli
