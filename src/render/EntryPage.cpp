/*
 * Turns one entry's markup into the HTML page that the entry view shows. ShowEntry wraps the
 * title, optional header note and body into page_ and resets the per-page state. ScanCodes then
 * walks the page once and replaces each code element with HTML. Scripture references go through
 * FormatScriptureRef, which names the verses with the reference Bible, marks them in
 * referencedVerseSet_ and may place the highlight anchor. ReferencedVerses and AnchorRequest read
 * that state afterwards, so they describe the last page built.
 */
#include "render/EntryPage.h"

#include <algorithm>
#include <cstdio>

#include "core/Base205.h"
#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "render/PageText.h"
#include "settings/QMProperties.h"

namespace {

// Bounds the count after "+", so an over-long count in a damaged item cannot grow without limit.
constexpr size_t kMaxCountDigits = 4;

// The start of an item may hold any number of digits in a damaged entry: read like
// DecodeNumber, but a value far beyond every verse number stops growing instead of
// overflowing.
int64_t DecodeItemStart(std::string_view digits) {
    // The value stops at 2^40 in either direction, far past any verse number, so later range
    // checks reject it without int64 overflow; only the first 255 digits are read.
    constexpr int64_t kFarAway = int64_t(1) << 40;
    int64_t value = 0;
    for (char ch : digits.substr(0, 255)) {
        // Each byte is a Base205 digit offset by 48: "2" alone reads as 50 - 48 = 2, and the bytes
        // '1','0' give 1 * 205 + 0 = 205.
        value = value * 205 + (static_cast<unsigned char>(ch) - 48);
        if (value > kFarAway || value < -kFarAway) return value > 0 ? kFarAway : -kFarAway;
    }
    return value;
}

// An unterminated code shows as "?" and, for some codes, a note; the scan goes on after it.
size_t MarkUnclosed(std::string& page, size_t at, const char* note) {
    const std::string shown = std::string("?") + note;
    // The code byte itself is replaced, and the returned position lies past the inserted text, so
    // the "?" and note are never scanned again.
    page.replace(at, 1, shown);
    return at + shown.size();
}

} // namespace

std::vector<ScriptureItem> SplitScriptureItems(std::string_view content) {
    std::vector<ScriptureItem> items;
    size_t from = 0;
    // "<=" lets the last item, which has no comma after it, be read; from then becomes size + 1
    // and the loop ends. Empty content yields no items.
    while (from <= content.size()) {
        size_t comma = content.find(',', from);
        if (comma == std::string_view::npos) comma = content.size();
        // For "2,,3" this gives "2", an empty item that is skipped, and "3".
        const std::string_view item = content.substr(from, comma - from);
        if (!item.empty()) {
            const size_t plus = item.find('+');
            // The start comes from the digits before "+", or from the whole item when there is
            // none; then item "2" gives start = end = 2.
            ScriptureItem parsed{item, DecodeItemStart(item.substr(0, plus)), 0};
            parsed.end = parsed.start;
            if (plus != std::string_view::npos)
                parsed.end = parsed.start + DecodeNumber(item.substr(plus + 1, kMaxCountDigits));
            items.push_back(parsed);
        }
        from = comma + 1;
    }
    return items;
}

const std::string& EntryPage::ShowEntry(std::string_view markup, std::string_view title, int highlightEnd,
                                        int highlightStart, const std::vector<std::string>& titleList) {
    // Reset per page, because FormatScriptureRef places the highlight anchor only while this is
    // false.
    anchorPlaced_ = false;
    highlightStart_ = highlightStart;
    highlightEnd_ = highlightEnd;
    std::string body(markup);
    if (!HeaderNote.empty()) body = "<font size=-1>" + HeaderNote + "</font><p>" + body;
    page_ = "<title>";
    // The title appears twice, as the title element and as the bold heading, and both are scanned.
    // The closing " <p>" leaves at least four bytes after any code in the body.
    page_.append(title).append("</title><font size=+1><b>").append(title).append("</b></font><br>");
    page_.append(body).append(" <p>");
    // One flag per verse of the reference Bible, index 0 unused. It must be sized before
    // ScanCodes, since FormatScriptureRef marks into it; a negative count leaves only the unused
    // slot.
    referencedVerseSet_.assign(static_cast<size_t>(std::max(0, referenceBible_.VerseCount())) + 1, false);
    ScanCodes(titleList);
    ReplaceAll(page_, "&#8209;", "-");
    return page_;
}

std::string EntryPage::AnchorRequest() const {
    return highlightStart_ != 0 ? "#v" + std::to_string(highlightStart_) : std::string();
}

// One pass over the page; every insertion is stepped over, so no text is examined twice and
// a code without its terminator never sends the scan past the end.
void EntryPage::ScanCodes(const std::vector<std::string>& titleList) {
    std::string& p = page_;
    size_t i = 0;
    // The scan stops one byte before the end, so a code in the final byte is not examined.
    while (i + 1 < p.size()) {
        switch (p[i]) {
        case entrycode::HebrewSpan:
        case entrycode::GreekSpan: {
            const size_t end = p.find(entrycode::CodeEnd, i + 1);
            if (end == std::string::npos) {
                i = MarkUnclosed(p, i, "");
                break;
            }
            const std::string open =
                std::string("<font face=\"") +
                std::string(p[i] == entrycode::HebrewSpan ? TQMProperties::HebrewFontName
                                                          : TQMProperties::GreekFontName) +
                "\" size=+1>";
            // The terminator is replaced before the opening code so end stays valid; the opening
            // replacement then shifts it by open.size() - 1.
            p.replace(end, 1, "</font>");
            p.replace(i, 1, open);
            // Lands just past the 7-byte "</font>": the span's contents are stepped over along
            // with its tags, so codes inside a Hebrew or Greek span stay as they are.
            i = end + open.size() - 1 + 7;
            break;
        }
        case entrycode::StrongsHebrewRef:
        case entrycode::StrongsGreekRef: {
            const bool hebrew = p[i] == entrycode::StrongsHebrewRef;
            // With the code byte erased, i points at the first digit and the terminator search
            // starts there.
            p.erase(i, 1);
            const size_t end = p.find(entrycode::CodeEnd, i);
            if (end == std::string::npos) {
                // Without a terminator the byte that followed the code is overwritten with "?";
                // nothing is inserted.
                p[i] = '?';
                ++i;
                break;
            }
            const std::string digits = p.substr(i, end - i);
            const int64_t n = ParseDecimalNumber(digits);
            // Only numbers inside that language's Strong's range become "h:" or "g:" links, with
            // the digits kept as typed.
            if (n >= 1 && n <= (hebrew ? kHebrewStrongsCount : kGreekStrongsCount)) {
                const std::string link =
                    std::string("<a href=\"") + (hebrew ? "h:" : "g:") + digits + "\">" + digits + "</a>";
                p.replace(i, end - i + 1, link);
                i += link.size();
            } else {
                // Out of range, only the terminator goes; the digits stay as plain text and the
                // scan resumes right after them.
                p.erase(end, 1);
                i = end;
            }
            break;
        }
        case entrycode::ScriptureRef: {
            const size_t end = p.find(entrycode::CodeEnd, i + 1);
            if (end == std::string::npos) {
                i = MarkUnclosed(p, i, "ER: UNCLOSED REF?");
                break;
            }
            const std::string html = FormatScriptureRef(std::string_view(p).substr(i + 1, end - i - 1),
                                                        highlightStart_, highlightEnd_);
            p.replace(i, end - i + 1, html);
            i += html.size();
            break;
        }
        case entrycode::EntryLink: {
            const size_t end = p.find(entrycode::CodeEnd, i + 1);
            if (end == std::string::npos) {
                i = MarkUnclosed(p, i, "ER: UNCLOSED $ LINK?");
                break;
            }
            // The link target keeps these hex digits exactly as they stand in the entry, not the
            // parsed number.
            const std::string content = p.substr(i + 1, end - i - 1);
            const int64_t n = ParseHexNumber(content);
            // A number that is not a hexadecimal index of the title list leaves no link.
            std::string link;
            if (n >= 0 && n < static_cast<int64_t>(titleList.size()))
                link = "<a href=\"cen:$" + content + "\">" + titleList[static_cast<size_t>(n)] + "</a>";
            p.replace(i, end - i + 1, link);
            i += link.size();
            break;
        }
        case entrycode::CommentRef: {
            // The verse is always the next two Base205 digits, clipped to the bytes left on the
            // page.
            const size_t digitCount = std::min<size_t>(2, p.size() - i - 1);
            const int64_t verse = DecodeNumber(std::string_view(p).substr(i + 1, digitCount));
            const std::string html = CommentRefHtml(verse, titleList);
            // Code and digits are replaced together; a verse that cannot be named leaves an empty
            // string.
            p.replace(i, 1 + digitCount, html);
            i += html.size();
            break;
        }
        default:
            ++i;
        }
    }
}

std::string EntryPage::CommentRefHtml(int64_t verse, const std::vector<std::string>& titleList) const {
    // A verse the reference Bible cannot name leaves nothing behind.
    if (verse < 1 || verse > referenceBible_.VerseCount()) return {};
    // Titles are compared without case and the first match wins; its index becomes the hex target
    // "cen:$...". Without a match the name stays plain text.
    const std::string name = LongVerseName(referenceBible_, static_cast<int>(verse));
    for (size_t n = 0; n < titleList.size(); ++n) {
        if (cp1252::SameText(titleList[n], name))
            return "<a href=\"cen:$" + UpperHex(static_cast<uint32_t>(n)) + "\">Cmt. on " + name + "</a>";
    }
    return "Cmt. on " + name;
}

std::string EntryPage::FormatScriptureRef(std::string_view content, int highlightStart, int highlightEnd) {
    std::string result;
    std::string anchor;
    int previousBook = 0;
    int previousChapter = 0;
    for (const ScriptureItem& parsed : SplitScriptureItems(content)) {
        std::string item(parsed.stored);
        int64_t s = parsed.start;
        int64_t e = parsed.end;
        // An end past the standard verse count keeps only the start, and the stored item is cut at
        // "+" so its link names that verse alone.
        if (e > kStandardVerseCount) {
            item = item.substr(0, item.find('+'));
            e = s;
        } else if (e < s) {
            if (e < 1) continue; // a damaged item whose start names no verse
            item = EncodeNumber(static_cast<uint32_t>(e)) + "+" + EncodeNumber(static_cast<uint32_t>(s - e));
            std::swap(s, e);
        }
        // An item whose start lies outside 1..kStandardVerseCount is dropped without output.
        if (s < 1 || s > kStandardVerseCount || e > kStandardVerseCount) continue;

        const VerseLocation from = referenceBible_.GetVerseLocation(static_cast<int>(s));
        const VerseLocation to = referenceBible_.GetVerseLocation(static_cast<int>(e));
        std::string text;
        // Each piece depends on the item before it. For 3:16-18, 3:20 and 4:1 of one book, the
        // first gives the bold book title, ChapterVerse of 3:16 and "-18"; the second gives ",20";
        // the third gives "; " and ChapterVerse of 4:1.
        if (previousBook == 0 || from.book != previousBook) {
            if (!result.empty()) text = "; ";
            text += "<b>" + referenceBible_.GetLongBookTitle(from.book) + "</b> " + ChapterVerse(from);
        } else if (from.chapter == previousChapter) {
            text = "," + std::to_string(from.verse);
        } else {
            text = "; " + ChapterVerse(from);
        }
        // The range end repeats only what changes: book title and ChapterVerse across books,
        // ChapterVerse across chapters, else just the verse number.
        if (e != s) {
            text += "-";
            if (to.book != from.book)
                text += referenceBible_.GetLongBookTitle(to.book) + " " + ChapterVerse(to);
            else if (to.chapter == from.chapter)
                text += std::to_string(to.verse);
            else
                text += ChapterVerse(to);
        }
        previousBook = from.book;
        previousChapter = from.chapter;

        // Verses beyond the Bible's own count are not recorded.
        for (int64_t v = s; v <= e && v < static_cast<int64_t>(referencedVerseSet_.size()); ++v)
            referencedVerseSet_[static_cast<size_t>(v)] = true;

        // A highlightEnd above the standard count disables highlighting. Otherwise any overlap
        // counts: item 10..12 with highlight 12..15 is highlighted.
        if (highlightStart != 0 && highlightEnd < kStandardVerseCount + 1 && s <= highlightEnd &&
            e >= highlightStart) {
            // Inner bold tags go so that the whole piece, book title included, sits in one
            // coloured bold span.
            ReplaceAll(text, "<b>", "");
            ReplaceAll(text, "</b>", "");
            text = "<font color=\"#" + KeyHighlightColor + "\"><b>" + text + "</b></font>";
            // Only the first highlighted item of the whole page gets the anchor, and it is put
            // before this reference, outside its links.
            if (!anchorPlaced_) {
                anchorPlaced_ = true;
                anchor = "<a name=\"v" + std::to_string(highlightStart) + "\"></a>";
            }
        }
        // With LinkMultipleVerses the pieces are joined and one "vrl:" link around them carries
        // the raw content. Otherwise each item links "vr:" with its stored or rewritten bytes.
        if (LinkMultipleVerses)
            result += text;
        else
            result += "<a href=\"vr:" + item + "\">" + text + "</a>";
    }
    if (LinkMultipleVerses) result = "<a href=\"vrl:" + std::string(content) + "\">" + result + "</a>";
    return anchor + result;
}

TVerseList EntryPage::ReferencedVerses() const {
    TVerseList verses;
    // Walks the flags upward, so the list is ascending and free of duplicates.
    for (size_t v = 1; v < referencedVerseSet_.size(); ++v)
        if (referencedVerseSet_[v]) verses.push_back(static_cast<uint16_t>(v));
    return verses;
}
