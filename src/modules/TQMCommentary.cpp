/*
 * Maps a commentary file, checks its header and layout, and serves its entries, verse links and
 * metadata. It can also save an edited entry, create an empty user commentary and rename one. Load
 * validates the tag, entry count, entry table and title block on local copies, and only then
 * replaces file_, header_ and titles_, so a throw leaves the held state as it was. Each method
 * that rewrites the file writes a whole new file and then calls Load, so header_ and the mapping
 * follow the disk.
 */
#include "modules/TQMCommentary.h"

#include <stdexcept>

#include "core/SafeFileWriter.h"
#include "modules/CommentaryWriter.h"
#include "modules/EntryFormat.h"

using namespace entryformat;

namespace {

// Start of the tag as a length byte followed by its text.
constexpr size_t kTagField = 95;
// Load sets this byte to 1 in its own header copy when the path is read-only; the file itself is
// not touched.
constexpr size_t kReadOnlyField = 82;

bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

} // namespace

TQMCommentaryModule::TQMCommentaryModule(const std::string& path) : path_(path) {
    Load("");
}

TQMCommentaryModule::~TQMCommentaryModule() = default;

void TQMCommentaryModule::Load(const std::string& prefix, bool sameModule) {
    auto file = MappedFile::Open(path_);
    if (!file) throw ECreateError(prefix + "File mapping failed on " + path_);
    if (file->Size() < kHeaderSize)
        throw ECreateError(prefix + "File too short for a commentary module: " + path_);
    unsigned char header[kHeaderSize];
    std::memcpy(header, file->Data(), kHeaderSize);
    // The tag must have length byte 9 followed by the nine letters compared here.
    if (!(header[kTagField] == 9 && std::memcmp(header + kTagField + 1, "QMCOMMENT", 9) == 0))
        throw ECreateError((prefix + "File header invalid: " + ReadShortString(header + kTagField, 9))
                               .substr(0, prefix.size() + 30));

    // sameModule is set only by Reopen. GetAbbreviation still reads the old header_ here, because
    // header_ is replaced only at the end of Load, so a file that now holds another commentary is
    // refused.
    if (sameModule && ReadShortString(header + 51, 10) != GetAbbreviation())
        throw ECreateError("the file now holds another commentary (" + ReadShortString(header + 51, 10) +
                           ")");

    auto damaged = [&](const std::string& what) {
        return ECreateError(prefix + "Damaged commentary module " + path_ + ": " + what);
    };
    // The count is signed in the file. Refusing negatives and anything above kStandardVerseCount
    // bounds the table before its size, count * 4, is checked in 64 bits.
    const int32_t count = ReadI32(header + kEntryCountField);
    if (count < 0 || count > kStandardVerseCount)
        throw damaged("it has " + std::to_string(count) + " entry slots");
    if (!file->Contains(ReadU32(header + kEntryTableField), uint64_t(count) * 4))
        throw damaged("the entry table lies outside the file");
    std::vector<std::string> titles;
    if (!ReadTitleBlock(*file, ReadU32(header + kTitleBlockField), titles))
        throw damaged("the title block cannot be read");

    if (PathIsReadOnly(path_)) header[kReadOnlyField] = 1;
    file_ = std::move(file);
    std::memcpy(header_, header, kHeaderSize);
    titles_ = std::move(titles);
}

// The link cache is dropped only when the reload succeeds.
bool TQMCommentaryModule::Reopen(std::string* error) {
    if (!ReopenOrBlank(
            file_, [this] { Load("", true); }, error))
        return false;
    links_.Forget();
    return true;
}

std::string TQMCommentaryModule::GetTitle() const {
    return ReadShortString(header_, 50);
}
std::string TQMCommentaryModule::GetAbbreviation() const {
    return ReadShortString(header_ + 51, 10);
}
std::string TQMCommentaryModule::GetTag() const {
    return ReadShortString(header_ + 74, 7);
}

bool TQMCommentaryModule::HasEntry(int i) const {
    return i >= 0 && i < EntryCount() &&
           EntrySlot(*file_, ReadU32(header_ + kEntryTableField), size_t(i)) >= 0;
}

// The "No " prefix plus the abbreviation is cut to 13 characters before the rest of the sentence
// is added.
std::string TQMCommentaryModule::GetEntryText(int i) const {
    if (i < 0 || i >= EntryCount())
        return "[Non-fatal internal error: Entry out of range on GetEntryText (" + std::to_string(i) + ")]";
    std::string_view compressed;
    const StoredEntry stored = ReadStoredEntry(
        *file_, EntrySlot(*file_, ReadU32(header_ + kEntryTableField), size_t(i)), compressed);
    if (stored == StoredEntry::None)
        return ("No " + GetAbbreviation()).substr(0, 13) + " text on this verse.";
    std::string text;
    if (stored == StoredEntry::Damaged || !InflateEntry(compressed, text))
        return "[Non-fatal internal error: damaged entry " + std::to_string(i) + "]";
    return text;
}

TCmtEntryIndex TQMCommentaryModule::GetVerseLinks(int verseIndex) const {
    return links_.Get(*file_, header_, verseIndex);
}

bool TQMCommentaryModule::HasVerseLinks(int verseIndex) const {
    return links_.Has(*file_, header_, verseIndex);
}

bool TQMCommentaryModule::LinksCurrent() const {
    return links_.Current(*file_, header_);
}

// An empty commentary has nothing to link, so it returns true at once. After a rebuild, Load adds
// a prefix so that a failure names the step.
bool TQMCommentaryModule::RebuildVerseLinks(std::string* error, bool writeFile) {
    if (EntryCount() == 0) return true;
    if (!links_.Rebuild(path_, *file_, header_, size_t(EntryCount()), titles_, error, writeFile))
        return false;
    Load("Post-Verselist-Rebuild: ");
    return true;
}

// Rebuilds the whole file rather than patching it. The new compressed text goes into slot
// verseIndex, and every other present entry is copied in its stored form. Titles and links are
// gathered for each non-empty slot in slot order.
bool TQMCommentaryModule::SaveEntry(const std::string& text, int verseIndex, const TQMBibleModule& bible,
                                    std::string* error) {
    EntryTooLarge = false;
    if (ReadOnly()) return Fail(error, "The commentary " + GetAbbreviation() + " is read-only.");
    if (!MappingCurrent(*file_, error)) return false;
    const int count = EntryCount();
    if (verseIndex < 0 || verseIndex >= count)
        return Fail(error, "Verse index " + std::to_string(verseIndex) + " is outside the commentary.");
    const std::string compressed = CompressEntry(text);
    // EntryTooLarge lets the caller tell this failure from the others.
    if (compressed.size() > kMaxCompressedEntrySize) {
        EntryTooLarge = true;
        return Fail(error, "The entry is too large for a commentary, even after compression.");
    }

    const uint32_t table = ReadU32(header_ + kEntryTableField);
    std::vector<std::string_view> entries(static_cast<size_t>(count));
    std::vector<std::string> titles;
    TVerseLinksArray links = EmptyVerseLinks();
    std::string markup;
    for (int j = 0; j < count; ++j) {
        std::string_view stored;
        bool readable = true;
        if (j == verseIndex) {
            stored = compressed;
            markup = text;
        } else if (ReadStoredEntry(*file_, EntrySlot(*file_, table, size_t(j)), stored) ==
                   StoredEntry::Present) {
            // A stream that does not inflate is still copied as it stands; it only gives no links.
            readable = InflateEntry(stored, markup);
        }
        // A slot with no stored bytes gets no entry, no title and no links.
        if (stored.empty()) continue;
        entries[size_t(j)] = stored;
        // Slots are zero-based and verse numbers start at 1, so slot 0 takes the title of verse 1.
        titles.push_back(CommentaryEntryTitle(bible, j + 1));
        if (readable) AddEntryLinks(markup, static_cast<uint16_t>(j), links);
    }

    std::string bytes;
    try {
        bytes = AssembleEntryFile(std::string(reinterpret_cast<const char*>(header_), kHeaderSize),
                                  kCommentaryLayout, entries, titles, links);
    } catch (const std::invalid_argument& e) {
        return Fail(error, e.what());
    }
    // Only after the write succeeds are the old links forgotten and the new file loaded.
    if (!WriteWithBackup(path_, bytes, error)) return false;
    links_.Forget();
    Load("");
    return true;
}

// The new file is the header, then kStandardVerseCount four-byte slots filled with 0xFF, then one
// zero word as the title block. The title block starts at kHeaderSize + 4 * kStandardVerseCount,
// right after the table.
bool TQMCommentaryModule::CreateUserCommentary(const std::string& title, const std::string& abbreviation,
                                               const std::string& folder, std::string* error) {
    std::string path;
    if (!NewModulePath(folder, abbreviation, ".qmc", path, error)) return false;
    std::string file = MakeCommentaryHeader(title, abbreviation, "USER", false);
    PutU32(file, kEntryCountField, kStandardVerseCount);
    PutU32(file, kEntryTableField, kHeaderSize);
    PutU32(file, kTitleBlockField, kHeaderSize + 4 * kStandardVerseCount);
    PutU16(file, kCommentaryLayout.linkFormatField, kCurrentVerseLinkFormat);
    file.append(4 * size_t(kStandardVerseCount), '\xFF');
    AppendU32(file, 0);
    return WriteFileSafely(path, file, {}, error);
}

// Load runs whatever the rename returns. Success also needs the reloaded title and abbreviation to
// equal the requested ones.
bool TQMCommentaryModule::Rename(const std::string& title, const std::string& abbreviation,
                                 std::string* error) {
    const std::string header(reinterpret_cast<const char*>(header_), kHeaderSize);
    const bool renamed = RenameModuleFile(*file_, header, path_, title, abbreviation, ".qmc", error);
    Load("");
    return renamed && GetTitle() == title && GetAbbreviation() == abbreviation;
}

// For example, book title Genesis, chapter 1, verse 3 gives "Genesis 1:3". An out-of-range verse
// number gives location 0, so the book title becomes GetLongBookTitle's error text.
std::string CommentaryEntryTitle(const TQMBibleModule& bible, int verseNumber) {
    const VerseLocation at = bible.GetVerseLocation(verseNumber);
    return bible.GetLongBookTitle(at.book) + " " + std::to_string(at.chapter) + ":" +
           std::to_string(at.verse);
}
