#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Every compressed block of the module files is one zlib stream.
namespace compression {

// No block of a module comes near this; a stream claiming more is damaged or hostile.
constexpr size_t kDefaultInflateLimit = 32u << 20;

// Inflates one zlib stream into `out` (replacing its contents). False when the stream
// is damaged or would inflate past `limit` bytes; `out` is then unspecified.
bool Inflate(std::string_view stream, std::string& out, size_t limit = kDefaultInflateLimit);

// Inflates into a reusable buffer: `buffer` only ever grows (no clearing per call) and
// `size` receives the inflated length. For hot paths that inflate many small blocks.
bool InflateInto(std::string_view stream, std::string& buffer, size_t& size, size_t limit = kDefaultInflateLimit);

// Compresses at level 9, as the program's own writes always do.
std::string Deflate(std::string_view data);

} // namespace compression
