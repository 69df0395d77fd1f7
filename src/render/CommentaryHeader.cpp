#include "render/CommentaryHeader.h"

#include <algorithm>
#include <cstdio>

#include "core/VerseTypes.h"
#include "modules/TQMCommentary.h"

namespace {

// "cen:$N" names an entry by its position in the title list; titles stand in verse order,
// one per existing entry, so the position is the number of entries before the verse.
std::string EntryLink(const TQMCommentaryModule& commentary, int verseIndex, const TQMBibleModule& bible) {
    int position = 0;
    for (int v = 0; v < verseIndex; ++v)
        position += commentary.HasEntry(v) ? 1 : 0;
    char hex[16];
    std::snprintf(hex, sizeof hex, "%X", unsigned(position));
    return "<a href=\"cen:$" + std::string(hex) + "\">Cmt. on " +
           CommentaryEntryTitle(bible, verseIndex + 1) + "</a>";
}

} // namespace

std::string CommentaryHeaderNote(const TQMCommentaryModule& commentary, int verseIndex,
                                 const TQMBibleModule& referenceBible) {
    if (commentary.HasEntry(verseIndex)) return {};
    std::string note;
    if (!commentary.ReadOnly() && verseIndex >= 0)
        note = "<a href=\"editc:" + std::to_string(verseIndex) + "\">Edit this comment</a>";
    if (!note.empty()) note += "<br>";
    for (int v = verseIndex - 1; v >= 0; --v) {
        if (!commentary.HasEntry(v)) continue;
        note += "Preceeding in this commentary: " + EntryLink(commentary, v, referenceBible) + "<br>";
        break;
    }
    for (int v = std::max(verseIndex + 1, 0); v < kStandardVerseCount; ++v) {
        if (!commentary.HasEntry(v)) continue;
        note += "Next in this commentary: " + EntryLink(commentary, v, referenceBible);
        break;
    }
    return note;
}
