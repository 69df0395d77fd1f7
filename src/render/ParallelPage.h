#pragma once
#include <vector>

class TQMBibleModule;
class TQMCommentaryModule;

// What the parallel view sets side by side: a chapter in several Bibles, one column (or,
// laid out as rows, one line) per Bible, in the reader's order, and optionally a
// commentary beside them.
struct ParallelBibles {
    static constexpr int kMinBibles = 2;
    static constexpr int kMaxBibles = 8;

    std::vector<const TQMBibleModule*> Bibles;
    const TQMCommentaryModule* Commentary = nullptr;
    // Each verse as a group of rows, one Bible under the other, instead of columns.
    bool Rows = false;
};
