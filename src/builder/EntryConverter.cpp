/*
 * Converts OSIS and TEI entry markup into stored entry markup. An EntryBuilder walks the tokens:
 * it maps layout elements to HTML and keeps a stack of closers, and it captures reference elements
 * whole so it can turn them into scripture codes, Strong's codes or pending entry links. Scripture
 * references, in OSIS dotted form or abbreviated form, are resolved through BookFromName into
 * inclusive spans of KJV verse numbers. Within one entry, the builder carries the last book read
 * and the end of the last joinable reference from one reference to the next. A pending link keeps
 * the target title after a '=' marker until ResolveEntryLinks replaces it with the entry's index
 * in hexadecimal.
 */
#include "builder/EntryConverter.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "builder/KjvVersification.h"
#include "builder/MarkupTokens.h"
#include "builder/OriginalScript.h"
#include "builder/TextCleaning.h"
#include "core/Base205.h"
#include "core/Cp1252.h"
#include "core/VerseTypes.h"

namespace {

// Follows the EntryLink code while the link names its target by title.
constexpr char kPendingEntryLink = '=';

// Index 0..65 holds book 1..66. These are compared against Normalized keys, so "1Kgs" matches
// "1kgs".
const char* const kOsisNames[] = {
    "gen",   "exod", "lev",  "num",  "deut", "josh", "judg",  "ruth",   "1sam",   "2sam",  "1kgs",
    "2kgs",  "1chr", "2chr", "ezra", "neh",  "esth", "job",   "ps",     "prov",   "eccl",  "song",
    "isa",   "jer",  "lam",  "ezek", "dan",  "hos",  "joel",  "amos",   "obad",   "jonah", "mic",
    "nah",   "hab",  "zeph", "hag",  "zech", "mal",  "matt",  "mark",   "luke",   "john",  "acts",
    "rom",   "1cor", "2cor", "gal",  "eph",  "phil", "col",   "1thess", "2thess", "1tim",  "2tim",
    "titus", "phlm", "heb",  "jas",  "1pet", "2pet", "1john", "2john",  "3john",  "jude",  "rev"};

// Abbreviations that are no prefix of the book's name, or whose prefix names an earlier book.
const std::pair<const char*, int> kAbbreviations[] = {
    {"mt", 40},  {"mr", 41},  {"mk", 41}, {"php", 50}, {"phm", 57}, {"jas", 59}, {"jdg", 7},  {"jn", 43},
    {"jhn", 43}, {"sos", 22}, {"ca", 22}, {"psa", 19}, {"jud", 7},  {"1jn", 62}, {"2jn", 63}, {"3jn", 64}};

// Drops blanks and dots and passes each other byte through cp1252::AsciiLower, so "1 Kgs." becomes
// the key "1kgs".
std::string Normalized(std::string_view name) {
    std::string out;
    for (char ch : name)
        if (ch != ' ' && ch != '.') out += cp1252::AsciiLower(std::string(1, ch));
    return out;
}

// Reads the digits starting at `at` and leaves `at` just past them, even when it rejects them. It
// returns -1 when there are no digits or more than five, which keeps atoi in range. Example:
// "19:4" from 0 gives 19 with `at` = 2.
int NumberAfter(std::string_view text, size_t& at) {
    size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at;
    if (at == start || at - start > 5) return -1;
    return std::atoi(std::string(text.substr(start, at - start)).c_str());
}

// Book and chapter are 1-based and must already be in range; PointValid checks them in an order
// that keeps these lookups in bounds.
int ChapterCount(int book) {
    return static_cast<int>(KjvBooks()[book - 1].verseCounts.size());
}
int VerseCount(int book, int chapter) {
    return KjvBooks()[book - 1].verseCounts[chapter - 1];
}

// One end of a reference: a book with an optional chapter and verse (0 = not given).
struct RefPoint {
    int book = 0, chapter = 0, verse = 0;
};

// Chapter 0 means the whole book, so the verse must then be 0. Verse 0 means the whole chapter.
// The && chain reaches ChapterCount only for a valid book and VerseCount only for a valid, nonzero
// chapter.
bool PointValid(const RefPoint& p) {
    return p.book >= 1 && p.book <= 66 && p.chapter >= 0 && p.chapter <= ChapterCount(p.book) &&
           (p.chapter == 0 ? p.verse == 0 : p.verse >= 0 && p.verse <= VerseCount(p.book, p.chapter));
}

// A missing chapter or verse counts as 1. "Judg.5" starts at Judges 5:1.
int FirstVerse(const RefPoint& p) {
    return KjvVerseNumber(p.book, p.chapter == 0 ? 1 : p.chapter, p.verse == 0 ? 1 : p.verse);
}

// A missing chapter becomes the book's last chapter and a missing verse becomes that chapter's
// last verse, so "Gen" ends at the last verse of Genesis.
int LastVerse(const RefPoint& p) {
    const int chapter = p.chapter == 0 ? ChapterCount(p.book) : p.chapter;
    return KjvVerseNumber(p.book, chapter, p.verse == 0 ? VerseCount(p.book, chapter) : p.verse);
}

// "Exod.6.16", "Judg.5", "Gen" (OSIS form).
bool ParseOsisPoint(std::string_view text, RefPoint& point) {
    // With no dot, substr(0, npos) is the whole text, and the point names the whole book.
    const size_t dot = text.find('.');
    point.book = BookFromName(text.substr(0, dot));
    if (point.book == 0) return false;
    if (dot == std::string_view::npos) return true;
    size_t at = dot + 1;
    point.chapter = NumberAfter(text, at);
    // Rejects both "no digits" (-1) and chapter 0.
    if (point.chapter < 1) return false;
    if (at == text.size()) return true;
    // After the chapter, only ".verse" may follow; "Gen.1a" fails here.
    if (text[at] != '.') return false;
    ++at;
    point.verse = NumberAfter(text, at);
    return point.verse >= 1 && at == text.size();
}

// Converts both ends to KJV verse numbers and appends the span. Reversed ranges such as
// "Gen.5-Gen.2" fail.
bool AddSpan(const RefPoint& from, const RefPoint& to, VerseSpans& spans) {
    if (!PointValid(from) || !PointValid(to)) return false;
    const int first = FirstVerse(from), last = LastVerse(to);
    if (first < 1 || last < first) return false;
    spans.emplace_back(first, last);
    return true;
}

// Reads blank-separated items, each "A" or "A-B". A single point stands for its whole chapter or
// book, because `to` starts as a copy of `from`. Spans from earlier items stay appended when a
// later item fails; ParseScriptureReference restores them.
bool ParseOsisReference(std::string_view reference, VerseSpans& spans, int& contextBook) {
    for (size_t at = 0; at < reference.size();) {
        size_t end = reference.find(' ', at);
        if (end == std::string_view::npos) end = reference.size();
        const std::string_view item = reference.substr(at, end - at);
        // May step past the end; the loop condition then stops the loop.
        at = end + 1;
        if (item.empty()) continue;
        const size_t dash = item.find('-');
        RefPoint from, to;
        if (!ParseOsisPoint(item.substr(0, dash), from)) return false;
        to = from;
        if (dash != std::string_view::npos && !ParseOsisPoint(item.substr(dash + 1), to)) return false;
        if (!AddSpan(from, to, spans)) return false;
        // The context book becomes the end book of the last item read.
        contextBook = to.book;
    }
    return true;
}

// "mt 19:4-6", "ge 1", "4:24", "1jo 5:20", "lu 17:26-29 lu 17:32", "11:13 22:21".
bool ParseAbbreviatedReference(std::string_view reference, VerseSpans& spans, int& contextBook) {
    // Example "lu 17:26-29 lu 17:32": each "lu" sets the book, and each number group becomes a
    // span. In "11:13 22:21", both groups use the book handed in.
    size_t at = 0;
    int book = contextBook;
    bool any = false;
    while (at < reference.size()) {
        while (at < reference.size() &&
               (reference[at] == ' ' || reference[at] == ';' || reference[at] == ','))
            ++at;
        if (at >= reference.size()) break;
        // A new book name starts at a non-digit, or at a digit followed by a letter ("1jo"); the
        // name runs to the next blank.
        if (!(reference[at] >= '0' && reference[at] <= '9') ||
            (at + 1 < reference.size() && std::isalpha(static_cast<unsigned char>(reference[at + 1])))) {
            size_t end = reference.find(' ', at);
            if (end == std::string_view::npos) end = reference.size();
            book = BookFromName(reference.substr(at, end - at));
            if (book == 0) return false;
            at = end;
            while (at < reference.size() && reference[at] == ' ')
                ++at;
            // A book name with no number after it ("ge") stands for the whole book.
            if (at >= reference.size() || !(reference[at] >= '0' && reference[at] <= '9')) {
                if (!AddSpan({book, 0, 0}, {book, 0, 0}, spans)) return false;
                any = true;
                continue;
            }
        }
        // A bare "4:24" needs a book from earlier text or from the caller.
        if (book == 0) return false;
        RefPoint from{book, NumberAfter(reference, at), 0};
        if (from.chapter < 1) return false;
        if (at < reference.size() && reference[at] == ':') {
            ++at;
            from.verse = NumberAfter(reference, at);
            if (from.verse < 1) return false;
        }
        RefPoint to = from;
        if (at < reference.size() && reference[at] == '-') {
            ++at;
            // "ge 29:1-ge 31:55": the end may name its book again.
            const size_t blank = reference.find(' ', at);
            // With no blank left, the word has length 0, so the digits that follow are read
            // directly.
            const std::string_view word = reference.substr(at, blank == std::string_view::npos ? 0 : blank - at);
            if (std::any_of(word.begin(), word.end(), [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)); })) {
                to.book = book = BookFromName(word);
                if (book == 0) return false;
                // Moves past the repeated book name and its blank; in "ge 29:1-ge 31:55", 31 is
                // read next.
                at = blank + 1;
            }
            const int first = NumberAfter(reference, at);
            if (first < 1) return false;
            if (at < reference.size() && reference[at] == ':') {
                ++at;
                // "17:26-18:3" ends at chapter 18, verse 3.
                to.chapter = first;
                to.verse = NumberAfter(reference, at);
                if (to.verse < 1) return false;
            } else if (from.verse == 0) {
                to.chapter = first;
            } else {
                // "19:4-6" means verses 4 to 6 of chapter 19.
                to.verse = first;
            }
        }
        if (!AddSpan(from, to, spans)) return false;
        any = true;
    }
    // Reached only when every group parsed. The result is false when nothing was read, for example
    // when the text holds only separators.
    contextBook = book;
    return any;
}

// Escapes only &, < and >; quotes pass through unchanged.
void AppendHtmlEscaped(std::string& out, std::string_view text) {
    for (char ch : text) {
        if (ch == '&')
            out += "&amp;";
        else if (ch == '<')
            out += "&lt;";
        else if (ch == '>')
            out += "&gt;";
        else
            out += ch;
    }
}

// Windows-1252 text for an entry, with Hebrew and Greek runs as spans in their display
// encodings. Blanks are collapsed; `lastWasBlank` carries that state across calls.
void AppendEntryText(std::string& out, std::string_view utf8, bool& lastWasBlank, BuildReport& report) {
    // Entities are decoded before any script is looked at.
    const std::string decoded = DecodeEntities(utf8);
    std::string_view text = decoded;
    size_t at = 0;
    while (at < text.size()) {
        // Find the extent of a run in one script (blanks inside a run belong to it).
        size_t next = at;
        // NextCodePoint moves `next` past one code point; `at` still marks where the run starts.
        const char32_t cp = NextCodePoint(text, next);
        const Script script = ScriptOf(cp);
        // Extends a run of code points that are neither Hebrew nor Greek, then converts it to
        // Windows-1252 as one piece.
        if (script == Script::Other) {
            size_t end = next;
            while (end < text.size()) {
                size_t probe = end;
                if (ScriptOf(NextCodePoint(text, probe)) != Script::Other) break;
                end = probe;
            }
            std::string piece;
            // The arrow becomes the single byte 0xBB. The run is cut back to that one code point,
            // and the rest is examined on the next pass.
            if (cp == 0x2192) { // the topic arrows of topical works
                piece = "\xBB";
                report.Add("arrows written as \xBB");
                end = next;
            } else {
                piece = Utf8ToCp1252(text.substr(at, end - at), report);
            }
            for (char ch : piece) {
                // Control bytes become blanks, and blanks collapse into one, also across calls
                // through `lastWasBlank`.
                if (static_cast<unsigned char>(ch) < 0x20) ch = ' ';
                if (ch == ' ' && lastWasBlank) continue;
                lastWasBlank = ch == ' ';
                AppendHtmlEscaped(out, std::string_view(&ch, 1));
            }
            at = end;
            continue;
        }
        // A Hebrew or Greek run becomes one span: a start code, the converted word, and kCodeEnd.
        // Add ignores a count of zero replacements.
        const size_t runEnd = ScriptRunEnd(text, at, script);
        int replaced = 0;
        const std::string word = script == Script::Hebrew
                                     ? HebrewToCp1255(text.substr(at, runEnd - at), &replaced)
                                     : GreekToSymbol(text.substr(at, runEnd - at), &replaced);
        report.Add("characters outside Windows-1252 written as \"?\"", replaced);
        out += script == Script::Hebrew ? entrycode::kHebrewSpan : entrycode::kGreekSpan;
        out += word;
        out += entrycode::kCodeEnd;
        // Clears the blank flag so a blank after the span is kept.
        lastWasBlank = false;
        at = runEnd;
    }
}

// Builds one entry's markup in out_. Convert is meant to be called once per builder, since the
// output and all context stay in the members.
class EntryBuilder {
public:
    explicit EntryBuilder(BuildReport& report) : report_(report) {}

    std::string Convert(std::string_view markup) {
        for (const MarkupToken& token : TokenizeMarkup(markup)) {
            // While a reference element is open, every token goes to Capture, including nested
            // tags.
            if (capture_) {
                Capture(token);
                continue;
            }
            if (skipping_ > 0) {
                // Inside an element whose text is not shown.
                if (token.kind == MarkupToken::Open && token.name == skipName_) ++skipping_;
                if (token.kind == MarkupToken::Close && token.name == skipName_) --skipping_;
                continue;
            }
            // The pending verse position applies only to the very next token; any other kind of
            // token drops it.
            const size_t verseOutside = verseOutsideItem_;
            verseOutsideItem_ = std::string::npos; // only the text right after the reference
            switch (token.kind) {
            case MarkupToken::Text:
                Text(verseOutside == std::string::npos ? token.text
                                                       : WithVerseTakenIn(token.text, verseOutside));
                break;
            case MarkupToken::Open:
                Open(token);
                break;
            case MarkupToken::Close:
                Close(token.name);
                break;
            case MarkupToken::Empty:
                Empty(token);
                break;
            }
        }
        // A reference still open at the end is finished with the text gathered so far.
        if (capture_) FinishReference();
        // Elements left open are closed innermost first.
        while (!closers_.empty()) {
            out_ += closers_.back().second;
            closers_.pop_back();
        }
        while (!out_.empty() && (out_.back() == ' '))
            out_.pop_back();
        return out_;
    }

private:
    void Text(std::string_view text) { AppendEntryText(out_, text, lastWasBlank_, report_); }

    // Clears the blank flag so that a blank right after the HTML is kept.
    void Put(const char* html) {
        out_ += html;
        lastWasBlank_ = false;
    }

    void Open(const MarkupToken& tag) {
        const std::string_view name = tag.name;
        std::string closer;
        // A reference without either attribute falls through and its text is shown plainly.
        if ((name == "ref" || name == "reference") &&
            (!AttributeValue(tag, "osisRef").empty() || !AttributeValue(tag, "target").empty())) {
            capture_ = true;
            captureDepth_ = 0;
            captureName_ = std::string(name);
            captureTarget_ = std::string(AttributeValue(tag, "osisRef"));
            captureStrongs_ = std::string(AttributeValue(tag, "target"));
            captureText_.clear();
            return;
        }
        if (name == "orth" && AttributeValue(tag, "type") == "writing") {
            // The beta code spelling of a Greek word ("A)/GAN") is a transcription for
            // machines; the word itself stands beside it.
            skipping_ = 1;
            skipName_ = std::string(name);
            return;
        }
        if ((name == "orth" && AttributeValue(tag, "type") == "trans") || name == "pron") {
            Put("<i>");
            closer = "</i>";
        } else if (name == "hi" || name == "emph") {
            const std::string_view style = AttributeValue(tag, "rend").empty() ? AttributeValue(tag, "type")
                                                                               : AttributeValue(tag, "rend");
            if (style == "bold")
                Put("<b>"), closer = "</b>";
            else if (style == "super")
                Put("<sup>"), closer = "</sup>";
            else if (style == "sub")
                Put("<sub>"), closer = "</sub>";
            else
                Put("<i>"), closer = "</i>";
        } else if (name == "title" || name == "head") {
            // Headings start a new paragraph, and their closer ends the bold text with a line
            // break.
            Paragraph();
            Put("<b>");
            closer = "</b><br>";
        } else if (name == "list") {
            Put("<ul>");
            closer = "</ul>";
        } else if (name == "item") {
            Put("<li>");
            closer = "</li>";
        } else if (name == "table") {
            Put("<table>");
            closer = "</table>";
        } else if (name == "row") {
            Put("<tr>");
            closer = "</tr>";
        } else if (name == "cell") {
            Put("<td>");
            closer = "</td>";
        } else if (name == "p") {
            // A "p" element only opens a paragraph; its closer stays empty.
            Paragraph();
        }
        // Every opened element is pushed, including unknown ones with an empty closer, so that
        // Close can match by name.
        closers_.emplace_back(std::string(name), closer);
    }

    void Close(std::string_view name) {
        // Finds the innermost open element with this name. A close with no open match is ignored.
        size_t match = closers_.size();
        while (match > 0 && closers_[match - 1].first != name)
            --match;
        if (match == 0) return;
        // Also closes everything opened inside it. With the stack [hi, list, item], closing "list"
        // writes "</li></ul>".
        while (closers_.size() >= match) {
            out_ += closers_.back().second;
            closers_.pop_back();
        }
    }

    void Empty(const MarkupToken& tag) {
        const std::string_view name = tag.name;
        if (name == "lb") {
            // A line break at the very start of the entry is dropped.
            if (!out_.empty()) Put("<br>");
        } else if (name == "div" && HasAttribute(tag, "type", "x-p") && !AttributeValue(tag, "sID").empty()) {
            Paragraph();
        }
    }

    void Paragraph() {
        while (!out_.empty() && out_.back() == ' ')
            out_.pop_back();
        // No "<p>" at the start of the output, after fewer than three characters, or right after
        // another "<p>".
        if (out_.empty() || out_.size() < 3 || out_.compare(out_.size() - 3, 3, "<p>") == 0) return;
        Put("<p>");
        // Set after Put so that a blank opening the next text is dropped.
        lastWasBlank_ = true;
    }

    void Capture(const MarkupToken& token) {
        if (token.kind == MarkupToken::Text)
            captureText_ += token.text;
        else if (token.kind == MarkupToken::Open && token.name == captureName_)
            ++captureDepth_;
        else if (token.kind == MarkupToken::Close && token.name == captureName_ && captureDepth_-- == 0)
            FinishReference();
    }

    void FinishReference() {
        capture_ = false;
        // Checked in order: a "Strongs..." target, then any other target as an entry link, then
        // osisRef as scripture.
        if (captureStrongs_.compare(0, 7, "Strongs") == 0) {
            StrongsReference();
            return;
        }
        if (!captureStrongs_.empty()) {
            // "Nave:AARON": a link to another entry of the work, resolved once the
            // book's order is known.
            const size_t colon = captureStrongs_.find(':');
            // The pending form is kEntryLink, '=', the title and kCodeEnd; ResolveEntryLinks
            // searches for the first two bytes together.
            out_ += entrycode::kEntryLink;
            out_ += kPendingEntryLink;
            out_ += CollapseBlanks(Utf8ToCp1252(DecodeEntities(captureStrongs_.substr(colon + 1)), report_));
            out_ += entrycode::kCodeEnd;
            lastWasBlank_ = false;
            return;
        }
        VerseSpans spans;
        std::string target = captureTarget_;
        const size_t colon = target.find(':');
        // The prefix is removed only when the colon does not follow a digit, so the colon in "Ro
        // 3:23" stays.
        if (colon != std::string::npos && colon > 0 &&
            !(target[colon - 1] >= '0' && target[colon - 1] <= '9'))
            target.erase(0, colon + 1); // "Scofield:Ro 3:23" names the work it points into
        // Works on a copy, so the member changes only when the reference is read.
        int contextBook = contextBook_;
        if (!ParseScriptureReference(target, spans, contextBook)) {
            report_.Add("scripture references that could not be read kept as text");
            Text(captureText_);
            return;
        }
        contextBook_ = contextBook;
        // Shown text counts as the reference itself only if it contains a digit. "see Aaron" is
        // written as text followed by " (code)".
        bool shownIsReference = false;
        for (char ch : captureText_)
            shownIsReference = shownIsReference || (ch >= '0' && ch <= '9');
        if (!shownIsReference) {
            Text(captureText_);
            if (!lastWasBlank_) out_ += ' ';
            out_ += '(';
            AppendReference(spans, false);
            out_ += ')';
            return;
        }
        // Only references whose shown text is the reference may join a neighbour.
        AppendReference(spans, true);
        // "<ref osisRef="2John.1.1">2Jo 1</ref>:6": the source took the chapter of a book of
        // one chapter for its first verse and left the verse after the reference.
        const auto& [first, last] = spans.back();
        // Only a single span of one verse whose shown text has no colon qualifies.
        if (spans.size() != 1 || first != last || captureText_.find(':') != std::string::npos) return;
        for (int book = 1; book <= 66; ++book)
            if (ChapterCount(book) == 1 && KjvVerseNumber(book, 1, 1) == first) {
                // Out_ ends with the number and kCodeEnd, so this is where the item's number
                // starts, just after the ScriptureRef code or the ',' of a joined list.
                verseOutsideItem_ = out_.size() - 1 - EncodeNumber(static_cast<uint32_t>(first)).size();
                verseOutsideBook_ = book;
            }
    }

    // Text after a reference to verse 1 of a book of one chapter: the ":6", ":12-16" or
    // ":8,9,12,16-21" that opens it names the verses the reference meant, and moves into it.
    std::string_view WithVerseTakenIn(std::string_view text, size_t item) {
        // Example: the code for 2 John 1:1 followed by ":6 and" becomes the code for 2 John 1:6,
        // and the text becomes " and". The first item must start with ':' and later ones with ','.
        const int book = verseOutsideBook_;
        VerseSpans spans;
        size_t at = 0;
        const auto digitAt = [&text](size_t k) {
            return k < text.size() && text[k] >= '0' && text[k] <= '9';
        };
        while (at < text.size() && text[at] == (spans.empty() ? ':' : ',') && digitAt(at + 1)) {
            ++at;
            const int first = NumberAfter(text, at);
            int last = first;
            if (text.size() > at && text[at] == '-' && digitAt(at + 1)) {
                ++at;
                last = NumberAfter(text, at);
            }
            // A verse beyond the chapter, or a reversed range, leaves the text and the verse-1
            // reference untouched.
            if (first < 1 || last < first || last > VerseCount(book, 1)) return text;
            spans.emplace_back(KjvVerseNumber(book, 1, first), KjvVerseNumber(book, 1, last));
        }
        if (spans.empty()) return text;
        // Replaces the verse-1 item and its end code with the spans read, using the same item form
        // without the leading code.
        out_.resize(item);
        out_ += ScriptureRefCode(spans).substr(1);
        // Keeps a joinable reference joinable at its new end.
        if (lastRefEnd_ != std::string::npos) lastRefEnd_ = out_.size();
        report_.Add("references into books of one chapter whose verse stood after them repaired");
        return text.substr(at);
    }

    // Joins a reference to the one just before it when only separators stand between.
    void AppendReference(const VerseSpans& spans, bool mayJoin) {
        // Strips the leading ScriptureRef code and the trailing kCodeEnd to leave only the items.
        std::string items = ScriptureRefCode(spans);
        items = items.substr(1, items.size() - 2);
        // The check against the output's size guards against out_ having shrunk below the stored
        // end since then.
        if (mayJoin && lastRefEnd_ != std::string::npos && lastRefEnd_ <= out_.size()) {
            bool onlySeparators = true;
            for (size_t k = lastRefEnd_; k < out_.size(); ++k)
                onlySeparators = onlySeparators && (out_[k] == ',' || out_[k] == ';' || out_[k] == ' ');
            // "Gen 1:1; Gen 1:3" becomes one code whose two items are separated by ','. The
            // separators between the references are dropped.
            if (onlySeparators && out_[lastRefEnd_ - 1] == entrycode::kCodeEnd) {
                out_.resize(lastRefEnd_ - 1);
                out_ += ',' + items + entrycode::kCodeEnd;
                lastRefEnd_ = out_.size();
                lastWasBlank_ = false;
                return;
            }
        }
        // A blank goes before the code except after a blank, an opening parenthesis or an HTML
        // tag.
        if (!lastWasBlank_ && !out_.empty() && out_.back() != '(' && out_.back() != '>') out_ += ' ';
        out_ += entrycode::kScriptureRef + items + entrycode::kCodeEnd;
        // A reference shown in parentheses cannot be joined, and later references cannot join onto
        // it.
        lastRefEnd_ = mayJoin ? out_.size() : std::string::npos;
        lastWasBlank_ = false;
    }

    // <ref target="StrongsHebrew:433">H433</ref>: the letter shown says which lexicon.
    void StrongsReference() {
        // Blanks are removed first, so "H 433" reads as "H433". The shown letter, not the target,
        // picks the lexicon.
        std::string shown = CollapseShown(captureText_);
        const char letter = shown.empty() ? '\0' : shown[0];
        size_t at = 1;
        const int number = shown.size() > 1 ? NumberAfter(shown, at) : -1;
        const int limit = letter == 'H' ? kHebrewStrongsCount : kGreekStrongsCount;
        // The number must fill the rest of the shown text and lie within the chosen lexicon's
        // count; otherwise the text stays as written.
        if ((letter != 'H' && letter != 'G') || at != shown.size() || number < 1 || number > limit) {
            report_.Add("Strong's cross-references that could not be read kept as text");
            Text(captureText_);
            return;
        }
        out_ += letter == 'H' ? entrycode::kStrongsHebrewRef : entrycode::kStrongsGreekRef;
        // Written as a decimal number, unlike scripture items.
        out_ += std::to_string(number);
        out_ += entrycode::kCodeEnd;
        lastWasBlank_ = false;
    }

    static std::string CollapseShown(const std::string& text) {
        std::string out;
        for (char ch : text)
            if (ch != ' ' && ch != '\t' && ch != '\n') out += ch;
        return out;
    }

    BuildReport& report_;
    std::string out_;
    bool lastWasBlank_ = true;
    // Pairs of open element name and the HTML that closes it, innermost last.
    std::vector<std::pair<std::string, std::string>> closers_;
    bool capture_ = false;
    int skipping_ = 0;
    std::string skipName_;
    int captureDepth_ = 0;
    std::string captureName_, captureTarget_, captureStrongs_, captureText_;
    // Size of out_ just after the last joinable reference code; npos when there is none.
    size_t lastRefEnd_ = std::string::npos;
    // Where the item of a reference to verse 1 of a book of one chapter starts, while the
    // verse may still follow outside the reference.
    size_t verseOutsideItem_ = std::string::npos;
    int verseOutsideBook_ = 0;
    // Book of the last reference read, used by later references that name no book.
    int contextBook_ = 0;
};

} // namespace

int BookFromName(std::string_view name) {
    // Tried in order: exact OSIS name, then the abbreviation table, then the first book in order
    // whose normalized long title starts with the key or whose source name equals it. "mr" is
    // found in the table as book 41.
    const std::string key = Normalized(name);
    if (key.empty()) return 0;
    for (int b = 0; b < 66; ++b)
        if (key == kOsisNames[b]) return b + 1;
    for (const auto& [abbreviation, book] : kAbbreviations)
        if (key == abbreviation) return book;
    // Because titles match on their start, the first book in canonical order wins any shared
    // start; the abbreviation table above covers the keys this would send to the wrong book.
    for (int b = 0; b < 66; ++b) {
        const std::string title = Normalized(KjvBooks()[b].longTitle);
        if (title.compare(0, key.size(), key) == 0) return b + 1;
        const std::string source = Normalized(KjvBooks()[b].sourceName);
        if (source == key) return b + 1;
    }
    return 0;
}

bool ParseScriptureReference(std::string_view reference, VerseSpans& spans, int& contextBook) {
    while (!reference.empty() && reference.back() == ' ')
        reference.remove_suffix(1);
    while (!reference.empty() && reference.front() == ' ')
        reference.remove_prefix(1);
    if (reference.empty()) return false;
    const VerseSpans before = spans;
    // OSIS form needs no blank and no colon, and must not be digits without a dot. "11" goes to
    // the abbreviated reader, and "1Kgs.2" to the OSIS one.
    const bool osis =
        reference.find(' ') == std::string_view::npos && reference.find(':') == std::string_view::npos &&
        !(reference[0] >= '0' && reference[0] <= '9' && reference.find('.') == std::string_view::npos);
    bool ok = osis ? ParseOsisReference(reference, spans, contextBook)
                   : ParseAbbreviatedReference(reference, spans, contextBook);
    // A reference that fails as OSIS gets a second try as an abbreviated one.
    if (!ok && osis) ok = ParseAbbreviatedReference(reference, spans, contextBook);
    // Removes spans that a failed attempt appended partway through.
    if (!ok) spans = before;
    return ok;
}

std::string ScriptureRefCode(const VerseSpans& spans) {
    // Example: spans (100,100) and (200,203) give the ScriptureRef code, Enc(100), ',', Enc(200),
    // '+', Enc(3), kCodeEnd. A single verse has no '+'.
    std::string code(1, entrycode::kScriptureRef);
    for (size_t k = 0; k < spans.size(); ++k) {
        if (k > 0) code += ',';
        code += EncodeNumber(static_cast<uint32_t>(spans[k].first));
        if (spans[k].second > spans[k].first)
            code += '+' + EncodeNumber(static_cast<uint32_t>(spans[k].second - spans[k].first));
    }
    code += entrycode::kCodeEnd;
    return code;
}

std::string ConvertEntryMarkup(std::string_view markup, BuildReport& report) {
    // A fresh builder per entry, so the context book and reference joining never carry over
    // between entries.
    return EntryBuilder(report).Convert(markup);
}

std::string ResolveEntryLinks(const std::string& markup,
                              const std::function<int(const std::string&)>& findTitle, BuildReport& report) {
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t link = markup.find(std::string{entrycode::kEntryLink, kPendingEntryLink}, at);
        // A pending link without a code end stops the scan, and the rest is copied unchanged.
        const size_t end = link == std::string::npos ? link : markup.find(entrycode::kCodeEnd, link);
        if (end == std::string::npos) break;
        out.append(markup, at, link - at);
        // The title starts after the two-byte marker.
        const std::string title = markup.substr(link + 2, end - link - 2);
        const int index = findTitle(title);
        if (index >= 0) {
            char hex[16];
            // The index is written in uppercase hexadecimal: 26 becomes "1A".
            std::snprintf(hex, sizeof hex, "%X", index);
            out += entrycode::kEntryLink;
            out += hex;
            out += entrycode::kCodeEnd;
        } else {
            report.Add("links to entries that do not exist kept as text");
            // An unknown title stays as escaped plain text.
            AppendHtmlEscaped(out, title);
        }
        at = end + 1;
    }
    out.append(markup, at, std::string::npos);
    return out;
}
