#include "core/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::optional<RegularFileHead> ReadRegularFile(const std::string& path, std::size_t maxBytes,
                                               bool followLinks) {
    // The type is checked before opening (opening some devices already does something) and
    // again on the open file, in case the name was swapped in between.
    struct stat info {};
    if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    if (!followLinks) flags |= O_NOFOLLOW;
    const int fd = open(path.c_str(), flags);
    if (fd < 0) return std::nullopt;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    RegularFileHead head;
    // One byte past the limit tells whether the file goes on.
    const std::size_t wanted = maxBytes + 1;
    char chunk[65536];
    while (head.bytes.size() < wanted) {
        const ssize_t n = read(fd, chunk, std::min(sizeof chunk, wanted - head.bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        head.bytes.append(chunk, std::size_t(n));
    }
    close(fd);
    head.complete = head.bytes.size() <= maxBytes;
    if (!head.complete) head.bytes.resize(maxBytes);
    return head;
}
