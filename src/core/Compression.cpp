#include "core/Compression.h"

#include <libdeflate.h>
#include <memory>
#include <stdexcept>
#include <zlib.h>

namespace compression {
namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// libdeflate decodes a whole small stream without per-call set-up, which matters
// when every verse of a chapter or a search hit is one stream.
libdeflate_decompressor* Decompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(
        libdeflate_alloc_decompressor());
    return d.get();
}

// Both buffer types grow the same way; only the string zeroes what it adds.
template <class Buffer>
bool InflateIntoBuffer(std::string_view stream, Buffer& buffer, size_t& size, size_t limit) {
    libdeflate_decompressor* d = Decompressor();
    if (!d || stream.size() < 6) return false;
    size_t capacity = stream.size() * 4 + 64;
    if (capacity > limit) capacity = limit;
    if (buffer.size() < capacity) buffer.resize(capacity);
    capacity = buffer.size() < limit ? buffer.size() : limit;
    for (;;) {
        size_t consumed = 0;
        // Asking for the consumed size lets a block be followed by padding.
        const libdeflate_result r = libdeflate_zlib_decompress_ex(d, stream.data(), stream.size(),
                                                                  buffer.data(), capacity, &consumed, &size);
        if (r == LIBDEFLATE_SUCCESS) return true;
        if (r != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= limit) return false;
        capacity = capacity * 2 > limit ? limit : capacity * 2;
        if (buffer.size() < capacity) buffer.resize(capacity);
    }
}

} // namespace

bool InflateInto(std::string_view stream, ByteBuffer& buffer, size_t& size, size_t limit) {
    return InflateIntoBuffer(stream, buffer, size, limit);
}

bool Inflate(std::string_view stream, std::string& out, size_t limit) {
    size_t size = 0;
    if (!InflateIntoBuffer(stream, out, size, limit)) return false;
    out.resize(size);
    return true;
}

std::string Deflate(std::string_view data) {
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string out(bound, '\0');
    const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &bound,
                             reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 9);
    if (rc != Z_OK) throw std::runtime_error("zlib compression failed");
    out.resize(bound);
    return out;
}

} // namespace compression
