/*
 * Turns an entry's coded markup into plain text in four passes run in a fixed order. ExpandCodes
 * replaces the control-byte codes with readable text, StripTags drops HTML tags and turns
 * line-breaking ones into newlines, DecodeEntities resolves character entities, and TidyLines
 * collapses blanks and empty lines. Codes expand before tags are stripped, so any tags inside an
 * expanded title are removed as well. Entities decode after stripping, so an encoded "&lt;b&gt;"
 * survives as the literal text "<b>" and is not read as a tag.
 */
#include "cli/EntryPlainText.h"

#include <cctype>
#include <cstdlib>

#include "builder/KjvVersification.h"
#include "core/Base205.h"
#include "core/Cp1252.h"
#include "core/VerseTypes.h"

namespace cli {
namespace {

// Closes each code from 0x01 to 0x06; the bytes between the code byte and this one are the code's
// content.
constexpr char kCodeEnd = 0x08;

// "Genesis 1:3" for a verse number of the standard numbering, empty outside it.
std::string VerseName(int64_t n) {
    // The table is indexed by verse number minus one, so the range check must come first; the
    // record's book number is also 1-based, into KjvBooks.
    static const std::vector<VerseLocationRecord> table = KjvVerseTable();
    if (n < 1 || n > kStandardVerseCount) return {};
    const VerseLocationRecord& at = table[size_t(n - 1)];
    return KjvBooks()[size_t(at.book - 1)].longTitle + " " + std::to_string(at.chapter) + ":" +
           std::to_string(at.verse);
}

// "1:3; 1:5-7" style text of a reference's items (each named in full, ranges to the end verse).
std::string ReferenceText(const std::string& content) {
    static const std::vector<VerseLocationRecord> table = KjvVerseTable();
    std::string out;
    size_t start = 0;
    // Splits at commas; the <= bound gives the text after the last comma its own pass, and empty
    // items such as those from ",," or a trailing comma are skipped.
    while (start <= content.size()) {
        size_t comma = content.find(',', start);
        if (comma == std::string::npos) comma = content.size();
        const std::string item = content.substr(start, comma - start);
        start = comma + 1;
        if (item.empty()) continue;
        // An item is a start verse, optionally followed by '+' and a count of further verses: a
        // start naming Genesis 1:5 with a count of 2 ends at Genesis 1:7.
        const size_t plus = item.find('+');
        const std::string first = item.substr(0, plus);
        if (first.size() > 4) continue; // no verse number has more digits
        const int64_t s = DecodeNumber(first);
        int64_t e = s;
        if (plus != std::string::npos) e = s + DecodeNumber(item.substr(plus + 1, 4));
        std::string name = VerseName(s);
        if (name.empty()) continue;
        // An end that is not past the start, or lies beyond the numbering, leaves just the start's
        // name. Within one chapter only the end verse is added ("Genesis 1:5-7"); otherwise the
        // end's full name is added ("Genesis 1:31-Genesis 2:2").
        if (e > s && e <= kStandardVerseCount) {
            const VerseLocationRecord& a = table[size_t(s - 1)];
            const VerseLocationRecord& b = table[size_t(e - 1)];
            name +=
                "-" + (a.book == b.book && a.chapter == b.chapter ? std::to_string(b.verse) : VerseName(e));
        }
        if (!out.empty()) out += "; ";
        out += name;
    }
    return out;
}

// Replaces the codes of the markup by text.
std::string ExpandCodes(const std::string& markup, const std::vector<std::string>& titles) {
    std::string out;
    for (size_t i = 0; i < markup.size(); ++i) {
        const char code = markup[i];
        // Both digit bytes must be present; a CommentRef cut short drops only its code byte, and
        // the bytes after it are copied as ordinary text.
        if (code == 0x0E) { // CommentRef: two Base205 digits, no terminator
            if (i + 2 < markup.size()) {
                out += "Cmt. on " + VerseName(DecodeNumber(markup.substr(i + 1, 2)));
                i += 2;
            }
            continue;
        }
        // Any byte outside the codes, a stray kCodeEnd included, is copied unchanged.
        if (code < 0x01 || code > 0x06) {
            out += code;
            continue;
        }
        const size_t end = markup.find(kCodeEnd, i + 1);
        if (end == std::string::npos) continue; // an unclosed code: drop the code byte only
        const std::string content = markup.substr(i + 1, end - i - 1);
        // 0x06 reads its content as a hexadecimal index into titles; empty content, trailing
        // non-hex bytes or an index past the list add nothing.
        switch (code) {
        case 0x01:
        case 0x02:
            out += content;
            break;
        case 0x03:
        case 0x04:
            out += (code == 0x03 ? "H" : "G") + content;
            break;
        case 0x05:
            out += ReferenceText(content);
            break;
        case 0x06: {
            char* rest = nullptr;
            const unsigned long n = std::strtoul(content.c_str(), &rest, 16);
            if (!content.empty() && *rest == '\0' && n < titles.size()) out += titles[n];
            break;
        }
        }
        i = end;
    }
    return out;
}

bool IsLineTag(const std::string& tag) {
    static const char* const kTags[] = {"br", "p",  "div", "li", "tr", "h1",
                                        "h2", "h3", "h4",  "h5", "h6", "hr"};
    for (const char* t : kTags)
        if (tag == t) return true;
    return false;
}

std::string StripTags(const std::string& html) {
    std::string out;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] != '<') {
            out += html[i];
            continue;
        }
        // A '<' with no later '>' copies the rest of the text verbatim and ends the scan.
        const size_t close = html.find('>', i + 1);
        if (close == std::string::npos) {
            out.append(html, i, std::string::npos);
            break;
        }
        std::string name;
        // Leading '/' bytes are skipped and the name stops at the first byte that is not a letter
        // or digit, lowercased: "</Div class=x>" yields "div".
        for (size_t k = i + 1; k < close; ++k) {
            const char c = html[k];
            if (c == '/' && name.empty()) continue;
            if (!std::isalnum(static_cast<unsigned char>(c))) break;
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (IsLineTag(name)) out += '\n';
        i = close;
    }
    return out;
}

// One code point in UTF-8, for the code page conversion ("?" for what is not one).
std::string Utf8(unsigned long code) {
    if (code == 0 || code > 0x10FFFF) return "?";
    std::string out;
    cp1252::AppendUtf8(out, static_cast<char32_t>(code));
    return out;
}

std::string DecodeEntities(const std::string& text) {
    static const std::pair<const char*, char> kNamed[] = {{"amp", '&'},  {"lt", '<'},    {"gt", '>'},
                                                          {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}};
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // An '&' starts an entity only if a ';' follows within ten bytes, so names of at most nine
        // bytes; otherwise the '&' is copied and the scan goes on from the next byte.
        const size_t semicolon = text[i] == '&' ? text.find(';', i + 1) : std::string::npos;
        if (semicolon == std::string::npos || semicolon - i > 10) {
            out += text[i];
            continue;
        }
        const std::string name = text.substr(i + 1, semicolon - i - 1);
        bool decoded = false;
        // Every byte after "#" or "#x" must be a digit of the base; &#8209; becomes '-', and other
        // code points go through UTF-8 into the code page. An unmatched name keeps its '&', and
        // its bytes are copied on the following passes.
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            char* rest = nullptr;
            const unsigned long code = std::strtoul(name.c_str() + (hex ? 2 : 1), &rest, hex ? 16 : 10);
            if (*rest == '\0') {
                out += code == 8209 ? std::string("-") : cp1252::FromUtf8(Utf8(code));
                decoded = true;
            }
        } else {
            for (const auto& [entity, ch] : kNamed)
                if (name == entity) {
                    out += ch;
                    decoded = true;
                }
        }
        if (decoded)
            i = semicolon;
        else
            out += text[i];
    }
    return out;
}

// Tabs and carriage returns count as blanks. Leading empty lines vanish because pendingBlank stays
// false while out is empty, and trailing ones vanish because a pending blank is written only
// before a later line: "a\n\n\n b " gives "a\n\nb".
std::string TidyLines(const std::string& text) {
    std::string out;
    bool pendingBlank = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line;
        for (size_t k = start; k < end; ++k) {
            const char c = text[k] == '\t' || text[k] == '\r' ? ' ' : text[k];
            if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
            line += c;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        if (line.empty()) {
            pendingBlank = !out.empty();
        } else {
            if (pendingBlank) out += '\n';
            if (!out.empty()) out += '\n';
            out += line;
            pendingBlank = false;
        }
        start = end + 1;
    }
    return out;
}

} // namespace

std::string EntryPlainText(const std::string& markup, const std::vector<std::string>& titles) {
    return TidyLines(DecodeEntities(StripTags(ExpandCodes(markup, titles))));
}

} // namespace cli
