// qmtool parallel: the parallel view's page of a chapter, or what Copy Chapter in Parallel
// copies.
#include "cli/ParallelCommand.h"

#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "render/VerseFormat.h"
#include "settings/QMProperties.h"

namespace cli {

// The returned links borrow from `library`: StrongsData is a raw pointer taken with get() and
// ParagraphMap is a string_view over the library's bytes, so the library must outlive any page
// that holds these links.
TextViewLibrary TextViewLibraryOf(const ModuleLibrary& library) {
    TextViewLibrary links;
    links.StrongsData = library.StrongsData.get();
    links.HebrewLexicon = library.HebrewLexicon;
    links.GreekLexicon = library.GreekLexicon;
    links.Commentaries = library.Commentaries;
    links.Books = library.Books;
    links.UserCommentaries = library.UserCommentaries;
    // The byte buffer is read as characters without a copy, and an empty map gives an empty view.
    links.ParagraphMap = std::string_view(reinterpret_cast<const char*>(library.ParagraphMap.data()),
                                          library.ParagraphMap.size());
    return links;
}

ParallelBibles ParallelBiblesNamed(const ModuleLibrary& library, const std::string& commaList,
                                   const std::string& commentary) {
    ParallelBibles parallel;
    size_t start = 0;
    // Testing with <= lets the text after the last comma be read. Empty pieces from ",," or a
    // trailing comma are skipped, so "KJV,,ASV," yields KJV then ASV. An empty list yields no
    // Bibles and then fails the count check below.
    while (start <= commaList.size()) {
        size_t end = commaList.find(',', start);
        if (end == std::string::npos) end = commaList.size();
        const std::string name = ArgumentText(commaList.substr(start, end - start));
        start = end + 1;
        if (name.empty()) continue;
        const TQMBibleModule* found = nullptr;
        // Every Bible is compared, so if two share an abbreviation, the one later in library order
        // is taken.
        for (const TQMBibleModule* bible : library.Bibles)
            if (cp1252::SameText(bible->GetAbbreviation(), name)) found = bible;
        if (!found) throw CliError("no Bible \"" + cp1252::ToUtf8(name) + "\" in the library");
        parallel.Bibles.push_back(found);
    }
    // The count is checked only after every name has resolved, so an unknown name is reported
    // before a wrong count.
    if (parallel.Bibles.size() < size_t(ParallelBibles::kMinBibles) ||
        parallel.Bibles.size() > size_t(ParallelBibles::kMaxBibles))
        throw UsageError("--bibles names two to eight Bibles, separated by commas");
    if (!commentary.empty()) {
        const std::string name = ArgumentText(commentary);
        for (const TQMCommentaryModule* module : library.Commentaries)
            if (cp1252::SameText(module->GetAbbreviation(), name)) parallel.Commentary = module;
        if (!parallel.Commentary) throw CliError("no commentary \"" + commentary + "\" in the library");
    }
    return parallel;
}

// A chapter's verse numbers are taken as one run starting at its verse 1. For example, if verse 1
// of the chapter is number 100 and the chapter has 25 verses, the list is 100 to 124.
TVerseList ChapterOf(const TQMBibleModule& bible, int verse) {
    const VerseLocation at = bible.GetVerseLocation(verse);
    const int first = bible.GetVerseNumber(at.book, at.chapter, 1);
    TVerseList chapter;
    for (int n = first; n < first + bible.GetVerseCount(at.book, at.chapter); ++n)
        chapter.push_back(uint16_t(n));
    return chapter;
}

void PrepareParallelPage(BibleTextPage& page, const ModuleLibrary& library, const ParallelBibles& parallel) {
    const TQMProperties settings;
    // The first named Bible drives the page, and the other Bibles reach it through Parallel.
    page.SetBible(parallel.Bibles.front());
    page.Library = TextViewLibraryOf(library);
    page.Properties = settings.BibleView;
    // Paragraph marks are always shown here, whatever the default view settings say.
    page.Properties.ShowParagraphMarks = true;
    page.KeyHiLightColor = settings.KeyHiLightColor;
    page.PrevChapterLink = settings.IncChPrev;
    page.NextChapterLink = settings.IncChNext;
    page.Parallel = parallel;
}

int ParallelCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--bibles", "--commentary"});
    if (args.positional.size() != 2) throw UsageError("a program folder and a reference are needed");
    if (!args.Has("--bibles")) throw UsageError("--bibles names the Bibles to set side by side");
    if (args.Has("--copy") && args.Has("--copy-html"))
        throw UsageError("choose one of --copy and --copy-html");
    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0]);
    ParallelBibles parallel =
        ParallelBiblesNamed(library, args.Value("--bibles"), args.Value("--commentary"));
    parallel.Rows = args.Has("--rows");
    const TQMBibleModule& naming = *parallel.Bibles.front();

    TVerseRangeList ranges;
    // References are read with the first Bible's book names, and only the start of the first range
    // is used. Any reference inside a chapter therefore gives the whole chapter.
    ParseReferences(ArgumentText(args.positional[1]), naming, ranges);
    if (ranges.empty()) throw CliError("no reference found in \"" + args.positional[1] + "\"");
    const TVerseList chapter = ChapterOf(naming, ranges.front().start);

    // --copy prints the plain text of the clipboard copy and --copy-html prints its HTML; the two
    // were checked above to exclude each other.
    if (args.Has("--copy") || args.Has("--copy-html")) {
        const TQMProperties settings;
        const TVerseExportFormat format{4, settings.IncludeBrackets, settings.BibleView.ShowFootnotes, false};
        const TClipboardVerses copy =
            FormatParallelVerses(chapter, parallel.Bibles, format, library.StrongsData.get());
        PrintText(args.Has("--copy") ? copy.Text : copy.Html);
    } else {
        BibleTextPage page;
        PrepareParallelPage(page, library, parallel);
        page.ShowVerses(chapter);
        PrintText(page.Page());
    }
    // Both branches end with one newline after the printed text.
    std::cout << '\n';
    return 0;
}

} // namespace cli
