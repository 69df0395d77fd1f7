/*
 * Turns a list of verses into one HTML page for the text view. Render picks the slice of the list
 * that shows and its paging links, resets per-page state in BeginPage, then builds each verse
 * through RenderVerse. RenderVerse takes the verse's text from VerseTextPass and the links under
 * it from NoteLineLinks, and records where the verse starts in VersePositions. VerseTextPass runs
 * HighlightKeys on the raw module text first, because it matches Strong's code bytes and small
 * print marks before later steps rewrite them as HTML.
 */
#include "render/BibleTextPage.h"

#include <algorithm>

#include "core/Base205.h"
#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "modules/TQMStrongs.h"
#include "render/PageText.h"

namespace {

constexpr char kHebrewCode = 0x02;
constexpr char kGreekCode = 0x03;
// A Strong's code in verse text: the code byte, "$" and four hexadecimal digits.
constexpr size_t kStrongsCodeLength = 6;
// HighlightKeys puts these bytes around each find in its working copies; its last loop turns them
// into tags, so none reach the page.
constexpr char kHighlightStart = 0x04;
constexpr char kHighlightEnd = 0x05;

bool IsStrongsCode(char ch) {
    return ch == kHebrewCode || ch == kGreekCode;
}

// Whether position p lies within the five characters after a Strong's code byte.
bool InsideStrongsCode(std::string_view text, size_t p) {
    // Looks back at most five bytes, never at p itself: with a code byte at 10, positions 11 to 15
    // are inside and 16 is not.
    for (size_t q = p; q-- > 0 && p - q < kStrongsCodeLength;)
        if (IsStrongsCode(text[q])) return true;
    return false;
}

// What a phrase key passes over in a verse, as the search does: the brackets of supplied
// words, full stops, commas and semicolons.
bool IgnoredInPhrase(char ch) {
    return ch == '[' || ch == ']' || ch == '.' || ch == ',' || ch == ';';
}

// The places [start, end) of a phrase key in the working text of a verse, passing over
// Strong's codes, what IgnoredInPhrase names and the marks of earlier keys.
std::vector<std::pair<size_t, size_t>> PhraseFinds(std::string_view work, std::string phrase) {
    // The key loses the same characters the verse loses below, so a key with a comma still
    // compares equal to the verse.
    std::erase_if(phrase, IgnoredInPhrase);
    std::string compared;
    std::vector<size_t> origin; // position in `work` of each character of `compared`
    for (size_t i = 0; i < work.size(); ++i) {
        const char ch = work[i];
        if (IsStrongsCode(ch)) {
            // With the loop's own step this passes over all six bytes of the code, so its digits
            // never take part in a match.
            i += kStrongsCodeLength - 1;
            continue;
        }
        // Markers of earlier keys are skipped, so a phrase still matches across a word another key
        // already marked.
        if (ch == kHighlightStart || ch == kHighlightEnd || IgnoredInPhrase(ch)) continue;
        compared += ch;
        origin.push_back(i);
    }
    std::vector<std::pair<size_t, size_t>> finds;
    // A key made only of ignored characters finds nothing; searching for an empty string would
    // match at every position.
    if (phrase.empty()) return finds;
    for (size_t at = compared.find(phrase); at != std::string::npos;) {
        const size_t end = at + phrase.size();
        // Whole words only: "the lord" is rejected inside "of the lords" because a letter follows
        // the match in the compared text.
        if ((at == 0 || !IsLetter(compared[at - 1])) &&
            (end == compared.size() || !IsLetter(compared[end]))) {
            // The end maps back from the last matched character plus one, so characters passed
            // over after the phrase stay outside its span.
            finds.emplace_back(origin[at], origin[end - 1] + 1);
            // After an accepted find the search resumes past its end, so finds never overlap; a
            // rejected one retries one character later.
            at = compared.find(phrase, end);
        } else {
            at = compared.find(phrase, at + 1);
        }
    }
    return finds;
}

std::string Number(int64_t n) {
    return std::to_string(n);
}

} // namespace

void HighlightKeys(std::string& text, const TKeyArray& keys, bool caseSensitive, bool strongsLinks,
                   std::string_view color) {
    // Windows-1252 folding keeps one byte per character, so a position in work is the same
    // position in text as long as every marker goes into both.
    std::string work = caseSensitive ? text : cp1252::ToLower(text);
    bool marked = false;
    const char markers[] = {kHighlightStart, kHighlightEnd};
    for (const std::string& givenKey : keys) {
        // A key holding a marker byte would match the markers it inserts, without end.
        if (givenKey.empty() || givenKey.find_first_of(std::string_view(markers, 2)) != std::string::npos)
            continue;
        // Folded as the text is: a word found through a wildcard comes as the word list
        // spells it ("Israel").
        const std::string key = caseSensitive ? givenKey : cp1252::ToLower(givenKey);
        // Reading key[0] is safe since empty keys were skipped; a key opening with a code byte is
        // a Strong's key and also marks the words the code tags.
        const bool strongsKey = IsStrongsCode(key[0]);
        if (key.find(' ') != std::string::npos) {
            // A phrase: marked as a whole, from its first letter to its last.
            const auto finds = PhraseFinds(work, key);
            // Finds are inserted from last to first, and each end before its start, so no
            // insertion shifts a position still to be used.
            for (auto find = finds.rbegin(); find != finds.rend(); ++find) {
                for (std::string* s : {&text, &work}) {
                    s->insert(find->second, 1, kHighlightEnd);
                    s->insert(find->first, 1, kHighlightStart);
                }
            }
            marked = marked || !finds.empty();
            continue;
        }
        // The working copy is left as the text reads (but for the markers), so that a later
        // key still finds what an earlier one touched: "loved" after "love", a Strong's code
        // after a word key.
        size_t p = work.find(key);
        while (p != std::string::npos) {
            const size_t end = p + key.size();
            size_t start = p;
            bool highlight = true;
            if (strongsKey) {
                // From the code before it, or from a small print mark ("<<", ">>") if that
                // comes first: a highlight that spanned the mark would close the small
                // print's tag instead of its own.
                start = 0;
                // Scans back for the code before the key or a doubled '<' or '>'; with neither,
                // the span starts at the text's beginning. Example: "a", a code at 1 to 6, " b c"
                // at 7 to 10 and the key at 11 give start 7, so " b c" and the key are marked.
                for (size_t q = p; q-- > 0;) {
                    if (q > 0 && (work[q] == '<' || work[q] == '>') && work[q - 1] == work[q]) {
                        start = q + 1;
                        break;
                    }
                    if (!IsStrongsCode(work[q])) continue;
                    start = q + kStrongsCodeLength;
                    // A full stop, comma, semicolon or colon right after the earlier code belongs
                    // to the words before it and stays outside the span.
                    if (start < work.size() &&
                        std::string_view(".,;:").find(work[start]) != std::string_view::npos)
                        ++start;
                    break;
                }
                start = std::min(start, p);
            } else {
                // A word key must never match inside a Strong's code ("add" in "$0add").
                highlight = !(strongsLinks && InsideStrongsCode(work, p)) &&
                            (p == 0 || !IsLetter(work[p - 1])) &&
                            (end >= work.size() || !IsLetter(work[end]));
            }
            // After a highlight the key sits one byte further right (its start marker is at or
            // before it), so the next search starts two bytes on.
            size_t next = p + 1;
            if (highlight) {
                // End goes in before start: start is never past end, so inserting at end first
                // leaves start valid.
                text.insert(end, 1, kHighlightEnd);
                work.insert(end, 1, kHighlightEnd);
                text.insert(start, 1, kHighlightStart);
                work.insert(start, 1, kHighlightStart);
                ++next;
                marked = true;
            }
            p = work.find(key, next);
        }
    }
    // With no find the text returns as it came, small print marks included; VerseTextPass converts
    // those itself.
    if (!marked) return;
    // Small print marks are turned into HTML first, so that a highlight ending right before
    // ">>" cannot form a ">>" with the closing tag.
    ReplaceAll(text, ">>", "</font>");
    ReplaceAll(text, "<<", "<font size=-1>");
    // Overlapping and nested finds (a word inside a Strong's highlight) become one span, so
    // that every closing tag closes the highlight's own.
    const std::string open = "<b><font color=\"#" + std::string(color) + "\">";
    std::string out;
    out.reserve(text.size() + 64);
    // depth counts open markers: a word highlight nested in a Strong's span gives start, start,
    // end, end, and only the outer pair writes tags.
    int depth = 0;
    for (const char ch : text) {
        if (ch == kHighlightStart) {
            if (depth++ == 0) out += open;
        } else if (ch == kHighlightEnd) {
            if (--depth == 0) out += "</font></b>";
        } else if (depth > 0 && (ch == '[' || ch == ']' || ch == '{' || ch == '}')) {
            // Supplied words and footnotes become tags of their own later: a highlight
            // (a phrase may run into them) closes before such a mark and opens again after it.
            out += "</font></b>";
            out += ch;
            out += open;
        } else {
            out += ch;
        }
    }
    text.swap(out);
}

// VersePositions is indexed by verse number from 1, hence VerseCount + 1 entries; it only ever
// grows.
void BibleTextPage::SetBible(const TQMBibleModule* bible) {
    bible_ = bible;
    if (bible && VersePositions.size() < size_t(bible->VerseCount()) + 1)
        VersePositions.resize(size_t(bible->VerseCount()) + 1);
}

// The compared Bible may number more verses than the list's, so the array is sized for it too.
void BibleTextPage::SetCompareBible(const TQMBibleModule* bible) {
    compareBible_ = bible;
    if (bible && VersePositions.size() < size_t(bible->VerseCount()) + 1)
        VersePositions.resize(size_t(bible->VerseCount()) + 1);
}

// Keeps the list and the key settings for later renders by ShowPageAt; returns the number of
// verses rendered, 0 with no Bible set.
int BibleTextPage::ShowVerses(const TVerseList& verses, const TKeyArray& keys, bool verseLinkMode,
                              bool caseSensitiveKeys) {
    if (!bible_) return 0;
    verses_ = verses;
    keys_ = keys;
    verseLinkMode_ = verseLinkMode;
    caseSensitiveKeys_ = caseSensitiveKeys;
    return Render();
}

int BibleTextPage::ShowPageAt(int pageStart) {
    PageStart = pageStart;
    return Render();
}

bool BibleTextPage::ShowsParallel() const {
    // Only an unpaged view with at least ParallelBibles::kMinBibles Bibles renders as the parallel
    // table.
    return !Paged && Parallel.Bibles.size() >= size_t(ParallelBibles::kMinBibles);
}

void BibleTextPage::BeginPage() {
    footnotesColor_ = ColorToHtml(Properties.FootnotesColor);
    strongsColor_ = ColorToHtml(Properties.StrongsLinkColor);
    commentColor_ = ColorToHtml(Properties.CommentLinkColor);
    dictColor_ = ColorToHtml(Properties.DictLinkColor);
    keyColor_ = ColorToHtml(KeyHiLightColor);
    // VerseTextPass advances the letter before using it, so the first note is 'a'; after 'z' it
    // wraps to 'a'.
    footnoteLetter_ = 'a' - 1; // letters run through the whole page
    // The parallel table has neither paragraphs, nor a compared text, nor a note column:
    // its footnotes stay in their cells.
    const bool parallel = ShowsParallel();
    paraMode_ = Properties.ParaMode && !parallel;
    // A comparison shows only with a compare Bible other than the list's, outside paragraph mode
    // and the parallel table.
    comparison_ = compareBible_ && !paraMode_ && !parallel && compareBible_ != bible_;
    footnotesInNoteLine_ = Properties.ColumnMode && !parallel;
}

int BibleTextPage::Render() {
    if (!bible_) return 0;
    if (ShowsParallel()) return RenderParallel();
    BeginPage();

    const int count = static_cast<int>(verses_.size());
    const int last = count - 1;
    std::string page;
    // Only when the first verse is not verse 1, since the link points at the verse before it.
    if (PrevChapterLink && count > 0 && verses_.front() > 1)
        page += "<div align=\"right\"><font size=-1><a href=\"lp:" + Number(verses_.front() - 1) +
                "\">Previous Chapter</a></font></div><br>";
    const bool table = Properties.ColumnMode && !Properties.ParaMode;
    if (table) page += "<table cellspacing=0 cellpadding=2>";

    if (Paged) {
        // Example: 120 verses, PageSize 50, PageStart 100 give PageEnd 119. An empty list gives
        // last -1, so PageEnd is -1 and the loop below renders nothing.
        PageStart = std::clamp(PageStart, 0, std::max(last, 0));
        PageEnd = std::min(PageStart + PageSize - 1, last);
    } else {
        PageStart = 0;
        PageEnd = last;
    }
    std::string pagingLine;
    // Only when the list does not fit one page. With 120 verses, PageSize 50 and PageStart 50 it
    // reads "Showing 51 to 100 of 120. | Previous 50 | Next 20", linking "pn:0" and "pn:100".
    if (Paged && (PageStart >= 1 || PageEnd < last)) {
        pagingLine =
            "Showing " + Number(PageStart + 1) + " to " + Number(PageEnd + 1) + " of " + Number(count) + ".";
        if (PageStart > 0)
            pagingLine += " | <a href=\"pn:" + Number(std::max(0, PageStart - PageSize)) +
                          "\">Previous&nbsp;" + Number(PageSize) + "</a>";
        if (PageEnd < last)
            pagingLine += " | <a href=\"pn:" + Number(PageEnd + 1) + "\">Next&nbsp;" +
                          Number(std::min(PageSize, last - PageEnd)) + "</a>";
        pagingLine = "<font size=-1>" + pagingLine + "</font>";
        page = "<center>" + pagingLine + "</center><p>" + page;
    }

    int rendered = 0;
    for (int index = PageStart; index <= PageEnd; ++index) {
        // A verse with a Bible of its own (several Bibles' hits) renders with bible_ switched to
        // it and its abbreviation before the label; both are restored so the rest of the page uses
        // the list's Bible.
        const TQMBibleModule* own = size_t(index) < VerseBibles.size() ? VerseBibles[size_t(index)] : nullptr;
        if (own) {
            const TQMBibleModule* listBible = bible_;
            bible_ = own;
            labelPrefix_ = own->GetAbbreviation() + "&nbsp;";
            RenderVerse(verses_[size_t(index)], page);
            bible_ = listBible;
            labelPrefix_.clear();
        } else {
            RenderVerse(verses_[size_t(index)], page);
        }
        ++rendered;
    }

    if (table) page += "</table>";
    if (NextChapterLink && count > 0 && verses_.back() < bible_->VerseCount())
        page += "<p align=\"right\"><font size=-1><a href=\"lp:" + Number(verses_.back() + 1) +
                "\">Next Chapter</a></font></p>";
    if (!pagingLine.empty()) page += "<p><center>" + pagingLine + "</center>";
    page_.swap(page);
    return rendered;
}

bool BibleTextPage::BeginsParagraph(int verse) const {
    // ParagraphMap holds verse 1 at index 0; verses outside it begin no paragraph.
    return verse >= 1 && size_t(verse) <= Library.ParagraphMap.size() &&
           Library.ParagraphMap[size_t(verse - 1)] != 0;
}

void BibleTextPage::InsertStrongsLinks(std::string& text) const {
    for (size_t i = 0; i < text.size();) {
        if (!IsStrongsCode(text[i])) {
            ++i;
            continue;
        }
        const bool hebrew = text[i] == kHebrewCode;
        const std::string digits = text.substr(i + 1, kStrongsCodeLength - 1);
        const int64_t n = ParseLinkNumber(digits);
        if (n < 0) {
            // Only the code byte goes and i stays, so the "$" and digits are scanned again as
            // plain text.
            text.erase(i, 1); // a damaged code: its characters stay as text
            continue;
        }
        std::string word;
        if (Library.StrongsData)
            word = hebrew ? Library.StrongsData->GetHebrewWord(int(n))
                          : Library.StrongsData->GetGreekWord(int(n));
        const std::string link =
            std::string(" <a href=\"") + (hebrew ? "h:" : "g:") + Number(n) + "\"><font face=\"" +
            std::string(hebrew ? TQMProperties::HebrewFontName : TQMProperties::GreekFontName) +
            "\" color=\"" + strongsColor_ + "\">" + word + "</font></a>";
        // The code byte and its digits give way to a link opening with a blank; i then jumps past
        // the link so its text is not scanned again.
        text.replace(i, 1 + digits.size(), link);
        i += link.size();
    }
}

std::string BibleTextPage::VerseTextPass(const TQMBibleModule& module, int verse, std::string& noteLine) {
    std::string text = module.GetVerseText(verse, module.StrongsLinks, Properties.ShowFootnotes) + " ";
    // Highlighting runs before small print marks and Strong's codes become HTML, because
    // HighlightKeys matches those raw bytes.
    if (!keys_.empty()) HighlightKeys(text, keys_, caseSensitiveKeys_, module.StrongsLinks, keyColor_);
    // Needed when HighlightKeys marked nothing, since it then leaves these marks untouched.
    ReplaceAll(text, ">>", "</font>");
    ReplaceAll(text, "<<", "<font size=-1>");
    if (module.StrongsLinks) InsertStrongsLinks(text);

    if (module.HasFootnotes() && Properties.ShowFootnotes) {
        if (footnotesInNoteLine_) {
            // Each pass moves the first "{...}" pair's text to the note line under the next letter
            // and leaves a superscript letter in the verse; a lone or reversed brace ends the loop
            // and stays in the text.
            for (;;) {
                const size_t open = text.find('{');
                const size_t close = text.find('}');
                if (open == std::string::npos || close == std::string::npos || open > close) break;
                footnoteLetter_ = footnoteLetter_ == 'z' ? 'a' : char(footnoteLetter_ + 1);
                const std::string letter(1, footnoteLetter_);
                const std::string note = text.substr(open + 1, close - open - 1);
                noteLine += "<font color=\"#" + footnotesColor_ + "\"><b>" + letter + ".</b> ";
                if (module.HasOwnFont())
                    noteLine += "<font face=\"" + module.GetFontName() + "\">" + note + "</font><br>";
                else
                    noteLine += note + "<br>";
                text.replace(open, close - open + 1,
                             "<font color=\"#" + footnotesColor_ + "\"><sup>" + letter + " </sup></font>");
                // The blank before the note goes too, so the superscript follows the word
                // directly.
                if (open > 0 && text[open - 1] == ' ') text.erase(open - 1, 1);
            }
        } else {
            ReplaceAll(text, "{", "<font color=\"#" + footnotesColor_ + "\">{");
            ReplaceAll(text, "}", "}</font>");
        }
    }

    if (module.HasItalics()) {
        // Mode 0 shows supplied words in italics, mode 2 drops the brackets, any other value
        // leaves them as they are.
        if (Properties.ItalicsMode == 0) {
            ReplaceAll(text, "[", "<I>");
            ReplaceAll(text, "]", "</I>");
        } else if (Properties.ItalicsMode == 2) {
            DeleteAll(text, '[');
            DeleteAll(text, ']');
        }
    }
    if (module.HasOwnFont()) text = "<font face=\"" + module.GetFontName() + "\">" + text + "</font>";
    // Added only outside paragraph mode, where paragraphs already break the text.
    if (Properties.ShowParagraphMarks && !paraMode_ && BeginsParagraph(verse)) text = "\xB6 " + text;
    if (comparison_) text += " (" + module.GetAbbreviation() + ")";
    return text;
}

// The commentary, book and edit links shown under a verse, each group after a blank.
std::string BibleTextPage::NoteLineLinks(int verse) const {
    std::string result;
    // Drops a group's trailing blank and puts one blank before the group, so groups join with
    // single blanks.
    const auto addGroup = [&result](std::string links) {
        if (links.empty()) return;
        links.pop_back(); // the trailing blank
        result += " " + links;
    };
    if (Properties.LinkCommentaries && !Library.Commentaries.empty()) {
        std::string links;
        for (size_t i = 0; i < Library.Commentaries.size(); ++i) {
            const TQMCommentaryModule& commentary = *Library.Commentaries[i];
            // Commentary and edit links carry verse - 1, book links the verse itself: for verse 5,
            // "lc:0,4" but "ld:0,5".
            if (commentary.LinkingEnabled && commentary.HasEntry(verse - 1))
                links += "<a href=\"lc:" + Number(int64_t(i)) + "," + Number(verse - 1) +
                         "\"><font color=\"" + commentColor_ + "\">" + commentary.GetAbbreviation() +
                         "</font></a> ";
        }
        addGroup(links);
    }
    if (Properties.LinkDictionaries && !Library.Books.empty()) {
        std::string links;
        for (size_t i = 0; i < Library.Books.size(); ++i) {
            const TQMDictionaryModule& book = *Library.Books[i];
            if (book.LinkingEnabled && book.HasVerseLinks(verse - 1))
                links += "<a href=\"ld:" + Number(int64_t(i)) + "," + Number(verse) + "\"><font color=\"" +
                         dictColor_ + "\">" + book.GetAbbreviation() + "</font></a> ";
        }
        addGroup(links);
    }
    if (Properties.ShowEditLinks && !Library.UserCommentaries.empty()) {
        std::string links;
        for (size_t i = 0; i < Library.UserCommentaries.size(); ++i)
            links += "<a href=\"ec:" + Number(int64_t(i)) + "," + Number(verse - 1) + "\"><font color=\"" +
                     commentColor_ + "\">Edit&nbsp;" + Library.UserCommentaries[i]->GetAbbreviation() +
                     "</font></a> ";
        addGroup(links);
    }
    return result;
}

void BibleTextPage::RenderVerse(int verse, std::string& page) {
    const TQMBibleModule& bible = *bible_;
    const VerseLocation at = bible.GetVerseLocation(verse);
    const std::string n = Number(at.verse);
    const std::string v = Number(verse);

    std::string noteLine;
    const std::string text = VerseTextPass(bible, verse, noteLine);
    // The compared text adds its footnotes to the same note line, so their letters run on from the
    // first version's.
    const std::string compared = comparison_ ? VerseTextPass(*compareBible_, verse, noteLine) : std::string();
    noteLine += NoteLineLinks(verse);

    const bool paraMode = Properties.ParaMode;
    const bool columns = Properties.ColumnMode;
    std::string label;
    int32_t labelLength;
    // In paragraph mode without verse links the label is the verse number alone; otherwise prefix,
    // long book title and chapter:verse.
    if (paraMode && !verseLinkMode_) {
        label = n;
        labelLength = int32_t(label.size());
    } else {
        // Example: "Genesis&nbsp;1:1" is 16 bytes but shows 11 characters; a prefix adds a second
        // "&nbsp;" and five more come off.
        label = labelPrefix_ + bible.GetLongBookTitle(at.book) + "&nbsp;" + ChapterVerse(at);
        // Each "&nbsp;" shows as one character.
        labelLength = int32_t(label.size()) - 5 * (labelPrefix_.empty() ? 1 : 2);
    }
    // Offset is the page's length before this verse's HTML is added, so it is where the verse
    // begins in the page.
    VersePosition position{int32_t(page.size()), labelLength};

    std::string html;
    if (verseLinkMode_ && columns) {
        html = "<td valign=top><a name=\"#" + v + "\"><a href=\"lp:" + v + "\"><b>" + label +
               "</b></a></td><td valign=top>" + text + "</td><td valign=top>" + compared + "</td>";
    } else if (verseLinkMode_ && comparison_) {
        html = "<a name=\"#" + v + "\"><a href=\"lp:" + v + "\"><b>" + label + "</b></a>&nbsp;" + text +
               "</a><br><a href=\"lp:" + v + "\"><b>" + label + "</b></a>&nbsp;" + compared + "</a>";
    } else if (verseLinkMode_) {
        html =
            "<a name=\"#" + v + "\"><a href=\"lp:" + v + "\"><b>" + label + "</b></a>&nbsp;" + text + "</a>";
    } else if (paraMode && BeginsParagraph(verse)) {
        static const std::string kParagraphOpening = "<p>&nbsp;&nbsp;&nbsp;";
        html = kParagraphOpening + "<a name=\"#" + v + "\"><sup>" + n + "</sup></a>&nbsp;" + text + " ";
        position.Offset += int32_t(kParagraphOpening.size()); // selection starts at the number
    } else if (paraMode) {
        html = "<a name=\"#" + v + "\"><sup>" + n + "</sup></a>&nbsp;" + text + " ";
    } else if (columns) {
        html = "<td valign=top><a name=\"#" + v + "\"><b>" + label + "</b></a></td><td valign=top>" + text +
               "</td><td valign=top>" + compared + "</td>";
    } else if (comparison_) {
        html = "<a name=\"#" + v + "\"><b>" + label + "</b></a>&nbsp;" + text + "<br><b>" + label +
               "</b></a>&nbsp;" + compared;
    } else {
        html = "<a name=\"#" + v + "\"><b>" + label + "</b></a>&nbsp;" + text;
    }
    if (verse >= 0 && size_t(verse) < VersePositions.size()) VersePositions[size_t(verse)] = position;

    // Paragraph mode runs verses together and shows no note line; with columns the note line fills
    // a fourth cell after the verse number; otherwise it goes in small print under the verse.
    if (paraMode)
        page += html;
    else if (columns && noteLine.empty())
        page += "<tr>" + html + "<td></td></tr>";
    else if (columns)
        page += "<tr>" + html + "<td valign=top><font size=-1><b>" + n + ".</b> " + noteLine +
                "</font></td></tr>";
    else if (noteLine.empty())
        page += html + "<br>";
    else
        page += html + "<br><font size=-1>" + noteLine + "</font><br>";
}
