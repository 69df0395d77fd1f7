/*
 * Turns verse ranges of a Bible module into text for copying and export, as plain text or HTML.
 * FormatVerseRange lays out one range in one of ten styles and passes each verse through
 * VerseText, which expands Strong's tokens and rewrites the module's bracket and brace markup.
 * FormatVerseRangeList joins ranges within a verse budget, and the clipboard and export entry
 * points cut the result to a size limit unless IsUnlimitedBible lets the module through.
 * FormatParallelVerses builds a table of several Bibles side by side, while CompactReferenceText,
 * VerseRangeName and EncodeVerseRanges name or pack verse lists. Display settings are read from
 * Properties() on each call.
 */
#include "render/VerseFormat.h"

#include <algorithm>
#include <cstdlib>

#include "core/Base205.h"
#include "modules/TQMBible.h"
#include "modules/TQMStrongs.h"
#include "render/PageText.h"
#include "settings/QMProperties.h"

namespace {

enum Style { A, B, C, D, E, F, G, H, I, J };

constexpr char kHebrewCode = 0x02;
constexpr char kGreekCode = 0x03;
constexpr size_t kStrongsTokenLength = 6; // code, "$", four hexadecimal digits

std::string BookName(const TQMBibleModule& bible, int book, bool longName) {
    return longName ? bible.GetLongBookTitle(book) : bible.GetShortBookTitle(book);
}

std::string VerseName(const TQMBibleModule& bible, const VerseLocation& at, bool longName) {
    return BookName(bible, at.book, longName) + " " + ChapterVerse(at);
}

// A single verse gives one name. Within one chapter only the last verse number follows a hyphen,
// within one book the chapter and verse follow it, and across books the second full name follows "
// - ".
std::string RangeName(const TQMBibleModule& bible, const VerseLocation& a, const VerseLocation& b,
                      bool longName) {
    const std::string first = VerseName(bible, a, longName);
    if (a == b) return first;
    if (a.book != b.book) return first + " - " + VerseName(bible, b, longName);
    if (a.chapter == b.chapter) return first + "-" + std::to_string(b.verse);
    return first + "-" + ChapterVerse(b);
}

// Strong's tokens of the verse text become the lexicon word (HTML) or transliteration.
void ExpandStrongs(std::string& text, bool html, const TQMStrongsDataModule* strongsData) {
    const std::string color = ColorToHtml(Properties().BibleView.StrongsLinkColor);
    // The index moves past each inserted text, so nothing that was inserted is scanned again for
    // codes.
    for (size_t i = 0; i < text.size();) {
        if (text[i] != kHebrewCode && text[i] != kGreekCode) {
            ++i;
            continue;
        }
        const bool hebrew = text[i] == kHebrewCode;
        // The five characters after the code byte; a negative result marks a damaged token.
        const int64_t value = ParseLinkNumber(text.substr(i + 1, kStrongsTokenLength - 1));
        if (value < 0) {
            // Only the code byte is removed, and the scan resumes at the characters that followed
            // it.
            text.erase(i, 1); // a damaged token: its characters stay as text
            continue;
        }
        // Hebrew numbers are stored signed; the lexicon knows only the absolute value.
        int number = int(value);
        // The low 16 bits are read as signed. Example: 0xFFFF becomes -1 and then 1.
        if (hebrew) number = std::abs(int(int16_t(uint16_t(value))));
        std::string insert;
        if (html) {
            // Without Strong's data the word is empty, but the token is still replaced.
            const std::string word = !strongsData ? std::string()
                                     : hebrew     ? strongsData->GetHebrewWord(number)
                                                  : strongsData->GetGreekWord(number);
            insert = " <font face=\"" +
                     std::string(hebrew ? TQMProperties::HebrewFontName : TQMProperties::GreekFontName) +
                     "\" color=\"" + color + "\">" + word + "</font>";
        } else {
            const std::string word = !strongsData ? std::string()
                                     : hebrew     ? strongsData->GetHebrewTransliteration(number)
                                                  : strongsData->GetGreekTransliteration(number);
            insert = " <" + word + ">";
        }
        text.replace(i, kStrongsTokenLength, insert);
        i += insert.size();
    }
}

std::string VerseText(const TQMBibleModule& bible, int n, bool html, const TVerseExportFormat& format,
                      const TQMStrongsDataModule* strongsData) {
    std::string text = bible.GetVerseText(n, bible.StrongsLinks, format.IncludeFootnotes);
    if (bible.StrongsLinks) ExpandStrongs(text, html, strongsData);
    if (html) {
        const TPropertiesBibleView& view = Properties().BibleView;
        // ItalicsMode 0 turns bracketed words into italics and 2 drops the brackets; any other
        // value leaves them as they are.
        if (view.ItalicsMode == 0) {
            ReplaceAll(text, "[", "<i>");
            ReplaceAll(text, "]", "</i>");
        } else if (view.ItalicsMode == 2) {
            DeleteAll(text, '[');
            DeleteAll(text, ']');
        }
        // Footnotes keep their braces and are coloured with the footnote colour.
        ReplaceAll(text, "{", "<font color=" + ColorToHtml(view.FootnotesColor) + ">{");
        ReplaceAll(text, "}", "}</font>");
        ReplaceAll(text, ">>", "</font>");
        ReplaceAll(text, "<<", "<font size=-1>");
        // A module with its own font wraps the whole verse, markup included.
        if (bible.HasOwnFont())
            text = "<font face=\"" + bible.GetFontName() + "\" size=+1>" + text + "</font>";
    } else if (!format.IncludeBrackets) {
        DeleteAll(text, '[');
        DeleteAll(text, ']');
    }
    return text;
}

} // namespace

TVerseExportFormat ExportFormatFromProperties(const TQMProperties& properties) {
    return {properties.VerseExportStyle, properties.IncludeBrackets, properties.IncludeFootnotes,
            properties.IncludeVersionTag};
}

void TrimTrailingWhiteSpace(std::string& text) {
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    text.resize(end);
}

std::string FormatVerseRange(int first, int last, const TQMBibleModule& bible, bool html,
                             const TVerseExportFormat& format, const TQMStrongsDataModule* strongsData) {
    // A style outside A..J (a damaged setting) formats as A rather than as nothing.
    const int style = format.Style >= A && format.Style <= J ? format.Style : A;
    const bool longNames = style == B || style == D || style == F || style == H || style == J;
    // Read once for the whole range; it is used in the heading, the verse names and the closing
    // reference.
    const std::string abbreviation = bible.GetAbbreviation();
    const VerseLocation a = bible.GetVerseLocation(first);
    const VerseLocation b = bible.GetVerseLocation(last);
    const std::string reference = RangeName(bible, a, b, longNames);

    std::string result;
    if (style == A || style == B || style == I || style == J) {
        // The reference goes first, followed by two spaces, with the version tag in parentheses
        // when it is asked for.
        std::string head =
            format.IncludeVersionTag ? reference + " (" + abbreviation + ")  " : reference + "  ";
        result = html ? "<b>" + head + "</b>" : head;
    }

    // -1 matches no chapter, though the n != first test already names the first verse in full.
    int previousChapter = -1;
    for (int n = first; n <= last; ++n) {
        const std::string text = VerseText(bible, n, html, format, strongsData);
        const VerseLocation at = bible.GetVerseLocation(n);
        switch (style) {
        case A:
        case B:
        case C:
        case D:
            result += text + " ";
            break;
        case I:
        case J:
            // Here the number is the verse's number within its chapter, not its list number.
            result += " " + std::to_string(at.verse) + " " + text + " ";
            break;
        case G:
        case H: {
            std::string name = VerseName(bible, at, longNames);
            if (format.IncludeVersionTag) name += " (" + abbreviation + ")";
            // Each verse gets its full name; in HTML it starts a new line, in plain text it ends
            // with CR LF.
            result += html ? "<br><b>" + name + "</b> " + text : name + " " + text + "\r\n";
            break;
        }
        default: { // E, F: only the chapter number is compared, not the book
            std::string name;
            // Example in style E: 3:16 to 4:2 gives the full name at 3:16, only "17", "18" and so
            // on after it, and the full name again at 4:1.
            if (n != first && at.chapter == previousChapter) {
                name = std::to_string(at.verse);
            } else {
                name = VerseName(bible, at, longNames);
                if (format.IncludeVersionTag) name += " (" + abbreviation + ")";
            }
            result += html ? "<br><b>" + name + "</b> " + text : name + " " + text + "\r\n\r\n";
            break;
        }
        }
        previousChapter = at.chapter;
    }

    // The reference follows the verses in parentheses, and the tag here has no parentheses of its
    // own.
    if (style == C || style == D) {
        const std::string tail = format.IncludeVersionTag ? reference + " " + abbreviation : reference;
        result += html ? "<b>(" + tail + ")</b>" : "(" + tail + ")";
    }
    // This removes the space or line breaks that the last verse left behind.
    TrimTrailingWhiteSpace(result);
    return result;
}

std::string FormatVerseRangeList(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                 const TVerseExportFormat& format, bool html,
                                 const TQMStrongsDataModule* strongsData) {
    std::string result;
    // Callers refuse longer references; this keeps the text bounded whoever calls.
    std::int64_t budget = kMaxReferenceVerses;
    for (const TVerseRange& range : ranges) {
        if (budget <= 0) break;
        // Example: with 10 verses left, range 5..20 is cut to 5..14, the budget reaches 0 and the
        // loop stops at the next range.
        const int last = int(std::min<std::int64_t>(range.end, range.start + budget - 1));
        // max keeps a reversed range from adding to the budget.
        budget -= std::max(0, last - range.start + 1);
        // The ranges are separated by a blank line; the last one is trimmed below.
        result += FormatVerseRange(range.start, last, bible, html, format, strongsData) + "\r\n\r\n";
    }
    TrimTrailingWhiteSpace(result);
    return result;
}

// A reversed range counts 0, and 64-bit sums keep huge ranges from overflowing.
std::int64_t CountRangeVerses(const TVerseRangeList& ranges) {
    std::int64_t count = 0;
    for (const TVerseRange& range : ranges)
        count += std::max<std::int64_t>(0, std::int64_t(range.end) - range.start + 1);
    return count;
}

std::string TooManyVersesMessage() {
    return "The reference names more than " + std::to_string(kMaxReferenceVerses) +
           " verses (ten times the Bible). Please ask for fewer verses.";
}

bool IsUnlimitedBible(const TQMBibleModule& bible) {
    const std::string abbreviation = bible.GetAbbreviation();
    // These two abbreviations skip the copy and export size limits.
    return abbreviation == "KJV" || abbreviation == "KJVSL";
}

namespace {

std::string Limited(std::string text, const TQMBibleModule& bible, size_t limit) {
    // The cut is made in bytes at the limit, for every other module.
    if (!IsUnlimitedBible(bible) && text.size() > limit) text.resize(limit);
    return text;
}

} // namespace

TClipboardVerses FormatVersesForClipboard(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                          const TVerseExportFormat& format,
                                          const TQMStrongsDataModule* strongsData) {
    // Plain text and HTML are built separately from the same ranges, and each is cut to the limit
    // on its own.
    return {Limited(FormatVerseRangeList(ranges, bible, format, false, strongsData), bible, kCopyTextLimit),
            Limited(FormatVerseRangeList(ranges, bible, format, true, strongsData), bible, kCopyTextLimit)};
}

TClipboardVerses FormatParallelVerses(const TVerseList& verses,
                                      const std::vector<const TQMBibleModule*>& bibles,
                                      const TVerseExportFormat& format,
                                      const TQMStrongsDataModule* strongsData) {
    TClipboardVerses out;
    // With no verses or no Bibles both strings stay empty.
    if (verses.empty() || bibles.empty()) return out;
    // Text copied so far per Bible, plain and HTML, against the copy limit.
    std::vector<size_t> textUsed(bibles.size(), 0), htmlUsed(bibles.size(), 0);
    const auto take = [](const TQMBibleModule& bible, std::string text, size_t& used) {
        if (!IsUnlimitedBible(bible)) {
            // The room left is the limit minus what has been used, floored at 0. Once a Bible
            // reaches the limit, its later cells are empty.
            text.resize(std::min(text.size(), kCopyTextLimit - std::min(used, kCopyTextLimit)));
            used += text.size();
        }
        return text;
    };
    out.Html = "<table border=1 cellspacing=0 cellpadding=2><tr><th></th>";
    for (const TQMBibleModule* bible : bibles)
        out.Html += "<th>" + bible->GetAbbreviation() + "</th>";
    out.Html += "</tr>";
    // Every row is named with the first Bible's long book titles.
    const TQMBibleModule& naming = *bibles.front();
    for (const uint16_t verse : verses) {
        const std::string reference = VerseName(naming, naming.GetVerseLocation(verse), true);
        out.Text += reference + "\r\n";
        out.Html += "<tr><td valign=top>" + reference + "</td>";
        for (size_t i = 0; i < bibles.size(); ++i) {
            const TQMBibleModule& bible = *bibles[i];
            std::string text, html;
            // A verse the Bible lacks gives an empty plain line after its abbreviation and an
            // &nbsp; cell, so the table keeps its shape.
            if (bible.HasVerseText(verse)) {
                text = VerseText(bible, verse, false, format, strongsData);
                TrimTrailingWhiteSpace(text);
                html = VerseText(bible, verse, true, format, strongsData);
            }
            out.Text += bible.GetAbbreviation() + "\t" + take(bible, text, textUsed[i]) + "\r\n";
            html = take(bible, html, htmlUsed[i]);
            out.Html += "<td valign=top>" + (html.empty() ? std::string("&nbsp;") : html) + "</td>";
        }
        out.Text += "\r\n";
        out.Html += "</tr>";
    }
    out.Html += "</table>";
    // Each verse block ends in the last Bible's CR LF plus a blank line's CR LF; dropping four
    // characters removes both after the final verse. The check above guarantees that one exists.
    out.Text.resize(out.Text.size() - 4); // the blank line after the last verse
    return out;
}

std::string FormatVersesForExport(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                                  const TVerseExportFormat& format, bool html,
                                  const TQMStrongsDataModule* strongsData) {
    // The limit is applied before the line breaks are rewritten, so added CRs may make the file
    // slightly longer.
    const std::string text =
        Limited(FormatVerseRangeList(ranges, bible, format, html, strongsData), bible, kExportTextLimit);
    // Every line, the last one too, ends in CR LF, whichever line break the text had.
    std::string file;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        file.append(text, start, end - start).append("\r\n");
        // A CR LF pair is taken as one break. Example: "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n";
        // empty text gives an empty file.
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return file;
}

std::string VerseRangeName(const TVerseRange& range, const TQMBibleModule& bible) {
    // Always uses long book names.
    return RangeName(bible, bible.GetVerseLocation(range.start), bible.GetVerseLocation(range.end), true);
}

std::string CompactReferenceText(const TVerseList& verses, const TQMBibleModule& bible) {
    std::string result;
    VerseLocation previous;
    int previousVerse = 0;
    int lastWritten = 0;
    auto closeRun = [&] {
        if (previousVerse != lastWritten) {
            result += "-" + std::to_string(previous.verse);
            lastWritten = previousVerse;
        }
    };
    // Example: list numbers v, v+1, v+2 and v+4 from one chapter give the first verse's full name,
    // "-" and the third's verse number, then "," and the fourth's verse number. A repeated verse
    // adds nothing.
    for (const uint16_t verse : verses) {
        const VerseLocation at = bible.GetVerseLocation(verse);
        // A new book closes the open run and starts a part with the full name after "; ".
        if (result.empty() || at.book != previous.book) {
            if (!result.empty()) {
                closeRun();
                result += "; ";
            }
            result += VerseName(bible, at, true);
            lastWritten = verse;
        } else if (at.chapter == previous.chapter) {
            // Only a gap in the list numbers breaks a run within a chapter.
            if (verse != previousVerse && verse != previousVerse + 1) {
                closeRun();
                result += "," + std::to_string(at.verse);
                lastWritten = verse;
            }
        } else {
            // A change of chapter starts a new part with chapter and verse, even when the list
            // numbers run on.
            closeRun();
            result += "; " + ChapterVerse(at);
            lastWritten = verse;
        }
        previous = at;
        previousVerse = verse;
    }
    // Closes the run still open at the end; an empty list gives an empty string.
    if (!result.empty()) closeRun();
    return result;
}

std::string EncodeVerseRanges(const TVerseRangeList& ranges) {
    std::string result;
    for (const TVerseRange& range : ranges) {
        // Ranges starting at 0 or below, or ending past kStandardVerseCount, are dropped without a
        // trace.
        if (range.start <= 0 || range.end > kStandardVerseCount) continue;
        result += EncodeNumber(uint32_t(range.start));
        // A range is written as its start plus the count of verses after it; a single verse, or a
        // reversed range, writes only its start.
        if (range.end > range.start) result += "+" + EncodeNumber(uint32_t(range.end - range.start));
        result += ",";
    }
    // Removes the trailing comma.
    if (!result.empty()) result.pop_back();
    return result;
}
