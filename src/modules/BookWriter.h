#pragma once
#include <functional>
#include <string>
#include <vector>

#include "modules/EntryFormat.h" // kMaxCompressedEntrySize, kMaxLinkedEntries

// One entry of a book: its title and its markup (empty = a title without text).
struct BookEntrySource {
    std::string title;
    std::string markup;
};

// What a book module is made of, before it is written.
struct BookModuleSource {
    std::string title;        // at most 50 characters
    std::string abbreviation; // at most 10
    std::string tag;          // at most 7: "StrHeb", "StrGrk", "W-AJ", "W-KZ", "USER" or empty
    bool readOnly = false;
    // In any order; the writer stores them in case-insensitive title order (SortBookEntries).
    std::vector<BookEntrySource> entries;
};

// The order a book stores its entries in (ascending, ignoring case, as the program's
// title look-ups need). Markup that links to entries by index must use this order.
void SortBookEntries(std::vector<BookEntrySource>& entries);

// The complete module file with current verse links. Throws std::invalid_argument
// when the source cannot be written in the format (a field too long, two titles that
// differ only in case, a title holding a line break, more than kMaxLinkedEntries
// entries, an entry whose compressed size is above kMaxCompressedEntrySize, a file
// above 2 GB).
std::string BuildBookModule(const BookModuleSource& source);
// The same, asking `cancelled` before each entry; once it says true the build stops and
// returns an empty string.
std::string BuildBookModuleUnlessCancelled(const BookModuleSource& source,
                                           const std::function<bool()>& cancelled);

// Builds and writes the module so that a failure leaves any earlier file at the path intact.
bool WriteBookModule(const std::string& path, const BookModuleSource& source, std::string* error);
