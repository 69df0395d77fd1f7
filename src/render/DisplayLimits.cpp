#include "render/DisplayLimits.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\f';
}

// One tag of the text: its extent and lower-case name.
struct Tag {
    size_t end = 0; // one past the ">"
    std::string name;
    bool closing = false;
};

enum class TagRead {
    Text,    // "<" starts no tag (no name follows)
    Tag,     // a whole tag
    Unended, // a tag whose end is missing: the display takes the rest of the text into it
};

// The tag at `at` (a "<"), read as the display reads it: quoted attribute values may hold ">".
TagRead ReadTag(std::string_view html, size_t at, Tag& tag) {
    size_t i = at + 1;
    tag.closing = i < html.size() && html[i] == '/';
    if (tag.closing) ++i;
    const size_t nameStart = i;
    while (i < html.size() && std::isalnum(static_cast<unsigned char>(html[i])))
        ++i;
    if (i == nameStart || !std::isalpha(static_cast<unsigned char>(html[nameStart]))) return TagRead::Text;
    tag.name.assign(html.substr(nameStart, i - nameStart));
    for (char& ch : tag.name)
        ch = char(std::tolower(static_cast<unsigned char>(ch)));
    char quote = 0;
    for (; i < html.size(); ++i) {
        const char ch = html[i];
        if (quote) {
            if (ch == quote) quote = 0;
        } else if (ch == '"' || ch == '\'') {
            quote = ch;
        } else if (ch == '>') {
            tag.end = i + 1;
            return TagRead::Tag;
        }
    }
    return TagRead::Unended;
}

// Where the text that the display does not read as markup ends: a comment's "-->", or the
// closing tag of a style or script element. npos when `at` starts none of these.
size_t SkipVerbatim(std::string_view html, size_t at, const Tag* tag) {
    if (html.substr(at, 4) == "<!--") {
        const size_t end = html.find("-->", at + 4);
        return end == std::string_view::npos ? html.size() : end + 3;
    }
    if (!tag || tag->closing || (tag->name != "style" && tag->name != "script"))
        return std::string_view::npos;
    // The element's text up to its closing tag, in any case.
    const std::string close = "</" + tag->name;
    for (size_t i = html.find('<', tag->end); i != std::string_view::npos; i = html.find('<', i + 1)) {
        bool match = i + close.size() <= html.size();
        for (size_t k = 0; match && k < close.size(); ++k)
            match = std::tolower(static_cast<unsigned char>(html[i + k])) == close[k];
        if (match) return i;
    }
    return html.size();
}

enum class Kind { Other, Table, Block, Part, Row };

Kind KindOf(const std::string& name) {
    if (name == "table") return Kind::Table;
    static constexpr std::array<std::string_view, 6> kBlocks = {"ul",         "ol",  "dl",
                                                                "blockquote", "div", "center"};
    for (std::string_view block : kBlocks)
        if (name == block) return Kind::Block;
    // Rows and items end a line when flattened; cells and table groups only need a blank.
    static constexpr std::array<std::string_view, 4> kRows = {"tr", "li", "dt", "dd"};
    for (std::string_view row : kRows)
        if (name == row) return Kind::Row;
    static constexpr std::array<std::string_view, 7> kParts = {"td",    "th",  "thead",   "tbody",
                                                               "tfoot", "col", "colgroup"};
    for (std::string_view part : kParts)
        if (name == part) return Kind::Part;
    if (name == "caption") return Kind::Row;
    return Kind::Other;
}

// Tags after which the display starts a new line.
bool BreaksLine(const std::string& name) {
    if (KindOf(name) != Kind::Other) return true;
    static constexpr std::array<std::string_view, 11> kLineTags = {"p",  "br", "hr", "pre", "h1",  "h2",
                                                                   "h3", "h4", "h5", "h6",  "body"};
    for (std::string_view line : kLineTags)
        if (name == line) return true;
    return false;
}

} // namespace

std::string FlattenDeepNesting(std::string_view html) {
    struct Open {
        std::string name;
        bool shown;
    };
    std::vector<Open> open; // the containers open at this point, outermost first
    int tables = 0;         // open tables that are shown
    // How many containers of each name are open, so that a closing tag with no open
    // container is passed over at once instead of searching the whole stack.
    std::vector<std::pair<std::string, int>> openCount;
    const auto count = [&openCount](const std::string& name) -> int& {
        for (auto& [n, c] : openCount)
            if (n == name) return c;
        return openCount.emplace_back(name, 0).second;
    };

    std::string out;
    out.reserve(html.size());
    size_t done = 0;
    for (size_t at = html.find('<'); at != std::string_view::npos; at = html.find('<', at + 1)) {
        Tag tag;
        const TagRead read = ReadTag(html, at, tag);
        if (read == TagRead::Unended) break;
        const bool isTag = read == TagRead::Tag;
        const size_t verbatim = SkipVerbatim(html, at, isTag ? &tag : nullptr);
        if (verbatim != std::string_view::npos) {
            at = (verbatim > at ? verbatim : at + 1) - 1;
            continue;
        }
        if (!isTag) continue;
        const Kind kind = KindOf(tag.name);
        if (kind == Kind::Other) {
            at = tag.end - 1;
            continue;
        }
        bool shown = true;
        if (kind == Kind::Table || kind == Kind::Block) {
            if (!tag.closing) {
                const bool innermostShown = open.empty() || open.back().shown;
                shown = innermostShown && int(open.size()) < kMaxBlockNesting &&
                        (kind != Kind::Table || tables < kMaxTableNesting);
                open.push_back({tag.name, shown});
                ++count(tag.name);
                if (shown && kind == Kind::Table) ++tables;
            } else if (count(tag.name) > 0) {
                // Closes the innermost open container of its name and all inside it.
                while (true) {
                    const Open last = open.back();
                    open.pop_back();
                    --count(last.name);
                    if (last.shown && last.name == "table") --tables;
                    if (last.name == tag.name) {
                        shown = last.shown;
                        break;
                    }
                }
            }
        } else {
            // Rows, cells and items belong to the innermost container.
            shown = open.empty() || open.back().shown;
        }
        if (!shown) {
            out.append(html, done, at - done);
            if (!tag.closing) out += kind == Kind::Part ? " " : "<br>";
            done = tag.end;
        }
        at = tag.end - 1;
    }
    out.append(html, done, std::string_view::npos);
    return out;
}

bool HasLongUnbrokenRun(std::string_view html) {
    size_t run = 0;
    for (size_t i = 0; i < html.size(); ++i) {
        const char ch = html[i];
        if (ch == '<') {
            Tag tag;
            const TagRead read = ReadTag(html, i, tag);
            if (read == TagRead::Unended) return false;
            if (read == TagRead::Tag) {
                const size_t verbatim = SkipVerbatim(html, i, &tag);
                if (BreaksLine(tag.name)) run = 0;
                i = (verbatim != std::string_view::npos ? verbatim : tag.end) - 1;
                continue;
            }
            if (const size_t comment = SkipVerbatim(html, i, nullptr); comment != std::string_view::npos) {
                i = comment - 1;
                continue;
            }
        }
        run = IsBlank(ch) ? 0 : run + 1;
        if (run > kMaxUnbrokenRun) return true;
    }
    return false;
}

std::size_t ShownLength(std::string_view html, std::size_t limit) {
    if (html.size() <= limit) return html.size();
    // Not inside a tag: a "<" after the last ">" starts one that the cut would split.
    const size_t open = html.rfind('<', limit - 1);
    const size_t close = html.rfind('>', limit - 1);
    size_t cut = limit;
    if (open != std::string_view::npos && (close == std::string_view::npos || open > close)) cut = open;
    // Not inside a character reference ("&amp;" is at most a few dozen characters).
    constexpr size_t kLongestReference = 32;
    const size_t amp = html.rfind('&', cut - (cut > 0 ? 1 : 0));
    if (amp != std::string_view::npos && cut - amp < kLongestReference &&
        html.substr(amp, cut - amp).find_first_of("; <>") == std::string_view::npos)
        cut = amp;
    // Not inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(html[cut]) & 0xC0) == 0x80)
        --cut;
    // Before or after a tag, or after a blank, where one lies within the last few kilobytes.
    constexpr size_t kNear = 4096;
    for (size_t at = cut; at > 0 && cut - at < kNear; --at)
        if (html[at] == '<' || html[at - 1] == '>' || IsBlank(html[at - 1])) return at;
    return cut;
}

std::string ShownPartNote(std::size_t shownBytes, std::size_t wholeBytes) {
    char note[200];
    std::snprintf(note, sizeof note,
                  "Only the first %zu KB of this entry are shown: it holds %.1f MB of text, more than can "
                  "be laid out at once.",
                  shownBytes >> 10, double(wholeBytes) / (1 << 20));
    return note;
}
