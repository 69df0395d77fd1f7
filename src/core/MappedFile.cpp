#include "core/MappedFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// One live mapping as the SIGBUS handler sees it. Entries are never freed, only reused,
// so the handler can walk the list without a lock while other threads map files.
struct MappedRegion {
    std::atomic<uintptr_t> begin{0}; // 0: free
    std::atomic<size_t> size{0};
    std::atomic<bool> faulted{false};
    MappedRegion* next = nullptr; // fixed before the entry is published
};

namespace {

std::atomic<MappedRegion*> regions{nullptr};
std::mutex regionLock; // taken by registration only, never by the handler
struct sigaction previousAction {};
uintptr_t pageSize = 4096;

// Runs on the faulting thread. A fault inside a registered mapping means its file lost
// that page: zero pages replace it and everything after it, and the read that faulted
// is repeated on them. mmap is a plain system call on Linux, safe to make here.
void OnBusError(int signal, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<uintptr_t>(info->si_addr);
    for (MappedRegion* r = regions.load(std::memory_order_acquire); r; r = r->next) {
        const uintptr_t begin = r->begin.load(std::memory_order_acquire);
        const size_t size = r->size.load(std::memory_order_relaxed);
        if (begin == 0 || address < begin || address - begin >= size) continue;
        const uintptr_t page = address & ~(pageSize - 1);
        void* zeros = ::mmap(reinterpret_cast<void*>(page), begin + size - page, PROT_READ,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (zeros == MAP_FAILED) break;
        r->faulted.store(true, std::memory_order_relaxed);
        return;
    }
    // Not ours: whoever handled SIGBUS before gets it; by default the process ends.
    if (previousAction.sa_flags & SA_SIGINFO) {
        if (previousAction.sa_sigaction) {
            previousAction.sa_sigaction(signal, info, context);
            return;
        }
    } else if (previousAction.sa_handler != SIG_DFL && previousAction.sa_handler != SIG_IGN) {
        previousAction.sa_handler(signal);
        return;
    }
    std::signal(SIGBUS, SIG_DFL); // the fault repeats and ends the process as it would have
}

void InstallHandler() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        pageSize = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction);
    });
}

MappedRegion* Register(const void* data, size_t size) {
    InstallHandler();
    std::lock_guard<std::mutex> guard(regionLock);
    MappedRegion* region = nullptr;
    for (MappedRegion* r = regions.load(std::memory_order_acquire); r && !region; r = r->next)
        if (r->begin.load(std::memory_order_relaxed) == 0) region = r;
    const bool fresh = region == nullptr;
    if (fresh) region = new MappedRegion; // kept for the life of the process
    region->size.store(size, std::memory_order_relaxed);
    region->faulted.store(false, std::memory_order_relaxed);
    region->begin.store(reinterpret_cast<uintptr_t>(data), std::memory_order_release);
    if (fresh) {
        region->next = regions.load(std::memory_order_relaxed);
        regions.store(region, std::memory_order_release);
    }
    return region;
}

} // namespace

MappedFile::MappedFile(const unsigned char* data, size_t size, std::string path, const Identity& identity)
    : data_(data), size_(size), path_(std::move(path)), identity_(identity) {}

MappedFile::Identity MappedFile::IdentityOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? Describe(st) : Identity{};
}

MappedFile::Identity MappedFile::Describe(const struct stat& st) {
    Identity identity;
    identity.exists = true;
    identity.device = st.st_dev;
    identity.inode = st.st_ino;
    identity.size = static_cast<uint64_t>(st.st_size);
    identity.seconds = st.st_mtim.tv_sec;
    identity.nanoseconds = st.st_mtim.tv_nsec;
    return identity;
}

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
    std::shared_ptr<MappedFile> file(new MappedFile(static_cast<const unsigned char*>(view),
                                                    static_cast<size_t>(st.st_size), path, Describe(st)));
    file->region_ = Register(view, file->size_);
    return file;
}

std::shared_ptr<const MappedFile> MappedFile::Blank(const std::string& path, size_t size) {
    void* view = ::mmap(nullptr, std::max<size_t>(size, 1), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (view == MAP_FAILED) throw std::bad_alloc();
    return std::shared_ptr<const MappedFile>(
        new MappedFile(static_cast<const unsigned char*>(view), size, path, IdentityOf(path)));
}

MappedFile::~MappedFile() {
    if (region_) region_->begin.store(0, std::memory_order_release);
    ::munmap(const_cast<unsigned char*>(data_), std::max<size_t>(size_, 1));
}

bool MappedFile::Faulted() const {
    return region_ && region_->faulted.load(std::memory_order_relaxed);
}

bool MappedFile::Changed() const {
    return Faulted() || !(IdentityOf(path_) == identity_);
}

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
