// The devotional days list ("devotion.dys") on arbitrary files, with look-ups of every
// month and a few days.
#include "FuzzSupport.h"
#include "core/DevotionDays.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int skipped = 0;
    const std::vector<std::string> days = LoadDevotionDays(InputPath(data, size), &skipped);
    for (int month = 0; month <= 13; ++month) {
        DevotionDayCount(days, month);
        for (const int day : {0, 1, 15, 31, 32})
            for (const bool evening : {false, true})
                FindDevotion(days, month, day, evening);
    }
    return 0;
}
