// qmtool devotion and qmtool images: the devotional reading of a day and the picture tree
// of a program folder, as the program's devotion commands and image viewer find them.
#include <cctype>

#include "cli/CliCommon.h"
#include "core/Cp1252.h"
#include "core/DevotionDays.h"
#include "modules/ModuleLibrary.h"
#include "tools/ImageTree.h"

namespace cli {
namespace {

// "MM/DD" with a month 1..12 and a day 1..31.
void ParseMonthDay(const std::string& text, int& month, int& day) {
    const size_t slash = text.find('/');
    const auto number = [](const std::string& part) {
        if (part.empty() || part.size() > 2) return -1;
        for (char c : part)
            if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        return std::stoi(part);
    };
    month = slash == std::string::npos ? -1 : number(text.substr(0, slash));
    day = slash == std::string::npos ? -1 : number(text.substr(slash + 1));
    if (month < 1 || month > 12 || day < 1 || day > 31)
        throw UsageError("the day must be MM/DD, such as 01/31");
}

void PrintImageNode(const TImageNode& node, int depth) {
    std::cout << std::string(size_t(depth), '\t') << node.title << '\t' << node.linkName << '\n';
    for (const TImageNode* child : node.children)
        PrintImageNode(*child, depth + 1);
}

} // namespace

// "KEY<TAB>VERSE<TAB>Long c:v": the heading and verse of the reading the devotion commands
// show for that day and time.
int DevotionCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2);
    if (args.positional.size() != 3) throw UsageError("a program folder, a day and am or pm are needed");
    int month = 0, day = 0;
    ParseMonthDay(args.positional[1], month, day);
    const std::string time = cp1252::ToLower(args.positional[2]);
    if (time != "am" && time != "pm") throw UsageError("the time must be am or pm");
    ModuleLibrary library;
    LoadProgramFolder(library, args.positional[0]);
    int skipped = 0;
    LoadDevotionDays(library.ProgramFolder + "devotion.dys", &skipped);
    if (skipped > 0)
        std::cerr << skipped << " lines of devotion.dys are not readings (MM/DD/AM/VVVV) and were skipped.\n";
    const auto reading = FindDevotion(library.DevotionDays, month, day, time == "pm");
    if (!reading) throw CliError("no devotional readings: devotion.dys is missing or holds none");
    const VerseLocation at = library.ReferenceBible->GetVerseLocation(reading->verse);
    std::cout << reading->key << '\t' << reading->verse << '\t';
    PrintText(library.ReferenceBible->GetLongBookTitle(at.book));
    std::cout << ' ' << at.chapter << ':' << at.verse << '\n';
    if (!library.CommentaryAbbreviations.Contains("SME"))
        std::cerr << "No commentary with the abbreviation SME is loaded: the program's devotion commands are "
                     "disabled.\n";
    return 0;
}

// The picture tree of FOLDER/Images ("TITLE<TAB>LINK NAME", indented by one TAB per level),
// the folders of the Images menu (--menu), or the file a "qmimage:" name opens (--find).
int ImagesCommand(int argc, char** argv) {
    const Arguments args = ParseArguments(argc, argv, 2, {"--find"});
    if (args.positional.size() != 1) throw UsageError("a program folder is needed");
    if (args.Has("--menu") && args.Has("--find")) throw UsageError("either --menu or --find");
    std::string folder = args.positional[0];
    if (folder.empty() || folder.back() != '/') folder += '/';
    TImageTree tree;
    tree.Load(folder + "Images/");
    if (args.Has("--find")) {
        const TImageNode* picture = tree.FindPicture(args.Value("--find"));
        if (!picture) throw CliError("Error: Image not found.");
        std::cout << picture->filePath << '\n';
        return 0;
    }
    if (args.Has("--menu")) {
        for (const TImageNode* menuFolder : tree.MenuFolders())
            std::cout << menuFolder->title << '\t' << menuFolder->linkName << '\n';
        return 0;
    }
    PrintImageNode(*tree.Top(), 0);
    std::cout.flush();
    std::cerr << tree.PictureCount() << " images.\n";
    return 0;
}

} // namespace cli
