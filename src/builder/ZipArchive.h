#pragma once
#include <cstddef>
#include <string>

// Unpacks a .zip archive as SWORD repositories distribute works. Every member is checked
// before anything is written: a name that is absolute or climbs out with "..", a link, an
// encrypted or unknown member, or sizes past `sizeLimit` refuse the whole archive. Members
// are stored or deflated; each is checked against its CRC.
// `folder` must exist; false with `error` set on any fault (the caller removes the folder).
bool ExtractZipArchive(const std::string& zipPath, const std::string& folder, std::string* error,
                       size_t sizeLimit = size_t{512} << 20);
