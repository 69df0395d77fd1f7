#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// A text export as mod2imp writes it: a "$$$KEY" line, then the record's markup
// on the lines up to the next key line.
struct ImpRecord {
    std::string key;
    std::string text; // the markup as exported (UTF-8), without the final line break
};

std::vector<ImpRecord> ParseImpExport(std::string_view exportText);
// "-" reads standard input. Throws std::runtime_error when the file cannot be read.
std::vector<ImpRecord> ReadImpExport(const std::string& path);

// Asked by the converters before each record, so that a long conversion stops soon after
// the user cancels; true ends it with ConversionCancelled.
using ConversionCancelCheck = std::function<bool()>;
struct ConversionCancelled {};
inline void StopIfCancelled(const ConversionCancelCheck& cancelled) {
    if (cancelled && cancelled()) throw ConversionCancelled{};
}
