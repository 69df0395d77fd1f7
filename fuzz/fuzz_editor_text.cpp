// The entry editor's conversions on arbitrary text: edited HTML into entry markup (the
// "#...|" reference scan, the clean-up of the editor's own parts) and back, and the
// flattening that every shown entry goes through. Pasted HTML and shared user modules
// reach these, so they must never read past the text, loop or take more than linear work.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "modules/TQMBible.h"
#include "render/DisplayLimits.h"
#include "render/EditorText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TQMBibleModule& bible = ReferenceBible();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    const std::string entry = EditorTextToEntry(input, bible, size % 2 == 1);
    // What was saved opens in the editor again and is saved once more.
    const std::string reopened = EntryToEditorText(entry, bible);
    EditorTextToEntry(reopened, bible, true);

    FlattenDeepNesting(input);
    HasLongUnbrokenRun(input);
    return 0;
}
