// Strong's data reader on arbitrary files.
#include "FuzzSupport.h"
#include "core/VerseTypes.h"
#include "modules/TQMStrongs.h"

// Reads all three fields of every Hebrew and Greek number from 0 to one past the count, so both
// out-of-range ends are reached. ESCreateError marks a file the reader rejects.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const TQMStrongsDataModule strongs(InputPath(data, size));
        for (int n = 0; n <= kHebrewStrongsCount + 1; ++n) {
            strongs.GetHebrewWord(n);
            strongs.GetHebrewTransliteration(n);
            strongs.GetHebrewSecondForm(n);
        }
        for (int n = 0; n <= kGreekStrongsCount + 1; ++n) {
            strongs.GetGreekWord(n);
            strongs.GetGreekTransliteration(n);
            strongs.GetGreekSecondForm(n);
        }
    } catch (const ESCreateError&) {
    }
    return 0;
}
