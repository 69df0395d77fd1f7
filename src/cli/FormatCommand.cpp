// qmtool format: the verses of a reference as Copy Verse(s) puts them on the clipboard, with
// the default copy format or one of its styles.
#include <filesystem>
#include <iostream>
#include <memory>

#include "cli/CliCommon.h"
#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "modules/TQMStrongs.h"
#include "render/VerseFormat.h"
#include "render/VerseListFile.h"

namespace cli {

namespace {

// "A".."J" as the style number 0..9.
int StyleLetter(const std::string& text) {
    if (text.size() == 1 && ((text[0] >= 'A' && text[0] <= 'J') || (text[0] >= 'a' && text[0] <= 'j')))
        return (text[0] | 0x20) - 'a';
    throw UsageError("--style takes a letter from A to J, not \"" + text + "\"");
}

} // namespace

int FormatCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--style", "--list"});
    const bool fromList = args.Has("--list");
    if (args.positional.size() != (fromList ? 1u : 2u))
        throw UsageError(fromList ? "a Bible and --list FILE are needed"
                                  : "a Bible and a reference are needed");
    const std::filesystem::path biblePath = args.positional[0];
    auto bible = std::make_unique<TQMBibleModule>(biblePath.string());

    // The program reads every typed reference with its KJV's book names; so does this verb
    // when the KJV lies beside the Bible.
    const std::filesystem::path kjvPath = biblePath.parent_path() / "KJV.qmb";
    std::unique_ptr<TQMBibleModule> kjv;
    if (std::filesystem::exists(kjvPath) && !std::filesystem::equivalent(kjvPath, biblePath))
        kjv = std::make_unique<TQMBibleModule>(kjvPath.string());
    TVerseRangeList ranges;
    bool badLines = false;
    if (fromList) {
        // A saved verse list: its lines that are not references are reported, the rest formatted.
        TVerseListFile list;
        std::string error;
        if (!ReadVerseListFile(args.Value("--list"), kjv ? *kjv : *bible, list, error)) throw CliError(error);
        if (list.TooManyVerses) throw CliError(TooManyVersesMessage());
        const std::string problems = DescribeVerseListProblems(list);
        if (!problems.empty()) {
            std::cerr << cp1252::ToUtf8(problems);
            badLines = true;
        }
        // Consecutive verses are formatted as the range a user would type for them.
        for (const uint16_t verse : list.Verses) {
            if (!ranges.empty() && ranges.back().end + 1 == verse)
                ranges.back().end = verse;
            else
                ranges.push_back({verse, verse});
        }
        if (ranges.empty()) throw CliError("no reference found in \"" + args.Value("--list") + "\"");
    } else {
        ParseReferences(ArgumentText(args.positional[1]), kjv ? *kjv : *bible, ranges);
        if (ranges.empty()) throw CliError("no reference found in \"" + args.positional[1] + "\"");
        if (CountRangeVerses(ranges) > kMaxReferenceVerses) throw CliError(TooManyVersesMessage());
    }

    // With --strongs the Bible is read as its twin with Strong's numbers ("KJVSL"), whose
    // words come from the program folder's Strong's data.
    std::unique_ptr<TQMStrongsDataModule> strongsData;
    if (args.Has("--strongs")) {
        if (!bible->HasStrongs()) throw CliError(biblePath.string() + " carries no Strong's numbers");
        const std::filesystem::path strongsPath = biblePath.parent_path().parent_path() / "stgdat.qm4";
        if (!std::filesystem::exists(strongsPath))
            throw CliError("no Strong's data in the Bible's program folder: " + strongsPath.string());
        strongsData = std::make_unique<TQMStrongsDataModule>(strongsPath.string());
        bible->StrongsLinks = true;
        bible->AbbreviationOverride = bible->GetAbbreviation() + "SL";
    }

    TVerseExportFormat format;
    if (args.Has("--style")) format.Style = StyleLetter(args.Value("--style"));
    const TClipboardVerses verses = FormatVersesForClipboard(ranges, *bible, format, strongsData.get());
    PrintText(args.Has("--html") ? verses.Html : verses.Text);
    std::cout << '\n';
    return badLines ? 1 : 0;
}

} // namespace cli
