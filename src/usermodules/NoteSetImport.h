#pragma once
#include <functional>
#include <string>
#include <vector>

class TQMBibleModule;

// Note sets of the program's previous generation: an index "base.nmi" of one 32-bit start
// offset per verse and the notes "base.nmd", at most one note per verse. The import
// turns one into a user commentary.

inline constexpr const char* kNoteSetFilesMissing = "Unable to import: Missing note set files.";
inline constexpr const char* kNoteSetIndexSizeWrong = "Unable to import: NMI file size incorrect.";
inline constexpr const char* kNoteSetTextCorrupt = "Unable to import: NMD file is corrupt.";
inline constexpr const char* kImportTargetExists =
    "File already exists. Please try a different abbreviation.";

// What the progress window shows at each step of an import.
struct TImportStatus {
    std::string Stage;
    std::string Detail;
    int Position = 1;
    int Maximum = 1;
};
// Shows the status and lets the user act; false when the user asked to abort.
using TImportProgress = std::function<bool(const TImportStatus&)>;

enum class TImportResult { Done, Failed, Aborted };

// The notes read from a note set: one slot per verse number (index = verse number - 1),
// each empty or the note's lines.
struct TNoteSet {
    std::vector<std::vector<std::string>> Notes;
    int Count = 0; // slots that hold a note
};

// The chosen file's path without its last extension ("/a/My Notes.NMI" -> "/a/My Notes").
std::string NoteSetBasePath(const std::string& chosenFile);
// What the name dialog proposes for a note set of this base name (the file name without
// folder and extension, blanks trimmed): the name itself as title, its initials as
// abbreviation (at most 7), each empty when a loaded module already uses it.
std::string ProposedNoteSetTitle(const std::string& baseName,
                                 const std::function<bool(const std::string&)>& inUse);
std::string ProposedNoteSetAbbreviation(const std::string& baseName,
                                        const std::function<bool(const std::string&)>& inUse);

// Both files are there and the index has one value per verse; otherwise false with the
// message for the user.
bool CheckNoteSetFiles(const std::string& basePath, std::string& message);
// Reads the notes (the files have passed CheckNoteSetFiles).
TImportResult ReadNoteSet(const std::string& basePath, TNoteSet& noteSet, const TImportProgress& progress,
                          std::string& message);

// One line of a note in entry markup: "#" before a reference makes it a scripture
// reference (references read with `bible`), an indented or empty line begins a paragraph.
std::string ConvertNoteLine(const std::string& line, const TQMBibleModule& bible);

// Converts the notes and writes the commentary to `path` (which must not exist yet),
// entries titled with `bible`'s names. The file appears complete or not at all.
TImportResult WriteNoteSetCommentary(TNoteSet& noteSet, const std::string& title,
                                     const std::string& abbreviation, const std::string& path,
                                     const TQMBibleModule& bible, const TImportProgress& progress,
                                     std::string& message);
