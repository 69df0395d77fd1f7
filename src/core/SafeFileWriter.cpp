#include "core/SafeFileWriter.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kTempSuffixSize = 5 + 6; // ".tmp-" and mkstemp's six characters

std::function<int(SafeWriteStep)>& FaultHook() {
    static std::function<int(SafeWriteStep)> hook;
    return hook;
}

// The errno value the test seam fails a step with, or 0.
int InjectedFault(SafeWriteStep step) {
    const auto& hook = FaultHook();
    return hook ? hook(step) : 0;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool Fail(std::string* error, const std::string& what, int err) {
    if (error) *error = what + ": " + std::strerror(err);
    return false;
}

bool WriteAll(int fd, std::string_view bytes, SafeWriteStep step) {
    size_t done = 0;
    while (done < bytes.size()) {
        if (const int err = InjectedFault(step)) {
            errno = err;
            return false;
        }
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// A new temporary file beside `base`, named base + ".tmp-XXXXXX" and locked for as long as
// it is open, so that a cleaner can tell it from what a killed write left.
class TempFile {
public:
    explicit TempFile(const std::string& base) : name_(base + std::string(kTempMark) + "XXXXXX") {
        fd_ = ::mkostemp(name_.data(), O_CLOEXEC);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~TempFile() {
        if (fd_ < 0) return;
        if (!kept_) ::unlink(name_.c_str());
        ::close(fd_);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Created() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // Renames the file to `to`; after success it is no longer removed.
    bool MoveTo(const std::string& to) {
        kept_ = ::rename(name_.c_str(), to.c_str()) == 0;
        return kept_;
    }

private:
    std::string name_;
    int fd_ = -1;
    bool kept_ = false;
};

// Copies `from` into the open file `out`, for the backup where hard links fail.
bool CopyInto(const std::string& from, int out) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    char buffer[65536];
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(n)), SafeWriteStep::CopyBackup)) {
            ok = false;
            break;
        }
    }
    const int err = errno;
    ::close(in);
    errno = err;
    return ok && ::fsync(out) == 0;
}

// A second name for `path` beside `base` (base + ".tmp-" and six random characters).
bool LinkBesideUnderTempName(const std::string& path, const std::string& base, std::string& name) {
    static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::mt19937 random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = base + std::string(kTempMark);
        for (int k = 0; k < 6; ++k)
            name += kChars[random() % (sizeof kChars - 1)];
        if (const int err = InjectedFault(SafeWriteStep::LinkBackup)) {
            errno = err;
            return false;
        }
        if (::link(path.c_str(), name.c_str()) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

// Makes `backup` a copy of `path`. The old backup stays until the new one is complete.
bool KeepBackup(const std::string& path, const std::string& backup, mode_t mode, int& err) {
    // A save that failed after this step left the backup as a second name of the file
    // (rename between two names of one file would do nothing).
    struct stat file {};
    struct stat old {};
    if (::stat(path.c_str(), &file) == 0 && ::stat(backup.c_str(), &old) == 0 && file.st_dev == old.st_dev &&
        file.st_ino == old.st_ino)
        return true;
    std::string linked;
    if (LinkBesideUnderTempName(path, backup, linked)) {
        if (::rename(linked.c_str(), backup.c_str()) == 0) return true;
        err = errno;
        ::unlink(linked.c_str());
        return false;
    }
    // A file system without hard links: a full copy under a temporary name first.
    TempFile copy(backup);
    if (!copy.Created()) {
        err = errno;
        return false;
    }
    ::fchmod(copy.Fd(), mode);
    if (!CopyInto(path, copy.Fd()) || !copy.MoveTo(backup)) {
        err = errno;
        return false;
    }
    return true;
}

void SyncDirectoryOf(const std::string& path) {
    const int dir = ::open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// The name a temporary file of ours was made for, or false when `name` is not one.
bool TempFileBase(std::string_view name, std::string_view& base) {
    if (name.size() <= kTempSuffixSize) return false;
    const std::string_view suffix = name.substr(name.size() - kTempSuffixSize);
    if (!suffix.starts_with(kTempMark)) return false;
    for (const char ch : suffix.substr(kTempMark.size()))
        if (!std::isalnum(static_cast<unsigned char>(ch))) return false;
    base = name.substr(0, name.size() - kTempSuffixSize);
    return true;
}

// Removes a leftover unless a running write holds its lock.
void RemoveUnlessInUse(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
        ::unlink(path.c_str());
    ::close(fd);
}

template <typename Wanted> void RemoveLeftovers(const std::string& folder, Wanted wanted) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::string_view base;
        if (TempFileBase(name, base) && wanted(base)) RemoveUnlessInUse(it->path().string());
    }
}

} // namespace

void SetSafeWriteFaultHook(std::function<int(SafeWriteStep)> hook) {
    FaultHook() = std::move(hook);
}

void IgnoreFileSizeLimitSignal() {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0) return;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL) return;
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void RemoveLeftoverTempFiles(const std::string& path) {
    const std::string file = FileNameOf(path);
    const std::string backup = file + ".bak";
    RemoveLeftovers(DirectoryOf(path), [&](std::string_view base) { return base == file || base == backup; });
}

void RemoveLeftoverTempFilesIn(const std::string& folder) {
    RemoveLeftovers(folder, [](std::string_view) { return true; });
}

bool RenameFileWithoutReplacing(const std::string& from, const std::string& to, std::string* error) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        int err = errno;
        if (err != EINVAL && err != ENOSYS) return Fail(error, "Cannot rename " + from + " to " + to, err);
        // File systems without the flag: check first, then the plain one-step rename.
        struct stat st {};
        if (::lstat(to.c_str(), &st) == 0) return Fail(error, "Cannot rename " + from + " to " + to, EEXIST);
        if (::rename(from.c_str(), to.c_str()) != 0)
            return Fail(error, "Cannot rename " + from + " to " + to, errno);
    }
    SyncDirectoryOf(to);
    return true;
}

bool WriteFileSafely(const std::string& path, std::string_view bytes, const SafeWriteOptions& options,
                     std::string* error) {
    IgnoreFileSizeLimitSignal();
    RemoveLeftoverTempFiles(path);
    TempFile temp(path);
    if (!temp.Created()) return Fail(error, "Cannot create a file beside " + path, errno);
    struct stat old {};
    const bool hadOld = ::stat(path.c_str(), &old) == 0;
    const mode_t mode = hadOld ? (old.st_mode & 07777) : 0644;
    ::fchmod(temp.Fd(), mode);
    if (!WriteAll(temp.Fd(), bytes, SafeWriteStep::WriteTemp) || ::fsync(temp.Fd()) != 0)
        return Fail(error, "Cannot write " + path, errno);
    if (options.modificationTime) {
        const struct timespec times[2] = {{0, UTIME_OMIT}, *options.modificationTime};
        ::futimens(temp.Fd(), times);
    }
    if (options.keepBackup && hadOld) {
        const std::string backup = path + ".bak";
        struct stat existing {};
        const bool keepExisting = options.keepExistingBackup && ::stat(backup.c_str(), &existing) == 0;
        int err = 0;
        if (!keepExisting && !KeepBackup(path, backup, mode, err))
            return Fail(error, "Cannot keep the backup " + backup, err);
    }
    if (const int err = InjectedFault(SafeWriteStep::Rename))
        return Fail(error, "Cannot replace " + path, err);
    // The temporary file stays open (and locked) until it has taken the file's place.
    if (!temp.MoveTo(path)) return Fail(error, "Cannot replace " + path, errno);
    SyncDirectoryOf(path);
    return true;
}
