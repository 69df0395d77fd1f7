/*
 * Reads a list of devotion days and finds the reading for a date and time of day. A valid line is
 * thirteen characters, "MM/DD/AM/hhhh" or with PM, where hhhh is a hexadecimal verse number from 1
 * to kStandardVerseCount. LoadDevotionDays keeps the valid lines sorted as text. FindDevotion and
 * DevotionDayCount depend on that order and binary-search with keys built the same way by
 * DevotionKey.
 */
#include "core/DevotionDays.h"

#include <algorithm>
#include <cstdio>

#include "core/RegularFile.h"
#include "core/VerseTypes.h"

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Expects two digit characters; callers check both are digits first.
int TwoDigits(std::string_view text) {
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// Characters 10 to 13 of a line read as a hexadecimal number; -1 when they are not one.
int VerseOfLine(std::string_view line) {
    // Reads the four characters as hex, high digit first: "01F4" gives 0, 1, 31 and then 500. The
    // line must be at least thirteen characters, as every line IsDevotionDayLine accepts is.
    int verse = 0;
    for (char c : line.substr(9, 4)) {
        const int digit = HexValue(c);
        if (digit < 0) return -1;
        verse = verse * 16 + digit;
    }
    return verse;
}

std::string_view Trimmed(std::string_view line) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!line.empty() && blank(line.back()))
        line.remove_suffix(1);
    while (!line.empty() && blank(line.front()))
        line.remove_prefix(1);
    return line;
}

} // namespace

bool IsDevotionDayLine(std::string_view line) {
    // The layout is fixed, with slashes at offsets 2, 5 and 8, so "03/07/PM/01F4" passes these
    // tests.
    if (line.size() != 13 || line[2] != '/' || line[5] != '/' || line[8] != '/') return false;
    if (!IsDigit(line[0]) || !IsDigit(line[1]) || !IsDigit(line[3]) || !IsDigit(line[4])) return false;
    const int month = TwoDigits(line.substr(0, 2));
    const int day = TwoDigits(line.substr(3, 2));
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    // Only upper-case AM and PM match.
    if (line.substr(6, 2) != "AM" && line.substr(6, 2) != "PM") return false;
    const int verse = VerseOfLine(line);
    return verse >= 1 && verse <= kStandardVerseCount;
}

std::vector<std::string> LoadDevotionDays(const std::string& path, int* skipped) {
    std::vector<std::string> days;
    int bad = 0;
    // Only a regular file is read, and only its head: a pipe or a huge file named
    // "devotion.dys" neither blocks the start nor fills the memory.
    if (const auto file = ReadRegularFile(path, kDevotionDaysMaxBytes, true)) {
        std::string_view rest = file->bytes;
        // A UTF-8 byte-order mark at the start is skipped so that the first line still passes the
        // check.
        if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);
        while (!rest.empty()) {
            const size_t end = rest.find('\n');
            // Trimming removes the '\r' of a CRLF line end and any surrounding blanks. A last line
            // without '\n' is still read, because find returns npos and the whole rest is taken.
            const std::string_view line = Trimmed(rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
            // Blank lines are skipped without being counted; any other line that fails the format
            // adds to the skipped count.
            if (line.empty()) continue;
            if (IsDevotionDayLine(line))
                days.emplace_back(line);
            else
                ++bad;
        }
    }
    // Zero-padded fields make text order match date order, AM before PM, for the binary searches
    // below; duplicate lines are kept.
    std::sort(days.begin(), days.end());
    if (skipped) *skipped = bad;
    return days;
}

// Zero-pads to two digits: month 3, day 7 and evening give "03/07/PM".
std::string DevotionKey(int month, int day, bool evening) {
    char key[32];
    std::snprintf(key, sizeof key, "%.2d/%.2d/%s", month, day, evening ? "PM" : "AM");
    return key;
}

std::optional<DevotionReading> FindDevotion(const std::vector<std::string>& days, int month, int day,
                                            bool evening) {
    if (days.empty()) return std::nullopt;
    // The first line not sorting before "key/0000": the day's own line, or the next day's.
    auto at = std::lower_bound(days.begin(), days.end(), DevotionKey(month, day, evening) + "/0000");
    // Past the last line, as for a date after every listed day, the search wraps to the first line
    // of the list.
    if (at == days.end()) at = days.begin();
    // The eight characters returned are the date and AM/PM of the line found, so a caller can tell
    // when it differs from the one asked for.
    return DevotionReading{VerseOfLine(*at), at->substr(0, 8)};
}

int DevotionDayCount(const std::vector<std::string>& days, int month) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%.2d/", month);
    // The bare prefix "03/" sorts before every line that starts with it, so this finds the month's
    // first line; the scan then stops at the first line of another month.
    const auto first = std::lower_bound(days.begin(), days.end(), std::string(prefix));
    const auto end = std::find_if(first, days.end(),
                                  [&](const std::string& line) { return line.compare(0, 3, prefix) != 0; });
    // Halves the month's line count, rounding up: 62 lines give (62 + 1) / 2 = 31, and so do 61.
    return int((end - first + 1) / 2);
}
