#pragma once
#include <functional>
#include <string>
#include <string_view>

class TQMBibleModule;
class TQMCommentaryModule;
class TQMDictionaryModule;

// Find in the active book or commentary: the next entry, in order, whose plain text holds
// a text. A book's items are its entry indexes; a commentary's are its verse slots, of
// which only those with an entry are read.

// Told each item just before it is read.
using TFindProgress = std::function<void(int item)>;

// The first item from `start` on whose plain text (references written out by
// `referenceBible`) contains `query`, compared as written or through the upper-case
// mapping; -1 when none does.
int FindInBook(const TQMDictionaryModule& book, std::string_view query, bool caseSensitive, int start,
               const TQMBibleModule& referenceBible, const TFindProgress& progress = {});
int FindInCommentary(const TQMCommentaryModule& commentary, std::string_view query, bool caseSensitive,
                     int start, const TQMBibleModule& referenceBible, const TFindProgress& progress = {});

// The query as it is searched: lower-cased (A-Z only) unless the search is case-sensitive.
std::string FindQuery(std::string_view typed, bool caseSensitive);
