/*
 * Splits a text export into records. A line starting with "$$$" opens a record keyed by the rest
 * of that line, and the following lines up to the next key line form its text. ReadImpExport loads
 * a whole file, or standard input, before parsing.
 */
#include "builder/ImpExport.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

std::vector<ImpRecord> ParseImpExport(std::string_view exportText) {
    std::vector<ImpRecord> records;
    size_t at = 0;
    ImpRecord* current = nullptr;
    // Each '\n'-split line loses a trailing '\r', and lines before the first key are ignored. A
    // newline is added only before a line joining non-empty text, so leading blank lines vanish:
    // key, "", "a" gives "a".
    while (at < exportText.size()) {
        size_t end = exportText.find('\n', at);
        if (end == std::string_view::npos) end = exportText.size();
        std::string_view line = exportText.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, 3) == "$$$") {
            records.push_back({std::string(line.substr(3)), {}});
            current = &records.back();
        } else if (current) {
            if (!current->text.empty()) current->text += '\n';
            current->text += line;
        }
        at = end + 1;
    }
    for (ImpRecord& record : records)
        while (!record.text.empty() && record.text.back() == '\n')
            record.text.pop_back();
    return records;
}

std::vector<ImpRecord> ReadImpExport(const std::string& path) {
    if (path == "-") {
        std::ostringstream content;
        content << std::cin.rdbuf();
        return ParseImpExport(content.str());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the export " + path);
    std::ostringstream content;
    content << in.rdbuf();
    return ParseImpExport(content.str());
}
