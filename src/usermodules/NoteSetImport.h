#pragma once
#include <cstdint>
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
    int Count = 0;   // slots that hold a note
    int Skipped = 0; // notes left out because their place in the index is damaged
};

// The two files of a note set as they are named on disk: the previous generation ran
// where letter case does not matter, so "MYNOTES.NMI" goes with "mynotes.nmd".
struct TNoteSetFiles {
    std::string Index; // the ".nmi"
    std::string Text;  // the ".nmd"
};

// A larger ".nmd" is refused before it is mapped.
inline constexpr std::uint64_t kMaxNoteSetTextBytes = 1ull << 30;

// The chosen file's path without its last extension ("/a/My Notes.NMI" -> "/a/My Notes").
std::string NoteSetBasePath(const std::string& chosenFile);
// What the name dialog proposes for a note set of this base name (the file name without
// folder and extension, blanks trimmed): the name itself as title, its initials as
// abbreviation (at most 7), each empty when a loaded module already uses it.
std::string ProposedNoteSetTitle(const std::string& baseName,
                                 const std::function<bool(const std::string&)>& inUse);
std::string ProposedNoteSetAbbreviation(const std::string& baseName,
                                        const std::function<bool(const std::string&)>& inUse);

// What the user is told about notes left out of an import.
std::string SkippedNotesMessage(int skipped);

// Finds both files (either letter case of the names) and checks that each is a regular
// file, that the index has one value per verse and that the text is not too large;
// otherwise false with a message that names the file and what is wrong with it.
bool CheckNoteSetFiles(const std::string& basePath, TNoteSetFiles& files, std::string& message);
// Reads the notes (the files have passed CheckNoteSetFiles). A note whose start offset is
// out of order with its neighbours is left out and counted in Skipped; control bytes other
// than tab, CR and LF are dropped, since in entry markup they are codes.
TImportResult ReadNoteSet(const TNoteSetFiles& files, TNoteSet& noteSet, const TImportProgress& progress,
                          std::string& message);

// One line of a note in entry markup: "#" before a reference makes it a scripture
// reference (references read with `bible`), an indented or empty line begins a paragraph.
// The parser reads at most kMaxNoteReferenceLength characters after each "#", so the work
// grows with the line's length only. `keepGoing`, when given, is asked now and then on a
// long line; when it says no the conversion stops and the result is incomplete.
inline constexpr std::size_t kMaxNoteReferenceLength = 1024;
std::string ConvertNoteLine(const std::string& line, const TQMBibleModule& bible,
                            const std::function<bool()>& keepGoing = {});

// Converts the notes and writes the commentary to `path` (which must not exist yet),
// entries titled with `bible`'s names. The file appears complete or not at all.
TImportResult WriteNoteSetCommentary(TNoteSet& noteSet, const std::string& title,
                                     const std::string& abbreviation, const std::string& path,
                                     const TQMBibleModule& bible, const TImportProgress& progress,
                                     std::string& message);
