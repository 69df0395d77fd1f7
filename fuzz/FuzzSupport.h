#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

class TQMBibleModule;

// The readers open paths, so each input is written to one in-memory file and opened
// through /proc/self/fd: no disk traffic, and writes beside it (link rebuilds) fail,
// which exercises the readers' in-memory fallback.
std::string InputPath(const uint8_t* data, size_t size);

// A Bible with the full KJV verse table and titles, built once, for the reference parser.
const TQMBibleModule& ReferenceBible();
