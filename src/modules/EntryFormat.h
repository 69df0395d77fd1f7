#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/MappedFile.h"
#include "core/VerseTypes.h"

// What commentaries (".qmc") and books (".qmk") share: entries stored as a 16-bit size
// and one zlib stream, a title block of CR LF lines, and the verse links, a reverse
// index from every verse to the entries whose scripture references cover it.

// The largest compressed entry either format holds (its size field is 16 bits and
// the program has always refused 65501 bytes or more).
constexpr size_t kMaxCompressedEntrySize = 65500;

// The verse-link format number of files whose links are current.
constexpr uint16_t kCurrentVerseLinkFormat = 11;

// The verse links hold 16-bit entry indexes, so only this many entries can be linked.
constexpr size_t kMaxLinkedEntries = 65536;

namespace entryformat {

// Header fields at the same place in both formats.
constexpr size_t kEntryCountField = 62;
constexpr size_t kTitleBlockField = 66;
constexpr size_t kEntryTableField = 70;
constexpr size_t kLinkRecordSize = 6;

// Where a format keeps its verse-link fields.
struct Layout {
    size_t headerSize;
    size_t linkDataStartField;
    size_t linkTableField;
    size_t linkFormatField;
    size_t hasLinksField; // 0 = the format has no such flag
};
constexpr Layout kCommentaryLayout{105, 83, 87, 91, 0};
constexpr Layout kBookLayout{111, 74, 78, 99, 90};

// Inflated entries larger than this are treated as damaged.
constexpr size_t kEntryInflateLimit = 16u << 20;

// Headers as the program creates them; every offset, count and link field is zero
// for the writer to fill. Texts longer than the fields are cut.
std::string MakeCommentaryHeader(const std::string& title, const std::string& abbreviation,
                                 const std::string& tag, bool readOnly);
std::string MakeBookHeader(const std::string& title, const std::string& abbreviation, const std::string& tag,
                           bool readOnly);

// --- Verse links -----------------------------------------------------------------

// One empty list per verse of the standard numbering.
TVerseLinksArray EmptyVerseLinks();

// Adds `entry` to the list of every verse covered by the scripture references of
// `markup` (code byte 5 up to byte 8, items "S" or "S+C" in Base205 separated by ","),
// once per verse. Items that leave 1..31102 add nothing.
void AddEntryLinks(std::string_view markup, uint16_t entry, TVerseLinksArray& links);

// Appends the link lists and the 31102-record link table to `file`; returns the
// offsets of the lists (the link data start) and of the table.
void AppendVerseLinks(std::string& file, const TVerseLinksArray& links, uint32_t& dataStart,
                      uint32_t& tableOffset);

// True when the 31102 link records at `tableOffset` lie inside the file.
bool LinkTableInside(const MappedFile& file, uint32_t tableOffset);

// The entry indexes the table gives for one verse index; empty for a verse without
// links and for a record that points outside the file.
TVerseLinksList ReadVerseLinks(const MappedFile& file, uint32_t tableOffset, int verseIndex);
bool VerseHasLinks(const MappedFile& file, uint32_t tableOffset, int verseIndex);

// The file with freshly computed verse links (also returned in `links`): every
// readable entry is scanned, the old link data is replaced by the title block and the
// new links, and the header says the links are current. Damaged entries are skipped.
std::string RebuildLinkedFile(const MappedFile& file, const unsigned char* header, const Layout& layout,
                              size_t entryCount, const std::vector<std::string>& titles,
                              TVerseLinksArray& links);

// The verse links of an open module: those its file stores (a commentary has them when
// the link data start is neither -1 nor 0, a book when its has-links flag is on), or
// those of a rebuild that could not be stored, kept in memory for the rest of the run.
class ModuleVerseLinks {
public:
    explicit ModuleVerseLinks(const Layout& layout) : layout_(layout) {}
    TVerseLinksList Get(const MappedFile& file, const unsigned char* header, int verseIndex) const;
    bool Has(const MappedFile& file, const unsigned char* header, int verseIndex) const;
    // False for a link format of 10 or less and for links whose table lies outside the file.
    bool Current(const MappedFile& file, const unsigned char* header) const;
    // Stores freshly computed links in the file at `path`, keeping its modification time
    // and an existing backup (no text changes; without a backup the old file becomes one).
    // True when stored: the caller maps the file again. False when the file cannot be
    // written (or `writeFile` is false): the links then serve from memory.
    bool Rebuild(const std::string& path, const MappedFile& file, const unsigned char* header,
                 size_t entryCount, const std::vector<std::string>& titles, std::string* error,
                 bool writeFile = true);
    // The module's file was rewritten with current links.
    void Forget() { memory_.clear(); }

    // Where the module's file cannot be written, the links that serve from memory are kept
    // in a cache folder instead, tied to this very file (its identity, size and time).
    bool StoreCache(const std::string& folder, const std::string& path, std::string* error) const;
    // True when `folder` holds links for the file at `path` as it is now; they then serve
    // from memory.
    bool LoadCache(const std::string& folder, const std::string& path);

private:
    Layout layout_;
    TVerseLinksArray memory_;
};

// --- Titles and entries ----------------------------------------------------------

// Lines ended by CR LF (a lone CR or LF also ends one); a last line without its end counts.
std::vector<std::string> SplitLines(std::string_view text);
std::string JoinLines(const std::vector<std::string>& lines);

// Appends a title block: its 32-bit size, then the titles as lines in one zlib stream
// (size 0 and nothing more when there are no titles).
void AppendTitleBlock(std::string& file, const std::vector<std::string>& titles);
// False when the block is outside the file or does not inflate.
bool ReadTitleBlock(const MappedFile& file, uint32_t offset, std::vector<std::string>& titles);

// The compressed bytes stored for an entry table slot. None: the slot is -1.
// Damaged: the slot or its size leaves the file.
enum class StoredEntry { Present, None, Damaged };
StoredEntry ReadStoredEntry(const MappedFile& file, int32_t slot, std::string_view& compressed);
// The entry table slot `index` (the table has been checked to lie inside the file).
int32_t EntrySlot(const MappedFile& file, uint32_t tableOffset, size_t index);

// Compressed as the program stores entries; an empty text stays empty (no entry).
std::string CompressEntry(std::string_view markup);
bool InflateEntry(std::string_view compressed, std::string& markup);

// Writes the header, the entry table, the entries, the title block and current verse
// links as one file; `header` supplies every field this does not set. Throws
// std::invalid_argument when the result would not fit the format's 32-bit offsets.
std::string AssembleEntryFile(std::string header, const Layout& layout,
                              const std::vector<std::string_view>& compressedEntries,
                              const std::vector<std::string>& titles, const TVerseLinksArray& links);

// --- User module files -----------------------------------------------------------

// An abbreviation that can name a module file in its folder: not empty, no path
// separator, no "..", no control character.
bool IsSafeFileAbbreviation(std::string_view abbreviation);
// folder + "/" + abbreviation + extension, without doubling a trailing "/".
std::string ModulePath(const std::string& folder, const std::string& abbreviation, const char* extension);
std::string FolderOf(const std::string& path);

// False, with `error`, when the module's mapping no longer shows its file (the file
// changed on disk, or the module was closed): what a rewrite copies from it could be
// zeros or another file's bytes.
bool MappingCurrent(const MappedFile& file, std::string* error);

// Replaces a user module after a change of its text: the previous file stays as path + ".bak".
bool WriteWithBackup(const std::string& path, const std::string& bytes, std::string* error);

// The path for a new module file: false when the abbreviation cannot name a file or
// the file exists. Creates the folder when needed.
bool NewModulePath(const std::string& folder, const std::string& abbreviation, const char* extension,
                   std::string& path, std::string* error);
// Rename of a user module: writes `header` (the module's header in memory) with the new
// title and abbreviation over the file's header, keeping a backup, and renames the file
// after the abbreviation; `path` follows. False, with `error`, when refused or failed.
bool RenameModuleFile(const MappedFile& file, std::string header, std::string& path, const std::string& title,
                      const std::string& abbreviation, const char* extension, std::string* error);

// A module is read-only unless the name of its folder, lower-cased, contains "user" and the file
// may be written (a file without any write permission counts as read-only even for root).
bool PathIsReadOnly(const std::string& path);

} // namespace entryformat
