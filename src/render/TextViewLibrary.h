#pragma once
#include <string_view>
#include <vector>

class TQMCommentaryModule;
class TQMDictionaryModule;
class TQMStrongsDataModule;
using TQMCommentaryModuleArray = std::vector<TQMCommentaryModule*>;
using TQMDictionaryModuleArray = std::vector<TQMDictionaryModule*>;

// What the main window hands the Bible text frame: the modules a page links to. The main
// window owns every module and the paragraph map; this only points at them.
struct TextViewLibrary {
    const TQMStrongsDataModule* StrongsData = nullptr;
    const TQMDictionaryModule* HebrewLexicon = nullptr; // entry n-1 defines Hebrew number n
    const TQMDictionaryModule* GreekLexicon = nullptr;
    TQMCommentaryModuleArray Commentaries;     // offered as links under a verse
    TQMDictionaryModuleArray Books;            // likewise
    TQMCommentaryModuleArray UserCommentaries; // the writable ones, for edit links
    // One byte per verse (index = verse number - 1), non-zero where a paragraph begins.
    std::string_view ParagraphMap;
};
