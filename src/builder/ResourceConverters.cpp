/*
 * Converts exported records into three kinds of module content: general books keyed by title,
 * verse commentaries and Strong's lexicons. Each converter walks the records in order, checks for
 * cancellation before each record, converts its markup with ConvertEntryMarkup, resolves links and
 * keeps each entry's compressed size in bounds with FitEntry. Every kind of problem is counted
 * under a message in the result's BuildReport. The lexicon converter takes the heading parts out
 * of orth and pron elements, builds the body from the rest and checks with EnglishWordsKept that
 * the English words of the source are still there in the same order.
 */
#include "builder/ResourceConverters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "builder/EntryConverter.h"
#include "builder/KjvVersification.h"
#include "builder/MarkupTokens.h"
#include "builder/OriginalScript.h"
#include "builder/TextCleaning.h"
#include "core/Compression.h"
#include "core/Cp1252.h"
#include "core/VerseTypes.h"
#include "modules/EntryFormat.h"

namespace {

// Appended after each cut. It is deflated together with the kept text, so its size counts against
// the limit too.
const char kCutNote[] = "<p><i>[The rest of this entry was left out: it is too long for one entry.]</i>";

// A position where cutting leaves no code open: a blank outside codes.
size_t SafeCut(const std::string& text, size_t limit) {
    // Stays 0 when no blank outside a code lies before limit, and the caller then keeps only the
    // note.
    size_t safe = 0;
    bool inCode = false;
    for (size_t k = 0; k < text.size() && k < limit; ++k) {
        const char ch = text[k];
        // Bytes 1 to 6 open a code and byte 8 ends it. In "ab \x01x y\x08 c" the blank at index 5
        // is inside a code, so the result is 8 and the cut keeps "ab \x01x y\x08".
        if (ch >= '\x01' && ch <= '\x06')
            inCode = true;
        else if (ch == '\x08')
            inCode = false;
        else if (ch == ' ' && !inCode)
            safe = k;
    }
    return safe;
}

// "Genesis 1:1" -> book, chapter, verse (book 0 when the key is not a KJV book).
bool ParseKey(const std::string& key, int& book, int& chapter, int& verse) {
    // The last blank and the last colon are used, so book names with blanks work: "1 John 3:16"
    // gives "1 John", 3, 16.
    const size_t blank = key.rfind(' ');
    const size_t colon = key.rfind(':');
    if (blank == std::string::npos || colon == std::string::npos || colon < blank) return false;
    book = KjvBookNumberFromSourceName(key.substr(0, blank));
    // atoi gives 0 for text without digits; the commentary treats a chapter or verse of 0 as an
    // introduction.
    chapter = std::atoi(key.substr(blank + 1, colon - blank - 1).c_str());
    verse = std::atoi(key.substr(colon + 1).c_str());
    return book != 0;
}

// Only text tokens are kept, so tags vanish but the text inside them stays.
std::string PlainText(std::string_view markup, BuildReport& report) {
    std::string text;
    for (const MarkupToken& token : TokenizeMarkup(markup))
        if (token.kind == MarkupToken::Text) text += token.text;
    return CollapseBlanks(ExportTextToCp1252(text, report));
}

// The Hebrew export writes the s of sin ("yi\u015Br\u00E2'\u00EAl") as the Greek omega with
// tonos, a character no Hebrew transliteration uses; read it as the s it stands for.
std::string WithSinRepaired(std::string inner, BuildReport& report) {
    static const std::string kOmegaTonos = "\u03CE", kSAcute = "\u015B";
    // Both characters are two UTF-8 bytes. Stepping past the replacement keeps the search from
    // looking at text it has just written, and the report counts each character.
    for (size_t at = 0; (at = inner.find(kOmegaTonos, at)) != std::string::npos; at += kSAcute.size()) {
        inner.replace(at, kOmegaTonos.size(), kSAcute);
        report.Add("omega with tonos read as the s of sin in Hebrew transliterations");
    }
    return inner;
}

// The entry's own head (its word, beta code spelling, transliteration and pronunciation:
// the first element of each kind) is shown in the heading line; everything after it,
// the derivation included, is the body.
std::string LexiconBody(const std::vector<MarkupToken>& tokens) {
    std::string body;
    bool wordSeen = false, writingSeen = false, transSeen = false, pronSeen = false;
    for (size_t k = 0; k < tokens.size(); ++k) {
        const MarkupToken& token = tokens[k];
        if (token.kind == MarkupToken::Open && (token.name == "orth" || token.name == "pron")) {
            const std::string_view type = AttributeValue(token, "type");
            // Picks the flag for this kind. Any pron is a pronunciation whatever its type; an orth
            // with no type or an unknown type is the word.
            bool& seen = token.name == "pron" ? pronSeen
                         : type == "trans"    ? transSeen
                         : type == "writing"  ? writingSeen
                                              : wordSeen;
            if (!seen) {
                seen = true;
                // Skips to the first close of the same name; nesting is not tracked. If no close
                // exists, k passes the end and the outer loop stops.
                while (k + 1 < tokens.size() &&
                       !(tokens[k + 1].kind == MarkupToken::Close && tokens[k + 1].name == token.name))
                    ++k;
                ++k; // the closing tag
                continue;
            }
        }
        // Every other token, later orth or pron elements of a kind already seen included, is
        // copied as its text.
        body += token.text;
    }
    return body;
}

// The English words of a text: runs of letters that are ASCII letters only (words with
// letters of another script or accents are names and transliterations, which the code
// page may spell otherwise).
void AppendEnglishWords(std::string_view text, bool utf8, std::vector<std::string>& words) {
    size_t i = 0;
    while (i < text.size()) {
        // In UTF-8 every byte from 0x80 up counts as a letter, so a multibyte character stays
        // inside its word; in the code page only IsWordLetter bytes do.
        const auto isLetter = [&](size_t at) {
            const unsigned char ch = static_cast<unsigned char>(text[at]);
            return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') ||
                   (utf8 ? ch >= 0x80 : cp1252::IsWordLetter(text[at]));
        };
        if (!isLetter(i)) {
            ++i;
            continue;
        }
        size_t end = i;
        bool ascii = true;
        while (end < text.size() && isLetter(end)) {
            ascii = ascii && static_cast<unsigned char>(text[end]) < 0x80;
            ++end;
        }
        // "Jehovah's Élohim" gives "Jehovah" and "s"; "Élohim" holds a non-ASCII byte and is
        // dropped.
        if (ascii) words.emplace_back(text.substr(i, end - i));
        i = end;
    }
}

// Tags that change how letters look, not where words end ("k<hi rend="super">e</hi>r").
bool IsInlineTag(std::string_view name) {
    for (std::string_view inlineName : {"hi", "emph", "b", "i", "u", "sup", "sub", "font", "span"})
        if (name == inlineName) return true;
    return false;
}

// The English words of a source entry as the export has them: what the entry shows,
// without the beta code spellings (a transcription for machines) and the scripture
// references (the module writes those out in its own form).
std::vector<std::string> SourceEnglishWords(std::string_view markup) {
    std::string shown;
    // Depth of skipped elements, so text inside them is dropped until their closes bring it back
    // to 0.
    int skipping = 0;
    for (const MarkupToken& token : TokenizeMarkup(markup)) {
        if (token.kind == MarkupToken::Open &&
            ((token.name == "orth" && AttributeValue(token, "type") == "writing") ||
             (token.name == "ref" && !AttributeValue(token, "osisRef").empty()))) {
            ++skipping;
            // A blank in place of the skipped element keeps the words on either side of it apart.
            shown += ' ';
        } else if (token.kind == MarkupToken::Close && skipping > 0 &&
                   (token.name == "orth" || token.name == "ref")) {
            // Any orth or ref close ends one level, even one whose open was not skipped.
            --skipping;
        } else if (token.kind == MarkupToken::Text && skipping == 0) {
            shown += DecodeEntities(token.text);
        } else if (token.kind != MarkupToken::Text && !IsInlineTag(token.name)) {
            // Other tags become blanks, so "a<br/>b" gives two words, while inline tags add
            // nothing and "k<hi>e</hi>r" stays "ker".
            shown += ' ';
        }
    }
    std::vector<std::string> words;
    AppendEnglishWords(shown, true, words);
    return words;
}

// The English words of converted entry markup as the entry shows them: Strong's
// references as "H430" and "G26", Hebrew and Greek spans and scripture references left out.
std::vector<std::string> EntryEnglishWords(std::string_view markup) {
    std::string shown;
    for (size_t i = 0; i < markup.size(); ++i) {
        const char ch = markup[i];
        if (ch == '<') {
            const size_t close = markup.find('>', i);
            // A '<' with no '>' after it ends the scan.
            if (close == std::string_view::npos) break;
            std::string_view name = markup.substr(i + 1, close - i - 1);
            if (name.starts_with('/')) name.remove_prefix(1);
            // The tag name is the text up to its first blank, with a leading '/' removed.
            name = name.substr(0, name.find(' '));
            if (!IsInlineTag(name)) shown += ' ';
            i = close;
        } else if (ch >= '\x01' && ch <= '\x06') {
            // A code runs from its byte to kCodeEnd, or to the end of the markup when none
            // follows.
            const size_t end = std::min(markup.find(entrycode::kCodeEnd, i), markup.size());
            // A Strong's code's content gets an H or G in front. Digits are not letters, so " H430
            // " yields the word "H".
            if (ch == entrycode::kStrongsHebrewRef || ch == entrycode::kStrongsGreekRef)
                shown += std::string(ch == entrycode::kStrongsHebrewRef ? " H" : " G") +
                         std::string(markup.substr(i + 1, end - i - 1)) + ' ';
            else
                shown += ' ';
            i = end;
        } else if (ch == '&') {
            const size_t semicolon = markup.find(';', i);
            // An entity of up to six characters after the '&' is skipped whole; otherwise only the
            // '&' becomes a blank.
            if (semicolon != std::string_view::npos && semicolon - i <= 6) i = semicolon;
            shown += ' ';
        } else {
            shown += ch;
        }
    }
    std::vector<std::string> words;
    // Converted markup is in the code page, so its letters are judged by cp1252 rules.
    AppendEnglishWords(shown, false, words);
    return words;
}

} // namespace

// True when the source words appear in the converted words in the same order, with extra words
// allowed between them. [a, b] against [x, a, y, b] is true; [b, a] against [a, b] is false; no
// source words is always true. Comparison is case-sensitive.
bool EnglishWordsKept(std::string_view source, std::string_view converted) {
    const std::vector<std::string> wanted = SourceEnglishWords(source), have = EntryEnglishWords(converted);
    size_t at = 0;
    for (const std::string& word : wanted) {
        while (at < have.size() && have[at] != word)
            ++at;
        if (at == have.size()) return false;
        ++at;
    }
    return true;
}

const char kLexiconWordsDiffer[] = "lexicon entries whose English words differ from the source";

std::string FitEntry(const std::string& markup, BuildReport& report) {
    // Entries whose deflated markup already fits are returned unchanged.
    if (compression::Deflate(markup).size() <= kMaxCompressedEntrySize) return markup;
    report.Add("entries too large for the format cut with a note");
    size_t keep = markup.size();
    std::string cut;
    do {
        // Each round keeps 90% of the previous length, 20000, 18000, 16200 and so on, cutting at
        // the last safe blank and adding the note. It stops once the result fits or keep reaches
        // 0, and the last attempt is returned either way.
        keep = keep * 9 / 10;
        cut = markup.substr(0, SafeCut(markup, keep)) + kCutNote;
    } while (compression::Deflate(cut).size() > kMaxCompressedEntrySize && keep > 0);
    return cut;
}

BookConversion ConvertBookExport(const std::vector<ImpRecord>& records,
                                 const ConversionCancelCheck& cancelled) {
    BookConversion result;
    std::vector<std::pair<std::string, std::string>> entries;
    for (const ImpRecord& record : records) {
        StopIfCancelled(cancelled);
        if (record.key.empty() || record.key[0] == '[') continue; // module and testament headings
        std::string title = CollapseBlanks(ExportTextToCp1252(record.key, result.report));
        // The markup is converted before the title check, so the report also counts problems in
        // entries that are then dropped.
        const std::string markup = ConvertEntryMarkup(record.text, result.report);
        if (title.empty()) {
            result.report.Add("entries without a title dropped");
            continue;
        }
        entries.emplace_back(std::move(title), FitEntry(markup, result.report));
    }
    // A stable sort keeps same-titled entries in source order for the join below.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return cp1252::CompareText(a.first, b.first) < 0; });
    for (auto& [title, markup] : entries) {
        // Only the previous kept title is compared, because the sort puts equal titles next to
        // each other.
        if (!result.titles.empty() && cp1252::SameText(result.titles.back(), title)) {
            result.report.Add("entries with the same title joined");
            // The parts were each fitted alone, so the joined text is fitted again.
            result.entries.back() = FitEntry(result.entries.back() + "<hr>" + markup, result.report);
            continue;
        }
        result.titles.push_back(std::move(title));
        result.entries.push_back(std::move(markup));
    }
    // Binary search is valid because the titles are in CompareText order. The result is an index
    // into titles and entries, or -1.
    const auto findTitle = [&result](const std::string& title) {
        const auto found = std::lower_bound(
            result.titles.begin(), result.titles.end(), title,
            [](const std::string& a, const std::string& b) { return cp1252::CompareText(a, b) < 0; });
        return found != result.titles.end() && cp1252::SameText(*found, title)
                   ? static_cast<int>(found - result.titles.begin())
                   : -1;
    };
    // Links are resolved only after every title is known, so an entry can link to one that sorts
    // after it.
    for (std::string& entry : result.entries)
        entry = ResolveEntryLinks(entry, findTitle, result.report);
    return result;
}

CommentaryConversion ConvertCommentaryExport(const std::vector<ImpRecord>& records,
                                             const ConversionCancelCheck& cancelled) {
    CommentaryConversion result;
    // One slot per verse, indexed by KJV verse number minus one.
    result.entries.assign(kStandardVerseCount, {});
    std::string introduction; // waits for the first verse of its book or chapter
    for (const ImpRecord& record : records) {
        StopIfCancelled(cancelled);
        int book = 0, chapter = 0, verse = 0;
        if (!ParseKey(record.key, book, chapter, verse)) {
            // Empty keys and '[' headings are dropped without a report.
            if (!record.key.empty() && record.key[0] != '[')
                result.report.Add("records outside the 66 books dropped");
            continue;
        }
        const std::string markup = ConvertEntryMarkup(record.text, result.report);
        // Records for chapter 0 or verse 0 are gathered into the introduction, joined with <p>.
        if (chapter == 0 || verse == 0) {
            if (!markup.empty()) introduction += (introduction.empty() ? "" : "<p>") + markup;
            continue;
        }
        const int number = KjvVerseNumber(book, chapter, verse);
        // The introduction is not used here, so it keeps waiting for the next verse that is
        // placed.
        if (number == 0) {
            if (!markup.empty()) result.report.Add("entries for verses the KJV lacks dropped");
            continue;
        }
        std::string text = markup;
        if (!introduction.empty()) {
            text = text.empty() ? introduction : introduction + "<p>" + text;
            introduction.clear();
            result.report.Add("book and chapter introductions placed at their first verse");
        }
        text = ResolveEntryLinks(
            text, [](const std::string&) { return -1; }, result.report);
        if (text.empty()) continue;
        std::string& slot = result.entries[number - 1];
        // A second entry for a verse is joined to the first with <p> and fitted again.
        if (!slot.empty()) result.report.Add("entries given twice for a verse, joined");
        slot = FitEntry(slot.empty() ? text : slot + "<p>" + text, result.report);
    }
    return result;
}

LexiconConversion ConvertStrongsExport(const std::vector<ImpRecord>& records, bool hebrew,
                                       const ConversionCancelCheck& cancelled) {
    LexiconConversion result;
    result.hebrew = hebrew;
    const int count = hebrew ? kHebrewStrongsCount : kGreekStrongsCount;
    const char letter = hebrew ? 'H' : 'G';
    result.words.resize(count);
    result.entries.resize(count);
    std::vector<bool> seen(count, false);
    BuildReport& report = result.report;
    for (const ImpRecord& record : records) {
        StopIfCancelled(cancelled);
        char* end = nullptr;
        // The key must be all digits for base 10: "0430" gives 430. An empty key is tested first,
        // since strtol leaves end at the terminator and it would pass the second test.
        const long number = std::strtol(record.key.c_str(), &end, 10);
        if (record.key.empty() || *end != '\0') continue; // headings
        if (number < 1 || number > count) {
            report.Add("entries with a number outside the lexicon dropped");
            continue;
        }
        // The first record for a number wins.
        if (seen[number - 1]) {
            report.Add("entries given twice, the later one dropped");
            continue;
        }
        seen[number - 1] = true;
        StrongsRecord& word = result.words[number - 1];
        std::string definition;
        bool wordTaken = false;
        // The word, transliteration and pronunciation are the first <orth>, the first
        // <orth type="trans"> and the first <pron>; the rest is the definition.
        const std::vector<MarkupToken> tokens = TokenizeMarkup(record.text);
        // k is not moved past the element, so its inner tokens are visited again, but only orth
        // and pron opens among them are acted on.
        for (size_t k = 0; k < tokens.size(); ++k) {
            const MarkupToken& token = tokens[k];
            if (token.kind != MarkupToken::Open || (token.name != "orth" && token.name != "pron")) continue;
            // Gathers the text of the tokens up to the first matching close as the element's inner
            // markup.
            size_t close = k + 1;
            std::string inner;
            while (close < tokens.size() &&
                   !(tokens[close].kind == MarkupToken::Close && tokens[close].name == token.name))
                inner += tokens[close++].text;
            const std::string_view type = AttributeValue(token, "type");
            if (token.name == "pron") {
                // Only the first non-empty result is kept; the same holds for the transliteration
                // below.
                if (word.secondForm.empty()) word.secondForm = PlainText(inner, report);
            } else if (type == "trans") {
                if (word.transliteration.empty())
                    word.transliteration = PlainText(hebrew ? WithSinRepaired(inner, report) : inner, report);
            } else if (type.empty() && !wordTaken) {
                int replaced = 0;
                const std::string decoded = DecodeEntities(inner);
                word.word = CollapseBlanks(hebrew ? HebrewToCp1255(decoded, &replaced)
                                                  : GreekToSymbol(decoded, &replaced));
                report.Add("characters outside the Hebrew or Greek letters written as \"?\"", replaced);
                wordTaken = true;
            }
        }
        std::string markup;
        // The heading line is "<p>", the script span code, the word, the code end, " <i>"
        // transliteration "</i>" and then " (pronunciation)" when there is one.
        if (!word.word.empty()) {
            markup += "<p>";
            markup += hebrew ? entrycode::kHebrewSpan : entrycode::kGreekSpan;
            markup += word.word;
            markup += entrycode::kCodeEnd;
            markup += " <i>" + word.transliteration + "</i>";
            if (!word.secondForm.empty()) markup += " (" + word.secondForm + ")";
        } else {
            report.Add("numbers without a word in the source (\"Not Used\")");
        }
        // A lexicon links no other entries by title.
        const auto noTitles = [](const std::string&) { return -1; };
        // LexiconBody leaves out the heading elements, so they are not shown twice.
        const std::string body =
            ResolveEntryLinks(ConvertEntryMarkup(LexiconBody(tokens), report), noTitles, report);
        markup += "<p>" + body;
        // The check compares the source record text against the finished markup, heading included.
        if (!EnglishWordsKept(record.text, markup)) report.Add(kLexiconWordsDiffer);
        result.entries[number - 1] = FitEntry(markup, report);
    }
    // There is a title for every number, whether or not it has an entry: number 7 in Hebrew
    // becomes "H0007".
    result.titles.reserve(count);
    for (int n = 1; n <= count; ++n) {
        // Eight bytes hold the letter, up to six digits and the terminator.
        char title[8];
        std::snprintf(title, sizeof title, "%c%04d", letter, n);
        result.titles.push_back(title);
        // Each number with no record is reported, and its entry stays an empty string.
        if (!seen[n - 1]) report.Add("numbers without an entry in the source (left empty)");
    }
    return result;
}
