#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

// A whole file mapped read-only. Module files are outside input, so every read goes
// through the checked accessors: an offset or size that leaves the file gives nothing.
//
// A file cut short while it is mapped (a copy over it truncates it first) would end the
// process with SIGBUS on the next read of a page past its new end. Every mapping is
// therefore registered with a SIGBUS handler that puts zero pages in place of the lost
// ones and notes the fault: the read goes on and sees zeros, which the readers take for
// damaged data, and Changed() tells the owner to open the file again.
struct stat;
struct MappedRegion; // a mapping's entry in the fault handler's list

class MappedFile {
public:
    // Null when the file cannot be opened or mapped (an empty file cannot be mapped);
    // `error` then says why.
    static std::shared_ptr<const MappedFile> Open(const std::string& path, std::string* error = nullptr);
    // `size` zero bytes standing in for a file that can no longer be read: every offset
    // checked against the lost file stays readable. Changed() is true once the file at
    // `path` differs from what it is now (or appears), so the owner can try it again.
    static std::shared_ptr<const MappedFile> Blank(const std::string& path, size_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    size_t Size() const { return size_; }
    const unsigned char* Data() const { return data_; }

    bool Contains(uint64_t offset, uint64_t length) const {
        return offset <= size_ && length <= size_ - offset;
    }
    // The bytes [offset, offset + length), or an empty view with ok = false.
    std::string_view Bytes(uint64_t offset, uint64_t length, bool* ok = nullptr) const {
        const bool inside = Contains(offset, length);
        if (ok) *ok = inside;
        if (!inside) return {};
        return {reinterpret_cast<const char*>(data_ + offset), static_cast<size_t>(length)};
    }
    // A zero-terminated string starting at offset; false when no zero byte ends it inside the file.
    bool ZeroTerminated(uint64_t offset, std::string_view& out) const;

    const std::string& Path() const { return path_; }
    // A read met a page the file no longer has; it read zeros.
    bool Faulted() const;
    // The file at Path() is no longer the one mapped: a read faulted, or it was replaced,
    // rewritten, resized or removed. One stat of the path.
    bool Changed() const;
    // Still the file at Path(), as it was opened: not a blank and not changed. What is
    // rewritten from the mapping must come from a current one.
    bool Current() const { return region_ != nullptr && !Changed(); }

private:
    struct Identity {
        bool exists = false;
        uint64_t device = 0, inode = 0, size = 0;
        int64_t seconds = 0, nanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };
    static Identity IdentityOf(const std::string& path);
    static Identity Describe(const struct stat& st);

    MappedFile(const unsigned char* data, size_t size, std::string path, const Identity& identity);
    const unsigned char* data_;
    size_t size_;
    std::string path_;
    Identity identity_;
    MappedRegion* region_ = nullptr; // null for a blank
};

// Runs `open`, which maps its owner's file again. When it throws, the owner's `file`
// becomes a blank of the same size, so what it already read stays valid and nothing
// reads the lost file; `error` then says why.
template <typename Open>
bool ReopenOrBlank(std::shared_ptr<const MappedFile>& file, Open open, std::string* error) {
    try {
        open();
        return true;
    } catch (const std::exception& e) {
        file = MappedFile::Blank(file->Path(), file->Size());
        if (error) *error = e.what();
        return false;
    }
}

// Little-endian readers over raw bytes; the caller has checked the range.
inline uint16_t ReadU16(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}
inline uint32_t ReadU32(const void* p) {
    const auto* b = static_cast<const unsigned char*>(p);
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}
inline int32_t ReadI32(const void* p) { return static_cast<int32_t>(ReadU32(p)); }

// Little-endian writers appending to a byte string.
inline void AppendU8(std::string& out, uint8_t v) { out += static_cast<char>(v); }
inline void AppendU16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
inline void AppendU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
inline void PutU16(std::string& out, size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}
inline void PutU32(std::string& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
// A short string of fixed capacity: length byte, characters, zero padding. Longer text is cut.
void PutShortString(std::string& out, size_t at, std::string_view text, size_t capacity);
// Reads a short string of the given capacity from a header; a length byte above the
// capacity is cut to it.
std::string ReadShortString(const unsigned char* at, size_t capacity);
