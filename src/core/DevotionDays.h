#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The devotional days of "devotion.dys": one line per reading, "MM/DD/AM/VVVV" or
// "MM/DD/PM/VVVV" (month, day, morning or evening, the verse number in four hexadecimal
// digits), kept sorted so that a day's two readings and a month's days stand together.

// The file is a few kilobytes; anything past this is not read.
constexpr std::size_t kDevotionDaysMaxBytes = 256 * 1024;

// True for a line of that form naming a real month, a day 1..31 and a verse number.
bool IsDevotionDayLine(std::string_view line);

// The well-formed lines of the file at `path`, sorted. A missing file gives none; lines
// that are not of the form (a damaged or foreign file) are left out and counted in
// `skipped`, so that a look-up never reads a verse from them.
std::vector<std::string> LoadDevotionDays(const std::string& path, int* skipped = nullptr);

// "MM/DD/AM" or "MM/DD/PM": the heading of a day's reading in the devotional commentary.
std::string DevotionKey(int month, int day, bool evening);

struct DevotionReading {
    int verse = 0;   // the verse number the reading belongs to
    std::string key; // the heading of the reading found ("MM/DD/AM")
};

// The reading of that day and time, or, for a day the list lacks, the next one in the
// list; after the last line the list starts again at its first. None for an empty list.
std::optional<DevotionReading> FindDevotion(const std::vector<std::string>& days, int month, int day,
                                            bool evening);

// How many days month `month` (1..12) offers in the day picker: its lines, two per day.
int DevotionDayCount(const std::vector<std::string>& days, int month);
