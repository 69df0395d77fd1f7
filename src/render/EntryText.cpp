/*
 * Turns entry markup into one line of HTML, or into plain text, for use outside the entry view.
 * ConvertEntryText works in a fixed order: Hebrew and Greek spans, then scripture references when
 * asked, then entry links and comment references. OneLine then joins the lines, and for plain text
 * CleanUpPlainText strips tags and decodes a few entities. The caseless matching helpers fold only
 * ASCII letters and expect lower-case patterns.
 */
#include "render/EntryText.h"

#include <algorithm>
#include <vector>

#include "core/Base205.h"
#include "core/VerseTypes.h"
#include "modules/EntryFormat.h"
#include "modules/TQMBible.h"
#include "modules/TQMDictionary.h"
#include "render/EntryPage.h"
#include "render/PageText.h"
#include "render/VerseFormat.h"
#include "settings/QMProperties.h"

namespace {

using namespace entrycode;

// Opening and closing codes of one span kind become `open` and `close`; an opening code
// without a closing one becomes "?" and ends the work on that kind.
void ReplaceSpans(std::string& text, char code, const std::string& open, const std::string& close) {
    size_t at = 0;
    while ((at = text.find(code, at)) != std::string::npos) {
        const size_t end = text.find(CodeEnd, at + 1);
        if (end == std::string::npos) {
            // Later opening codes of this kind remain; plain-text cleanup deletes those bytes.
            text.replace(at, 1, "?");
            return;
        }
        // The closing code is replaced before the opening one so end keeps pointing at it; the
        // search then resumes inside the span, so codes of the same kind within it are converted
        // too.
        text.replace(end, 1, close);
        text.replace(at, 1, open);
        at += open.size();
    }
}

std::string ReferenceText(std::string_view content, const TQMBibleModule& bible) {
    TVerseList verses;
    for (const ScriptureItem& item : SplitScriptureItems(content)) {
        // A reversed or too-long range shrinks to its start verse here. Every verse is listed
        // singly for CompactReferenceText to name.
        if (item.start < 1 || item.start > kStandardVerseCount) continue;
        const int64_t end = item.end > kStandardVerseCount || item.end < item.start ? item.start : item.end;
        for (int64_t v = item.start; v <= end; ++v)
            verses.push_back(uint16_t(v));
    }
    return CompactReferenceText(verses, bible);
}

std::string VerseLink(int64_t verse, const TQMBibleModule& bible) {
    // Even a verse out of range yields the link, only with no name.
    if (verse < 1 || verse > kStandardVerseCount) return "<a href=\"0:0\">Cmt. on </a>";
    return "<a href=\"0:0\">Cmt. on " + CompactReferenceText(TVerseList{uint16_t(verse)}, bible) + "</a>";
}

bool IsBlank(char ch) {
    // Every control byte counts as blank, as does the space.
    return static_cast<unsigned char>(ch) <= ' ';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The lines joined into one: every later line that is not blank is added after a blank.
std::string OneLine(const std::string& text) {
    std::vector<std::string> lines = entryformat::SplitLines(text);
    if (lines.empty()) return "\r\n";
    // Walks from the last line back, so each line already carries the lines after it when it is
    // trimmed and appended to the one before: "a", "  b", "" becomes "a b". The first line is
    // never trimmed.
    for (size_t k = lines.size(); k-- > 1;) {
        const std::string_view line = Trim(lines[k]);
        if (!line.empty()) lines[k - 1].append(" ").append(line);
    }
    return lines.front() + "\r\n";
}

// Whether `text` holds `lower` at `at`, reading A-Z in `text` as a-z.
bool HoldsNoCase(std::string_view text, size_t at, std::string_view lower) {
    // Callers pass at no greater than the text size, so the subtraction cannot wrap.
    if (text.size() - at < lower.size()) return false;
    for (size_t i = 0; i < lower.size(); ++i) {
        char ch = text[at + i];
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        if (ch != lower[i]) return false;
    }
    return true;
}

// The first place at or after `from` where `text` holds `lower` (lower-case ASCII), or npos.
// Searches entry after entry convert every text, so nothing is copied here.
size_t FindNoCase(std::string_view text, std::string_view lower, size_t from) {
    const char first = lower.front();
    // A first byte that is not a lower-case letter has no case to fold, so find jumps to its next
    // occurrence; otherwise every position is tried. lower must not be empty.
    const bool caseless = first < 'a' || first > 'z';
    for (size_t at = from; at < text.size(); ++at) {
        if (caseless && (at = text.find(first, at)) == std::string_view::npos) break;
        if (HoldsNoCase(text, at, lower)) return at;
    }
    return std::string_view::npos;
}

// Replaces every occurrence of `lower` (lower-case ASCII), whatever its case in `text`.
void ReplaceAllNoCase(std::string& text, std::string_view lower, std::string_view to) {
    size_t at = FindNoCase(text, lower, 0);
    if (at == std::string::npos) return;
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    // Each search resumes after the previous match in the original text, so inserted text is never
    // searched again.
    for (; at != std::string::npos; at = FindNoCase(text, lower, done)) {
        out.append(text, done, at - done).append(to);
        done = at + lower.size();
    }
    out.append(text, done, std::string::npos);
    text.swap(out);
}

void CleanUpPlainText(std::string& text, bool paragraphBreaks) {
    size_t head = FindNoCase(text, "</head>", 0);
    if (head == std::string::npos) head = FindNoCase(text, "<html>", 0);
    // Everything before "</head>", or before "<html>" when there is none, is dropped; the tag
    // itself stays and is stripped below.
    if (head != std::string::npos) text.erase(0, head);

    if (paragraphBreaks) {
        ReplaceAllNoCase(text, "<p>", "\r\n\r\n");
        // "<p " keeps its "<", so the rest of that tag up to ">" is still removed as a tag.
        ReplaceAllNoCase(text, "<p ", "\r\n\r\n<");
        ReplaceAllNoCase(text, "<br>", "\r\n");
        ReplaceAllNoCase(text, "<blockquote>", "\r\n\r\n");
        ReplaceAllNoCase(text, "</blockquote>", "\r\n\r\n");
    } else {
        ReplaceAllNoCase(text, "<p>", "  ");
        ReplaceAllNoCase(text, "<p ", "  <");
        ReplaceAllNoCase(text, "<br>", " ");
        ReplaceAllNoCase(text, "<blockquote>", "  ");
        ReplaceAllNoCase(text, "</blockquote>", "  ");
        // Every CR and LF becomes a space, including the CR LF that OneLine ends the text with.
        std::replace(text.begin(), text.end(), '\r', ' ');
        std::replace(text.begin(), text.end(), '\n', ' ');
    }
    ReplaceAll(text, "&nbsp;", " ");
    ReplaceAll(text, "&quot;", "\"");

    std::string untagged;
    untagged.reserve(text.size());
    // Tags are cut from "<" to the next ">"; text after a "<" with no ">" is kept.
    for (size_t i = 0; i < text.size();) {
        const size_t open = text.find('<', i);
        const size_t close = open == std::string::npos ? open : text.find('>', open + 1);
        if (close == std::string::npos) { // no tag left: the text stays
            untagged.append(text, i, std::string::npos);
            break;
        }
        untagged.append(text, i, open - i);
        i = close + 1;
    }
    text = std::move(untagged);
    // Leftover span and Strong's codes and terminators are removed.
    std::erase_if(text, [](char ch) {
        return ch == '\x01' || ch == '\x02' || ch == '\x03' || ch == '\x04' || ch == '\x08';
    });
    // &lt; and &gt; are decoded only after the tags are gone, so the characters they produce are
    // not taken for tags.
    ReplaceAll(text, "&amp;", "&");
    ReplaceAll(text, "&lt;", "<");
    ReplaceAll(text, "&gt;", ">");
}

} // namespace

std::string ConvertEntryText(std::string_view markup, const TQMDictionaryModule* book,
                             const TQMBibleModule& bible, bool paragraphBreaks, bool expandReferences,
                             bool plainText) {
    std::string text(markup);
    const auto font = [](std::string_view face) { return "<font face=\"" + std::string(face) + "\">"; };
    ReplaceSpans(text, HebrewSpan, plainText ? "{" : font(TQMProperties::HebrewFontName),
                 plainText ? "}" : "</font>");
    ReplaceSpans(text, GreekSpan, plainText ? "{" : font(TQMProperties::GreekFontName),
                 plainText ? "}" : "</font>");

    // Without expandReferences the scripture reference elements pass through unchanged.
    if (expandReferences)
        ReplaceElements(text, ScriptureRef, [&](std::string_view content) {
            const std::string reference = ReferenceText(content, bible);
            return plainText ? reference : "<scripref><a href=\"0:0\">" + reference + "</a></scripref>";
        });

    ReplaceElements(text, EntryLink, [&](std::string_view digits) {
        const int64_t number = ParseHexNumber(digits);
        // In a commentary entry the link number is taken as a verse. In a book entry it indexes
        // the book's titles, and a number outside them leaves an empty link.
        if (!book) return VerseLink(number, bible);
        const auto& titles = book->Titles();
        const std::string title =
            number >= 0 && number < int64_t(titles.size()) ? titles[size_t(number)] : std::string();
        return "<a href=\"0:0\">" + title + "</a>";
    });

    for (size_t at = 0; (at = text.find(CommentRef, at)) != std::string::npos;) {
        // The two bytes after the code are its verse digits, clipped at the end of the text; in a
        // book entry the element is removed.
        const std::string digits = text.substr(at + 1, 2);
        const std::string replacement = book ? std::string() : VerseLink(DecodeNumber(digits), bible);
        text.replace(at, 1 + digits.size(), replacement);
        at += replacement.size();
    }

    text = OneLine(text);
    if (plainText) CleanUpPlainText(text, paragraphBreaks);
    return text;
}
