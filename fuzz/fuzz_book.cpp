// Book module reader, including a link rebuild, on arbitrary files.
#include "FuzzSupport.h"
#include "modules/TQMDictionary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        TQMDictionaryModule book(InputPath(data, size));
        for (int i = -1; i <= book.EntryCount(); ++i)
            book.GetEntryText(i);
        if (book.EntryCount() > 0) book.FindTitle(book.Titles()[0]);
        for (int v = -1; v <= kStandardVerseCount; ++v)
            book.GetVerseLinks(v);
        book.LinksCurrent();
        book.RebuildVerseLinks(); // the write fails beside /proc: links stay in memory
        for (int v = 0; v < kStandardVerseCount; v += 97)
            book.HasVerseLinks(v);
    } catch (const ECreateError&) {
    }
    return 0;
}
