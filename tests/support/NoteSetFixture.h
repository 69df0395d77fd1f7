#pragma once
#include <map>
#include <string>

// Writes a note set of the previous program generation: `basePath` + ".nmi" (one 32-bit
// start offset per verse) and `basePath` + ".nmd" (the notes one after another in verse
// order). `notes` maps verse numbers to their text; the other verses get no note.
void WriteNoteSet(const std::string& basePath, const std::map<int, std::string>& notes);

// The notes the fixture note set "My Notes" holds: references marked with "#", an
// indented line, an empty line, a blank-only note and the very last verse.
std::map<int, std::string> SampleNotes();
