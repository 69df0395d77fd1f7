#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/MappedFile.h"
#include "core/VerseTypes.h"
#include "modules/EntryFormat.h"
#include "modules/TQMBible.h" // ECreateError, and the Bible that names entries

// "Genesis 1:1": the title a commentary gives its entry for a verse number.
std::string CommentaryEntryTitle(const TQMBibleModule& bible, int verseNumber);

// The entry indexes of one commentary that refer to one verse.
using TCmtEntryIndex = std::vector<uint16_t>;

// A commentary: one ".qmc" file with an entry slot per verse (entry i comments on verse
// number i + 1), the titles of the entries that exist, and the verse links. User
// commentaries are written by rewriting the whole file beside the old one; the
// previous version stays as path + ".bak".
class TQMCommentaryModule {
public:
    static constexpr size_t kHeaderSize = 105;

    explicit TQMCommentaryModule(const std::string& path); // throws ECreateError
    ~TQMCommentaryModule();
    TQMCommentaryModule(const TQMCommentaryModule&) = delete;
    TQMCommentaryModule& operator=(const TQMCommentaryModule&) = delete;

    const std::string& FileName() const { return path_; }
    std::string GetTitle() const;
    std::string GetAbbreviation() const;
    std::string GetTag() const;
    int EntryCount() const { return ReadI32(header_ + 62); }
    // On for modules outside a "user" path or in files that may not be written.
    bool ReadOnly() const { return header_[82] != 0; }
    uint16_t VerseLinkFormat() const { return ReadU16(header_ + 91); }
    // One title per existing entry, in verse order ("Genesis 1:1").
    const std::vector<std::string>& Titles() const { return titles_; }

    bool HasEntry(int i) const;
    // The entry's markup; "No ABBR text on this verse." for a verse without an entry.
    std::string GetEntryText(int i) const;

    TCmtEntryIndex GetVerseLinks(int verseIndex) const;
    bool HasVerseLinks(int verseIndex) const;
    // False for an old link format and for links whose table lies outside the file.
    bool LinksCurrent() const;
    // Recomputes the verse links and stores them, keeping the file's modification
    // time. When the file cannot be written the links serve from memory for this run
    // and the result is false. Throws ECreateError when the rewritten file cannot be
    // opened again.
    // With `writeFile` false the file is left alone, as though it could not be written.
    bool RebuildVerseLinks(std::string* error = nullptr, bool writeFile = true);
    // Links that serve from memory because the file could not be written are kept in a
    // cache folder and found there again while the file stays as it is.
    bool StoreVerseLinkCache(const std::string& folder, std::string* error = nullptr) const {
        return links_.StoreCache(folder, path_, error);
    }
    bool LoadVerseLinkCache(const std::string& folder) { return links_.LoadCache(folder, path_); }

    // Stores the text of the entry for a verse index (an empty text removes the entry),
    // naming entries with `bible`'s book titles. False, with nothing changed, for a
    // read-only module, a verse index outside the module, a text too large for the
    // format (EntryTooLarge set) or a failed write (`error` says why).
    bool SaveEntry(const std::string& text, int verseIndex, const TQMBibleModule& bible,
                   std::string* error = nullptr);

    // Creates an empty commentary `folder`/ABBREVIATION.qmc. Refuses an abbreviation
    // that cannot be a file name and an existing file.
    static bool CreateUserCommentary(const std::string& title, const std::string& abbreviation,
                                     const std::string& folder, std::string* error = nullptr);
    // New title and abbreviation, and the file renamed after the abbreviation. True
    // when the header now holds exactly the given texts.
    bool Rename(const std::string& title, const std::string& abbreviation, std::string* error = nullptr);

    // The file was replaced, rewritten, cut short or removed since it was opened.
    bool FileChanged() const { return file_->Changed(); }
    // Opens the file again in place. When it no longer opens as the same commentary (same
    // abbreviation), the module is closed instead: it reads as empty and refuses to be
    // written until a later Reopen succeeds, and `error` says why.
    bool Reopen(std::string* error = nullptr);

    bool TabVisible = true;
    bool LinkingEnabled = true;
    bool EntryTooLarge = false;

private:
    // Maps the file at path_ and checks it; message texts begin with `prefix`. With
    // `sameModule` a file with another abbreviation is refused.
    void Load(const std::string& prefix, bool sameModule = false);

    std::string path_;
    std::shared_ptr<const MappedFile> file_;
    unsigned char header_[kHeaderSize] = {};
    std::vector<std::string> titles_;
    entryformat::ModuleVerseLinks links_{entryformat::kCommentaryLayout};
};

using TQMCommentaryModuleArray = std::vector<TQMCommentaryModule*>;
