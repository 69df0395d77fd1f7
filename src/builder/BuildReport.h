#pragma once
#include <map>
#include <string>

// What the compiler dropped or repaired in a source, by kind, so that a build can say
// exactly how the module differs from the export it came from.
class BuildReport {
public:
    void Add(const std::string& what, int count = 1);
    int Count(const std::string& what) const;
    const std::map<std::string, int>& Items() const { return items_; }
    void Merge(const BuildReport& other);

private:
    std::map<std::string, int> items_;
};
