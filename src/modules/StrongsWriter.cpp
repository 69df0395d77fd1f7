/*
 * Turns the Hebrew and Greek Strong's records into one file image and writes it to disk.
 * BuildStrongsModule starts with a zero-filled directory of fixed size and puts the tag into it.
 * It then appends each distinct string after that directory, ending each one with a zero byte, and
 * fills each record's three slots with the offsets of its strings. WriteStrongsModule runs the
 * build, turns its std::invalid_argument into the error text, and hands the bytes to
 * WriteFileSafely.
 */
#include "modules/StrongsWriter.h"

#include <stdexcept>
#include <unordered_map>

#include "core/MappedFile.h"
#include "core/SafeFileWriter.h"
#include "core/VerseTypes.h"
#include "modules/TQMStrongs.h"

namespace {

void Require(bool condition, const std::string& message) {
    if (!condition) throw std::invalid_argument(message);
}

} // namespace

std::string BuildStrongsModule(const StrongsModuleSource& source) {
    Require(source.hebrew.size() == kHebrewStrongsCount, "Strong's data needs 8674 Hebrew records");
    Require(source.greek.size() == kGreekStrongsCount, "Strong's data needs 5624 Greek records");
    std::string file(TQMStrongsDataModule::kDirectorySize, '\0');
    PutShortString(file, TQMStrongsDataModule::kTagOffset, "QMSTGDTA", 8);
    // Equal strings are stored once.
    std::unordered_map<std::string, uint32_t> stored;
    auto store = [&](const std::string& text) {
        // Each stored string ends at its zero byte, so an inner zero would cut it short.
        Require(text.find('\0') == std::string::npos, "a Strong's string holds a zero byte");
        // emplace keeps the first offset for a repeated string, so a later record with the same
        // text reuses it and nothing is appended. The first offset is kDirectorySize, because the
        // file is sized to the directory before any string is added.
        const auto [at, added] = stored.emplace(text, static_cast<uint32_t>(file.size()));
        if (added) {
            file += text;
            file += '\0';
        }
        return at->second;
    };
    auto writeDirectory = [&](const std::vector<StrongsRecord>& records, size_t directory) {
        for (size_t k = 0; k < records.size(); ++k) {
            // Each record's word, transliteration and second form offsets sit at +0, +4 and +8.
            // Greek record k starts at kGreekDirectory + k * kRecordSize.
            const size_t record = directory + k * TQMStrongsDataModule::kRecordSize;
            PutU32(file, record, store(records[k].word));
            PutU32(file, record + 4, store(records[k].transliteration));
            PutU32(file, record + 8, store(records[k].secondForm));
        }
    };
    writeDirectory(source.hebrew, 0);
    writeDirectory(source.greek, TQMStrongsDataModule::kGreekDirectory);
    return file;
}

bool WriteStrongsModule(const std::string& path, const StrongsModuleSource& source, std::string* error) {
    std::string bytes;
    try {
        bytes = BuildStrongsModule(source);
    } catch (const std::invalid_argument& e) {
        if (error) *error = e.what();
        return false;
    }
    return WriteFileSafely(path, bytes, {}, error);
}
