/*
 * Builds a book module: the entries are sorted into case-insensitive title order, then each is
 * checked, compressed and scanned for verse links under its sorted index, and entryformat
 * assembles the file from the header, the compressed entries, the titles and the links.
 * WriteBookModule turns a rejected source into an error message and writes the bytes through
 * WriteFileSafely.
 */
#include "modules/BookWriter.h"

#include <algorithm>
#include <stdexcept>

#include "core/Cp1252.h"
#include "core/SafeFileWriter.h"

namespace {

void Require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument(message);
}

} // namespace

void SortBookEntries(std::vector<BookEntrySource>& entries) {
    // stable_sort keeps the given order of titles that compare equal.
    std::stable_sort(entries.begin(), entries.end(), [](const BookEntrySource& a, const BookEntrySource& b) {
        return cp1252::CompareText(a.title, b.title) < 0;
    });
}

std::string BuildBookModule(const BookModuleSource& source) {
    return BuildBookModuleUnlessCancelled(source, {});
}

std::string BuildBookModuleUnlessCancelled(const BookModuleSource& source,
                                           const std::function<bool()>& cancelled) {
    Require(source.title.size() <= 50, "the title is longer than 50 characters");
    Require(source.abbreviation.size() <= 10, "the abbreviation is longer than 10 characters");
    Require(source.tag.size() <= 7, "the tag is longer than 7 characters");
    Require(source.entries.size() <= kMaxLinkedEntries, "a book holds at most 65536 entries");

    // A copy is sorted, so the caller's entries keep their order.
    std::vector<BookEntrySource> sorted = source.entries;
    SortBookEntries(sorted);
    std::vector<std::string> compressed(sorted.size());
    // Views into `compressed`, which outlives the AssembleEntryFile call they are passed to.
    std::vector<std::string_view> entries(sorted.size());
    std::vector<std::string> titles;
    titles.reserve(sorted.size());
    TVerseLinksArray links = entryformat::EmptyVerseLinks();
    for (size_t k = 0; k < sorted.size(); ++k) {
        if (cancelled && cancelled()) return {};
        const BookEntrySource& entry = sorted[k];
        Require(entry.title.find_first_of("\r\n") == std::string::npos,
                "the title \"" + entry.title + "\" holds a line break");
        // Comparing with the previous title alone finds duplicates because the sort puts titles
        // that differ only in case next to each other.
        Require(k == 0 || !cp1252::SameText(sorted[k - 1].title, entry.title),
                "two entries are titled \"" + entry.title + "\" (ignoring case)");
        compressed[k] = entryformat::CompressEntry(entry.markup);
        Require(compressed[k].size() <= kMaxCompressedEntrySize,
                "the entry \"" + entry.title + "\" is too large even after compression");
        entries[k] = compressed[k];
        titles.push_back(entry.title);
        // The link records the entry's sorted position, which fits 16 bits because at most 65536
        // entries (0..65535) pass the check above.
        entryformat::AddEntryLinks(entry.markup, static_cast<uint16_t>(k), links);
    }
    return entryformat::AssembleEntryFile(
        entryformat::MakeBookHeader(source.title, source.abbreviation, source.tag, source.readOnly),
        entryformat::kBookLayout, entries, titles, links);
}

bool WriteBookModule(const std::string& path, const BookModuleSource& source, std::string* error) {
    std::string bytes;
    try {
        bytes = BuildBookModule(source);
    } catch (const std::invalid_argument& e) {
        if (error) *error = e.what();
        return false;
    }
    return WriteFileSafely(path, bytes, {}, error);
}
