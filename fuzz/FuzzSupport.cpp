/*
 * Gives the fuzz targets paths to memory-backed files, opened through /proc/self/fd, and one
 * shared reference Bible. InputPath truncates and rewrites a single file for every input, so a
 * path it returns shows only the latest input. ReferenceBible builds its module on the first call
 * and keeps it until the process exits.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <sys/mman.h>
#include <unistd.h>

#include "builder/KjvVersification.h"
#include "modules/BibleWriter.h"
#include "modules/TQMBible.h"

std::string InputPath(const uint8_t* data, size_t size) {
    // The file is created on the first call. A failed create, truncate or write aborts the
    // process, so a target never opens a partial input.
    static const int fd = memfd_create("fuzz-input", MFD_CLOEXEC);
    // When size is zero, the write is skipped and the file stays empty after the truncation.
    if (fd < 0 || ftruncate(fd, 0) != 0 || (size && pwrite(fd, data, size, 0) != ssize_t(size))) std::abort();
    return "/proc/self/fd/" + std::to_string(fd);
}

const TQMBibleModule& ReferenceBible() {
    static const TQMBibleModule* bible = [] {
        BibleModuleSource source;
        source.title = "Reference";
        source.abbreviation = "KJV";
        for (const KjvBook& book : KjvBooks()) {
            source.shortTitles.push_back(book.shortTitle);
            source.longTitles.push_back(book.longTitle);
        }
        for (const VerseLocationRecord& r : KjvVerseTable())
            source.verses.push_back({r.book, r.chapter, r.verse, true, "v"});
        const std::string bytes = BuildBibleModule(source);
        const int fd = memfd_create("reference-bible", MFD_CLOEXEC);
        if (fd < 0 || write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size())) std::abort();
        // Allocated with new and never deleted, and the descriptor stays open, so the module lasts
        // until the process exits.
        return new TQMBibleModule("/proc/self/fd/" + std::to_string(fd));
    }();
    return *bible;
}
