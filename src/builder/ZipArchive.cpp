/*
 * Unpacks a zip archive into a folder in two passes over an in-memory copy of the file. The first
 * pass finds the end record, walks the central directory, and refuses the whole archive if any
 * entry is unsafe, encrypted, uses an unsupported method, has a zip64 size marker, or pushes the
 * unpacked total past the limit. Only then does the second pass locate each member's data through
 * its local header, inflate or copy it, verify its CRC-32, and write it. An archive that fails
 * partway through the second pass leaves the files already written in place.
 */
#include "builder/ZipArchive.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kEndOfDirectory = 0x06054b50;
constexpr uint32_t kDirectoryEntry = 0x02014b50;
constexpr uint32_t kLocalHeader = 0x04034b50;
constexpr uint16_t kStored = 0, kDeflated = 8;
constexpr int kUnixHost = 3;

// Zip fields are little-endian: the bytes 0x34 then 0x12 read as 0x1234. The caller must keep at +
// 1 inside data.
uint16_t Read16(const std::string& data, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(data[at]) |
                                 (static_cast<unsigned char>(data[at + 1]) << 8));
}
uint32_t Read32(const std::string& data, size_t at) {
    return Read16(data, at) | (static_cast<uint32_t>(Read16(data, at + 2)) << 16);
}

struct Member {
    std::string name;
    uint16_t method = 0;
    uint32_t crc = 0;
    uint32_t packedSize = 0;
    uint32_t size = 0;
    uint32_t localHeader = 0;
};

// Returns false so that callers can write `return Fail(...)`. A null `error` just drops the
// message.
bool Fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// A relative path whose parts stay below the folder it is unpacked into.
bool IsSafeMemberName(const std::string& name) {
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos || (name.size() > 1 && name[1] == ':'))
        return false;
    size_t at = 0;
    while (at <= name.size()) {
        size_t end = name.find('/', at);
        if (end == std::string::npos) end = name.size();
        if (name.compare(at, end - at, "..") == 0 && end - at == 2) return false;
        // When end is name.size(), at becomes size + 1 and the loop stops after the last part.
        at = end + 1;
    }
    return true;
}

// The -MAX_WBITS argument selects raw deflate with no zlib header, which is how zip stores its
// data. The output buffer is sized to the expected length and filled in one Z_FINISH call. Data
// that inflates to more or fewer bytes than `size` therefore fails.
bool InflateRaw(std::string_view packed, std::string& out, size_t size) {
    out.assign(size, '\0');
    // Value-initialising the stream leaves zalloc, zfree and opaque null, so zlib uses its default
    // allocator.
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(size);
    const int result = inflate(&stream, Z_FINISH);
    const bool complete = result == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    return complete;
}

} // namespace

bool ExtractZipArchive(const std::string& zipPath, const std::string& folder, std::string* error,
                       size_t sizeLimit) {
    std::error_code failure;
    const uintmax_t fileSize = fs::file_size(zipPath, failure);
    if (failure) return Fail(error, "cannot read " + zipPath + ": " + failure.message());
    if (fileSize > sizeLimit) return Fail(error, zipPath + " is too large to import");
    // The whole archive is held in memory. Its size has already been bounded by sizeLimit.
    std::string data(static_cast<size_t>(fileSize), '\0');
    {
        std::ifstream in(zipPath, std::ios::binary);
        if (!in.read(data.data(), static_cast<std::streamsize>(data.size())))
            return Fail(error, "cannot read " + zipPath);
    }
    const std::string damaged = zipPath + " is not a complete zip archive";
    // The end record sits in the last 22 bytes plus a comment of up to 64 KB.
    if (data.size() < 22) return Fail(error, damaged);
    size_t end = std::string::npos;
    // The scan goes backwards from the last place a 22-byte record fits. For a 100-byte file it
    // starts at offset 78 and looks back at most 64 KB further, to allow for a trailing comment.
    for (size_t at = data.size() - 22;; --at) {
        if (Read32(data, at) == kEndOfDirectory) {
            end = at;
            break;
        }
        if (at == 0 || data.size() - at > 22 + 0xFFFF) break;
    }
    if (end == std::string::npos) return Fail(error, damaged);
    const size_t count = Read16(data, end + 10);
    const size_t directorySize = Read32(data, end + 12);
    size_t at = Read32(data, end + 16);
    // The directory must lie wholly before the end record, so each entry can be bounds-checked
    // against `end`.
    if (at > end || directorySize > end - at) return Fail(error, damaged);

    std::vector<Member> members;
    uint64_t total = 0;
    for (size_t k = 0; k < count; ++k) {
        if (end - at < 46 || Read32(data, at) != kDirectoryEntry) return Fail(error, damaged);
        const int host = static_cast<unsigned char>(data[at + 5]);
        const uint16_t flags = Read16(data, at + 8);
        Member member;
        member.method = Read16(data, at + 10);
        member.crc = Read32(data, at + 16);
        member.packedSize = Read32(data, at + 20);
        member.size = Read32(data, at + 24);
        const size_t nameLength = Read16(data, at + 28);
        const size_t extraLength = Read16(data, at + 30);
        const size_t commentLength = Read16(data, at + 32);
        const uint32_t attributes = Read32(data, at + 38);
        member.localHeader = Read32(data, at + 42);
        // end - at is already at least 46 here, so the subtraction cannot wrap.
        if (end - at - 46 < nameLength + extraLength + commentLength) return Fail(error, damaged);
        member.name = data.substr(at + 46, nameLength);
        at += 46 + nameLength + extraLength + commentLength;
        const std::string quoted = "\"" + member.name + "\"";
        if (!IsSafeMemberName(member.name))
            return Fail(error, zipPath + " was refused: its member " + quoted +
                                   " would be written outside its folder");
        // The upper 16 bits of the external attributes carry a Unix mode only when the entry was
        // made on a Unix host. 0170000 masks the file type, and 0120000 is a symbolic link.
        const uint32_t type = (attributes >> 16) & 0170000;
        if (host == kUnixHost && type == 0120000)
            return Fail(error, zipPath + " was refused: its member " + quoted + " is a link");
        if (flags & 1) return Fail(error, zipPath + " was refused: its member " + quoted + " is encrypted");
        if (member.method != kStored && member.method != kDeflated)
            return Fail(error,
                        zipPath + " was refused: its member " + quoted + " uses an unknown compression");
        // 0xFFFFFFFF in either size means the real size is in a zip64 extra field, which this code
        // does not read.
        if (member.size == 0xFFFFFFFF || member.packedSize == 0xFFFFFFFF)
            return Fail(error, zipPath + " is too large to import");
        // The total is 64-bit so that 65535 entries of up to 4 GB each cannot overflow before the
        // limit check.
        total += member.size;
        if (total > sizeLimit) return Fail(error, zipPath + " unpacks to more than can be imported");
        members.push_back(std::move(member));
    }

    for (const Member& member : members) {
        const size_t header = member.localHeader;
        if (header > data.size() || data.size() - header < 30 || Read32(data, header) != kLocalHeader)
            return Fail(error, damaged);
        // The data start uses the local header's own name and extra lengths, which can differ from
        // those in the central directory. The sizes and CRC come from the central entry.
        const size_t start = header + 30 + Read16(data, header + 26) + Read16(data, header + 28);
        if (start > data.size() || data.size() - start < member.packedSize) return Fail(error, damaged);
        const fs::path target = fs::path(folder) / member.name;
        // The name cannot be empty, because IsSafeMemberName already rejected empty names.
        if (member.name.back() == '/') {
            fs::create_directories(target, failure);
            if (failure) return Fail(error, "cannot unpack " + zipPath + ": " + failure.message());
            continue;
        }
        const std::string_view packed = std::string_view(data).substr(start, member.packedSize);
        std::string content;
        if (member.method == kStored) {
            if (member.packedSize != member.size) return Fail(error, damaged);
            content = std::string(packed);
        } else if (!InflateRaw(packed, content, member.size)) {
            return Fail(error, damaged);
        }
        const uLong crc =
            crc32(0L, reinterpret_cast<const Bytef*>(content.data()), static_cast<uInt>(content.size()));
        if (crc != member.crc) return Fail(error, damaged);
        // Parent folders are created for every file, because an archive need not list directory
        // entries, or may list them after their files.
        fs::create_directories(target.parent_path(), failure);
        if (failure) return Fail(error, "cannot unpack " + zipPath + ": " + failure.message());
        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        if (!file.write(content.data(), static_cast<std::streamsize>(content.size())) || !file.flush())
            return Fail(error, "cannot unpack " + zipPath + " into " + folder);
    }
    return true;
}
