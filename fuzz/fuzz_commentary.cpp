// Commentary module reader, including a link rebuild, on arbitrary files.
#include "FuzzSupport.h"
#include "modules/TQMCommentary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TQMCommentaryModule commentary(InputPath(data, size));
        for (int i = -1; i <= commentary.EntryCount(); ++i)
            if (commentary.HasEntry(i)) commentary.GetEntryText(i);
        for (int v = -1; v <= kStandardVerseCount; ++v)
            commentary.GetVerseLinks(v);
        commentary.LinksCurrent();
        commentary.RebuildVerseLinks(); // the write fails beside /proc: links stay in memory
        for (int v = 0; v < kStandardVerseCount; v += 97)
            commentary.HasVerseLinks(v);
    } catch (const ECreateError&) {
    }
    return 0;
}
