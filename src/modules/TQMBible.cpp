#include "modules/TQMBible.h"

#include <algorithm>
#include <mutex>

#include "core/Base205.h"
#include "core/CommaText.h"
#include "core/Compression.h"
#include "core/Cp1252.h"

namespace {

// The last Bible file opened through the file system: a second object on the same
// file (the Strong's-links twin) reuses its mapping and header instead of opening it again.
struct MappingCache {
    std::mutex lock;
    std::string name;
    std::weak_ptr<const MappedFile> mapping;
    unsigned char header[TQMBibleModule::kHeaderSize] = {};
};

MappingCache& Cache() {
    static MappingCache cache;
    return cache;
}

std::string MappingName(const std::string& path) {
    std::string name = path;
    for (char& c : name)
        if (c == '\\' || c == '/') c = '.';
    return name;
}

// A verse of a few kilobytes is long; anything near this is a damaged block.
constexpr size_t kVerseInflateLimit = 1u << 20;

constexpr char kHex[] = "0123456789abcdef";

// One Base205 digit; the verse paths decode their one- and two-digit codes inline.
inline int Digit(char ch) {
    return static_cast<unsigned char>(ch) - 48;
}

// Binary search of a plain comma list (see IsPlainCommaList) sorted by CompareText, over
// its bytes: each probe reads the item around the middle byte. Returns the item's number.
int FindInPlainList(std::string_view list, std::string_view word) {
    size_t lo = 0, hi = list.size(); // [lo, hi) holds whole items
    while (lo < hi) {
        size_t start = lo + (hi - lo) / 2;
        while (start > lo && list[start - 1] != ',')
            --start;
        size_t end = list.find(',', start);
        if (end == std::string_view::npos || end > hi) end = hi;
        const int cmp = cp1252::CompareText(list.substr(start, end - start), word);
        if (cmp == 0) return static_cast<int>(std::count(list.begin(), list.begin() + start, ','));
        if (cmp < 0)
            lo = end + 1;
        else
            hi = start == lo ? lo : start - 1;
    }
    return -1;
}

} // namespace

TQMBibleModule::TQMBibleModule(const std::string& path) : fileName_(path) {
    const std::string mappingName = MappingName(path);
    {
        MappingCache& cache = Cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        if (cache.name == mappingName) {
            file_ = cache.mapping.lock();
            if (file_ && file_->Changed()) file_.reset(); // a file replaced since: open it afresh
            if (file_) {
                std::memcpy(header_, cache.header, kHeaderSize);
                sharesCachedMapping_ = true;
            }
        }
    }
    if (!file_) {
        file_ = MappedFile::Open(path);
        if (!file_) throw ECreateError("File mapping failed on " + path);
        if (file_->Size() < kHeaderSize) throw ECreateError("File too short for a Bible module: " + path);
        std::memcpy(header_, file_->Data(), kHeaderSize);
    }

    const unsigned char* tag = header_ + 148;
    if (!(tag[0] == 5 && std::memcmp(tag + 1, "QMBIB", 5) == 0)) {
        std::string message = "File header invalid: " + ReadShortString(tag, 5);
        throw ECreateError(message.substr(0, 26));
    }

    if (!sharesCachedMapping_) {
        MappingCache& cache = Cache();
        std::lock_guard<std::mutex> guard(cache.lock);
        cache.name = mappingName;
        cache.mapping = file_;
        std::memcpy(cache.header, header_, kHeaderSize);
    }

    auto damaged = [&](const std::string& what) {
        return ECreateError("Damaged Bible module " + path + ": " + what);
    };

    verseTableOffset_ = ReadU32(header_ + 102);
    wordIndexOffset_ = ReadU32(header_ + 110);
    hebrewIndexOffset_ = ReadU32(header_ + 118);
    greekIndexOffset_ = ReadU32(header_ + 122);
    if (!file_->Contains(verseTableOffset_, uint64_t(VerseCount()) * kVerseRecordSize))
        throw damaged("the verse table lies outside the file");
    if (!file_->Contains(wordIndexOffset_, uint64_t(WordCount()) * 6))
        throw damaged("the word index lies outside the file");
    if (HasStrongs() && (!file_->Contains(hebrewIndexOffset_, uint64_t(kHebrewStrongsCount) * 6) ||
                         !file_->Contains(greekIndexOffset_, uint64_t(kGreekStrongsCount) * 6)))
        throw damaged("a Strong's index lies outside the file");

    auto inflateList = [&](uint32_t offset, uint32_t size, const char* what) {
        bool ok = false;
        const std::string_view block = file_->Bytes(offset, size, &ok);
        std::string text;
        if (!ok || !compression::Inflate(block, text))
            throw damaged(std::string("the ") + what + " cannot be read");
        return text;
    };
    auto readTitles = [&](uint32_t offset, uint32_t size, const char* what) {
        std::string text = inflateList(offset, size, what);
        const std::vector<std::string_view> items = SplitCommaTextInPlace(text, BookCount());
        return std::vector<std::string>(items.begin(), items.end());
    };
    shortTitles_ = readTitles(ReadU32(header_ + 126), ReadU16(header_ + 138), "short title list");
    longTitles_ = readTitles(ReadU32(header_ + 130), ReadU16(header_ + 140), "long title list");
    // Thousands of words: kept as one buffer (views are made on first use), not a string each.
    bool ok = false;
    const std::string_view wordBlock = file_->Bytes(ReadU32(header_ + 134), ReadU32(header_ + 142), &ok);
    size_t wordTextSize = 0;
    if (!ok || !compression::InflateInto(wordBlock, wordText_, wordTextSize))
        throw damaged("the word list cannot be read");
    wordText_.resize(wordTextSize);
    plainWordList_ = IsPlainCommaList({wordText_.data(), wordText_.size()});
}

const std::vector<std::string_view>& TQMBibleModule::Words() const {
    if (!wordsReady_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(lazyLock_);
        if (!wordsReady_.load(std::memory_order_relaxed)) {
            words_ = SplitCommaTextInPlace(wordText_, WordCount());
            wordsReady_.store(true, std::memory_order_release);
        }
    }
    return words_;
}

TQMBibleModule::~TQMBibleModule() = default;

bool TQMBibleModule::Reopen(std::string* error) {
    std::lock_guard<std::mutex> guard(lazyLock_);
    return ReopenOrBlank(
        file_,
        [this] {
            TQMBibleModule fresh(fileName_);
            const std::string abbreviation = ReadShortString(fresh.header_ + 41, 6);
            if (abbreviation != ReadShortString(header_ + 41, 6))
                throw ECreateError("the file now holds another Bible (" + abbreviation + ")");
            file_.swap(fresh.file_);
            std::memcpy(header_, fresh.header_, kHeaderSize);
            verseTableOffset_ = fresh.verseTableOffset_;
            wordIndexOffset_ = fresh.wordIndexOffset_;
            hebrewIndexOffset_ = fresh.hebrewIndexOffset_;
            greekIndexOffset_ = fresh.greekIndexOffset_;
            shortTitles_.swap(fresh.shortTitles_);
            longTitles_.swap(fresh.longTitles_);
            wordText_.swap(fresh.wordText_);
            plainWordList_ = fresh.plainWordList_;
            sharesCachedMapping_ = fresh.sharesCachedMapping_;
            words_.clear();
            wordsReady_.store(false);
            firstVerseOfBook_.clear();
            firstVersesReady_.store(false);
        },
        error);
}

int TQMBibleModule::FirstVerseOfBook(int book) const {
    // Built on first use: a search never needs it, and a one-shot search should not pay
    // for a walk over the whole verse table.
    if (!firstVersesReady_.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> guard(lazyLock_);
        if (!firstVersesReady_.load(std::memory_order_relaxed)) {
            firstVerseOfBook_.assign(BookCount() + 1, 0);
            const unsigned char* table = file_->Data() + verseTableOffset_;
            for (int n = VerseCount(); n >= 1; --n) {
                const int b = table[(n - 1) * kVerseRecordSize + 6];
                if (b >= 1 && b <= BookCount()) firstVerseOfBook_[b] = n;
            }
            firstVersesReady_.store(true, std::memory_order_release);
        }
    }
    return firstVerseOfBook_[book];
}

std::string TQMBibleModule::GetTitle() const {
    return TitleOverride.empty() ? ReadShortString(header_, 40) : TitleOverride;
}

std::string TQMBibleModule::GetAbbreviation() const {
    return AbbreviationOverride.empty() ? ReadShortString(header_ + 41, 6) : AbbreviationOverride;
}

std::string TQMBibleModule::GetFontName() const {
    return ReadShortString(header_ + 57, 40);
}

std::string TQMBibleModule::GetShortBookTitle(int book) const {
    if (book < 1 || book > BookCount() || book > static_cast<int>(shortTitles_.size()))
        return "[Non-fatal internal error: book out of range on GetShortBookTitle (" + std::to_string(book) +
               ")]";
    return shortTitles_[book - 1];
}

std::string TQMBibleModule::GetLongBookTitle(int book) const {
    if (book < 1 || book > BookCount() || book > static_cast<int>(longTitles_.size()))
        return "[Non-fatal internal error: book out of range on GetLongBookTitle (" + std::to_string(book) +
               ")]";
    return longTitles_[book - 1];
}

VerseLocation TQMBibleModule::GetVerseLocation(int n) const {
    if (n < 1 || n > VerseCount()) return {};
    const unsigned char* record = file_->Data() + verseTableOffset_ + size_t(n - 1) * kVerseRecordSize;
    return {record[6], record[7], record[8]};
}

int TQMBibleModule::GetVerseNumber(int b, int c, int v) const {
    const int bookCount = BookCount();
    const int count = VerseCount();
    if (b > bookCount || b < 1) return 1;
    // The first record of the book; a book with no verse at all answers like a book out of range.
    int n = FirstVerseOfBook(b);
    if (n == 0) return 1;
    VerseLocation r = GetVerseLocation(n);
    while (n < count && r.chapter < c && r.book == b)
        r = GetVerseLocation(++n);
    if (n < count && r.book > b) r = GetVerseLocation(--n);
    while (n < count && r.verse < v && r.book == b && r.chapter == c)
        r = GetVerseLocation(++n);
    if (n > count) n = count;
    r = GetVerseLocation(n);
    if (b < r.book || r.chapter > c) --n;
    return n;
}

int TQMBibleModule::GetChapterCount(int book) const {
    return GetVerseLocation(GetVerseNumber(book, 255, 1)).chapter;
}

int TQMBibleModule::GetVerseCount(int book, int chapter) const {
    return GetVerseLocation(GetVerseNumber(book, chapter, 255)).verse;
}

bool TQMBibleModule::ReadVerseRecord(int n, int32_t& offset, uint16_t& size) const {
    if (n < 1 || n > VerseCount()) return false;
    const unsigned char* record = file_->Data() + verseTableOffset_ + size_t(n - 1) * kVerseRecordSize;
    offset = ReadI32(record);
    size = ReadU16(record + 4);
    return true;
}

bool TQMBibleModule::HasVerseText(int n) const {
    int32_t offset = -1;
    uint16_t size = 0;
    return ReadVerseRecord(n, offset, size) && offset != -1;
}

std::string TQMBibleModule::GetRawVerseText(int n) const {
    std::string text;
    bool irregular = false;
    DecodeVerse(n, StrongsMode::Keep, text, irregular);
    return text;
}

// Inflates verse n into `text`, expanding its word codes and treating its Strong's codes
// as `mode` says, in one pass. Returns false with "-" or an error text in `text` when the
// verse has no readable text. A Strong's code not followed by two digits sets
// `irregular` and stops: the caller then works in separate passes.
bool TQMBibleModule::DecodeVerse(int n, StrongsMode mode, std::string& text, bool& irregular) const {
    irregular = false;
    int32_t offset = -1;
    uint16_t size = 0;
    if (!ReadVerseRecord(n, offset, size) || offset == -1) {
        text = "-";
        return false;
    }
    auto damaged = [n, &text] {
        text = "[Non-fatal internal error: damaged text of verse " + std::to_string(n) + "]";
        return false;
    };
    bool ok = false;
    const std::string_view block = file_->Bytes(static_cast<uint32_t>(offset), size, &ok);
    thread_local compression::ByteBuffer inflated;
    size_t length = 0;
    if (offset < 0 || !ok || !compression::InflateInto(block, inflated, length, kVerseInflateLimit))
        return damaged();

    const std::vector<std::string_view>& words = Words();
    text.clear();
    text.reserve(length * 4);
    const char* data = inflated.data();
    size_t i = 0;
    while (i < length) {
        // Copy the run up to the next code byte (2 to 5) in one go.
        size_t run = i;
        while (run<length&& static_cast<unsigned char>(data[run])> 5)
            ++run;
        text.append(data + i, run - i);
        i = run;
        if (i >= length) break;
        const char code = data[i];
        if (code == 4 || code == 5) {
            const int digits = code == 4 ? 1 : 2;
            if (i + digits < length) {
                const int w =
                    digits == 1 ? Digit(data[i + 1]) : Digit(data[i + 1]) * 205 + Digit(data[i + 2]);
                if (w < 0 || w >= static_cast<int>(words.size())) return damaged();
                text += words[static_cast<size_t>(w)];
                i += 1 + digits;
            } else {
                text += code; // a code cut short by the end of the text stays as it is
                ++i;
            }
        } else if ((code == 2 || code == 3) && mode != StrongsMode::Keep) {
            if (i + 2 >= length || static_cast<unsigned char>(data[i + 1]) <= 5 ||
                static_cast<unsigned char>(data[i + 2]) <= 5) {
                irregular = true;
                return true;
            }
            if (mode == StrongsMode::Tokens) {
                const auto x = static_cast<uint32_t>(Digit(data[i + 1]) * 205 + Digit(data[i + 2]));
                const char token[6] = {
                    code,         '$', kHex[(x >> 12) & 0xF], kHex[(x >> 8) & 0xF], kHex[(x >> 4) & 0xF],
                    kHex[x & 0xF]};
                text.append(token, 6);
            }
            i += 3; // removed, or replaced by its token
        } else {
            text += code;
            ++i;
        }
    }
    return true;
}

// The Strong's pass over an expanded text, for texts whose codes are not all followed by
// two digits: a code's "digits" are then whatever two characters follow it.
void TQMBibleModule::ConvertStrongsCodes(std::string& text, bool strongs) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    const size_t length = text.size();
    for (size_t i = 0; i < length;) {
        const char ch = text[i];
        if (ch != 2 && ch != 3) {
            out += ch;
            ++i;
        } else if (!strongs) {
            i += 3; // the marker and its two digits go
        } else if (i + 2 < length) {
            const auto x = static_cast<uint32_t>(Digit(text[i + 1]) * 205 + Digit(text[i + 2]));
            const char token[6] = {
                ch, '$', kHex[(x >> 12) & 0xF], kHex[(x >> 8) & 0xF], kHex[(x >> 4) & 0xF], kHex[x & 0xF]};
            out.append(token, 6);
            i += 3;
        } else {
            // A marker cut short by the end of the text is left as it stands.
            out.append(text, i, std::string::npos);
            break;
        }
    }
    text.swap(out);
}

std::string TQMBibleModule::GetVerseText(int n, bool strongs, bool footnotes) const {
    if (n < 1 || n > VerseCount())
        return "[Non-fatal internal error: Verse out of range on GetVerseText (" + std::to_string(n) + ")]";
    const StrongsMode mode = !HasStrongs() ? StrongsMode::Keep
                             : strongs     ? StrongsMode::Tokens
                                           : StrongsMode::Remove;
    std::string text;
    bool irregular = false;
    const bool decoded = DecodeVerse(n, mode, text, irregular);
    if (irregular) {
        DecodeVerse(n, StrongsMode::Keep, text, irregular);
        ConvertStrongsCodes(text, strongs);
    }
    if (decoded && HasFootnotes() && !footnotes) RemoveFootnotes(text);
    return text;
}

void TQMBibleModule::RemoveFootnotes(std::string& text) {
    size_t a = text.find('{');
    while (a != std::string::npos) {
        const size_t b = text.find('}', a + 1);
        if (b == std::string::npos) {
            text.resize(a);
            break;
        }
        text.erase(a, b + 2 - a); // the note, its braces and the character after it
        a = text.find('{', a);
    }
}

int TQMBibleModule::FindWord(std::string_view word) const {
    // Once split, the views answer fastest (a wildcard looks up hundreds of words).
    if (plainWordList_ && !wordsReady_.load(std::memory_order_acquire))
        return FindInPlainList({wordText_.data(), wordText_.size()}, word);
    const std::vector<std::string_view>& words = Words();
    size_t lo = 0, hi = words.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        const int cmp = cp1252::CompareText(words[mid], word);
        if (cmp == 0) return static_cast<int>(mid);
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return -1;
}

PostingList TQMBibleModule::PostingsAt(uint64_t recordOffset) const {
    if (!file_->Contains(recordOffset, 6)) return {};
    const unsigned char* record = file_->Data() + recordOffset;
    const uint32_t offset = ReadU32(record);
    const uint16_t count = ReadU16(record + 4);
    if (count == 0 || !file_->Contains(offset, uint64_t(count) * 2)) return {};
    return {file_->Data() + offset, count};
}

PostingList TQMBibleModule::WordPostings(int w) const {
    if (w < 0 || w >= WordCount()) return {};
    return PostingsAt(wordIndexOffset_ + uint64_t(w) * 6);
}

PostingList TQMBibleModule::HebrewPostings(int number) const {
    if (!HasStrongs() || number < 1 || number > kHebrewStrongsCount) return {};
    return PostingsAt(hebrewIndexOffset_ + uint64_t(number - 1) * 6);
}

PostingList TQMBibleModule::GreekPostings(int number) const {
    if (!HasStrongs() || number < 1 || number > kGreekStrongsCount) return {};
    return PostingsAt(greekIndexOffset_ + uint64_t(number - 1) * 6);
}
