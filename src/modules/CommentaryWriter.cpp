/*
 * Builds a commentary module with one entry slot per standard verse, slot i belonging to verse
 * number i + 1. Empty slots are skipped; each filled one is compressed, checked and scanned for
 * verse links under its slot number, and entryformat assembles the file. CommentaryVerseTitles
 * supplies the verseTitles a source needs, taken from a Bible module.
 */
#include "modules/CommentaryWriter.h"

#include <stdexcept>

#include "core/SafeFileWriter.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h" // CommentaryEntryTitle

namespace {

void Require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument(message);
}

} // namespace

// Title n - 1 belongs to verse n, for n = 1..31102, in the same order as the source's entry slots.
std::vector<std::string> CommentaryVerseTitles(const TQMBibleModule& bible) {
    std::vector<std::string> titles;
    titles.reserve(kStandardVerseCount);
    for (int n = 1; n <= kStandardVerseCount; ++n)
        titles.push_back(CommentaryEntryTitle(bible, n));
    return titles;
}

std::string BuildCommentaryModule(const CommentaryModuleSource& source) {
    return BuildCommentaryModuleUnlessCancelled(source, {});
}

std::string BuildCommentaryModuleUnlessCancelled(const CommentaryModuleSource& source,
                                                 const std::function<bool()>& cancelled) {
    Require(source.title.size() <= 50, "the title is longer than 50 characters");
    Require(source.abbreviation.size() <= 10, "the abbreviation is longer than 10 characters");
    Require(source.tag.size() <= 7, "the tag is longer than 7 characters");
    Require(source.entries.size() == kStandardVerseCount,
            "a commentary has one entry slot per verse (31102)");
    Require(source.verseTitles.size() == kStandardVerseCount,
            "a commentary needs one title per verse (31102)");

    std::vector<std::string> compressed(kStandardVerseCount);
    std::vector<std::string_view> entries(kStandardVerseCount);
    std::vector<std::string> titles;
    TVerseLinksArray links = entryformat::EmptyVerseLinks();
    for (size_t i = 0; i < kStandardVerseCount; ++i) {
        if (cancelled && cancelled()) return {};
        const std::string& markup = source.entries[i];
        // An empty slot leaves entries[i] as an empty view and adds no title, so `titles` holds
        // only the filled slots in verse order: entries only for verses 1 and 3 give two titles.
        if (markup.empty()) continue;
        compressed[i] = entryformat::CompressEntry(markup);
        Require(compressed[i].size() <= kMaxCompressedEntrySize,
                "the entry for verse " + std::to_string(i + 1) + " is too large even after compression");
        const std::string& title = source.verseTitles[i];
        // Only titles of filled slots are checked; the titles of empty ones are never used.
        Require(title.find_first_of("\r\n") == std::string::npos,
                "the title of verse " + std::to_string(i + 1) + " holds a line break");
        entries[i] = compressed[i];
        titles.push_back(title);
        // The slot number, 0..31101, serves as the entry index for the links.
        entryformat::AddEntryLinks(markup, static_cast<uint16_t>(i), links);
    }
    return entryformat::AssembleEntryFile(
        entryformat::MakeCommentaryHeader(source.title, source.abbreviation, source.tag, source.readOnly),
        entryformat::kCommentaryLayout, entries, titles, links);
}

// Only std::invalid_argument becomes an error message; other exceptions pass to the caller. The
// write keeps no backup.
bool WriteCommentaryModule(const std::string& path, const CommentaryModuleSource& source,
                           std::string* error) {
    std::string bytes;
    try {
        bytes = BuildCommentaryModule(source);
    } catch (const std::invalid_argument& e) {
        if (error) *error = e.what();
        return false;
    }
    return WriteFileSafely(path, bytes, {}, error);
}
