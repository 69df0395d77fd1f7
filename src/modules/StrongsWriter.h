#pragma once
#include <string>
#include <vector>

// The three strings of one Strong's number.
struct StrongsRecord {
    std::string word; // in Hebrew (Windows-1255 letters) or Greek (Symbol font layout)
    std::string transliteration;
    std::string secondForm; // shown in parentheses after the transliteration
};

struct StrongsModuleSource {
    std::vector<StrongsRecord> hebrew; // kHebrewStrongsCount records: item n - 1 is number n
    std::vector<StrongsRecord> greek;  // kGreekStrongsCount records
};

// The complete "stgdat.qm4". Throws std::invalid_argument for a wrong number of records
// or a string holding a zero byte.
std::string BuildStrongsModule(const StrongsModuleSource& source);

// Builds and writes the file so that a failure leaves any earlier file at the path intact.
bool WriteStrongsModule(const std::string& path, const StrongsModuleSource& source, std::string* error);
