/*
 * Finds the first dictionary entry or commentary verse slot, from a start index on, whose
 * converted plain text contains a query. Both finders pass FindFrom an item count, a test for
 * which items exist and a converter to plain text. FindFrom walks the items in order, reports
 * progress and tests each text with one matcher built up front. FindQuery lower-cases the typed
 * text when the search ignores case.
 */
#include "tools/ResourceFind.h"

#include <algorithm>

#include "core/VerseTypes.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "render/EntryText.h"
#include "tools/BigSearch.h"

namespace {

template <typename HasItem, typename ItemText>
int FindFrom(int start, int count, std::string_view query, bool caseSensitive, const TFindProgress& progress,
             HasItem hasItem, ItemText itemText) {
    const TBigSearchMatcher matcher(query, caseSensitive);
    // A negative start is raised to 0; a start at or past count returns -1 without reading any
    // item.
    for (int item = std::max(start, 0); item < count; ++item) {
        if (!hasItem(item)) continue;
        // Progress is reported only for items that exist, before their text is converted.
        if (progress) progress(item);
        if (matcher.Find(itemText(item)) != std::string::npos) return item;
    }
    return -1;
}

} // namespace

int FindInBook(const TQMDictionaryModule& book, std::string_view query, bool caseSensitive, int start,
               const TQMBibleModule& referenceBible, const TFindProgress& progress) {
    return FindFrom(
        start, book.EntryCount(), query, caseSensitive, progress, [](int) { return true; },
        [&](int item) {
            return ConvertEntryText(book.GetEntryText(item), &book, referenceBible, false, true, true);
        });
}

int FindInCommentary(const TQMCommentaryModule& commentary, std::string_view query, bool caseSensitive,
                     int start, const TQMBibleModule& referenceBible, const TFindProgress& progress) {
    // Verse slots past kStandardVerseCount are never searched, whatever entry count the commentary
    // reports.
    return FindFrom(
        start, std::min(commentary.EntryCount(), kStandardVerseCount), query, caseSensitive, progress,
        [&](int item) { return commentary.HasEntry(item); },
        [&](int item) {
            return ConvertEntryText(commentary.GetEntryText(item), nullptr, referenceBible, false, true,
                                    true);
        });
}

std::string FindQuery(std::string_view typed, bool caseSensitive) {
    std::string query(typed);
    // Only ASCII A-Z are lowered; every other byte stays as typed.
    if (!caseSensitive)
        for (char& ch : query)
            if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return query;
}
