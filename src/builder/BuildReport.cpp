/*
 * Tallies counts by kind. Add ignores counts below one, so only kinds that actually occurred
 * appear, and Merge sums another report's counts in.
 */
#include "builder/BuildReport.h"

void BuildReport::Add(const std::string& what, int count) {
    if (count > 0) items_[what] += count;
}

int BuildReport::Count(const std::string& what) const {
    const auto found = items_.find(what);
    return found == items_.end() ? 0 : found->second;
}

void BuildReport::Merge(const BuildReport& other) {
    for (const auto& [what, count] : other.items_)
        Add(what, count);
}
