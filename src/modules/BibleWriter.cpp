/*
 * Turns a BibleModuleSource into the bytes of one Bible module file, and WriteBibleModule writes
 * them through WriteFileSafely. A first pass over the verses checks each record, collects every
 * word (case folded) with the verses it occurs in, and collects the verses of each Hebrew and
 * Greek Strong's number. The words are then sorted and numbered. A second pass replaces each word
 * written in its stored spelling by a code for its number and compresses each verse. The tables
 * are reserved as zeroed space at the front and filled as later blocks are appended; the header is
 * written last, once every offset is known.
 */
#include "modules/BibleWriter.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <unordered_map>

#include "core/Base205.h"
#include "core/CommaText.h"
#include "core/Compression.h"
#include "core/Cp1252.h"
#include "core/MappedFile.h"
#include "core/SafeFileWriter.h"
#include "core/VerseTypes.h"

namespace {

constexpr size_t kHeaderSize = 154;
// Each verse record holds the text offset (4 bytes), the compressed size (2), then book, chapter
// and verse (1 byte each).
constexpr size_t kRecordSize = 9;
// 42024 is the highest word number that gets a code; words numbered after it stay as plain text in
// the verses.
constexpr int kLargestCodedWord = 205 * 205 - 1;

// One word, ignoring case: every spelling seen with its count, the verses holding it, and the
// spelling chosen for the word list.
struct WordEntry {
    std::map<std::string, int> spellings; // spelling -> occurrences
    std::vector<uint16_t> postings;       // zero-based verse indexes, ascending, unique
    std::string stored;
};

// Verses are scanned in ascending order, so comparing with the last posting alone keeps the list
// unique: a word that occurs twice in verse index 7 adds 7 once.
void AddPosting(std::vector<uint16_t>& postings, int verseIndex) {
    if (postings.empty() || postings.back() != verseIndex) postings.push_back(static_cast<uint16_t>(verseIndex));
}

// Calls onWord for every word token and onStrongs for every Strong's code of a verse text.
template <typename WordFn, typename StrongsFn>
void ScanVerse(const std::string& text, WordFn onWord, StrongsFn onStrongs) {
    size_t i = 0;
    while (i < text.size()) {
        const char ch = text[i];
        // A Strong's code is the marker and two digit bytes, skipped as a whole so its digits are
        // never read as the start of a word.
        if (ch == 2 || ch == 3) {
            onStrongs(ch, i);
            i += 3;
        } else if (cp1252::IsWordLetter(ch)) {
            size_t j = i;
            while (j < text.size() && cp1252::IsWordLetter(text[j])) ++j;
            onWord(i, j - i);
            i = j;
        } else {
            ++i;
        }
    }
}

// The stored spelling: the all-lower-case one where the text has it (wildcard terms
// are compared with the stored spelling after lower-casing), otherwise the most frequent.
std::string ChooseSpelling(const std::map<std::string, int>& spellings) {
    std::string best;
    int bestCount = -1;
    // The map runs in byte order, and only a strictly higher count replaces the best, so ties go
    // to the earlier spelling: {"GOD": 3, "God": 3} gives "GOD", {"GOD": 2, "God": 5} gives "God".
    for (const auto& [spelling, count] : spellings) {
        if (cp1252::ToLower(spelling) == spelling) return spelling;
        if (count > bestCount) {
            best = spelling;
            bestCount = count;
        }
    }
    return best;
}

void Require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument(message);
}

} // namespace

std::string BuildBibleModule(const BibleModuleSource& source) {
    return BuildBibleModuleUnlessCancelled(source, {});
}

std::string BuildBibleModuleUnlessCancelled(const BibleModuleSource& source,
                                            const std::function<bool()>& cancelled) {
    const size_t verseCount = source.verses.size();
    const size_t bookCount = source.shortTitles.size();
    Require(source.title.size() <= 40, "the title is longer than 40 characters");
    Require(source.abbreviation.size() <= 6, "the abbreviation is longer than 6 characters");
    Require(source.fontName.size() <= 40, "the font name is longer than 40 characters");
    // Verse indexes are stored as 16-bit postings, so record index 65534 is the highest one.
    Require(verseCount >= 1 && verseCount <= 65535, "a Bible holds 1 to 65535 verse records");
    Require(bookCount >= 1 && bookCount <= 255 && source.longTitles.size() == bookCount,
            "a Bible needs 1 to 255 books with a short and a long title each");

    // Collect the vocabulary and the Strong's postings.
    std::unordered_map<std::string, WordEntry> words; // key: upper-case form
    // Index 0 of each vector is unused, so Strong's number k posts to hebrew[k] or greek[k].
    std::vector<std::vector<uint16_t>> hebrew(kHebrewStrongsCount + 1), greek(kGreekStrongsCount + 1);
    for (size_t n = 0; n < verseCount; ++n) {
        if (cancelled && cancelled()) return {};
        const BibleVerseSource& verse = source.verses[n];
        Require(verse.book >= 0 && verse.book <= 255 && verse.chapter >= 0 && verse.chapter <= 255 &&
                    verse.verse >= 0 && verse.verse <= 255,
                "verse record " + std::to_string(n + 1) + " has a book, chapter or verse outside 0..255");
        // A record without text still gets its table entry in the second pass but adds nothing to
        // the vocabulary.
        if (!verse.hasText) continue;
        const std::string& text = verse.text;
        Require(text.find('\x04') == std::string::npos && text.find('\x05') == std::string::npos,
                "verse " + std::to_string(n + 1) + " holds a byte 4 or 5, which the format reserves for word codes");
        const int index = static_cast<int>(n);
        ScanVerse(
            text,
            [&](size_t at, size_t len) {
                const std::string token = text.substr(at, len);
                WordEntry& entry = words[cp1252::ToUpper(token)];
                ++entry.spellings[token];
                AddPosting(entry.postings, index);
            },
            [&](char marker, size_t at) {
                // This check runs even when the module has no Strong's, so a code cut off at the
                // end of a verse is rejected either way.
                Require(at + 2 < text.size(), "verse " + std::to_string(n + 1) + " ends inside a Strong's code");
                if (!source.hasStrongs) return;
                const int64_t number = DecodeNumber(std::string_view(text).substr(at + 1, 2));
                // Numbers outside 1..8674 (Hebrew) or 1..5624 (Greek) are dropped without an
                // error.
                if (marker == 2 && number >= 1 && number <= kHebrewStrongsCount) AddPosting(hebrew[number], index);
                if (marker == 3 && number >= 1 && number <= kGreekStrongsCount) AddPosting(greek[number], index);
            });
    }
    // The word count goes into a 16-bit header field.
    Require(words.size() <= 65535, "the vocabulary has more than 65535 words");

    std::vector<std::pair<std::string, WordEntry*>> sorted;
    sorted.reserve(words.size());
    for (auto& [key, entry] : words) {
        entry.stored = ChooseSpelling(entry.spellings);
        sorted.emplace_back(key, &entry);
    }
    // Upper-case keys compare byte by byte exactly as cp1252::CompareText compares words.
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each spelling upper-cases to its own key, so no two words share a stored spelling and
    // emplace never drops one.
    std::unordered_map<std::string, int> wordNumber; // stored spelling -> number
    std::vector<std::string> wordList;
    wordList.reserve(sorted.size());
    for (size_t w = 0; w < sorted.size(); ++w) {
        wordList.push_back(sorted[w].second->stored);
        wordNumber.emplace(sorted[w].second->stored, static_cast<int>(w));
    }

    // Layout: header, verse table, word index, Strong's indexes, postings, lists, verse texts.
    std::string file(kHeaderSize, '\0');
    const size_t verseTableOffset = file.size();
    file.resize(file.size() + verseCount * kRecordSize, '\0');
    const size_t wordIndexOffset = file.size();
    // Six bytes per word, in sorted order: the offset of its postings (4) and their count (2),
    // filled by writePostings.
    file.resize(file.size() + wordList.size() * 6, '\0');
    size_t hebrewIndexOffset = 0, greekIndexOffset = 0;
    // Without Strong's, both offsets stay 0 in the header and no space is reserved.
    if (source.hasStrongs) {
        hebrewIndexOffset = file.size();
        file.resize(file.size() + kHebrewStrongsCount * 6, '\0');
        greekIndexOffset = file.size();
        file.resize(file.size() + kGreekStrongsCount * 6, '\0');
    }
    // Points the 6-byte index record at the current end of the file, then appends the postings
    // there as 16-bit verse indexes; a word found in verses 0 and 5 appends 4 bytes.
    auto writePostings = [&file](size_t recordAt, const std::vector<uint16_t>& postings) {
        PutU32(file, recordAt, static_cast<uint32_t>(file.size()));
        PutU16(file, recordAt + 4, static_cast<uint16_t>(postings.size()));
        for (uint16_t p : postings) AppendU16(file, p);
    };
    for (size_t w = 0; w < sorted.size(); ++w) writePostings(wordIndexOffset + w * 6, sorted[w].second->postings);
    if (source.hasStrongs) {
        // Number k's record sits at (k - 1) * 6, because number 0 has none.
        for (int k = 1; k <= kHebrewStrongsCount; ++k) writePostings(hebrewIndexOffset + (k - 1) * 6, hebrew[k]);
        for (int k = 1; k <= kGreekStrongsCount; ++k) writePostings(greekIndexOffset + (k - 1) * 6, greek[k]);
    }

    // Returns the block's offset and compressed size; the limits match the header fields, which
    // give 16 bits to each title list's size and 32 bits to the word list's.
    auto appendBlock = [&file](const std::string& text, size_t sizeLimit, const char* what) {
        const std::string block = compression::Deflate(text);
        Require(block.size() <= sizeLimit, std::string("the compressed ") + what + " is too large for the format");
        const size_t at = file.size();
        file += block;
        return std::make_pair(at, block.size());
    };
    const auto shortBlock = appendBlock(FormatCommaText(source.shortTitles), 0xFFFF, "short title list");
    const auto longBlock = appendBlock(FormatCommaText(source.longTitles), 0xFFFF, "long title list");
    const auto wordBlock = appendBlock(FormatCommaText(wordList), 0xFFFFFFFF, "word list");

    std::string coded;
    for (size_t n = 0; n < verseCount; ++n) {
        if (cancelled && cancelled()) return {};
        const BibleVerseSource& verse = source.verses[n];
        const size_t record = verseTableOffset + n * kRecordSize;
        file[record + 6] = static_cast<char>(verse.book);
        file[record + 7] = static_cast<char>(verse.chapter);
        file[record + 8] = static_cast<char>(verse.verse);
        if (!verse.hasText) {
            // A verse without text is marked by offset 0xFFFFFFFF; its size stays 0.
            PutU32(file, record, 0xFFFFFFFF);
            continue;
        }
        // Replace every token spelled exactly like its word-list item by its code.
        const std::string& text = verse.text;
        // `copied` marks how much of the text is already in `coded`; each replacement first copies
        // the plain bytes before the token.
        coded.clear();
        size_t copied = 0;
        ScanVerse(
            text,
            [&](size_t at, size_t len) {
                const auto found = wordNumber.find(text.substr(at, len));
                // Only the exact stored spelling is coded: with "God" stored, a token "GOD" stays
                // as written.
                if (found == wordNumber.end() || found->second > kLargestCodedWord) return;
                coded.append(text, copied, at - copied);
                const int w = found->second;
                // The marker byte depends on the number: word 204 gets byte 4, word 205 gets byte
                // 5.
                coded += w < 205 ? '\x04' : '\x05';
                coded += EncodeNumber(static_cast<uint32_t>(w));
                copied = at + len;
            },
            [](char, size_t) {});
        // The rest after the last code, Strong's codes included, is copied unchanged.
        coded.append(text, copied, std::string::npos);
        const std::string block = compression::Deflate(coded);
        Require(block.size() <= 0xFFFF, "verse " + std::to_string(n + 1) + " is too long for the format");
        PutU32(file, record, static_cast<uint32_t>(file.size()));
        PutU16(file, record + 4, static_cast<uint16_t>(block.size()));
        file += block;
        // The size is checked after each appended verse, so the build stops at the first verse
        // that passes the limit.
        Require(file.size() < 0x7FFFFFFF, "the module would exceed 2 GB");
    }

    // The header fields are written only now, because the table and block offsets are known only
    // after every block is appended.
    PutShortString(file, 0, source.title, 40);
    PutShortString(file, 41, source.abbreviation, 6);
    file[48] = static_cast<char>(bookCount);
    PutU16(file, 49, static_cast<uint16_t>(verseCount));
    PutU16(file, 51, static_cast<uint16_t>(wordList.size()));
    file[53] = source.hasStrongs ? 1 : 0;
    file[54] = source.hasItalics ? 1 : 0;
    file[55] = source.hasOwnFont ? 1 : 0;
    file[56] = source.hasFootnotes ? 1 : 0;
    PutShortString(file, 57, source.fontName, 40);
    PutU32(file, 102, static_cast<uint32_t>(verseTableOffset));
    PutU32(file, 110, static_cast<uint32_t>(wordIndexOffset));
    PutU32(file, 118, static_cast<uint32_t>(hebrewIndexOffset));
    PutU32(file, 122, static_cast<uint32_t>(greekIndexOffset));
    PutU32(file, 126, static_cast<uint32_t>(shortBlock.first));
    PutU32(file, 130, static_cast<uint32_t>(longBlock.first));
    PutU32(file, 134, static_cast<uint32_t>(wordBlock.first));
    PutU16(file, 138, static_cast<uint16_t>(shortBlock.second));
    PutU16(file, 140, static_cast<uint16_t>(longBlock.second));
    PutU32(file, 142, static_cast<uint32_t>(wordBlock.second));
    PutShortString(file, 148, "QMBIB", 5);
    return file;
}

// Only std::invalid_argument becomes an error message; other exceptions pass to the caller.
// Default options mean no backup is kept.
bool WriteBibleModule(const std::string& path, const BibleModuleSource& source, std::string* error) {
    std::string bytes;
    try {
        bytes = BuildBibleModule(source);
    } catch (const std::invalid_argument& e) {
        if (error) *error = e.what();
        return false;
    }
    return WriteFileSafely(path, bytes, {}, error);
}
