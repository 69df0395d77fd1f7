// Bible module reader on arbitrary files.
#include "FuzzSupport.h"
#include "modules/TQMBible.h"

// A file the reader rejects throws ECreateError, and the run ends normally. Any other exception
// escapes the target.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TQMBibleModule bible(InputPath(data, size));
        // First on the list as it stands, before anything splits it into words.
        for (const char* word : {"", "a", "love", "\xFF\xFF"})
            bible.FindWord(word);
        // Runs from 0 to one past the count, so both out-of-range ends are queried as well as
        // every valid index.
        for (int n = 0; n <= bible.VerseCount() + 1; ++n) {
            bible.GetVerseText(n, true, false);
            bible.GetVerseText(n, false, true);
            bible.GetVerseLocation(n);
        }
        for (int b = 0; b <= bible.BookCount() + 1; ++b) {
            bible.GetLongBookTitle(b);
            bible.GetChapterCount(b);
            bible.GetVerseNumber(b, 1, 1);
        }
        // Reads every element of every word's posting list.
        for (int w = 0; w < bible.WordCount(); ++w) {
            const PostingList postings = bible.WordPostings(w);
            for (size_t i = 0; i < postings.size(); ++i)
                (void)postings[i];
        }
        // Looks up the last word exactly as the reader stored it.
        if (!bible.Words().empty()) bible.FindWord(bible.Words().back());
        // Posting lookups for a few fixed Hebrew and Greek numbers.
        for (int k : {1, 430, 8674})
            (void)bible.HebrewPostings(k).size();
        for (int k : {1, 26, 5624})
            (void)bible.GreekPostings(k).size();
    } catch (const ECreateError&) {
    }
    return 0;
}
