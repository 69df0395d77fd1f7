/*
 * Reads and writes the binary layout that commentary and book modules share: a header, a table of
 * 32-bit entry offsets, entries stored as a 16-bit size plus a zlib stream, a compressed title
 * block, and a verse-link index. Writers compress the entries, collect links by passing each
 * entry's markup to AddEntryLinks, and let AssembleEntryFile lay everything out and fill the
 * header offsets last. Readers reach the file through MappedFile range checks, and
 * ModuleVerseLinks answers verse queries from the stored link table unless a rebuild or a cache
 * has put links into memory, which then take precedence. RebuildLinkedFile and Rebuild refresh the
 * links of older files, and the remaining functions handle module paths, renames and the read-only
 * test.
 */
#include "modules/EntryFormat.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

#include "core/Compression.h"
#include "core/Cp1252.h"
#include "core/SafeFileWriter.h"

namespace entryformat {
namespace {

constexpr char kScriptureRef = 0x05;
constexpr char kCodeEnd = 0x08;

// A Base205 number of a verse item. Bytes are not validated (as in every reader of
// these items); the value saturates so that a long item cannot overflow and still
// lands outside the verse range.
int64_t DecodeItemNumber(std::string_view digits) {
    // Because the value is at most 2^40 before each multiply by 205, the product stays far inside
    // int64_t. The saturated value is also far above the verse count, so AddItemLinks drops the
    // item.
    constexpr int64_t kSaturated = int64_t(1) << 40;
    int64_t value = 0;
    for (const char ch : digits) {
        // Each byte's digit is its code minus 48. For example, "1" gives 1 and "12" gives 1*205 +
        // 2 = 207. Bytes below 48 give negative digits, which the check below bounds as well.
        value = value * 205 + (static_cast<unsigned char>(ch) - 48);
        if (value > kSaturated || value < -kSaturated) return value > 0 ? kSaturated : -kSaturated;
    }
    return value;
}

void AddItemLinks(std::string_view item, uint16_t entry, TVerseLinksArray& links) {
    int64_t start = 0, end = 0;
    const size_t plus = item.find('+');
    if (plus != std::string_view::npos) {
        start = DecodeItemNumber(item.substr(0, plus));
        // Only the first four bytes after "+" count as the verse count. For example, "2+3" gives
        // start 2 and end 5, so verse indexes 1..4 are linked.
        end = start + DecodeItemNumber(item.substr(plus + 1, 4));
    } else {
        start = end = DecodeItemNumber(item);
    }
    const int64_t s = start - 1, e = end - 1;
    // This rejects references before the first verse, past the last one, and reversed ranges, such
    // as one built from a negative count.
    if (s < 0 || e > kStandardVerseCount - 1 || e < s) return;
    for (int64_t v = s; v <= e; ++v) {
        TVerseLinksList& list = links[static_cast<size_t>(v)];
        // A count field of 0xFFFF means "none", so a list stops one short of it.
        if ((list.empty() || list.back() != entry) && list.size() < 0xFFFE) list.push_back(entry);
    }
}

// Sets the message only when the caller passed an error pointer, so callers may pass null.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

} // namespace

std::string MakeCommentaryHeader(const std::string& title, const std::string& abbreviation,
                                 const std::string& tag, bool readOnly) {
    std::string header(kCommentaryLayout.headerSize, '\0');
    PutShortString(header, 0, title, 50);
    PutShortString(header, 51, abbreviation, 10);
    PutShortString(header, 74, tag, 7);
    // All bytes that are not set here stay zero. AssembleEntryFile or a later rewrite fills them.
    header[82] = readOnly ? 1 : 0;
    PutShortString(header, 95, "QMCOMMENT", 9);
    return header;
}

std::string MakeBookHeader(const std::string& title, const std::string& abbreviation, const std::string& tag,
                           bool readOnly) {
    std::string header(kBookLayout.headerSize, '\0');
    PutShortString(header, 0, title, 50);
    PutShortString(header, 51, abbreviation, 10);
    PutShortString(header, 82, tag, 7);
    header[101] = readOnly ? 1 : 0;
    PutShortString(header, 104, "QMDICT", 6);
    return header;
}

TVerseLinksArray EmptyVerseLinks() {
    return TVerseLinksArray(kStandardVerseCount);
}

// Links must be collected one entry at a time, in entry order, for the duplicate check in
// AddItemLinks to work.
void AddEntryLinks(std::string_view markup, uint16_t entry, TVerseLinksArray& links) {
    size_t code = markup.find(kScriptureRef);
    while (code != std::string_view::npos) {
        const size_t end = markup.find(kCodeEnd, code + 1);
        if (end == std::string_view::npos) return; // an unclosed reference ends the scan of this entry
        std::string_view content = markup.substr(code + 1, end - code - 1);
        while (!content.empty()) {
            const size_t comma = content.find(',');
            AddItemLinks(content.substr(0, comma), entry, links);
            if (comma == std::string_view::npos) break;
            content.remove_prefix(comma + 1);
        }
        // The search continues after the closing byte, so a reference code inside a reference's
        // content is not read as a new reference.
        code = markup.find(kScriptureRef, end);
    }
}

void AppendVerseLinks(std::string& file, const TVerseLinksArray& links, uint32_t& dataStart,
                      uint32_t& tableOffset) {
    std::string table;
    table.reserve(kStandardVerseCount * kLinkRecordSize);
    // The link data starts where the file currently ends: the lists come first and the table
    // follows them.
    dataStart = static_cast<uint32_t>(file.size());
    for (int v = 0; v < kStandardVerseCount; ++v) {
        const TVerseLinksList& list = links[static_cast<size_t>(v)];
        if (list.empty()) {
            // An empty verse gets the "none" record, with offset -1 as a signed value and count
            // 0xFFFF. LinkRun rejects both.
            AppendU32(table, 0xFFFFFFFF);
            AppendU16(table, 0xFFFF);
            continue;
        }
        // The record holds the offset the list is about to occupy, so the lists and the records
        // are produced in the same verse order.
        AppendU32(table, static_cast<uint32_t>(file.size()));
        AppendU16(table, static_cast<uint16_t>(list.size()));
        for (const uint16_t entry : list)
            AppendU16(file, entry);
    }
    // The table is built aside and appended only after every list, so record offsets point at
    // lists that precede the table.
    tableOffset = static_cast<uint32_t>(file.size());
    file += table;
}

bool LinkTableInside(const MappedFile& file, uint32_t tableOffset) {
    return file.Contains(tableOffset, uint64_t(kStandardVerseCount) * kLinkRecordSize);
}

namespace {
// The run of one verse's entry indexes, or false when it has none or leaves the file.
bool LinkRun(const MappedFile& file, uint32_t tableOffset, int verseIndex, const unsigned char*& run,
             uint16_t& count) {
    if (verseIndex < 0 || verseIndex >= kStandardVerseCount || !LinkTableInside(file, tableOffset))
        return false;
    // Each record is six bytes: a 32-bit offset followed by a 16-bit count.
    const unsigned char* record = file.Data() + tableOffset + size_t(verseIndex) * kLinkRecordSize;
    // The offset is read as signed, so the 0xFFFFFFFF of an empty verse becomes -1 and is refused
    // along with every other negative value.
    const int32_t offset = ReadI32(record);
    count = ReadU16(record + 4);
    if (offset < 0 || count == 0 || count == 0xFFFF || !file.Contains(uint32_t(offset), uint64_t(count) * 2))
        return false;
    run = file.Data() + offset;
    return true;
}
} // namespace

TVerseLinksList ReadVerseLinks(const MappedFile& file, uint32_t tableOffset, int verseIndex) {
    const unsigned char* run = nullptr;
    uint16_t count = 0;
    TVerseLinksList list;
    if (!LinkRun(file, tableOffset, verseIndex, run, count)) return list;
    list.reserve(count);
    for (uint16_t k = 0; k < count; ++k)
        list.push_back(ReadU16(run + 2 * k));
    return list;
}

bool VerseHasLinks(const MappedFile& file, uint32_t tableOffset, int verseIndex) {
    const unsigned char* run = nullptr;
    uint16_t count = 0;
    return LinkRun(file, tableOffset, verseIndex, run, count);
}

std::string RebuildLinkedFile(const MappedFile& file, const unsigned char* header, const Layout& layout,
                              size_t entryCount, const std::vector<std::string>& titles,
                              TVerseLinksArray& links) {
    // Offsets stored in an older file can point anywhere. Each one read below goes through a
    // MappedFile range check or a helper that makes one.
    const uint32_t table = ReadU32(header + kEntryTableField);
    links = EmptyVerseLinks();
    // Whatever lies before this end is kept as it is.
    uint64_t keptEnd = table + uint64_t(entryCount) * 4;
    std::string text;
    // Entries beyond the 16-bit index range cannot appear in links, so they are neither scanned
    // nor counted in keptEnd.
    for (size_t i = 0; i < entryCount && i < kMaxLinkedEntries; ++i) {
        std::string_view compressed;
        const int32_t slot = EntrySlot(file, table, i);
        if (ReadStoredEntry(file, slot, compressed) != StoredEntry::Present) continue;
        keptEnd = std::max<uint64_t>(keptEnd, uint64_t(slot) + 2 + compressed.size());
        // An entry that fails to inflate still counts toward keptEnd, so its bytes are kept, but
        // it adds no links.
        if (InflateEntry(compressed, text)) AddEntryLinks(text, static_cast<uint16_t>(i), links);
    }

    // The title block moves to where the old link data began and the new links follow.
    // Without old links, or with a start that would cut into the entries, the whole
    // file is kept and the links go to its end.
    std::string newHeader(reinterpret_cast<const char*>(header), layout.headerSize);
    const int32_t start = ReadI32(header + layout.linkDataStartField);
    std::string bytes;
    // Example: if the old link data starts at 5000, the entries end at 4800 and the file is 9000
    // bytes long, the file is cut at 5000 and a new title block and new links follow. If the
    // entries ended at 5200, the whole file would be kept and the header would keep its old title
    // block offset.
    if (start > 0 && uint64_t(start) >= keptEnd && uint64_t(start) < file.Size()) {
        bytes.assign(reinterpret_cast<const char*>(file.Data()), size_t(start));
        PutU32(newHeader, kTitleBlockField, uint32_t(start));
        AppendTitleBlock(bytes, titles);
    } else {
        bytes.assign(reinterpret_cast<const char*>(file.Data()), file.Size());
    }
    uint32_t dataStart = 0, linkTable = 0;
    AppendVerseLinks(bytes, links, dataStart, linkTable);
    PutU32(newHeader, layout.linkDataStartField, dataStart);
    PutU32(newHeader, layout.linkTableField, linkTable);
    PutU16(newHeader, layout.linkFormatField, kCurrentVerseLinkFormat);
    // The book layout has a has-links flag and the commentary layout does not; a zero field means
    // no flag.
    if (layout.hasLinksField) newHeader[layout.hasLinksField] = 1;
    // The patched header goes in last, after every offset is known.
    bytes.replace(0, layout.headerSize, newHeader);
    return bytes;
}

bool WriteWithBackup(const std::string& path, const std::string& bytes, std::string* error) {
    SafeWriteOptions options;
    options.keepBackup = true;
    return WriteFileSafely(path, bytes, options, error);
}

namespace {
// Commentaries have no flag, so their link data start tells whether links exist: -1 and 0 both
// mean none.
bool FileHasLinks(const unsigned char* header, const Layout& layout) {
    if (layout.hasLinksField) return header[layout.hasLinksField] != 0;
    const int32_t start = ReadI32(header + layout.linkDataStartField);
    return start != -1 && start != 0;
}
} // namespace

TVerseLinksList ModuleVerseLinks::Get(const MappedFile& file, const unsigned char* header,
                                      int verseIndex) const {
    // Links held in memory take precedence over whatever the file stores. They are set only after
    // a rebuild that was not written or after a cache load.
    if (!memory_.empty())
        return verseIndex >= 0 && verseIndex < kStandardVerseCount ? memory_[size_t(verseIndex)]
                                                                   : TVerseLinksList();
    if (!FileHasLinks(header, layout_)) return {};
    return ReadVerseLinks(file, ReadU32(header + layout_.linkTableField), verseIndex);
}

bool ModuleVerseLinks::Has(const MappedFile& file, const unsigned char* header, int verseIndex) const {
    if (!memory_.empty())
        return verseIndex >= 0 && verseIndex < kStandardVerseCount && !memory_[size_t(verseIndex)].empty();
    return FileHasLinks(header, layout_) &&
           VerseHasLinks(file, ReadU32(header + layout_.linkTableField), verseIndex);
}

bool ModuleVerseLinks::Current(const MappedFile& file, const unsigned char* header) const {
    if (!memory_.empty()) return true;
    // Link formats of 10 or less predate kCurrentVerseLinkFormat and are always rebuilt.
    if (ReadU16(header + layout_.linkFormatField) <= 10) return false;
    // A file without links has no table to check, so its links count as current.
    return !FileHasLinks(header, layout_) || LinkTableInside(file, ReadU32(header + layout_.linkTableField));
}

bool ModuleVerseLinks::Rebuild(const std::string& path, const MappedFile& file, const unsigned char* header,
                               size_t entryCount, const std::vector<std::string>& titles, std::string* error,
                               bool writeFile) {
    // The rebuild copies bytes from the mapping, so a mapping that no longer matches the file on
    // disk must stop it before anything is computed.
    if (!MappingCurrent(file, error)) return false;
    TVerseLinksArray links;
    const std::string bytes = RebuildLinkedFile(file, header, layout_, entryCount, titles, links);
    if (!writeFile) {
        if (error) *error = "The program folder is not written to.";
        // When writing is not allowed, the fresh links still serve from memory. The false result
        // tells the caller that nothing was stored.
        memory_ = std::move(links);
        return false;
    }
    // The texts stay as they are, so an existing backup (an older version of them) is kept;
    // without one, the file as it was before the rebuild becomes the backup.
    SafeWriteOptions options;
    options.keepBackup = true;
    options.keepExistingBackup = true;
    struct stat st {};
    // Passing the old modification time on means that a rebuild that only adds links does not look
    // like an edit of the texts.
    if (::stat(path.c_str(), &st) == 0) options.modificationTime = st.st_mtim;
    if (!WriteFileSafely(path, bytes, options, error)) {
        memory_ = std::move(links);
        return false;
    }
    // Once the file holds the links, they are read from the new mapping, so the in-memory copy is
    // dropped.
    memory_.clear();
    return true;
}

namespace {

constexpr std::string_view kCacheMagic = "QMLINKS1";

// What ties cached links to one state of one file; empty when the file cannot be read.
std::string CacheKey(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    // Device, inode, size and nanosecond modification time together make any replacement or
    // rewrite of the file produce a different key. LoadCache then refuses the stale cache.
    return path + "\n" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" +
           std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// One cache file per module path: its file name and a hash of the whole path.
std::string CacheFile(const std::string& folder, const std::string& path) {
    uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char ch : path) {
        hash ^= static_cast<unsigned char>(ch);
        hash *= 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    const size_t slash = path.find_last_of('/');
    // Using the full-path hash gives modules with the same file name in different folders separate
    // cache files.
    return ModulePath(folder, path.substr(slash == std::string::npos ? 0 : slash + 1) + "-" + hex, ".links");
}

} // namespace

bool ModuleVerseLinks::StoreCache(const std::string& folder, const std::string& path,
                                  std::string* error) const {
    const std::string key = CacheKey(path);
    // Only links from a rebuild that was not written are worth caching. A file that cannot be
    // examined has no key to tie them to.
    if (memory_.empty() || key.empty()) return Fail(error, "No verse links to keep for " + path);
    std::string bytes(kCacheMagic);
    AppendU32(bytes, static_cast<uint32_t>(key.size()));
    bytes += key;
    // The cache stores a magic value, then the key size and the key, then one 16-bit count per
    // verse, then every verse's entry indexes in verse order. LoadCache reads these in the same
    // order.
    for (const TVerseLinksList& list : memory_)
        AppendU16(bytes, static_cast<uint16_t>(list.size()));
    for (const TVerseLinksList& list : memory_)
        for (const uint16_t entry : list)
            AppendU16(bytes, entry);
    std::error_code ec;
    // Errors from creating the folder are ignored here. A folder that cannot be made shows up as a
    // failure of the write.
    std::filesystem::create_directories(folder, ec);
    return WriteFileSafely(CacheFile(folder, path), bytes, {}, error);
}

bool ModuleVerseLinks::LoadCache(const std::string& folder, const std::string& path) {
    const std::string key = CacheKey(path);
    if (key.empty()) return false;
    auto file = MappedFile::Open(CacheFile(folder, path));
    if (!file) return false;
    bool ok = false;
    const std::string_view magic = file->Bytes(0, kCacheMagic.size(), &ok);
    if (!ok || magic != kCacheMagic) return false;
    const std::string_view keySize = file->Bytes(kCacheMagic.size(), 4, &ok);
    if (!ok) return false;
    uint64_t at = kCacheMagic.size() + 4;
    // The stored key must match the current key byte for byte, so a cache for another file or
    // another state of this file is refused.
    if (file->Bytes(at, ReadU32(keySize.data()), &ok) != key || !ok) return false;
    at += key.size();
    const std::string_view counts = file->Bytes(at, 2 * uint64_t(kStandardVerseCount), &ok);
    if (!ok) return false;
    at += counts.size();
    TVerseLinksArray links = EmptyVerseLinks();
    for (size_t v = 0; v < links.size(); ++v) {
        const uint16_t count = ReadU16(counts.data() + 2 * v);
        const std::string_view run = file->Bytes(at, 2 * uint64_t(count), &ok);
        if (!ok) return false;
        at += run.size();
        for (uint16_t k = 0; k < count; ++k)
            links[v].push_back(ReadU16(run.data() + 2 * k));
    }
    // Trailing bytes mean the counts and the lists disagree, so the whole cache is refused rather
    // than partly used.
    if (at != file->Size()) return false;
    memory_ = std::move(links);
    return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        // A CR LF pair ends one line. For example, "a\r\nb\n\nc" gives "a", "b", "", "c", and a
        // final line end does not add an empty line.
        if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        // Every line, the last one included, gets CR LF, which SplitLines undoes without adding an
        // empty line.
        text += "\r\n";
    }
    return text;
}

void AppendTitleBlock(std::string& file, const std::vector<std::string>& titles) {
    if (titles.empty()) {
        AppendU32(file, 0);
        return;
    }
    const std::string block = compression::Deflate(JoinLines(titles));
    AppendU32(file, static_cast<uint32_t>(block.size()));
    file += block;
}

bool ReadTitleBlock(const MappedFile& file, uint32_t offset, std::vector<std::string>& titles) {
    // Titles are cleared first so that a failure never leaves a partial or earlier list behind.
    titles.clear();
    bool ok = false;
    const std::string_view size = file.Bytes(offset, 4, &ok);
    if (!ok) return false;
    const uint32_t length = ReadU32(size.data());
    // A size of 0 is how AppendTitleBlock marks "no titles", so it is a valid empty block.
    if (length == 0) return true;
    const std::string_view block = file.Bytes(uint64_t(offset) + 4, length, &ok);
    std::string text;
    if (!ok || !compression::Inflate(block, text)) return false;
    titles = SplitLines(text);
    return true;
}

StoredEntry ReadStoredEntry(const MappedFile& file, int32_t slot, std::string_view& compressed) {
    // The -1 check comes before any read because -1 is the marker for an empty slot, not an
    // offset.
    if (slot == -1) return StoredEntry::None;
    bool ok = false;
    const std::string_view size = file.Bytes(uint32_t(slot), 2, &ok);
    if (slot < 0 || !ok) return StoredEntry::Damaged;
    // The stored size is 16 bits, so one entry can never claim more than 65535 bytes of the
    // mapping.
    compressed = file.Bytes(uint64_t(slot) + 2, ReadU16(size.data()), &ok);
    return ok ? StoredEntry::Present : StoredEntry::Damaged;
}

int32_t EntrySlot(const MappedFile& file, uint32_t tableOffset, size_t index) {
    return ReadI32(file.Data() + tableOffset + 4 * index);
}

std::string CompressEntry(std::string_view markup) {
    return markup.empty() ? std::string() : compression::Deflate(markup);
}

bool InflateEntry(std::string_view compressed, std::string& markup) {
    // The inflate limit makes an entry that would expand past kEntryInflateLimit fail like a
    // damaged one.
    return compression::Inflate(compressed, markup, kEntryInflateLimit);
}

std::string AssembleEntryFile(std::string header, const Layout& layout,
                              const std::vector<std::string_view>& compressedEntries,
                              const std::vector<std::string>& titles, const TVerseLinksArray& links) {
    const size_t count = compressedEntries.size();
    std::string file = std::move(header);
    // The header is cut or zero-padded to the layout's size, so the entry table always begins
    // right after it.
    file.resize(layout.headerSize);
    const size_t table = file.size();
    file.resize(table + 4 * count);
    for (size_t k = 0; k < count; ++k) {
        const std::string_view entry = compressedEntries[k];
        if (entry.empty()) {
            // An empty entry gets slot 0xFFFFFFFF, which readers see as -1 and treat as
            // StoredEntry::None.
            PutU32(file, table + 4 * k, 0xFFFFFFFF);
            continue;
        }
        if (entry.size() > kMaxCompressedEntrySize)
            throw std::invalid_argument("a compressed entry is too large");
        PutU32(file, table + 4 * k, static_cast<uint32_t>(file.size()));
        AppendU16(file, static_cast<uint16_t>(entry.size()));
        file += entry;
        // The size is checked after every entry so that every offset written into the table stays
        // below 2^31, because readers take slots as signed 32-bit values.
        if (file.size() > 0x7FFFFFFF) throw std::invalid_argument("the module would exceed 2 GB");
    }
    // The title block offset is taken before the block is appended, because it points at the
    // block's size field.
    const size_t titleBlock = file.size();
    AppendTitleBlock(file, titles);
    uint32_t dataStart = 0, tableOffset = 0;
    AppendVerseLinks(file, links, dataStart, tableOffset);
    if (file.size() > 0x7FFFFFFF) throw std::invalid_argument("the module would exceed 2 GB");

    // The header fields are filled last because every offset is known only after the body has been
    // written.
    PutU32(file, kEntryCountField, static_cast<uint32_t>(count));
    PutU32(file, kTitleBlockField, static_cast<uint32_t>(titleBlock));
    PutU32(file, kEntryTableField, static_cast<uint32_t>(table));
    PutU32(file, layout.linkDataStartField, dataStart);
    PutU32(file, layout.linkTableField, tableOffset);
    PutU16(file, layout.linkFormatField, kCurrentVerseLinkFormat);
    if (layout.hasLinksField) file[layout.hasLinksField] = 1;
    return file;
}

bool IsSafeFileAbbreviation(std::string_view abbreviation) {
    // Any occurrence of ".." is refused, even inside a longer name such as "a..b".
    if (abbreviation.empty() || abbreviation.find("..") != std::string_view::npos) return false;
    for (const char ch : abbreviation) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127 || ch == '/' || ch == '\\') return false;
    }
    return true;
}

std::string ModulePath(const std::string& folder, const std::string& abbreviation, const char* extension) {
    std::string path = folder;
    // An empty folder gives a path relative to the current directory.
    if (!path.empty() && path.back() != '/') path += '/';
    return path + abbreviation + extension;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    // The folder keeps its trailing slash, and a bare file name gives ".".
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

bool MappingCurrent(const MappedFile& file, std::string* error) {
    if (file.Current()) return true;
    return Fail(error,
                "The file " + file.Path() + " changed on disk since it was opened; nothing was written.");
}

bool NewModulePath(const std::string& folder, const std::string& abbreviation, const char* extension,
                   std::string& path, std::string* error) {
    if (!IsSafeFileAbbreviation(abbreviation))
        return Fail(error, "\"" + abbreviation + "\" cannot name a module file.");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    path = ModulePath(folder, abbreviation, extension);
    // If the existence check itself fails, it counts as "does not exist" and the path is returned.
    if (std::filesystem::exists(path, ec)) return Fail(error, "A module file " + path + " already exists.");
    return true;
}

bool RenameModuleFile(const MappedFile& file, std::string header, std::string& path, const std::string& title,
                      const std::string& abbreviation, const char* extension, std::string* error) {
    if (!MappingCurrent(file, error)) return false;
    if (!IsSafeFileAbbreviation(abbreviation))
        return Fail(error, "\"" + abbreviation + "\" cannot name a module file.");
    const std::string newPath = ModulePath(FolderOf(path), abbreviation, extension);
    std::error_code ec;
    // Renaming to the same abbreviation is allowed even though the file exists, because that file
    // is this module.
    if (newPath != path && std::filesystem::exists(newPath, ec))
        return Fail(error, "A module file " + newPath + " already exists.");
    PutShortString(header, 0, title, 50);
    PutShortString(header, 51, abbreviation, 10);
    std::string bytes(reinterpret_cast<const char*>(file.Data()), file.Size());
    bytes.replace(0, header.size(), header);
    // The new header is written under the old name first, so a failed write leaves the module
    // unrenamed and intact.
    if (!WriteWithBackup(path, bytes, error)) return false;
    if (newPath == path) return true;
    // One step, so that an interruption never leaves the module under both names.
    if (!RenameFileWithoutReplacing(path, newPath, error)) return false;
    // The backup follows its module; one left under the new name belonged to a module gone.
    ::rename((path + ".bak").c_str(), (newPath + ".bak").c_str());
    path = newPath;
    return true;
}

bool PathIsReadOnly(const std::string& path) {
    // Only the folder holding the file counts: a home folder such as /home/user must not
    // make every module of a library below it editable.
    const std::string folder = std::filesystem::path(path).parent_path().filename().string();
    // Example: "/home/user/lib/x.qmc" looks at the folder "lib" and is read-only, while
    // "/lib/MyUser/x.qmc" looks at "myuser" and goes on to the permission checks.
    if (cp1252::AsciiLower(folder).find("user") == std::string::npos) return true;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return true;
    // The mode check catches files that no one may write even though access() would allow them for
    // root.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

} // namespace entryformat
