#pragma once
#include <cstddef>
#include <optional>
#include <string>

// Reading a file that text from outside named: only a regular file is ever opened, so that
// a named pipe cannot block and a device cannot feed bytes without end.
struct RegularFileHead {
    std::string bytes;     // at most the bytes asked for
    bool complete = false; // the file ended within them
};

// Up to `maxBytes` of the regular file at `path`; nothing for a missing or unreadable file
// and for anything but a regular file. With `followLinks` off a symbolic link counts as
// not a regular file.
std::optional<RegularFileHead> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                               bool followLinks);
