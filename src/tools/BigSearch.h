#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/ModuleLibrary.h"
#include "settings/QMProperties.h"

// The full reference search: finds a text in the plain text of every verse and entry of
// the chosen modules, without an index.

// One searched module and what was found in it.
struct TBigSearchNode {
    ModuleRef Module;
    // One flag per item: a Bible's verses and a commentary's verse slots (k = verse k + 1),
    // a book's entries (k = entry index).
    std::vector<bool> Hits;
    // For a hit, the 1-based position of the accepted match in the item's plain text; -1
    // for a book entry that matched in its title; 0 elsewhere.
    std::vector<int32_t> Positions;
};
using TBigSearchArray = std::vector<TBigSearchNode>;

// The fixed choices of the set list; user reference sets follow them.
enum TBigSearchSet : int {
    kSearchAll = 0,
    kSearchBooksAndCommentaries = 1,
    kSearchBibles = 2,
    kSearchBooks = 3,
    kSearchCommentaries = 4,
    kFirstUserSearchSet = 5,
};
extern const std::array<const char*, kFirstUserSearchSet> kBigSearchSetCaptions;

// A node for the module with room for each of its items.
TBigSearchNode MakeBigSearchNode(ModuleRef module);
// The nodes of a fixed set (kSearchAll .. kSearchCommentaries); none for another number.
TBigSearchArray BigSearchNodesForSet(const ModuleLibrary& library, int set);
// The nodes of a user reference set: every Bible, then book, then commentary that the
// member list admits by its category token ("?BIBLES", "?BOOKS", "?COMMENTARIES") or by
// the module's name.
TBigSearchArray BigSearchNodesForMembers(const ModuleLibrary& library, const TSortedStringList& members);

std::string BigSearchModuleName(const ModuleRef& module);
// True for the Strong's-links twin of the reference Bible ("KJVSL"), which a search passes over.
bool BigSearchSkipsModule(const ModuleRef& module);
std::string BigSearchModuleAbbreviation(const ModuleRef& module);

// What a full search looks for: the typed text trimmed of blanks, without the quote marks
// a user may put around it (the text is searched as one phrase in any case). Empty when
// nothing is left to look for.
std::string BigSearchQueryText(std::string_view typed);

// A Boyer-Moore-Horspool search for one query over Windows-1252 text; the case-insensitive
// form compares through the code page's upper-case mapping. Prepared once per search and
// then shared, read-only, by every thread of it.
class TBigSearchMatcher {
public:
    TBigSearchMatcher(std::string_view query, bool caseSensitive);
    // The 0-based position of the first occurrence at or after `from`, or npos.
    size_t Find(std::string_view text, size_t from = 0) const;
    // The match test: the 1-based position of the first occurrence that is accepted (any,
    // with `substring`; otherwise one with no ASCII letter right before or after it), or 0.
    int32_t Match(std::string_view text, bool substring) const;

private:
    unsigned char Fold(char ch) const { return fold_[static_cast<unsigned char>(ch)]; }
    std::string pattern_; // folded
    std::array<unsigned char, 256> fold_{};
    std::array<size_t, 256> shift_{};
};

// The text the search reads for an item: a Bible's verse with Strong's numbers removed and
// footnotes kept (brackets of supplied words removed), an entry's plain text on one line
// with its references written out by `referenceBible`.
std::string BigSearchItemText(const TBigSearchNode& node, int item, const TQMBibleModule& referenceBible);

// Live state of a running search, shared with whoever shows its progress; `Stop` may be
// set from another thread and ends the search after the item in hand.
struct TBigSearchProgress {
    std::atomic<bool> Stop{false};
    std::atomic<int64_t> ItemsDone{0};
    std::atomic<int> HitCount{0};
    std::atomic<int> CurrentNode{-1};
    // Called on the worker after each block of items it searched, so that a watcher can hold
    // the search at a known point.
    std::function<void()> BlockDone;
};

// The number of items a search of `nodes` walks through (the Strong's-links Bible left out).
int64_t BigSearchItemTotal(const TBigSearchArray& nodes, const ModuleLibrary& library);

// Searches every node for `query` (not empty): fills Hits and Positions and returns the
// number of hits. `threads` workers share the items (0: one per processor); the results do
// not depend on their number. Hits found before a stop are kept.
int SearchModules(TBigSearchArray& nodes, std::string_view query, bool caseSensitive, bool substring,
                  const TQMBibleModule& referenceBible, TBigSearchProgress* progress = nullptr,
                  unsigned threads = 0);
