#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/VerseTypes.h"
#include "render/ParallelPage.h"
#include "render/TextViewLibrary.h"
#include "settings/QMProperties.h"

class TQMBibleModule;

// Marks every find of the keys in a verse text as highlighted HTML (bold, in the colour
// given as RRGGBB). Word keys match whole words only; a key of several words is a phrase
// and is marked as a whole; a Strong's key highlights the word before the code and the
// code. Keys are lower case unless `caseSensitive`.
void HighlightKeys(std::string& text, const TKeyArray& keys, bool caseSensitive, bool strongsLinks,
                   std::string_view color);

// Builds the page of the Bible text frame: a list of verses, one chapter or one page of a
// verse list, as HTML in the Bible's own single-byte text. Holds what the frame keeps
// between pages, so that a page link can render again; no display here.
class BibleTextPage {
public:
    static constexpr int PageSize = 100;

    struct VersePosition {
        int32_t Offset = 0;      // where the verse's HTML begins in the page text
        int32_t LabelLength = 0; // display length of the verse's label
    };

    void SetBible(const TQMBibleModule* bible);
    void SetCompareBible(const TQMBibleModule* bible);
    const TQMBibleModule* Bible() const { return bible_; }

    // Renders the list and returns how many verses the page shows; 0 without a Bible.
    int ShowVerses(const TVerseList& verses, const TKeyArray& keys = {}, bool verseLinkMode = false,
                   bool caseSensitiveKeys = false);
    // Renders the stored list again from another first entry (a paging link).
    int ShowPageAt(int pageStart);

    const std::string& Page() const { return page_; }
    const TVerseList& Verses() const { return verses_; }

    // Copied from the owning pane before each page.
    TPropertiesBibleView Properties;
    TColor KeyHiLightColor = 0x000000FF;
    TextViewLibrary Library;

    bool Paged = false;
    int PageStart = 0;
    int PageEnd = -1;
    bool PrevChapterLink = false;
    bool NextChapterLink = false;
    // Indexed by verse number.
    std::vector<VersePosition> VersePositions;
    // A list of hits in several Bibles: when not empty, entry i of the list is read from
    // VerseBibles[i] and its label starts with that Bible's abbreviation.
    std::vector<const TQMBibleModule*> VerseBibles;
    // With two Bibles or more here a chapter shows as one table of the Bibles side by side;
    // the primary Bible still names the verses. A paged verse list never shows so.
    ParallelBibles Parallel;
    bool ShowsParallel() const;

private:
    int Render();
    void BeginPage();
    int RenderParallel();
    void RenderParallelVerse(int verse, int commentaryIndex, std::string& page);
    std::string ParallelCommentaryCell(int verse, int commentaryIndex) const;
    void RenderVerse(int verse, std::string& page);
    std::string VerseTextPass(const TQMBibleModule& module, int verse, std::string& noteLine);
    std::string NoteLineLinks(int verse) const;
    void InsertStrongsLinks(std::string& text) const;
    bool BeginsParagraph(int verse) const;

    const TQMBibleModule* bible_ = nullptr;
    const TQMBibleModule* compareBible_ = nullptr;
    std::string labelPrefix_; // the Bible named before a verse label of several Bibles' hits
    TVerseList verses_;
    TKeyArray keys_;
    bool verseLinkMode_ = false;
    bool caseSensitiveKeys_ = false;
    std::string page_;

    // Per page: the colours as RRGGBB, comparison on or off, the running footnote letter.
    std::string footnotesColor_, strongsColor_, commentColor_, dictColor_, keyColor_;
    bool comparison_ = false;
    bool paraMode_ = false;
    bool footnotesInNoteLine_ = false;
    char footnoteLetter_ = 'a' - 1;
};
