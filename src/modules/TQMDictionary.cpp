/*
 * Reads and rewrites a ".qmk" book file. Load maps the file and checks its tag, entry table and
 * titles, and replaces file_, header_ and titles_ only after every check passes, so a failed load
 * leaves the previous state in place. Reads go straight to the mapping. Each edit copies the
 * entries out of the mapping with Items(), changes that list and passes it to Rewrite. Rewrite
 * recomputes the verse links, assembles a new file, writes it with a backup and loads it again.
 * Verse-link queries go through links_, which Reopen and Rewrite tell to forget what it held.
 */
#include "modules/TQMDictionary.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "core/Cp1252.h"
#include "core/SafeFileWriter.h"
#include "modules/EntryFormat.h"

using namespace entryformat;

namespace {

// Header offsets: the length-prefixed tag starts at 104, and the read-only flag at 101 is the byte
// ReadOnly() tests.
constexpr size_t kTagField = 104;
constexpr size_t kReadOnlyField = 101;

// Fills `error` when one is given and returns false, so each refusal is a single return statement.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

} // namespace

TQMDictionaryModule::TQMDictionaryModule(const std::string& path) : path_(path) {
    Load("");
}

TQMDictionaryModule::~TQMDictionaryModule() = default;

void TQMDictionaryModule::Load(const std::string& prefix, bool sameModule) {
    auto file = MappedFile::Open(path_);
    if (!file) throw ECreateError(prefix + "File mapping failed on " + path_);
    // The header is copied out of the mapping whole, so the file must hold at least kHeaderSize
    // bytes.
    if (file->Size() < kHeaderSize) throw ECreateError(prefix + "File too short for a book module: " + path_);
    unsigned char header[kHeaderSize];
    std::memcpy(header, file->Data(), kHeaderSize);
    // The tag is a length byte followed by its text: it must be 6 then "QMDICT". The message is
    // cut to the prefix plus 27 characters.
    if (!(header[kTagField] == 6 && std::memcmp(header + kTagField + 1, "QMDICT", 6) == 0))
        throw ECreateError((prefix + "File header invalid: " + ReadShortString(header + kTagField, 6))
                               .substr(0, prefix.size() + 27));

    // Only Reopen passes sameModule. GetAbbreviation() still reads the old header_ here, so this
    // compares the old abbreviation with the new one.
    if (sameModule && ReadShortString(header + 51, 10) != GetAbbreviation())
        throw ECreateError("the file now holds another book (" + ReadShortString(header + 51, 10) + ")");

    auto damaged = [&](const std::string& what) {
        return ECreateError(prefix + "Damaged book module " + path_ + ": " + what);
    };
    // The count is signed; the number of titles must equal its absolute value.
    const uint64_t count = uint64_t(std::llabs(int64_t(ReadI32(header + kEntryCountField))));
    std::vector<std::string> titles;
    if (count != 0) {
        // With entries present, the table of `count` 4-byte slots must lie inside the file, the
        // title block must read, and there must be exactly `count` titles.
        if (!file->Contains(ReadU32(header + kEntryTableField), count * 4))
            throw damaged("the entry table lies outside the file");
        if (!ReadTitleBlock(*file, ReadU32(header + kTitleBlockField), titles))
            throw damaged("the title block cannot be read");
        if (titles.size() != count) throw ECreateError(prefix + "EntryTitle count mismatch.");
    }

    // A path that may not be written sets the read-only byte in the copy held in memory; the file
    // itself is not changed.
    if (PathIsReadOnly(path_)) header[kReadOnlyField] = 1;
    // Members are assigned only after all checks, so any throw above leaves the module as it was.
    file_ = std::move(file);
    std::memcpy(header_, header, kHeaderSize);
    titles_ = std::move(titles);
}

bool TQMDictionaryModule::Reopen(std::string* error) {
    if (!ReopenOrBlank(
            file_, [this] { Load("", true); }, error))
        return false;
    // Only after a successful reopen are the links dropped, so the next query reads them from the
    // new file.
    links_.Forget();
    return true;
}

std::string TQMDictionaryModule::GetTitle() const {
    return ReadShortString(header_, 50);
}
std::string TQMDictionaryModule::GetAbbreviation() const {
    return ReadShortString(header_ + 51, 10);
}
std::string TQMDictionaryModule::GetTag() const {
    return ReadShortString(header_ + 82, 7);
}

// lower_bound needs titles_ ascending by CompareText, and SameText then confirms a match. Example:
// titles {"Abba", "Babel"}: "babel" gives 1; "Cain" lands at end() and gives -1.
int TQMDictionaryModule::FindTitle(std::string_view title) const {
    const auto at =
        std::lower_bound(titles_.begin(), titles_.end(), title, [](const std::string& a, std::string_view b) {
            return cp1252::CompareText(a, b) < 0;
        });
    if (at == titles_.end() || !cp1252::SameText(*at, title)) return -1;
    return static_cast<int>(at - titles_.begin());
}

// The text comes from slot i of the entry table. A slot without text gives an empty string; a
// damaged slot or a failed inflation gives an error text carrying the index, so a bad entry is
// shown rather than thrown.
std::string TQMDictionaryModule::GetEntryText(int i) const {
    if (i < 0 || i >= EntryCount()) return {};
    std::string_view compressed;
    const StoredEntry stored = ReadStoredEntry(
        *file_, EntrySlot(*file_, ReadU32(header_ + kEntryTableField), size_t(i)), compressed);
    if (stored == StoredEntry::None) return {};
    std::string text;
    if (stored == StoredEntry::Damaged || !InflateEntry(compressed, text))
        return "[Non-fatal internal error: damaged entry " + std::to_string(i) + "]";
    return text;
}

TEntryIndex TQMDictionaryModule::GetVerseLinks(int verseIndex) const {
    return links_.Get(*file_, header_, verseIndex);
}

bool TQMDictionaryModule::HasVerseLinks(int verseIndex) const {
    return links_.Has(*file_, header_, verseIndex);
}

bool TQMDictionaryModule::LinksCurrent() const {
    return links_.Current(*file_, header_);
}

bool TQMDictionaryModule::RebuildVerseLinks(std::string* error, bool writeFile) {
    // A book without entries has no links to compute, and the file is not touched.
    if (EntryCount() == 0) return true;
    if (!links_.Rebuild(path_, *file_, header_, size_t(EntryCount()), titles_, error, writeFile))
        return false;
    // The reload makes header_ and the mapping show the stored links; the prefix names this step
    // in any ECreateError thrown while reloading.
    Load("Post-Verselist-Rebuild: ");
    return true;
}

std::vector<TQMDictionaryModule::Item> TQMDictionaryModule::Items() const {
    std::vector<Item> items;
    items.reserve(titles_.size());
    // Each item's `compressed` view points into the current mapping and stays valid only while
    // file_ holds it.
    const uint32_t table = ReadU32(header_ + kEntryTableField);
    for (size_t k = 0; k < titles_.size(); ++k) {
        Item item{titles_[k], {}};
        // An entry whose slot leaves the file has nothing to copy and keeps only its title.
        ReadStoredEntry(*file_, EntrySlot(*file_, table, k), item.compressed);
        items.push_back(std::move(item));
    }
    return items;
}

bool TQMDictionaryModule::Rewrite(const std::vector<Item>& items, std::string* error) {
    // MappingCurrent fills `error` when the mapping no longer matches the file, and nothing is
    // written then.
    if (!MappingCurrent(*file_, error)) return false;
    if (items.size() > kMaxLinkedEntries) return Fail(error, "A book holds at most 65536 entries.");
    std::vector<std::string_view> entries;
    std::vector<std::string> titles;
    TVerseLinksArray links = EmptyVerseLinks();
    std::string markup;
    for (size_t k = 0; k < items.size(); ++k) {
        entries.push_back(items[k].compressed);
        titles.push_back(items[k].title);
        // Links are gathered from each entry's inflated markup under its new index k. An entry
        // that fails to inflate adds no links.
        if (!items[k].compressed.empty() && InflateEntry(items[k].compressed, markup))
            AddEntryLinks(markup, static_cast<uint16_t>(k), links);
    }
    std::string bytes;
    // The file is assembled before WriteWithBackup and Load, while the views into the old mapping
    // are still valid. An invalid_argument from assembly becomes the error text.
    try {
        bytes = AssembleEntryFile(std::string(reinterpret_cast<const char*>(header_), kHeaderSize),
                                  kBookLayout, entries, titles, links);
    } catch (const std::invalid_argument& e) {
        return Fail(error, e.what());
    }
    if (!WriteWithBackup(path_, bytes, error)) return false;
    // The links are forgotten before the reload, so later queries read the rewritten file.
    links_.Forget();
    Load("");
    return true;
}

bool TQMDictionaryModule::AddEntry(const std::string& title, std::string* error) {
    if (ReadOnly()) return Fail(error, "The book " + GetAbbreviation() + " is read-only.");
    // Titles are single lines, so a CR or LF anywhere refuses the title.
    if (title.find_first_of("\r\n") != std::string::npos)
        return Fail(error, "A title cannot hold a line break.");
    std::vector<Item> items = Items();
    // The whole list is put in title order, in case the file was not.
    std::stable_sort(items.begin(), items.end(),
                     [](const Item& a, const Item& b) { return cp1252::CompareText(a.title, b.title) < 0; });
    // After sorting, lower_bound gives the insertion point. An equal title in any letter case is
    // refused. Example: with "Adam" and "Eve", "eve" is refused and "Cain" goes between them.
    const auto at =
        std::lower_bound(items.begin(), items.end(), title, [](const Item& a, const std::string& b) {
            return cp1252::CompareText(a.title, b) < 0;
        });
    if (at != items.end() && cp1252::SameText(at->title, title))
        return Fail(error, "The book already has an entry titled " + at->title + ".");
    items.insert(at, Item{title, {}});
    return Rewrite(items, error);
}

bool TQMDictionaryModule::SaveEntry(int i, const std::string& text, std::string* error) {
    // Cleared on every call, so the flag reports only this attempt.
    EntryTooLarge = false;
    if (ReadOnly()) return Fail(error, "The book " + GetAbbreviation() + " is read-only.");
    if (i < 0 || i >= EntryCount()) return Fail(error, "The book has no entry " + std::to_string(i) + ".");
    // The size limit applies to the compressed bytes, and it is checked before any entries are
    // read.
    const std::string compressed = CompressEntry(text);
    if (compressed.size() > kMaxCompressedEntrySize) {
        EntryTooLarge = true;
        return Fail(error, "The entry is too large for a book, even after compression.");
    }
    std::vector<Item> items = Items();
    // The view points at the local `compressed`, which outlives the Rewrite call below.
    items[size_t(i)].compressed = compressed;
    return Rewrite(items, error);
}

bool TQMDictionaryModule::DeleteEntry(int i, std::string* error) {
    if (ReadOnly()) return Fail(error, "The book " + GetAbbreviation() + " is read-only.");
    if (i < 0 || i >= EntryCount()) return Fail(error, "The book has no entry " + std::to_string(i) + ".");
    std::vector<Item> items = Items();
    // Erasing shifts every later entry down by one; Rewrite computes the links again under the new
    // indexes.
    items.erase(items.begin() + i);
    return Rewrite(items, error);
}

bool TQMDictionaryModule::CreateUserBook(const std::string& title, const std::string& abbreviation,
                                         const std::string& folder, std::string* error) {
    std::string path;
    // NewModulePath builds `folder`/ABBREVIATION.qmk and refuses a bad abbreviation or an existing
    // file; the new file holds only a header tagged "USER".
    if (!NewModulePath(folder, abbreviation, ".qmk", path, error)) return false;
    return WriteFileSafely(path, MakeBookHeader(title, abbreviation, "USER", false), {}, error);
}

bool TQMDictionaryModule::Rename(const std::string& title, const std::string& abbreviation,
                                 std::string* error) {
    // The file is reloaded whatever RenameModuleFile reports. True needs both a reported rename
    // and a reloaded header that holds exactly the given title and abbreviation.
    const std::string header(reinterpret_cast<const char*>(header_), kHeaderSize);
    const bool renamed = RenameModuleFile(*file_, header, path_, title, abbreviation, ".qmk", error);
    Load("");
    return renamed && GetTitle() == title && GetAbbreviation() == abbreviation;
}
