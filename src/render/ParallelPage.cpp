// The parallel view's page: a chapter in several Bibles side by side, one table.
#include <algorithm>

#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "render/BibleTextPage.h"
#include "render/EntryText.h"
#include "render/PageText.h"
#include "render/VerseFormat.h"

namespace {

// A cell with nothing in it still needs content, or the table draws it collapsed.
constexpr const char* kEmptyCell = "&nbsp;";

std::string Number(int64_t n) {
    return std::to_string(n);
}

} // namespace

int BibleTextPage::RenderParallel() {
    BeginPage();
    const std::vector<const TQMBibleModule*>& bibles = Parallel.Bibles;
    int commentaryIndex = -1;
    if (Parallel.Commentary) {
        const auto found =
            std::find(Library.Commentaries.begin(), Library.Commentaries.end(), Parallel.Commentary);
        if (found != Library.Commentaries.end()) commentaryIndex = int(found - Library.Commentaries.begin());
    }

    const int count = static_cast<int>(verses_.size());
    PageStart = 0;
    PageEnd = count - 1;
    std::string page;
    if (PrevChapterLink && count > 0 && verses_.front() > 1)
        page += "<div align=\"right\"><font size=-1><a href=\"lp:" + Number(verses_.front() - 1) +
                "\">Previous Chapter</a></font></div><br>";
    page += "<table cellspacing=0 cellpadding=2 width=\"100%\">";
    if (!Parallel.Rows) {
        // No column widths: fixed shares would squeeze the verse numbers until they break; the
        // layout gives each Bible the width its text asks for.
        page += "<tr><th></th>";
        for (const TQMBibleModule* bible : bibles)
            page += "<th align=left>" + bible->GetAbbreviation() + "</th>";
        if (commentaryIndex >= 0)
            page += "<th align=left>" + Parallel.Commentary->GetAbbreviation() + "</th>";
        page += "</tr>";
    }
    for (const uint16_t verse : verses_)
        RenderParallelVerse(verse, commentaryIndex, page);
    page += "</table>";
    if (NextChapterLink && count > 0 && verses_.back() < bible_->VerseCount())
        page += "<p align=\"right\"><font size=-1><a href=\"lp:" + Number(verses_.back() + 1) +
                "\">Next Chapter</a></font></p>";
    page_.swap(page);
    return count;
}

// The commentary's section that begins at the verse, after a link that opens it in the
// commentary pane; empty when no section begins there.
std::string BibleTextPage::ParallelCommentaryCell(int verse, int commentaryIndex) const {
    const TQMCommentaryModule& commentary = *Library.Commentaries[size_t(commentaryIndex)];
    if (!commentary.HasEntry(verse - 1)) return kEmptyCell;
    std::string text =
        ConvertEntryText(commentary.GetEntryText(verse - 1), nullptr, *bible_, true, true, false);
    TrimTrailingWhiteSpace(text);
    return "<font size=-1><a href=\"lc:" + Number(commentaryIndex) + "," + Number(verse - 1) +
           "\"><font color=\"" + commentColor_ + "\">" + commentary.GetAbbreviation() + "</font></a> " +
           text + "</font>";
}

void BibleTextPage::RenderParallelVerse(int verse, int commentaryIndex, std::string& page) {
    const VerseLocation at = bible_->GetVerseLocation(verse);
    const std::string v = Number(verse);
    const std::string label =
        Parallel.Rows ? bible_->GetLongBookTitle(at.book) + "&nbsp;" + ChapterVerse(at) : ChapterVerse(at);
    const int32_t labelLength = int32_t(label.size()) - (Parallel.Rows ? 5 : 0);

    // The links under a verse belong to the verse, not to one Bible: once per row.
    std::string links = NoteLineLinks(verse);
    std::vector<std::string> cells;
    cells.reserve(Parallel.Bibles.size());
    for (const TQMBibleModule* bible : Parallel.Bibles) {
        std::string noteLine; // stays empty: footnotes stay in the cell
        cells.push_back(bible->HasVerseText(verse) ? VerseTextPass(*bible, verse, noteLine) : kEmptyCell);
    }

    page += "<tr><td valign=top>";
    const VersePosition position{int32_t(page.size()), labelLength};
    page += "<a name=\"#" + v + "\"><b>" + label + "</b></a>";
    if (size_t(verse) < VersePositions.size()) VersePositions[size_t(verse)] = position;
    const std::string linkText = links.empty() ? std::string() : "<font size=-1>" + links + "</font>";

    if (Parallel.Rows) {
        // The links beside the label, in the texts' column: spanning both columns, the
        // label's row would widen the column of the Bibles' names.
        page +=
            "</td><td valign=top>" + (linkText.empty() ? std::string(kEmptyCell) : linkText) + "</td></tr>";
        for (size_t i = 0; i < cells.size(); ++i)
            page += "<tr><td valign=top><b>" + Parallel.Bibles[i]->GetAbbreviation() +
                    "</b></td><td valign=top>" + cells[i] + "</td></tr>";
        if (commentaryIndex >= 0 && Library.Commentaries[size_t(commentaryIndex)]->HasEntry(verse - 1))
            page += "<tr><td valign=top><b>" + Parallel.Commentary->GetAbbreviation() +
                    "</b></td><td valign=top>" + ParallelCommentaryCell(verse, commentaryIndex) +
                    "</td></tr>";
        return;
    }
    if (!linkText.empty()) page += "<br>" + linkText;
    page += "</td>";
    for (const std::string& cell : cells)
        page += "<td valign=top>" + cell + "</td>";
    if (commentaryIndex >= 0)
        page += "<td valign=top>" + ParallelCommentaryCell(verse, commentaryIndex) + "</td>";
    page += "</tr>";
}
