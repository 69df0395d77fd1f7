#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/MappedFile.h"
#include "core/VerseTypes.h"
#include "modules/EntryFormat.h"
#include "modules/TQMBible.h" // ECreateError

// The entry indexes of one book that refer to one verse.
using TEntryIndex = std::vector<uint16_t>;

// A book (dictionary, lexicon, topical work or the user's notes): one ".qmk" file of
// titled entries in case-insensitive title order, with verse links. User books are
// written by rewriting the whole file beside the old one; the previous version stays
// as path + ".bak".
class TQMDictionaryModule {
public:
    static constexpr size_t kHeaderSize = 111;

    explicit TQMDictionaryModule(const std::string& path); // throws ECreateError
    ~TQMDictionaryModule();
    TQMDictionaryModule(const TQMDictionaryModule&) = delete;
    TQMDictionaryModule& operator=(const TQMDictionaryModule&) = delete;

    const std::string& FileName() const { return path_; }
    std::string GetTitle() const;
    std::string GetAbbreviation() const;
    // "StrHeb", "StrGrk", "W-AJ" and "W-KZ" mark the special books; "USER" a user book.
    std::string GetTag() const;
    int EntryCount() const { return static_cast<int>(titles_.size()); }
    // On for modules outside a "user" path or in files that may not be written.
    bool ReadOnly() const { return header_[101] != 0; }
    uint16_t VerseLinkFormat() const { return ReadU16(header_ + 99); }
    // Entry k's title is item k; ascending in case-insensitive order.
    const std::vector<std::string>& Titles() const { return titles_; }
    // Index of the entry with this title (ignoring case) by binary search, or -1.
    int FindTitle(std::string_view title) const;

    // The entry's markup; empty outside 0 .. count - 1 and for an entry without text.
    std::string GetEntryText(int i) const;

    TEntryIndex GetVerseLinks(int verseIndex) const;
    bool HasVerseLinks(int verseIndex) const;
    // False for an old link format and for links whose table lies outside the file.
    bool LinksCurrent() const;
    // As for commentaries: stored keeping the modification time; false with the links
    // kept in memory when the file cannot be written; ECreateError when the rewritten
    // file cannot be opened again.
    // With `writeFile` false the file is left alone, as though it could not be written.
    bool RebuildVerseLinks(std::string* error = nullptr, bool writeFile = true);
    // Links that serve from memory because the file could not be written are kept in a
    // cache folder and found there again while the file stays as it is.
    bool StoreVerseLinkCache(const std::string& folder, std::string* error = nullptr) const {
        return links_.StoreCache(folder, path_, error);
    }
    bool LoadVerseLinkCache(const std::string& folder) { return links_.LoadCache(folder, path_); }

    // Each of these rewrites the whole file and returns false, with nothing changed, for
    // a read-only book, an argument the book cannot take or a failed write (`error` says
    // why). AddEntry adds a title without text at its place in title order and refuses a
    // title already present in any letter case or holding a line break.
    bool AddEntry(const std::string& title, std::string* error = nullptr);
    // An empty text keeps the entry and its title without text. EntryTooLarge is set
    // when the compressed text is too large for the format.
    bool SaveEntry(int i, const std::string& text, std::string* error = nullptr);
    bool DeleteEntry(int i, std::string* error = nullptr);

    // Creates an empty book `folder`/ABBREVIATION.qmk (111 bytes). Refuses an
    // abbreviation that cannot be a file name and an existing file.
    static bool CreateUserBook(const std::string& title, const std::string& abbreviation,
                               const std::string& folder, std::string* error = nullptr);
    bool Rename(const std::string& title, const std::string& abbreviation, std::string* error = nullptr);

    // The file was replaced, rewritten, cut short or removed since it was opened.
    bool FileChanged() const { return file_->Changed(); }
    // Opens the file again in place. When it no longer opens as the same book (same
    // abbreviation), the module is closed instead: it reads as empty and refuses to be
    // written until a later Reopen succeeds, and `error` says why.
    bool Reopen(std::string* error = nullptr);

    bool TabVisible = true;
    bool LinkingEnabled = true;
    bool EntryTooLarge = false;

private:
    struct Item {
        std::string title;
        std::string_view compressed; // empty: no text
    };
    // Maps the file at path_ and checks it; message texts begin with `prefix`. With
    // `sameModule` a file with another abbreviation is refused.
    void Load(const std::string& prefix, bool sameModule = false);
    std::vector<Item> Items() const;
    bool Rewrite(const std::vector<Item>& items, std::string* error);

    std::string path_;
    std::shared_ptr<const MappedFile> file_;
    unsigned char header_[kHeaderSize] = {};
    std::vector<std::string> titles_;
    entryformat::ModuleVerseLinks links_{entryformat::kBookLayout};
};

using TQMDictionaryModuleArray = std::vector<TQMDictionaryModule*>;
