#include "usermodules/NoteSetImport.h"

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/MappedFile.h"
#include "core/ReferenceParser.h"
#include "core/VerseTypes.h"
#include "modules/CommentaryWriter.h"
#include "modules/EntryFormat.h"
#include "modules/TQMBible.h"
#include "render/EntryPage.h"
#include "render/PageText.h"
#include "render/VerseFormat.h"
#include "usermodules/UserModuleNames.h"

namespace fs = std::filesystem;

namespace {

constexpr char kReferenceMark = 0x02; // a "#" not yet looked at
constexpr char kPlainHash = 0x01;     // a "#" that is not a reference
constexpr uint64_t kIndexSize = 4 * uint64_t(kStandardVerseCount);

bool Report(const TImportProgress& progress, const std::string& stage, const std::string& detail,
            int position, int maximum) {
    return !progress || progress(TImportStatus{stage, detail, position, maximum});
}

std::string Counted(int position, int total) {
    return std::to_string(position) + " / " + std::to_string(total);
}

} // namespace

std::string NoteSetBasePath(const std::string& chosenFile) {
    const size_t slash = chosenFile.find_last_of('/');
    const size_t dot = chosenFile.find_last_of('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot < nameStart) return chosenFile.substr(0, nameStart);
    return chosenFile.substr(0, dot);
}

std::string ProposedNoteSetTitle(const std::string& baseName,
                                 const std::function<bool(const std::string&)>& inUse) {
    return inUse(baseName) ? std::string() : baseName;
}

std::string ProposedNoteSetAbbreviation(const std::string& baseName,
                                        const std::function<bool(const std::string&)>& inUse) {
    std::string abbreviation = baseName.substr(0, 1);
    for (size_t i = 1; i < baseName.size(); ++i)
        if (baseName[i - 1] == ' ') abbreviation += baseName[i];
    abbreviation = abbreviation.substr(0, kMaxUserAbbreviationLength);
    return inUse(abbreviation) ? std::string() : abbreviation;
}

bool CheckNoteSetFiles(const std::string& basePath, std::string& message) {
    std::error_code ec;
    if (!fs::is_regular_file(basePath + ".nmi", ec) || !fs::is_regular_file(basePath + ".nmd", ec)) {
        message = kNoteSetFilesMissing;
        return false;
    }
    if (fs::file_size(basePath + ".nmi", ec) != kIndexSize || ec) {
        message = kNoteSetIndexSizeWrong;
        return false;
    }
    return true;
}

TImportResult ReadNoteSet(const std::string& basePath, TNoteSet& noteSet, const TImportProgress& progress,
                          std::string& message) {
    noteSet = TNoteSet{};
    if (!Report(progress, "Loading Note Set index...", "", 1, 1)) return TImportResult::Aborted;

    std::string index(kIndexSize, '\0');
    std::ifstream indexFile(basePath + ".nmi", std::ios::binary);
    if (!indexFile.read(index.data(), std::streamsize(index.size()))) {
        message = kNoteSetIndexSizeWrong;
        return TImportResult::Failed;
    }
    std::error_code ec;
    const uint64_t textSize = fs::file_size(basePath + ".nmd", ec);
    std::shared_ptr<const MappedFile> text;
    if (!ec && textSize > 0) text = MappedFile::Open(basePath + ".nmd", &message);
    if (ec || (textSize > 0 && !text)) {
        message = kNoteSetFilesMissing;
        return TImportResult::Failed;
    }
    std::vector<uint64_t> starts(kStandardVerseCount + 1);
    for (size_t v = 0; v < size_t(kStandardVerseCount); ++v)
        starts[v] = ReadU32(index.data() + 4 * v);
    starts[kStandardVerseCount] = textSize;
    // The notes follow each other from the start of the file, each as long as the distance
    // to the next start; a start that goes back would overlap the notes.
    for (size_t v = 0; v < size_t(kStandardVerseCount); ++v)
        if (starts[v] > starts[v + 1] || starts[v] > textSize) {
            message = kNoteSetTextCorrupt;
            return TImportResult::Failed;
        }

    noteSet.Notes.resize(kStandardVerseCount);
    uint64_t position = 0;
    for (int v = 1; v <= kStandardVerseCount; ++v) {
        const uint64_t length = starts[size_t(v)] - starts[size_t(v - 1)];
        const std::string note = length == 0 ? std::string() : TrimBlanks(text->Bytes(position, length));
        position += length;
        if (note.empty()) continue;
        ++noteSet.Count;
        if (!Report(progress, "Loading Note Set entries...", Counted(v, kStandardVerseCount), v,
                    kStandardVerseCount))
            return TImportResult::Aborted;
        noteSet.Notes[size_t(v - 1)] = entryformat::SplitLines(note);
    }
    return TImportResult::Done;
}

std::string ConvertNoteLine(const std::string& source, const TQMBibleModule& bible) {
    std::string line = source;
    size_t firstText = 0;
    while (firstText < line.size() && line[firstText] == ' ')
        ++firstText;
    if (firstText == line.size())
        line = "<p>";
    else if (firstText > 0)
        line.insert(0, "<p>");

    for (char& ch : line)
        if (ch == '#') ch = kReferenceMark;
    for (;;) {
        const size_t mark = line.find(kReferenceMark);
        if (mark == std::string::npos || mark + 1 == line.size()) break;
        TVerseRangeList ranges;
        const std::string_view rest = std::string_view(line).substr(mark + 1);
        size_t consumed = size_t(std::max(0, ParseReferences(rest, bible, ranges)));
        if (consumed < 2 || ranges.empty()) {
            line[mark] = kPlainHash;
            continue;
        }
        consumed = std::min(consumed, rest.size());
        // Punctuation that ends the reference belongs to the sentence, the full stop that
        // ends a line included.
        const auto endsWith = [&](const char* characters) {
            return consumed > 0 && std::strchr(characters, rest[consumed - 1]) != nullptr;
        };
        if (consumed < rest.size() ? endsWith(" ,;") : endsWith(" ,.;")) {
            --consumed;
            if (endsWith(",.;")) --consumed;
        }
        line.replace(mark, consumed + 1,
                     entrycode::ScriptureRef + EncodeVerseRanges(ranges) + entrycode::CodeEnd);
    }
    for (char& ch : line)
        if (ch == kPlainHash || ch == kReferenceMark) ch = '#';
    return line;
}

TImportResult WriteNoteSetCommentary(TNoteSet& noteSet, const std::string& title,
                                     const std::string& abbreviation, const std::string& path,
                                     const TQMBibleModule& bible, const TImportProgress& progress,
                                     std::string& message) {
    const std::string formatting = "Formatting and parsing...";
    int number = 0;
    for (std::vector<std::string>& note : noteSet.Notes) {
        if (note.empty()) continue;
        ++number;
        if (!Report(progress, formatting, Counted(number, noteSet.Count), number, noteSet.Count + 1))
            return TImportResult::Aborted;
        for (std::string& line : note)
            line = ConvertNoteLine(line, bible);
    }

    std::error_code ec;
    if (fs::exists(path, ec)) {
        message = kImportTargetExists;
        return TImportResult::Failed;
    }

    CommentaryModuleSource source;
    source.title = title.substr(0, 50);
    source.abbreviation = abbreviation.substr(0, 10);
    source.tag = "USER";
    source.entries.resize(kStandardVerseCount);
    source.verseTitles = CommentaryVerseTitles(bible);
    const std::string writing = "Writing converted module entries...";
    for (int v = 1; v <= kStandardVerseCount; ++v) {
        const std::vector<std::string>& note = noteSet.Notes[size_t(v - 1)];
        if (note.empty()) continue;
        if (!Report(progress, writing, Counted(v, kStandardVerseCount), v, kStandardVerseCount))
            return TImportResult::Aborted;
        std::string& entry = source.entries[size_t(v - 1)];
        for (const std::string& line : note)
            entry += line + "\r\n";
        if (entryformat::CompressEntry(entry).size() > kMaxCompressedEntrySize) {
            message = "Unable to import: the note on " + LongVerseName(bible, v) +
                      " is too long for a commentary entry.";
            return TImportResult::Failed;
        }
    }
    if (!Report(progress, "Writing module data...", "", 1, 1)) return TImportResult::Aborted;
    if (!WriteCommentaryModule(path, source, &message)) return TImportResult::Failed;
    return TImportResult::Done;
}
