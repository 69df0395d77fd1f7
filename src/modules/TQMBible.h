#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/Compression.h"
#include "core/MappedFile.h"
#include "core/VerseTypes.h"

class ECreateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A view of one posting list inside the mapped file: zero-based verse indexes.
class PostingList {
public:
    PostingList() = default;
    PostingList(const unsigned char* data, uint16_t count) : data_(data), count_(count) {}
    uint16_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    uint16_t operator[](size_t i) const { return ReadU16(data_ + 2 * i); }

private:
    const unsigned char* data_ = nullptr;
    uint16_t count_ = 0;
};

struct VerseLocation {
    int book = 0;
    int chapter = 0;
    int verse = 0;
    bool operator==(const VerseLocation&) const = default;
};

// A Bible translation: one read-only, memory-mapped ".qmb" file.
class TQMBibleModule {
public:
    static constexpr size_t kHeaderSize = 154;
    static constexpr size_t kVerseRecordSize = 9;

    explicit TQMBibleModule(const std::string& path); // throws ECreateError
    ~TQMBibleModule();
    TQMBibleModule(const TQMBibleModule&) = delete;
    TQMBibleModule& operator=(const TQMBibleModule&) = delete;

    const std::string& FileName() const { return fileName_; }
    std::string GetTitle() const;
    std::string GetAbbreviation() const;
    std::string GetFontName() const;

    std::string GetShortBookTitle(int book) const;
    std::string GetLongBookTitle(int book) const;
    VerseLocation GetVerseLocation(int verseNumber) const;
    int GetVerseNumber(int book, int chapter, int verse) const;
    int GetChapterCount(int book) const;
    int GetVerseCount(int book, int chapter) const;

    std::string GetRawVerseText(int verseNumber) const;
    std::string GetVerseText(int verseNumber, bool strongs, bool footnotes) const;
    // False for a verse the translation lacks (its record holds no text) or out of range.
    bool HasVerseText(int verseNumber) const;

    int BookCount() const { return header_[48]; }
    int VerseCount() const { return ReadU16(header_ + 49); }
    int WordCount() const { return ReadU16(header_ + 51); }
    bool HasStrongs() const { return header_[53] != 0; }
    bool HasItalics() const { return header_[54] != 0; }
    bool HasOwnFont() const { return header_[55] != 0; }
    bool HasFootnotes() const { return header_[56] != 0; }

    const std::vector<std::string>& ShortTitles() const { return shortTitles_; }
    const std::vector<std::string>& LongTitles() const { return longTitles_; }
    // In ascending case-insensitive order; word number w is item w. The views point into
    // this module's own copy of the list and live as long as the module.
    const std::vector<std::string_view>& Words() const;
    // Position of a word in the word list by case-insensitive binary search, or -1.
    int FindWord(std::string_view word) const;
    PostingList WordPostings(int wordNumber) const;
    // Empty unless the module has Strong's numbers and the number is in range.
    PostingList HebrewPostings(int number) const;
    PostingList GreekPostings(int number) const;

    // True when this object reuses the mapping of an earlier object on the same file.
    bool SharesCachedMapping() const { return sharesCachedMapping_; }

    // The file was replaced, rewritten, cut short or removed since it was opened.
    bool FileChanged() const { return file_->Changed(); }
    // Opens the file again in place, keeping the flags and overrides set by the start-up.
    // When it no longer opens as the same Bible (same abbreviation), the module is closed
    // instead: it reads as empty until a later Reopen succeeds, and `error` says why.
    // Not while another thread reads the module.
    bool Reopen(std::string* error = nullptr);

    // Set by the start-up: the twin that renders Strong's numbers as links.
    bool StrongsLinks = false;
    std::string TitleOverride;
    std::string AbbreviationOverride;
    bool TabVisible = true;
    bool LinkingEnabled = true;

private:
    PostingList PostingsAt(uint64_t recordOffset) const;
    bool ReadVerseRecord(int verseNumber, int32_t& offset, uint16_t& size) const;
    enum class StrongsMode { Keep, Remove, Tokens };
    bool DecodeVerse(int verseNumber, StrongsMode mode, std::string& text, bool& irregular) const;
    static void ConvertStrongsCodes(std::string& text, bool strongs);
    static void RemoveFootnotes(std::string& text);
    // The first record of `book` (1 to BookCount), 0 when the book has no verse.
    int FirstVerseOfBook(int book) const;

    std::string fileName_;
    std::shared_ptr<const MappedFile> file_;
    unsigned char header_[kHeaderSize] = {};
    uint32_t verseTableOffset_ = 0;
    uint32_t wordIndexOffset_ = 0;
    uint32_t hebrewIndexOffset_ = 0;
    uint32_t greekIndexOffset_ = 0;
    std::vector<std::string> shortTitles_;
    std::vector<std::string> longTitles_;
    // The inflated word list. It is split into words_ (unquoting in place) only when a
    // verse or the whole list is read: a one-shot search finds its words in the list as
    // it stands, and splitting thousands of words would be most of its work.
    mutable compression::ByteBuffer wordText_;
    bool plainWordList_ = false;
    mutable std::mutex lazyLock_; // guards the first build of the two tables below
    mutable std::vector<std::string_view> words_;
    mutable std::atomic<bool> wordsReady_{false};
    // First verse number of each book (index = book), so GetVerseNumber does not walk from 1;
    // built on first use.
    mutable std::vector<int> firstVerseOfBook_;
    mutable std::atomic<bool> firstVersesReady_{false};
    bool sharesCachedMapping_ = false;
};

using TQMBibleModuleArray = std::vector<TQMBibleModule*>;
