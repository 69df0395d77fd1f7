// The note-set reader and the conversion of its notes on arbitrary input. The input is
// kept small for the fuzzer: its first byte says how many start offsets follow (of verses
// 1 onwards, four bytes each); the other verses start at the end of the text, which is the
// rest of the input.
#include <sys/mman.h>
#include <unistd.h>

#include "FuzzSupport.h"
#include "core/MappedFile.h"
#include "core/VerseTypes.h"
#include "modules/TQMBible.h"
#include "usermodules/NoteSetImport.h"

namespace {

std::string IndexPath(const std::string& index) {
    static const int fd = memfd_create("fuzz-index", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, 0) != 0 || pwrite(fd, index.data(), index.size(), 0) != ssize_t(index.size()))
        std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t given = std::min<size_t>(data[0], (size - 1) / 4);
    const size_t textStart = 1 + 4 * given;
    const uint32_t textSize = uint32_t(size - textStart);
    std::string index;
    for (int v = 0; v < kStandardVerseCount; ++v)
        AppendU32(index, size_t(v) < given ? ReadU32(data + 1 + 4 * size_t(v)) : textSize);

    TNoteSetFiles files{IndexPath(index), InputPath(data + textStart, textSize)};
    TNoteSet notes;
    std::string message;
    if (ReadNoteSet(files, notes, nullptr, message) != TImportResult::Done) return 0;
    const TQMBibleModule& bible = ReferenceBible();
    for (const std::vector<std::string>& note : notes.Notes)
        for (const std::string& line : note)
            ConvertNoteLine(line, bible);
    return 0;
}
