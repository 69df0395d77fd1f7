#pragma once
#include <functional>
#include <string>
#include <vector>

#include "modules/EntryFormat.h" // kMaxCompressedEntrySize

class TQMBibleModule;

// What a commentary module is made of, before it is written.
struct CommentaryModuleSource {
    std::string title;        // at most 50 characters
    std::string abbreviation; // at most 10
    std::string tag;          // at most 7; "USER" marks a user commentary
    bool readOnly = false;
    // kStandardVerseCount items: entry i is the markup for verse number i + 1; empty = no entry.
    std::vector<std::string> entries;
    // kStandardVerseCount items: the title of the entry for verse number i + 1, the
    // reference Bible's long book title with chapter and verse ("Genesis 1:1");
    // CommentaryVerseTitles gives them. Only titles of existing entries are stored.
    std::vector<std::string> verseTitles;
};

// The titles of all kStandardVerseCount verse numbers, named with `bible`.
std::vector<std::string> CommentaryVerseTitles(const TQMBibleModule& bible);

// The complete module file with current verse links. Throws std::invalid_argument
// when the source cannot be written in the format (a field too long, a wrong number of
// entries or titles, a title holding a line break, an entry whose compressed size is
// above kMaxCompressedEntrySize, a file above 2 GB).
std::string BuildCommentaryModule(const CommentaryModuleSource& source);
// The same, asking `cancelled` before each entry; once it says true the build stops and
// returns an empty string.
std::string BuildCommentaryModuleUnlessCancelled(const CommentaryModuleSource& source,
                                                 const std::function<bool()>& cancelled);

// Builds and writes the module so that a failure leaves any earlier file at the path intact.
bool WriteCommentaryModule(const std::string& path, const CommentaryModuleSource& source, std::string* error);
