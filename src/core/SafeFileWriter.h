#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// Replaces a file so that the path always holds either the old or the new complete
// contents: the new bytes go to a temporary file beside it, are flushed to disk, and
// only then take the file's place. With `keepBackup`, the previous file stays as
// path + ".bak". `modificationTime`, when set, is given to the new file.
struct SafeWriteOptions {
    bool keepBackup = false;
    std::optional<struct timespec> modificationTime;
};

// False on failure, with `error` set; the file at the path is then untouched.
bool WriteFileSafely(const std::string& path, std::string_view bytes, const SafeWriteOptions& options,
                     std::string* error);
