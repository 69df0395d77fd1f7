#pragma once
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Replaces a file so that the path always holds either the old or the new complete
// contents: the new bytes go to a temporary file beside it (path + ".tmp-XXXXXX"), are
// flushed to disk, and only then take the file's place. With `keepBackup`, the previous
// file stays as path + ".bak"; an older backup is replaced only once the new one is
// complete, and with `keepExistingBackup` it is not replaced at all.
// `modificationTime`, when set, is given to the new file.
struct SafeWriteOptions {
    bool keepBackup = false;
    std::optional<struct timespec> modificationTime;
    bool keepExistingBackup = false;
};

// False on failure, with `error` set; the file at the path is then untouched. A file size
// limit counts as a write error ("File too large") instead of ending the process.
bool WriteFileSafely(const std::string& path, std::string_view bytes, const SafeWriteOptions& options,
                     std::string* error);

// Renames a file in one step, refusing to replace a file that exists at `to`.
bool RenameFileWithoutReplacing(const std::string& from, const std::string& to, std::string* error);

// Removes the temporary files that writes of `path` left beside it when they were killed
// before their rename (its own and its backup's). Files a running write still holds are
// left alone. WriteFileSafely does this before it writes.
void RemoveLeftoverTempFiles(const std::string& path);
// The same for every file of a folder that only this program writes to.
void RemoveLeftoverTempFilesIn(const std::string& folder);

// Makes a write beyond the file size limit fail with EFBIG instead of the signal that
// ends the process by default. A handler someone installed is kept.
void IgnoreFileSizeLimitSignal();

// Test seam: while set, the writer calls the hook before each of these steps and fails
// the step with the errno value it returns (0 lets the step run).
enum class SafeWriteStep {
    WriteTemp,  // writing the new contents
    LinkBackup, // the hard link that keeps the backup
    CopyBackup, // each block of the backup copy made where hard links fail
    Rename,     // the new file taking the old one's place
};
void SetSafeWriteFaultHook(std::function<int(SafeWriteStep)> hook);
