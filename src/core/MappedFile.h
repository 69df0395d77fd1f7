#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

// A whole file mapped read-only. Module files are outside input, so every read goes
// through the checked accessors: an offset or size that leaves the file gives nothing.
class MappedFile {
public:
    // Null when the file cannot be opened or mapped (an empty file cannot be mapped);
    // `error` then says why.
    static std::shared_ptr<const MappedFile> Open(const std::string& path, std::string* error = nullptr);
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

private:
    MappedFile(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    const unsigned char* data_;
    size_t size_;
};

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
