#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"

class TQMBibleModule;

// The codes of entry markup, the text format of every commentary and book entry.
namespace entrycode {
constexpr char HebrewSpan = 0x01;
constexpr char GreekSpan = 0x02;
constexpr char StrongsHebrewRef = 0x03;
constexpr char StrongsGreekRef = 0x04;
constexpr char ScriptureRef = 0x05;
constexpr char EntryLink = 0x06;
constexpr char CodeEnd = 0x08;
constexpr char CommentRef = 0x0E;
} // namespace entrycode

// One verse item of a scripture reference: "S" or "S+C" in Base205, verses S..S+C.
struct ScriptureItem {
    std::string_view stored; // the item's bytes as they stand in the reference
    int64_t start = 0;
    int64_t end = 0;
};
// Splits a reference content at "," (empty items dropped) and reads each item; the
// count after "+" is read from at most four digits.
std::vector<ScriptureItem> SplitScriptureItems(std::string_view content);

// Builds the page of one commentary or book entry: the entry markup with its codes turned
// into HTML and links. Holds what the entry frame keeps between pages; no display here.
class EntryPage {
public:
    explicit EntryPage(const TQMBibleModule& referenceBible) : referenceBible_(referenceBible) {}

    // Set by the owning pane before each page; empty for none.
    std::string HeaderNote;
    // From the settings: the key highlight colour as RRGGBB and "LinkMultipleVerses".
    std::string KeyHighlightColor;
    bool LinkMultipleVerses = false;

    // Renders the page. highlightStart 0 means no highlight; NoVerse matches nothing.
    const std::string& ShowEntry(std::string_view markup, std::string_view title, int highlightEnd,
                                 int highlightStart, const std::vector<std::string>& titleList);
    // The anchor the view is positioned at after ShowEntry ("#v%d"), empty for none.
    std::string AnchorRequest() const;

    std::string FormatScriptureRef(std::string_view content, int highlightStart, int highlightEnd);
    // Every verse inside a rendered scripture reference of the page, ascending.
    TVerseList ReferencedVerses() const;

    const std::string& Page() const { return page_; }

private:
    void ScanCodes(const std::vector<std::string>& titleList);
    std::string CommentRefHtml(int64_t verse, const std::vector<std::string>& titleList) const;

    const TQMBibleModule& referenceBible_;
    std::string page_;
    std::vector<bool> referencedVerseSet_;
    bool anchorPlaced_ = false;
    int highlightStart_ = 0;
    int highlightEnd_ = 0;
};
