/*
 * Searches every item of a set of modules for a query; the items are Bible verses, book entries
 * and commentary entries. Each module gets a node whose per-item hit flags and positions are sized
 * from its item count. SearchModules cuts each node's items into chunks of 256 and hands them to
 * worker threads through one atomic counter. Each worker writes only its own items' positions, and
 * after the join the hit flags are set and the hits counted. TBigSearchMatcher folds case through
 * a 256-entry table and finds the pattern by a last-byte shift table, and Match then checks word
 * boundaries. Stop, the counters, the current node and the BlockDone callback are shared with the
 * caller while the workers run.
 */
#include "tools/BigSearch.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>

#include "core/Cp1252.h"
#include "render/EntryText.h"
#include "tools/SearchBible.h"

// One caption for each built-in search set; the array holds kFirstUserSearchSet of them.
const std::array<const char*, kFirstUserSearchSet> kBigSearchSetCaptions = {
    "All Bibles, Books, and Commentaries", "All Books and Commentaries", "All Bibles", "All Books",
    "All Commentaries"};

namespace {

// The Strong's-links twin of the reference Bible is never searched.
const char kStrongsLinksAbbreviation[] = "KJVSL";

// Items are handed to the workers in chunks of this many: small enough that a stop is
// never far, large enough that handing them out costs nothing.
constexpr int kChunkItems = 256;

bool IsAsciiLetter(char ch) {
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}

const TQMBibleModule* AsBible(const ModuleRef& m) {
    auto* p = std::get_if<TQMBibleModule*>(&m);
    return p ? *p : nullptr;
}
const TQMDictionaryModule* AsBook(const ModuleRef& m) {
    auto* p = std::get_if<TQMDictionaryModule*>(&m);
    return p ? *p : nullptr;
}
const TQMCommentaryModule* AsCommentary(const ModuleRef& m) {
    auto* p = std::get_if<TQMCommentaryModule*>(&m);
    return p ? *p : nullptr;
}

int ItemCount(const ModuleRef& m) {
    if (const auto* bible = AsBible(m)) return bible->VerseCount();
    if (const auto* book = AsBook(m)) return book->EntryCount();
    // A negative commentary count is clamped to 0, so MakeBigSearchNode builds an empty node
    // instead of converting it to a huge size.
    if (const auto* commentary = AsCommentary(m)) return std::max(commentary->EntryCount(), 0);
    return 0;
}

template <typename Array> void AddNodes(TBigSearchArray& nodes, const Array& modules) {
    for (auto* module : modules)
        nodes.push_back(MakeBigSearchNode(module));
}

template <typename Array>
void AddAdmitted(TBigSearchArray& nodes, const Array& modules, const TSortedStringList& members,
                 const char* token) {
    // A member equal to the token, such as "?BIBLES", admits every module of that array; otherwise
    // a module is admitted by its title, compared without regard to case.
    const bool all = members.Contains(token);
    for (auto* module : modules)
        if (all || members.Contains(module->GetTitle())) nodes.push_back(MakeBigSearchNode(module));
}

// `get` of whichever module `module` refers to; empty for none.
template <typename Get> std::string ModuleText(const ModuleRef& module, Get get) {
    return std::visit(
        [&get](const auto& m) -> std::string {
            // Only the pointer alternatives of the variant are read; a null pointer or any other
            // alternative gives an empty string.
            if constexpr (std::is_pointer_v<std::decay_t<decltype(m)>>) return m ? get(*m) : std::string();
            return {};
        },
        module);
}

struct Chunk {
    size_t node;
    int begin, end;
};

// Searches one item; returns its position (0: no hit).
int32_t SearchItem(const TBigSearchNode& node, int k, const TBigSearchMatcher& matcher, bool substring,
                   const TQMBibleModule& referenceBible) {
    // A book entry whose title contains the query is reported at position -1 without its text
    // being read. A commentary index with no entry is a miss.
    if (const auto* book = AsBook(node.Module)) {
        const std::vector<std::string>& titles = book->Titles();
        if (size_t(k) < titles.size() && matcher.Find(titles[size_t(k)]) != std::string::npos) return -1;
    } else if (const auto* commentary = AsCommentary(node.Module)) {
        if (!commentary->HasEntry(k)) return 0;
    }
    return matcher.Match(BigSearchItemText(node, k, referenceBible), substring);
}

} // namespace

TBigSearchNode MakeBigSearchNode(ModuleRef module) {
    TBigSearchNode node;
    node.Module = module;
    // Hits and Positions get one element per item, so both are indexed by the item number k.
    const size_t count = size_t(ItemCount(module));
    node.Hits.assign(count, false);
    node.Positions.assign(count, 0);
    return node;
}

TBigSearchArray BigSearchNodesForSet(const ModuleLibrary& library, int set) {
    TBigSearchArray nodes;
    // A set number other than the built-in ones matched here yields no nodes.
    if (set == kSearchAll || set == kSearchBibles) AddNodes(nodes, library.Bibles);
    if (set == kSearchAll || set == kSearchBooksAndCommentaries || set == kSearchBooks)
        AddNodes(nodes, library.Books);
    if (set == kSearchAll || set == kSearchBooksAndCommentaries || set == kSearchCommentaries)
        AddNodes(nodes, library.Commentaries);
    return nodes;
}

TBigSearchArray BigSearchNodesForMembers(const ModuleLibrary& library, const TSortedStringList& members) {
    TBigSearchArray nodes;
    AddAdmitted(nodes, library.Bibles, members, "?BIBLES");
    AddAdmitted(nodes, library.Books, members, "?BOOKS");
    AddAdmitted(nodes, library.Commentaries, members, "?COMMENTARIES");
    return nodes;
}

bool BigSearchSkipsModule(const ModuleRef& module) {
    const TQMBibleModule* bible = AsBible(module);
    return bible && bible->GetAbbreviation() == kStrongsLinksAbbreviation;
}

std::string BigSearchModuleName(const ModuleRef& module) {
    return ModuleText(module, [](const auto& m) { return m.GetTitle(); });
}

std::string BigSearchModuleAbbreviation(const ModuleRef& module) {
    return ModuleText(module, [](const auto& m) { return m.GetAbbreviation(); });
}

std::string BigSearchQueryText(std::string_view typed) {
    const auto trim = [](std::string_view text) {
        const size_t first = text.find_first_not_of(' ');
        return first == std::string_view::npos ? std::string_view()
                                               : text.substr(first, text.find_last_not_of(' ') - first + 1);
    };
    std::string_view query = trim(typed);
    // One pair of surrounding quote marks is removed and the inside trimmed again: `  "a b" `
    // becomes "a b". A lone quote mark is kept, since it is shorter than 2.
    if (query.size() >= 2 && IsQuoteMark(query.front()) && IsQuoteMark(query.back()))
        query = trim(query.substr(1, query.size() - 2));
    return std::string(query);
}

TBigSearchMatcher::TBigSearchMatcher(std::string_view query, bool caseSensitive) {
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        // When the search is case-sensitive every byte maps to itself; otherwise each byte maps to
        // its Windows-1252 upper case. The pattern and the text are both folded through this same
        // table.
        fold_[size_t(c)] = static_cast<unsigned char>(caseSensitive ? ch : cp1252::ToUpper(ch));
    }
    pattern_.reserve(query.size());
    for (char ch : query)
        pattern_ += static_cast<char>(Fold(ch));
    // This is the bad-byte shift. A byte absent from the pattern's first m-1 bytes skips the whole
    // length; otherwise the shift is that byte's distance from its last occurrence there to the
    // end. For "ABA": B shifts 1, A shifts 2, all others 3.
    shift_.fill(pattern_.size());
    for (size_t i = 0; i + 1 < pattern_.size(); ++i)
        shift_[static_cast<unsigned char>(pattern_[i])] = pattern_.size() - 1 - i;
}

size_t TBigSearchMatcher::Find(std::string_view text, size_t from) const {
    const size_t m = pattern_.size();
    // An empty pattern never matches, and a start past the text or too near its end gives npos.
    if (m == 0 || from > text.size() || text.size() - from < m) return std::string_view::npos;
    const unsigned char last = static_cast<unsigned char>(pattern_[m - 1]);
    for (size_t at = from; at + m <= text.size();) {
        const unsigned char tail = Fold(text[at + m - 1]);
        // The window's last byte is compared first, then the rest left to right. Every shift is at
        // least 1, so the loop always advances.
        if (tail == last) {
            size_t i = 0;
            while (i + 1 < m && Fold(text[at + i]) == static_cast<unsigned char>(pattern_[i]))
                ++i;
            if (i + 1 >= m) return at;
        }
        at += shift_[tail];
    }
    return std::string_view::npos;
}

int32_t TBigSearchMatcher::Match(std::string_view text, bool substring) const {
    // Each occurrence is tried in turn, so one that sits inside a word does not hide a later
    // whole-word one. Example: "love" in "glove love" fails at index 1 (after 'g') and succeeds at
    // 6, returning the 1-based 7.
    for (size_t at = Find(text); at != std::string_view::npos; at = Find(text, at + 1)) {
        const size_t end = at + pattern_.size();
        if (substring ||
            ((at == 0 || !IsAsciiLetter(text[at - 1])) && (end == text.size() || !IsAsciiLetter(text[end]))))
            return static_cast<int32_t>(std::min<size_t>(at + 1, INT32_MAX));
    }
    return 0;
}

std::string BigSearchItemText(const TBigSearchNode& node, int item, const TQMBibleModule& referenceBible) {
    if (const auto* bible = AsBible(node.Module)) {
        // Items are 0-based while verses are numbered from 1. When the Bible marks italics, its
        // square brackets are stripped before matching.
        std::string text = bible->GetVerseText(item + 1, false, true);
        if (bible->HasItalics()) std::erase_if(text, [](char ch) { return ch == '[' || ch == ']'; });
        return text;
    }
    if (const auto* book = AsBook(node.Module))
        return ConvertEntryText(book->GetEntryText(item), book, referenceBible, false, true, true);
    if (const auto* commentary = AsCommentary(node.Module))
        return ConvertEntryText(commentary->GetEntryText(item), nullptr, referenceBible, false, true, true);
    return {};
}

int64_t BigSearchItemTotal(const TBigSearchArray& nodes, const ModuleLibrary& library) {
    // Nodes of the library's Strong's Bible, when it has one, are left out of the total.
    int64_t total = 0;
    for (const TBigSearchNode& node : nodes)
        if (!library.StrongsBible || AsBible(node.Module) != library.StrongsBible)
            total += static_cast<int64_t>(node.Positions.size());
    return total;
}

int SearchModules(TBigSearchArray& nodes, std::string_view query, bool caseSensitive, bool substring,
                  const TQMBibleModule& referenceBible, TBigSearchProgress* progress, unsigned threads) {
    TBigSearchProgress local;
    TBigSearchProgress& state = progress ? *progress : local;
    const TBigSearchMatcher matcher(query, caseSensitive);

    std::vector<Chunk> chunks;
    for (size_t n = 0; n < nodes.size(); ++n) {
        TBigSearchNode& node = nodes[n];
        // Every node is cleared before chunking, skipped modules included, so a rerun leaves no
        // stale hits.
        std::fill(node.Hits.begin(), node.Hits.end(), false);
        std::fill(node.Positions.begin(), node.Positions.end(), 0);
        if (BigSearchSkipsModule(node.Module)) continue;
        const int count = static_cast<int>(node.Positions.size());
        for (int begin = 0; begin < count; begin += kChunkItems)
            chunks.push_back({n, begin, std::min(count, begin + kChunkItems)});
    }

    // Each item has its own Positions element, so the workers write without a lock; the
    // bit sets are filled from the positions once they are done.
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto work = [&] {
        try {
            // next++ gives each chunk index to exactly one worker. A worker ends when the chunks
            // run out or Stop is set.
            for (size_t c = next++; c < chunks.size() && !state.Stop; c = next++) {
                const Chunk& chunk = chunks[c];
                TBigSearchNode& node = nodes[chunk.node];
                int current = state.CurrentNode;
                // CurrentNode is only ever raised, to the highest node a worker has started. A
                // failed compare_exchange_weak reloads current, so the loop ends once another
                // worker has set a value at least as high.
                while (current < int(chunk.node) &&
                       !state.CurrentNode.compare_exchange_weak(current, int(chunk.node))) {
                }
                for (int k = chunk.begin; k < chunk.end && !state.Stop; ++k) {
                    const int32_t position = SearchItem(node, k, matcher, substring, referenceBible);
                    node.Positions[size_t(k)] = position;
                    if (position != 0) ++state.HitCount;
                    ++state.ItemsDone;
                }
                // The callback runs on worker threads, once per finished chunk.
                if (state.BlockDone) state.BlockDone();
            }
        } catch (...) {
            // Stop makes the other workers leave early. Only the first exception is kept, and it
            // is rethrown on the caller's thread after the join.
            state.Stop = true;
            const std::lock_guard<std::mutex> lock(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    // 0 means one thread per hardware thread, at least 1. There are never more threads than
    // chunks: 8 cores and 3 chunks give 3 threads, the caller plus two new ones.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(chunks.size(), 1)));
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(work);
    // The calling thread works as one of the threads instead of only waiting.
    work();
    for (std::thread& worker : workers)
        worker.join();

    // Hits are counted from the positions, so a stopped search reports what it found before the
    // stop. The flags are filled in even when a failure is then rethrown.
    int hits = 0;
    for (TBigSearchNode& node : nodes)
        for (size_t k = 0; k < node.Positions.size(); ++k)
            if (node.Positions[k] != 0) {
                node.Hits[k] = true;
                ++hits;
            }
    if (failure) std::rethrow_exception(failure);
    return hits;
}
