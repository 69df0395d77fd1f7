// The entry page builder, the reference tooltips and the key highlighter on arbitrary
// text: damaged codes must never read past the text or loop.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "modules/TQMBible.h"
#include "render/BibleTextPage.h"
#include "render/EntryPage.h"
#include "render/LinkSchemes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TQMBibleModule& bible = ReferenceBible();
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    EntryPage page(bible);
    page.KeyHighlightColor = "FF0000";
    page.LinkMultipleVerses = size % 2 == 1;
    page.ShowEntry(input, "Title", 40, 30, {"Genesis 1:1", "Genesis 1:2", "Aaron"});
    page.ReferencedVerses();
    EntryViewLinkHint("vr:" + std::string(input), &bible);
    EntryViewLinkHint("vrl:" + std::string(input), &bible);
    LexiconToPlainText(input);

    // The first line is a key, the rest a verse text.
    const size_t line = input.find('\n');
    if (line != std::string_view::npos) {
        std::string text(input.substr(line + 1));
        HighlightKeys(text, {std::string(input.substr(0, line))}, false, true, "FF0000");
    }
    return 0;
}
