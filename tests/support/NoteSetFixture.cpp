/*
 * Builds the two note-set files in memory and then writes them. The index gets one 32-bit start
 * offset per verse, and the data file gets the note texts one after another. A failed write
 * throws. SampleNotes supplies the fixture's notes.
 */
#include "support/NoteSetFixture.h"

#include <fstream>
#include <stdexcept>

#include "core/MappedFile.h"
#include "core/VerseTypes.h"

void WriteNoteSet(const std::string& basePath, const std::map<int, std::string>& notes) {
    std::string index, text;
    for (int verse = 1; verse <= kStandardVerseCount; ++verse) {
        // The offset is recorded before the note is appended. A verse without a note therefore has
        // the same offset as the verse after it, which gives it zero length. The index ends with
        // the start of the last verse and has no end offset after it.
        AppendU32(index, static_cast<uint32_t>(text.size()));
        const auto note = notes.find(verse);
        if (note != notes.end()) text += note->second;
    }
    for (const auto& [suffix, bytes] : {std::pair{".nmi", &index}, std::pair{".nmd", &text}}) {
        std::ofstream out(basePath + suffix, std::ios::binary | std::ios::trunc);
        out.write(bytes->data(), std::streamsize(bytes->size()));
        if (!out) throw std::runtime_error("cannot write " + basePath + suffix);
    }
}

std::map<int, std::string> SampleNotes() {
    return {
        {1, "See #Jn 3:16, and #Rom 5:8.\r\n  Indented #not a reference\r\n\r\nLast #"},
        {2, "   \r\n  "},
        {26137, "God so loved the world; compare #1 John 4:9-10 too."},
        {kStandardVerseCount, "Amen."},
    };
}
