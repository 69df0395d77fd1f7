/*
 * Builds the result pages of one searched module: the list of its hit items, the captions of its
 * pages and the HTML of one page. A caller takes the hit list from BigSearchCurrentHits and passes
 * that same list to the other two, so page numbers and links agree. An item k is verse k + 1 for
 * Bibles and commentaries and entry k for books. Each hit shows a link, the verse or an excerpt
 * around the match, and a highlighted first occurrence of the query.
 */
#include "tools/BigSearchPage.h"

#include <algorithm>

#include "render/PageText.h"

namespace {

// "John 3:16" for verse number `verse`.
std::string VerseName(int verse, const TQMBibleModule& referenceBible) {
    const VerseLocation at = referenceBible.GetVerseLocation(verse);
    return referenceBible.GetLongBookTitle(at.book) + " " + std::to_string(at.chapter) + ":" +
           std::to_string(at.verse);
}

const TQMDictionaryModule* AsBook(const ModuleRef& m) {
    // Null for Bibles and commentaries, which the callers use to pick verse names over entry
    // titles.
    auto* p = std::get_if<TQMDictionaryModule*>(&m);
    return p ? *p : nullptr;
}

std::string EntryTitle(const TQMDictionaryModule& book, int32_t entry) {
    const auto& titles = book.Titles();
    // An entry index outside the titles gives an empty title.
    return entry >= 0 && size_t(entry) < titles.size() ? titles[size_t(entry)] : std::string();
}

// Up to 200 characters of `text` around the 1-based position `p`, with "..." where text
// was cut off.
std::string Excerpt(const std::string& text, int32_t p) {
    const int64_t length = static_cast<int64_t>(text.size());
    // Centres the excerpt on the match, or ends it at the text's end near the close. Examples for
    // 1000 characters: p = 500 gives "..." plus characters 400 to 599 plus "..."; p = 50 or a
    // 150-character text starts at 1 with no leading "...".
    int64_t start = length < int64_t(p) + 100 ? length - 200 : int64_t(p) - 100;
    if (start < 1) start = 1;
    std::string excerpt = start == 1 ? "" : "...";
    excerpt += text.substr(size_t(std::min(start - 1, length)), 200);
    if (start + 200 < length) excerpt += "...";
    return excerpt;
}

std::string HitText(const TBigSearchNode& node, int32_t item, const TQMBibleModule& referenceBible) {
    std::string text = BigSearchItemText(node, item, referenceBible);
    if (auto* bible = std::get_if<TQMBibleModule*>(&node.Module)) {
        // The brackets are gone already; what remains of markup must not become tags.
        if ((*bible)->HasItalics()) {
            ReplaceAll(text, "<", "&lt;");
            ReplaceAll(text, ">", "&gt;");
        }
        return text;
    }
    // A book entry matched in its title has position -1, so its excerpt starts at the beginning of
    // the text.
    return Excerpt(text, node.Positions[size_t(item)]);
}

} // namespace

std::vector<int32_t> BigSearchCurrentHits(const TBigSearchNode& node) {
    std::vector<int32_t> hits;
    for (size_t k = 0; k < node.Hits.size(); ++k)
        if (node.Hits[k]) hits.push_back(static_cast<int32_t>(k));
    return hits;
}

std::vector<std::string> BigSearchPageIndex(const TBigSearchNode& node, const std::vector<int32_t>& hits,
                                            const TQMBibleModule& referenceBible) {
    std::vector<std::string> index;
    const TQMDictionaryModule* book = AsBook(node.Module);
    // For 250 hits and pages of 100 the captions cover hits 1 - 100, 101 - 200 and 201 - 250, each
    // with the names of its first and last item.
    for (size_t first = 0; first < hits.size(); first += kBigSearchPageSize) {
        const size_t last = std::min(hits.size(), first + kBigSearchPageSize) - 1;
        const std::string from =
            book ? EntryTitle(*book, hits[first]) : VerseName(hits[first] + 1, referenceBible);
        const std::string to =
            book ? EntryTitle(*book, hits[last]) : VerseName(hits[last] + 1, referenceBible);
        index.push_back(std::to_string(first + 1) + " - " + std::to_string(last + 1) + " (" + from + " - " +
                        to + ")");
    }
    return index;
}

std::string BigSearchResultsPage(const TBigSearchNode& node, const std::vector<int32_t>& hits, int start,
                                 const std::string& query, bool caseSensitive,
                                 const std::string& highlightColor, const TQMBibleModule& referenceBible) {
    const int count = static_cast<int>(hits.size());
    // A start outside the hits gives an empty page.
    if (start < 0 || start >= count) return {};
    const int end = std::min(start + kBigSearchPageSize - 1, count - 1);
    const TQMDictionaryModule* book = AsBook(node.Module);
    const TQMBibleModule* bible = std::holds_alternative<TQMBibleModule*>(node.Module)
                                      ? std::get<TQMBibleModule*>(node.Module)
                                      : nullptr;
    // Used only for the highlight; Find marks the first occurrence and does not apply the
    // substring rule.
    const TBigSearchMatcher matcher(query, caseSensitive);
    const std::string name = BigSearchModuleName(node.Module);

    std::string body;
    for (int i = start; i <= end; ++i) {
        const int32_t x = hits[size_t(i)];
        const std::string link = book ? std::to_string(x) + "\">" + EntryTitle(*book, x)
                                      : std::to_string(x + 1) + "\">" + VerseName(x + 1, referenceBible);
        std::string text = HitText(node, x, referenceBible);
        // Title matches (-1) have nothing in the text to highlight.
        if (node.Positions[size_t(x)] != -1) {
            const size_t at = matcher.Find(text);
            if (at != std::string::npos) {
                // The closing tags go in first so that `at` still marks the match's start when the
                // opening tags are inserted.
                text.insert(at + query.size(), "</font></b>");
                text.insert(at, "<b><font color=\"#" + highlightColor + "\">");
            }
        }
        if (bible && bible->HasOwnFont())
            text = "<font face=\"" + bible->GetFontName() + "\">" + text + "</font>";
        // The link string already carries the `">` that closes the href.
        body += "<p><a href=\"loadentry:" + link + "</a><br>" + text;
    }

    std::string heading;
    // Navigation is added only when this page does not show every hit; "Next" counts at most one
    // page of what remains.
    if (start > 0 || end < count - 1) {
        heading = "Showing results " + std::to_string(start + 1) + " - " + std::to_string(end + 1) + " of " +
                  std::to_string(count) + " in " + name + ".<br>";
        if (start > 0)
            heading +=
                "<a href=\"loadview:" + std::to_string(start - kBigSearchPageSize) + "\">Previous 100</a> ";
        const int remaining = count - 1 - end;
        if (remaining > 0)
            heading += "<a href=\"loadview:" + std::to_string(end + 1) + "\">Next " +
                       std::to_string(std::min(remaining, kBigSearchPageSize)) + "</a>";
    } else {
        heading = "Showing all " + std::to_string(end + 1) + " results in " + name + ".";
    }
    heading = "<font size=-1>" + heading + "</font>";
    // The same heading sits above and below the list.
    return heading + body + "<p>" + heading;
}
