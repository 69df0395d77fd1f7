#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/ModuleLibrary.h"

// One result leaf of the guide: where the item is, and the looked-up verses to mark when
// it is shown (0 and 0 where no range applies).
struct TGuideItem {
    ModuleRef module;
    // Bible: verse number; commentary: verse slot (verse number - 1); book: entry index.
    int index = 0;
    int firstVerse = 0;
    int lastVerse = 0;
};

// A node of the result tree; `item` indexes the result's items, -1 for roots and
// grouping nodes.
struct TGuideNode {
    std::string caption;
    int item = -1;
    std::vector<TGuideNode> children;
};

struct TopicGuideResult {
    // "Please enter text." when the input was empty; nothing else was done then.
    std::string message;
    bool referenceMode = false;
    // Reference mode: the reference in normal form, which replaces the input line.
    std::string referenceText;
    std::vector<TGuideItem> items;
    std::vector<TGuideNode> roots;
    // The root to expand and select, or -1.
    int preferredRoot = -1;
    // The closing status bar text.
    std::string status;
};

// Which Bibles have a verse, which commentaries comment on it or refer to it and which
// book entries refer to it (a reference), or which book entries hold a word in their
// titles (anything else). Reads verse links and titles only, never entry text.
// `status` receives the progress texts ("Searching MHCC").
TopicGuideResult RunTopicGuide(const ModuleLibrary& library, std::string_view input,
                               const std::function<void(const std::string&)>& status = {});

// The module abbreviation of an item, for listings.
std::string GuideItemModuleAbbreviation(const TGuideItem& item);
