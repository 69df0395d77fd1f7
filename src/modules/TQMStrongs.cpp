/*
 * Opens the Strong's data file as a read-only mapping and looks up words by number. The file
 * starts with a directory of 12-byte records, Hebrew first and then Greek. Each record holds three
 * 4-byte offsets of zero-terminated strings. A length-prefixed tag follows the records, and the
 * constructor checks it.
 */
#include "modules/TQMStrongs.h"

#include "core/VerseTypes.h"

TQMStrongsDataModule::TQMStrongsDataModule(const std::string& path) : path_(path) {
    std::string error;
    file_ = MappedFile::Open(path, &error);
    if (!file_) {
        // MappedFile names the step that failed before the colon.
        const bool opening = error.rfind("open", 0) == 0;
        const std::string reason =
            error.substr(error.find(':') == std::string::npos ? 0 : error.find(':') + 2);
        throw ESCreateError((opening ? " File open failed on " : " File mapping failed on ") + path + "\n" +
                            reason);
    }
    if (file_->Size() < kDirectorySize) throw ESCreateError("File too short for Strong's data: " + path);
    const unsigned char* tag = file_->Data() + kTagOffset;
    // The tag must be the length byte 8 followed by "QMSTGDTA"; the message is cut to 29
    // characters.
    if (!(tag[0] == 8 && std::memcmp(tag + 1, "QMSTGDTA", 8) == 0))
        throw ESCreateError(("File header invalid: " + ReadShortString(tag, 8)).substr(0, 29));
}

TQMStrongsDataModule::~TQMStrongsDataModule() = default;

bool TQMStrongsDataModule::Reopen(std::string* error) {
    // Building `fresh` repeats every check and throws on failure. On success the swap hands the
    // old mapping to `fresh`, which releases it when it is destroyed.
    return ReopenOrBlank(
        file_,
        [this] {
            TQMStrongsDataModule fresh(path_);
            file_.swap(fresh.file_);
        },
        error);
}

std::string TQMStrongsDataModule::Field(int language, int n, int field) const {
    const int last = language == 0 ? kHebrewStrongsCount : kGreekStrongsCount;
    if (n < 1 || n > last)
        return "[Non-fatal internal error: Strong's number out of range (" + std::to_string(n) + ")]";
    const size_t directory = language == 0 ? 0 : kGreekDirectory;
    // Example: Greek number 3, field 1 reads the offset at 104088 + 2 * 12 + 4 = 104116.
    const uint32_t offset = ReadU32(file_->Data() + directory + size_t(n - 1) * kRecordSize + 4 * field);
    std::string_view text;
    // An offset whose string does not end inside the file gives an empty string.
    if (!file_->ZeroTerminated(offset, text)) return {};
    return std::string(text);
}
