// qmtool page: the HTML page the Bible pane shows for a chapter, or an entry's page.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>

#include "cli/CliCommon.h"
#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"
#include "render/BibleTextPage.h"
#include "render/EntryPage.h"
#include "settings/QMProperties.h"

namespace fs = std::filesystem;

namespace cli {
namespace {

// The module files of one folder of the program folder, in name order.
std::vector<std::string> ModuleFiles(const fs::path& folder, const char* extension) {
    // A missing or unreadable folder gives an empty list, since any directory error ends the scan;
    // sorting the full paths orders the files by name within the folder.
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && Extension(it->path().string()) == extension)
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// What a Bible page takes from its program folder: the Strong's data, the paragraph map
// and the books and commentaries it links to, opened as the program does at start-up (a
// module that cannot be opened is skipped).
struct ProgramLibrary {
    std::unique_ptr<TQMStrongsDataModule> strongsData;
    std::vector<std::unique_ptr<TQMDictionaryModule>> books;
    std::vector<std::unique_ptr<TQMCommentaryModule>> commentaries;
    std::string paragraphMap;

    // Strong's data is opened only if its file exists; with withModules false the load stops after
    // the paragraph map, before any book or commentary is opened.
    void Load(const fs::path& folder, bool withModules) {
        if (fs::exists(folder / "stgdat.qm4"))
            strongsData = std::make_unique<TQMStrongsDataModule>((folder / "stgdat.qm4").string());
        std::ifstream map(folder / "pmap.dat", std::ios::binary);
        // At most kStandardVerseCount bytes are read, and the map is cut to what was read, so a
        // missing or short pmap.dat gives an empty or short map.
        paragraphMap.assign(kStandardVerseCount, '\0');
        map.read(paragraphMap.data(), kStandardVerseCount);
        paragraphMap.resize(size_t(std::max<std::streamsize>(0, map.gcount())));
        if (!withModules) return;
        // Books come from Books then User, and commentaries from Commentaries then User, each
        // folder in name order; a file that throws ECreateError is skipped, and any other
        // exception ends the command.
        for (const char* sub : {"Books", "User"})
            for (const std::string& file : ModuleFiles(folder / sub, "qmk"))
                try {
                    books.push_back(std::make_unique<TQMDictionaryModule>(file));
                } catch (const ECreateError&) {
                }
        for (const char* sub : {"Commentaries", "User"})
            for (const std::string& file : ModuleFiles(folder / sub, "qmc"))
                try {
                    commentaries.push_back(std::make_unique<TQMCommentaryModule>(file));
                } catch (const ECreateError&) {
                }
    }

    // Returns raw pointers into this object's modules, so the ProgramLibrary must outlive any view
    // built from the result. When several books carry the same lexicon tag, the last one in load
    // order is used.
    TextViewLibrary Library() const {
        TextViewLibrary library;
        library.StrongsData = strongsData.get();
        for (const auto& book : books) {
            library.Books.push_back(book.get());
            if (book->GetTag() == "StrHeb") library.HebrewLexicon = book.get();
            if (book->GetTag() == "StrGrk") library.GreekLexicon = book.get();
        }
        for (const auto& commentary : commentaries) {
            library.Commentaries.push_back(commentary.get());
            if (!commentary->ReadOnly()) library.UserCommentaries.push_back(commentary.get());
        }
        library.ParagraphMap = paragraphMap;
        return library;
    }
};

// The folder whose "Bibles", "Books", "Commentaries" or "User" folder holds the module.
fs::path ProgramFolderOf(const std::string& modulePath) {
    // Goes up two levels without checking folder names: "P/Books/x.qmk" gives P.
    const fs::path folder = fs::absolute(modulePath).parent_path();
    return folder.parent_path();
}

int BiblePage(const Arguments& args) {
    const std::string& path = args.positional[0];
    // Each Has is a bool, so the sum counts how many layout options were given.
    if (args.Has("--columns") + args.Has("--lines") + args.Has("--paragraphs") > 1)
        throw UsageError("choose one of --columns, --lines and --paragraphs");
    TQMBibleModule bible(path);
    std::unique_ptr<TQMBibleModule> twin;
    const TQMBibleModule* shown = &bible;
    if (args.Has("--strongs")) {
        if (!bible.HasStrongs()) throw CliError(path + " has no Strong's numbers");
        // The twin reopens the same file with Strong's links and its own title and abbreviation;
        // references are still parsed with the plain Bible.
        twin = std::make_unique<TQMBibleModule>(path);
        twin->StrongsLinks = true;
        twin->TitleOverride = bible.GetTitle() + " with Strong's Links";
        twin->AbbreviationOverride = bible.GetAbbreviation() + "SL";
        shown = twin.get();
    }
    TVerseRangeList ranges;
    ParseReferences(ArgumentText(args.positional[1]), bible, ranges);
    if (ranges.empty()) throw CliError("no reference found in \"" + args.positional[1] + "\"");
    // Only the first range's start matters, because the page shows its whole chapter: "John
    // 3:16-18; 4:1" shows all of John 3.
    const VerseLocation at = bible.GetVerseLocation(ranges.front().start);
    const int first = bible.GetVerseNumber(at.book, at.chapter, 1);
    TVerseList chapter;
    for (int n = first; n < first + bible.GetVerseCount(at.book, at.chapter); ++n)
        chapter.push_back(uint16_t(n));

    ProgramLibrary program;
    const fs::path folder = fs::absolute(path).parent_path();
    // The program's data and modules load only for a Bible inside a folder named Bibles; elsewhere
    // the page gets an empty library. --bare loads the Strong's data and the map but no modules.
    if (cp1252::SameText(folder.filename().string(), "Bibles"))
        program.Load(folder.parent_path(), !args.Has("--bare"));

    const TQMProperties settings;
    BibleTextPage page;
    page.SetBible(shown);
    page.Library = program.Library();
    page.Properties = settings.BibleView;
    page.KeyHiLightColor = settings.KeyHiLightColor;
    page.PrevChapterLink = settings.IncChPrev;
    page.NextChapterLink = settings.IncChNext;
    // Layout options given on the command line override the view properties from the settings.
    if (args.Has("--columns")) page.Properties.ColumnMode = true;
    if (args.Has("--lines")) page.Properties.ColumnMode = false;
    if (args.Has("--paragraphs")) page.Properties.ParaMode = true;
    if (args.Has("--footnotes")) page.Properties.ShowFootnotes = true;
    page.ShowVerses(chapter);
    PrintText(page.Page());
    std::cout << '\n';
    return 0;
}

// The KJV of the program folder names the verses of every entry page.
std::unique_ptr<TQMBibleModule> ReferenceBibleOf(const fs::path& programFolder) {
    // Returns the first Bible in name order whose abbreviation is exactly "KJV". Bibles that
    // cannot be opened are skipped, and the others opened here are released at the end of their
    // iteration.
    for (const std::string& file : ModuleFiles(programFolder / "Bibles", "qmb")) {
        try {
            auto bible = std::make_unique<TQMBibleModule>(file);
            if (bible->GetAbbreviation() == "KJV") return bible;
        } catch (const ECreateError&) {
        }
    }
    throw CliError("no KJV Bible in " + (programFolder / "Bibles").string() + " to name the verses with");
}

int EntryPageOf(const Arguments& args, const std::string& ext) {
    const std::string& path = args.positional[0];
    const std::string& indexText = args.positional[1];
    // Digits only and at most nine of them, so std::stoi cannot overflow an int; "999999999" is
    // the largest index accepted.
    if (indexText.empty() ||
        !std::all_of(indexText.begin(), indexText.end(), [](unsigned char c) { return std::isdigit(c); }) ||
        indexText.size() > 9)
        throw UsageError("INDEX must be an entry number");
    const int index = std::stoi(indexText);
    // A KJV is needed even for a book's page, because the EntryPage is built on it.
    const std::unique_ptr<TQMBibleModule> referenceBible = ReferenceBibleOf(ProgramFolderOf(path));

    std::string markup, title;
    std::vector<std::string> titles;
    if (ext == "qmc") {
        TQMCommentaryModule commentary(path);
        // A commentary's index is bounded by the standard numbering and not by its EntryCount, and
        // its title names verse index + 1.
        if (index >= kStandardVerseCount) throw CliError("a commentary has entries 0 to 31101");
        markup = commentary.GetEntryText(index);
        title = CommentaryEntryTitle(*referenceBible, index + 1);
        titles = commentary.Titles();
    } else {
        TQMDictionaryModule book(path);
        if (index >= book.EntryCount())
            throw CliError("the book has " + std::to_string(book.EntryCount()) + " entries");
        markup = book.GetEntryText(index);
        title = book.Titles()[size_t(index)];
        titles = book.Titles();
    }
    const TQMProperties settings;
    EntryPage page(*referenceBible);
    page.KeyHighlightColor = ColorToHtml(settings.KeyHiLightColor);
    page.LinkMultipleVerses = settings.LinkMultipleVerses;
    PrintText(page.ShowEntry(markup, title, 0, 0, titles));
    std::cout << '\n';
    return 0;
}

} // namespace

// A Bible takes a reference, and a commentary or book takes an entry index; the extension picks
// the path.
int PageCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 2) throw UsageError("a module and a reference or entry number are needed");
    const std::string ext = Extension(args.positional[0]);
    if (ext == "qmb") return BiblePage(args);
    if (ext == "qmc" || ext == "qmk") return EntryPageOf(args, ext);
    throw CliError("unknown module kind: " + args.positional[0]);
}

} // namespace cli
