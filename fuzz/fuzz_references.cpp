// The reference parser on arbitrary text.
#include <string_view>

#include "FuzzSupport.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"

// Parses each input against the shared reference Bible and discards the ranges; only the parsing
// is exercised.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TQMBibleModule& bible = ReferenceBible();
    TVerseRangeList ranges;
    ParseReferences(std::string_view(reinterpret_cast<const char*>(data), size), bible, ranges);
    return 0;
}
