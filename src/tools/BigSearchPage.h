#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/BigSearch.h"

// What the full reference search window shows of one searched module: pages of up to
// 100 hits, their index, and the HTML of a page.

constexpr int kBigSearchPageSize = 100;

// The items hit, ascending.
std::vector<int32_t> BigSearchCurrentHits(const TBigSearchNode& node);

// One caption per page of hits: "1 - 100 (Genesis 1:1 - John 3:16)" for a Bible or
// commentary, "1 - 100 (ABBA - LOVE)" for a book.
std::vector<std::string> BigSearchPageIndex(const TBigSearchNode& node, const std::vector<int32_t>& hits,
                                            const TQMBibleModule& referenceBible);

// The page of the hits from `start` on: a heading with the links to the pages before and
// after ("loadview:N"), one link per hit ("loadentry:N") with its text, or for an entry an
// excerpt around the match, the first occurrence of `query` highlighted in `highlightColor`
// (six hexadecimal digits, red first), and the heading again.
std::string BigSearchResultsPage(const TBigSearchNode& node, const std::vector<int32_t>& hits, int start,
                                 const std::string& query, bool caseSensitive,
                                 const std::string& highlightColor, const TQMBibleModule& referenceBible);
