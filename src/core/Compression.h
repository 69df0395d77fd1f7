#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Every compressed block of the module files is one zlib stream.
namespace compression {

// No block of a module comes near this; a stream claiming more is damaged or hostile.
constexpr size_t kDefaultInflateLimit = 32u << 20;

// Inflates one zlib stream into `out` (replacing its contents). False when the stream
// is damaged or would inflate past `limit` bytes; `out` is then unspecified.
bool Inflate(std::string_view stream, std::string& out, size_t limit = kDefaultInflateLimit);

// Leaves new elements uninitialised, so a buffer grown for the inflater to fill is not
// first zeroed (for a list of a hundred kilobytes, the zeroing cost as much as the inflating).
template <class T>
struct UninitializedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UninitializedAllocator<U>;
    };
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        if constexpr (sizeof...(Args) == 0)
            ::new (static_cast<void*>(p)) U;
        else
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using ByteBuffer = std::vector<char, UninitializedAllocator<char>>;

// Inflates into a reusable buffer: `buffer` only ever grows (no clearing per call) and
// `size` receives the inflated length. For hot paths that inflate many small blocks, and
// for blocks too large to zero first.
bool InflateInto(std::string_view stream, ByteBuffer& buffer, size_t& size, size_t limit = kDefaultInflateLimit);

// Compresses at level 9, as the program's own writes always do.
std::string Deflate(std::string_view data);

} // namespace compression
