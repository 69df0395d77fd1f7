#include "core/MappedFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path, std::string* error) {
    auto fail = [&](const char* what) -> std::shared_ptr<const MappedFile> {
        if (error) *error = std::string(what) + ": " + std::strerror(errno);
        return nullptr;
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fail("open");
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("stat");
    }
    if (!S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        if (error) *error = S_ISREG(st.st_mode) ? "the file is empty" : "not a regular file";
        return nullptr;
    }
    void* view = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    const int saved = errno;
    ::close(fd); // the mapping keeps the file alive
    if (view == MAP_FAILED) {
        errno = saved;
        return fail("mmap");
    }
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const unsigned char*>(view), static_cast<size_t>(st.st_size)));
}

MappedFile::~MappedFile() { ::munmap(const_cast<unsigned char*>(data_), size_); }

bool MappedFile::ZeroTerminated(uint64_t offset, std::string_view& out) const {
    if (offset >= size_) return false;
    const void* end = std::memchr(data_ + offset, 0, size_ - offset);
    if (!end) return false;
    out = {reinterpret_cast<const char*>(data_ + offset),
           static_cast<size_t>(static_cast<const unsigned char*>(end) - (data_ + offset))};
    return true;
}

void PutShortString(std::string& out, size_t at, std::string_view text, size_t capacity) {
    const size_t n = text.size() < capacity ? text.size() : capacity;
    out[at] = static_cast<char>(n);
    for (size_t i = 0; i < capacity; ++i) out[at + 1 + i] = i < n ? text[i] : '\0';
}

std::string ReadShortString(const unsigned char* at, size_t capacity) {
    size_t n = at[0];
    if (n > capacity) n = capacity;
    return std::string(reinterpret_cast<const char*>(at + 1), n);
}
