/*
 * Turns a note set into a commentary module. A note set is an index file (.nmi) holding one 32-bit
 * start offset per standard verse, plus a text file (.nmd) holding the notes. The functions form a
 * chain. NoteSetBasePath strips the chosen file's extension. CheckNoteSetFiles finds both files
 * and checks their kind and size. ReadNoteSet splits the text into trimmed note lines per verse.
 * WriteNoteSetCommentary converts each line with ConvertNoteLine and writes the module. Every
 * stage reports through a TImportProgress: a false answer ends the stage as Aborted, and an empty
 * progress never aborts.
 */
#include "usermodules/NoteSetImport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sys/stat.h>

#include "core/Cp1252.h"
#include "core/MappedFile.h"
#include "core/ReferenceParser.h"
#include "core/RegularFile.h"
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

// In notes read by ReadNoteSet, WithoutControlBytes has already removed every byte below 0x20
// except tab, CR and LF, so this mark can only stand for a "#".
constexpr char kReferenceMark = 0x02; // a "#" not yet looked at
// Four bytes of start offset per verse. An index of any other size is refused.
constexpr uint64_t kIndexSize = 4 * uint64_t(kStandardVerseCount);

bool Report(const TImportProgress& progress, const std::string& stage, const std::string& detail,
            int position, int maximum) {
    // An empty progress function counts as carrying on.
    return !progress || progress(TImportStatus{stage, detail, position, maximum});
}

// For example, Counted(3, 120) gives "3 / 120".
std::string Counted(int position, int total) {
    return std::to_string(position) + " / " + std::to_string(total);
}

} // namespace

std::string NoteSetBasePath(const std::string& chosenFile) {
    // Only "/" separates folders. The extension after the last dot of the file name is cut off, so
    // "/home/u/Notes.nmi" gives "/home/u/Notes".
    const size_t slash = chosenFile.find_last_of('/');
    const size_t dot = chosenFile.find_last_of('.');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot < nameStart) return chosenFile.substr(0, nameStart);
    return chosenFile.substr(0, dot);
}

std::string ProposedNoteSetTitle(const std::string& baseName,
                                 const std::function<bool(const std::string&)>& inUse) {
    // The base name is proposed as it stands, or nothing when that title is taken.
    return inUse(baseName) ? std::string() : baseName;
}

std::string ProposedNoteSetAbbreviation(const std::string& baseName,
                                        const std::function<bool(const std::string&)>& inUse) {
    // The first character, plus each character that follows a blank: "Study Notes Set" gives
    // "SNS". The result is then cut to the length limit.
    std::string abbreviation = baseName.substr(0, 1);
    for (size_t i = 1; i < baseName.size(); ++i)
        if (baseName[i - 1] == ' ') abbreviation += baseName[i];
    abbreviation = abbreviation.substr(0, kMaxUserAbbreviationLength);
    return inUse(abbreviation) ? std::string() : abbreviation;
}

namespace {

// The file of `folder` named `name`, or else the only one whose name equals it but for
// ASCII letter case; empty when there is none.
std::string FindIgnoringCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    const fs::path exact = folder / name;
    // symlink_status does not follow links, so a link named exactly as asked is taken even if its
    // target is missing.
    if (fs::exists(fs::symlink_status(exact, ec))) return exact.string();
    const std::string wanted = cp1252::AsciiLower(name);
    std::string found;
    // An empty folder means the current one. An error opening or stepping through the folder ends
    // the search with what was found so far.
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (cp1252::AsciiLower(it->path().filename().string()) != wanted) continue;
        if (!found.empty()) return {}; // two spellings: neither is the one meant
        // The result keeps the folder as given, joined to the name as it is actually spelled on
        // disk.
        found = (folder / it->path().filename()).string();
    }
    return found;
}

// What stands at `path` when it is not a regular file, for the message.
std::string NotAFile(const std::string& path) {
    struct stat info {};
    std::string what = "is not a regular file";
    // stat follows links, so the message describes what a link points to.
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            what = "is a folder";
        else if (S_ISFIFO(info.st_mode))
            what = "is a named pipe";
        else if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
            what = "is a device";
        else if (S_ISSOCK(info.st_mode))
            what = "is a socket";
    } else {
        // errno still holds the failure of the stat call just made.
        what = "cannot be read (" + std::string(std::strerror(errno)) + ")";
    }
    return "Unable to import: \"" + path + "\" " + what + ", not a note set file.";
}

} // namespace

std::string SkippedNotesMessage(int skipped) {
    return skipped == 1
               ? "1 note was skipped: its start offset in the note set index is out of order."
               : std::to_string(skipped) +
                     " notes were skipped: their start offsets in the note set index are out of order.";
}

bool CheckNoteSetFiles(const std::string& basePath, TNoteSetFiles& files, std::string& message) {
    const fs::path base(basePath);
    const std::string name = base.filename().string();
    files.Index = FindIgnoringCase(base.parent_path(), name + ".nmi");
    files.Text = FindIgnoringCase(base.parent_path(), name + ".nmd");
    // A missing index and missing text give the same message.
    if (files.Index.empty() || files.Text.empty()) {
        message = kNoteSetFilesMissing;
        return false;
    }
    // A pipe or a device would block the reading or never end: only regular files are read.
    std::error_code ec;
    for (const std::string* path : {&files.Index, &files.Text})
        if (!fs::is_regular_file(*path, ec)) {
            message = NotAFile(*path);
            return false;
        }
    // An error while reading the size fails here just as a wrong size does.
    if (fs::file_size(files.Index, ec) != kIndexSize || ec) {
        message = kNoteSetIndexSizeWrong;
        return false;
    }
    const uint64_t textSize = fs::file_size(files.Text, ec);
    if (ec) {
        message = NotAFile(files.Text);
        return false;
    }
    if (textSize > kMaxNoteSetTextBytes) {
        message = "Unable to import: \"" + files.Text + "\" is too large for a note set (more than " +
                  std::to_string(kMaxNoteSetTextBytes >> 20) + " MB).";
        return false;
    }
    return true;
}

namespace {

// The note's bytes without the control bytes that entry markup takes for codes; tab, CR
// and LF stay.
std::string WithoutControlBytes(std::string_view note) {
    std::string text;
    text.reserve(note.size());
    for (const char ch : note)
        if (static_cast<unsigned char>(ch) >= 0x20 || ch == '\t' || ch == '\r' || ch == '\n') text += ch;
    return text;
}

// Where each note starts and ends in the text. An offset out of order with its two
// neighbours (while they are in order with each other) is damaged: its note is left out
// and the note before it runs to the next good offset. Any span that still runs backwards
// or past the end is left out too. Spans are [first, second); a left-out note has none.
std::vector<std::optional<std::pair<uint64_t, uint64_t>>> NoteSpans(const std::vector<uint64_t>& starts,
                                                                    uint64_t textSize) {
    const size_t count = starts.size();
    // Past the last verse, the end of the text serves as the next start.
    const auto at = [&](size_t v) -> uint64_t { return v < count ? starts[v] : textSize; };
    std::vector<bool> damaged(count, false);
    for (size_t v = 0; v < count; ++v) {
        const uint64_t before = v == 0 ? 0 : starts[v - 1];
        const uint64_t after = at(v + 1);
        // Worked example, with starts 10, 50, 20, 30 and a text of 40 bytes. Verse 1 lies between
        // 10 and 20, which are in order, yet 50 > 20, so it is damaged. Verse 2's neighbours, 50
        // and 30, are out of order with each other, so they do not judge it. The spans come out as
        // [10,20), none, [20,30), [30,40).
        damaged[v] = starts[v] > textSize || (before <= after && (starts[v] < before || starts[v] > after));
    }
    std::vector<std::optional<std::pair<uint64_t, uint64_t>>> spans(count);
    uint64_t end = textSize;
    // Walking backwards lets each span end at the next kept start. A kept start beyond the current
    // end gets no span, but still becomes the end for the notes before it.
    for (size_t v = count; v-- > 0;) {
        if (damaged[v]) continue;
        if (starts[v] <= end) spans[v] = std::pair{starts[v], end};
        end = starts[v];
    }
    return spans;
}

} // namespace

TImportResult ReadNoteSet(const TNoteSetFiles& files, TNoteSet& noteSet, const TImportProgress& progress,
                          std::string& message) {
    // The note set is reset first, so a failed or aborted read leaves nothing from an earlier one.
    noteSet = TNoteSet{};
    if (!Report(progress, "Loading Note Set index...", "", 1, 1)) return TImportResult::Aborted;

    const auto index = ReadRegularFile(files.Index, kIndexSize, true);
    // The index is checked again for size and completeness as it is actually read.
    if (!index || !index->complete || index->bytes.size() != kIndexSize) {
        message = kNoteSetIndexSizeWrong;
        return TImportResult::Failed;
    }
    std::error_code ec;
    const uint64_t textSize = fs::file_size(files.Text, ec);
    std::shared_ptr<const MappedFile> text;
    std::string mapError;
    // An empty text file is not mapped. Its size counts as 0, so every kept span is empty.
    if (!ec && textSize > 0) text = MappedFile::Open(files.Text, &mapError);
    if (ec || (textSize > 0 && !text)) {
        message = "Unable to import: \"" + files.Text + "\" cannot be read" +
                  (mapError.empty() ? std::string(".") : " (" + mapError + ").");
        return TImportResult::Failed;
    }
    const uint64_t size = text ? text->Size() : 0;
    std::vector<uint64_t> starts(kStandardVerseCount);
    for (size_t v = 0; v < size_t(kStandardVerseCount); ++v)
        starts[v] = ReadU32(index->bytes.data() + 4 * v);
    // Only the last start is tested here. If it lies past the end, the whole import fails instead
    // of just skipping notes.
    if (starts.back() > size) {
        message = kNoteSetTextCorrupt;
        return TImportResult::Failed;
    }
    const auto spans = NoteSpans(starts, size);

    noteSet.Notes.resize(kStandardVerseCount);
    // Verses are numbered from 1 for reports, and notes are stored at v - 1.
    for (int v = 1; v <= kStandardVerseCount; ++v) {
        const auto& span = spans[size_t(v - 1)];
        if (!span) {
            // Skipped counts only notes whose offsets were judged damaged. Empty notes are left
            // out without being counted.
            ++noteSet.Skipped;
            continue;
        }
        const uint64_t length = span->second - span->first;
        const std::string note =
            length == 0 ? std::string() : TrimBlanks(WithoutControlBytes(text->Bytes(span->first, length)));
        // A blank note keeps an empty vector, which WriteNoteSetCommentary passes over.
        if (note.empty()) continue;
        ++noteSet.Count;
        if (!Report(progress, "Loading Note Set entries...", Counted(v, kStandardVerseCount), v,
                    kStandardVerseCount))
            return TImportResult::Aborted;
        // Progress is reported only for non-empty notes, before each is stored.
        noteSet.Notes[size_t(v - 1)] = entryformat::SplitLines(note);
    }
    return TImportResult::Done;
}

std::string ConvertNoteLine(const std::string& source, const TQMBibleModule& bible,
                            const std::function<bool()>& keepGoing) {
    std::string line = source;
    size_t firstText = 0;
    while (firstText < line.size() && line[firstText] == ' ')
        ++firstText;
    // A line of blanks only becomes "<p>". A line that starts with blanks gets "<p>" in front of
    // them, so "  see" becomes "<p>  see".
    if (firstText == line.size())
        line = "<p>";
    else if (firstText > 0)
        line.insert(0, "<p>");

    // Every "#" is marked first, so that the parser sees the marks of the references that
    // follow as they are; then the line is read once from left to right.
    for (char& ch : line)
        if (ch == '#') ch = kReferenceMark;
    std::string result;
    result.reserve(line.size());
    size_t marksRead = 0;
    for (size_t at = 0; at < line.size();) {
        if (line[at] != kReferenceMark) {
            result += line[at++];
            continue;
        }
        // keepGoing is asked on every 4096th mark. When it declines, the text converted so far is
        // returned, and the caller's aborted flag tells it apart from a finished line.
        if (keepGoing && ++marksRead % 4096 == 0 && !keepGoing()) return result;
        const std::string_view rest = std::string_view(line).substr(at + 1);
        // The parser sees at most kMaxNoteReferenceLength characters after the mark.
        const std::string_view candidate = rest.substr(0, kMaxNoteReferenceLength);
        // A reference begins with a book name, never with another "#": a run of marks is
        // passed over without asking the parser about each.
        const size_t firstText = candidate.find_first_not_of(' ');
        TVerseRangeList ranges;
        size_t consumed = firstText == std::string_view::npos || candidate[firstText] == kReferenceMark
                              ? 0
                              : size_t(std::max(0, ParseReferences(candidate, bible, ranges)));
        // When fewer than two characters were read or no range was found, the mark goes back into
        // the text as "#".
        if (consumed < 2 || ranges.empty()) {
            result += '#';
            ++at;
            continue;
        }
        // The count is capped so that it never runs past the text the parser was shown.
        consumed = std::min(consumed, candidate.size());
        // Punctuation that ends the reference belongs to the sentence, the full stop that
        // ends a line included.
        const auto endsWith = [&](const char* characters) {
            return consumed > 0 && std::strchr(characters, rest[consumed - 1]) != nullptr;
        };
        // A trailing blank is dropped, and after it a comma or semicolon. A full stop is dropped
        // only at the end of the line. For "#John 3:16." at a line's end, 10 characters consumed
        // become 9, so the "." stays as text after the reference.
        if (consumed < rest.size() ? endsWith(" ,;") : endsWith(" ,.;")) {
            --consumed;
            if (endsWith(",.;")) --consumed;
        }
        result += entrycode::ScriptureRef + EncodeVerseRanges(ranges) + entrycode::CodeEnd;
        // The mark plus the characters of the reference are passed over.
        at += consumed + 1;
    }
    return result;
}

TImportResult WriteNoteSetCommentary(TNoteSet& noteSet, const std::string& title,
                                     const std::string& abbreviation, const std::string& path,
                                     const TQMBibleModule& bible, const TImportProgress& progress,
                                     std::string& message) {
    const std::string formatting = "Formatting and parsing...";
    int number = 0;
    // Lines are converted in place, so the note set stays changed even when a later step fails or
    // aborts.
    for (std::vector<std::string>& note : noteSet.Notes) {
        if (note.empty()) continue;
        ++number;
        // The maximum is one above the count, so formatting never shows a full bar.
        if (!Report(progress, formatting, Counted(number, noteSet.Count), number, noteSet.Count + 1))
            return TImportResult::Aborted;
        // A long note is asked about now and then while it is converted, so that Abort
        // does not wait for its end.
        bool aborted = false;
        const auto keepGoing = [&] {
            aborted =
                !Report(progress, formatting, Counted(number, noteSet.Count), number, noteSet.Count + 1);
            return !aborted;
        };
        for (std::string& line : note) {
            if (!keepGoing()) return TImportResult::Aborted;
            line = ConvertNoteLine(line, bible, keepGoing);
            // aborted was set by keepGoing inside ConvertNoteLine, whose returned text is then
            // only partly converted.
            if (aborted) return TImportResult::Aborted;
        }
    }

    std::error_code ec;
    // The target is checked only after conversion. A path that exists in any form is refused.
    if (fs::exists(path, ec)) {
        message = kImportTargetExists;
        return TImportResult::Failed;
    }

    CommentaryModuleSource source;
    // The title is cut to 50 bytes and the abbreviation to 10, whatever the dialog allowed.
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
        // Each entry's compressed size is checked as it is built, and the message names the verse
        // that is too long.
        if (entryformat::CompressEntry(entry).size() > kMaxCompressedEntrySize) {
            message = "Unable to import: the note on " + LongVerseName(bible, v) +
                      " is too long for a commentary entry.";
            return TImportResult::Failed;
        }
    }
    if (!Report(progress, "Writing module data...", "", 1, 1)) return TImportResult::Aborted;
    // WriteCommentaryModule fills in message itself when it fails.
    if (!WriteCommentaryModule(path, source, &message)) return TImportResult::Failed;
    return TImportResult::Done;
}
