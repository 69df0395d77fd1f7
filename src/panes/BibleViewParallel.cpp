// The Bible pane's parallel view: which Bibles stand side by side, in which order, and what
// the commands of the view do.
#include <QAction>
#include <QMenu>
#include <QTextCursor>
#include <QTextTable>
#include <algorithm>

#include "core/Cp1252.h"
#include "modules/TQMCommentary.h"
#include "panes/BibleView.h"
#include "panes/PaneCommands.h"
#include "panes/ResourceTabBar.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"

namespace {

// Module strings are Windows-1252 bytes. Every abbreviation and title shown in a menu or compared
// with Qt text passes through here.
QString Text(const std::string& windows1252) {
    return FromPageText(windows1252);
}

// Compares pointers, not names. The choice lists use it to hold each Bible at most once.
bool Contains(const std::vector<const TQMBibleModule*>& bibles, const TQMBibleModule* bible) {
    return std::find(bibles.begin(), bibles.end(), bible) != bibles.end();
}

} // namespace

// Column order follows the stored name list, not the tab order. Each name is matched with
// cp1252::SameText against every Bible, and a Bible already taken is skipped. Example: stored
// ["KJV", "ASV", "KJV"] with both tabs on show gives [KJV, ASV].
std::vector<const TQMBibleModule*> TFrameBibleView::ParallelViewBibles() const {
    std::vector<const TQMBibleModule*> shown;
    for (const std::string& name : Properties().ParallelBibles) {
        // The cap counts Bibles actually taken, so names that match nothing or a hidden tab do not
        // use up a slot.
        if (shown.size() >= size_t(ParallelBibles::kMaxBibles)) break;
        // A Bible removed from the library or whose tab is hidden drops out without a word.
        for (int index = 0; index < int(bibles_.size()); ++index) {
            const TQMBibleModule* bible = bibles_[size_t(index)];
            if (cp1252::SameText(bible->GetAbbreviation(), name) && tabs_->isTabVisible(index) &&
                !Contains(shown, bible))
                shown.push_back(bible);
        }
    }
    return shown;
}

bool TFrameBibleView::ParallelViewOn() const {
    // The flag alone is not enough. With the flag on but only one chosen tab on show, this reports
    // off while the stored choice stays, so showing the tab again brings the view back.
    return Properties().ParallelView && ParallelViewBibles().size() >= size_t(ParallelBibles::kMinBibles);
}

// An empty name means no column. A name matching no commentary of the page's library also gives
// null, and the stored name is left as it is.
const TQMCommentaryModule* TFrameBibleView::ParallelCommentary() const {
    const std::string& name = Properties().ParallelCommentary;
    if (name.empty()) return nullptr;
    for (const TQMCommentaryModule* commentary : textView_->Page().Library.Commentaries)
        if (cp1252::SameText(commentary->GetAbbreviation(), name)) return commentary;
    return nullptr;
}

// Callers get a default-constructed choice while the view is off, so the Bibles, commentary and
// row setting are read only when it is on.
ParallelBibles TFrameBibleView::ParallelChoice() const {
    if (!ParallelViewOn()) return {};
    return {ParallelViewBibles(), ParallelCommentary(), Properties().ParallelRows};
}

// Replaces the whole stored list. Callers pass lists built from ParallelViewBibles, so names of
// chosen Bibles whose tabs are hidden drop out of the settings here.
void TFrameBibleView::StoreParallelBibles(const std::vector<const TQMBibleModule*>& bibles) {
    std::vector<std::string>& names = Properties().ParallelBibles;
    names.clear();
    for (const TQMBibleModule* bible : bibles)
        names.push_back(bible->GetAbbreviation());
}

// Turning on tops the choice up to kMinBibles: first the current Bible, then on-show tabs in tab
// order, skipping any already chosen. Example with kMinBibles 2, nothing chosen, current ASV on
// tab 1 and KJV on tab 0: the choice becomes [ASV, KJV]. Turning off keeps the choice for next
// time.
void TFrameBibleView::SetParallelView(bool on) {
    if (on) {
        std::vector<const TQMBibleModule*> chosen = ParallelViewBibles();
        const auto add = [&chosen](const TQMBibleModule* bible) {
            if (bible && !Contains(chosen, bible)) chosen.push_back(bible);
        };
        if (chosen.size() < size_t(ParallelBibles::kMinBibles)) add(CurrentBible());
        for (int index = 0; index < int(bibles_.size()) && chosen.size() < size_t(ParallelBibles::kMinBibles);
             ++index)
            if (tabs_->isTabVisible(index)) add(bibles_[size_t(index)]);
        StoreParallelBibles(chosen);
    }
    // The flag is set even when too few Bibles were found, for example with only one Bible on
    // show; ParallelViewOn then still reports off.
    Properties().ParallelView = on;
    RedisplayChapter();
}

// Null, an already chosen Bible, or a full choice leave everything unchanged. The flag follows the
// count, so an add that reaches kMinBibles turns the view on even if it had been switched off.
void TFrameBibleView::AddToParallelView(const TQMBibleModule* bible) {
    std::vector<const TQMBibleModule*> chosen = ParallelViewBibles();
    if (!bible || Contains(chosen, bible) || chosen.size() >= size_t(ParallelBibles::kMaxBibles)) return;
    if (chosen.empty() && CurrentBible() && CurrentBible() != bible) chosen.push_back(CurrentBible());
    chosen.push_back(bible);
    StoreParallelBibles(chosen);
    // With an empty choice, the current Bible went in first above, so one add can already make two
    // columns.
    Properties().ParallelView = chosen.size() >= size_t(ParallelBibles::kMinBibles);
    RedisplayChapter();
}

void TFrameBibleView::RemoveFromParallelView(const TQMBibleModule* bible) {
    std::vector<const TQMBibleModule*> chosen = ParallelViewBibles();
    const auto found = std::find(chosen.begin(), chosen.end(), bible);
    if (found == chosen.end()) return;
    chosen.erase(found);
    StoreParallelBibles(chosen);
    // Only turns the view off; removing never turns it on.
    if (chosen.size() < size_t(ParallelBibles::kMinBibles)) Properties().ParallelView = false;
    RedisplayChapter();
}

// The target is clamped to the ends. Erasing and then inserting at `to` leaves the Bible at final
// index `to`. Example: [A, B, C] with A moved +1 gives from 0, to 1, [B, C] after the erase, then
// [B, A, C]. A move past an end is a no-op.
void TFrameBibleView::MoveParallelColumn(const TQMBibleModule* bible, int step) {
    std::vector<const TQMBibleModule*> chosen = ParallelViewBibles();
    const auto found = std::find(chosen.begin(), chosen.end(), bible);
    if (found == chosen.end()) return;
    const int from = int(found - chosen.begin());
    const int to = std::clamp(from + step, 0, int(chosen.size()) - 1);
    if (to == from) return;
    chosen.erase(found);
    chosen.insert(chosen.begin() + to, bible);
    StoreParallelBibles(chosen);
    RedisplayChapter();
}

void TFrameBibleView::SetParallelRows(bool rows) {
    Properties().ParallelRows = rows;
    RedisplayChapter();
}

void TFrameBibleView::SetParallelCommentary(const TQMCommentaryModule* commentary) {
    // Stored by abbreviation; null stores an empty name, which ParallelCommentary reads as no
    // column.
    Properties().ParallelCommentary = commentary ? commentary->GetAbbreviation() : std::string();
    RedisplayChapter();
}

void TFrameBibleView::CopyChapterInParallel() {
    const std::vector<const TQMBibleModule*> bibles = ParallelViewBibles();
    // Reads ParallelViewBibles rather than ParallelViewOn, so it copies whenever any chosen Bible
    // is on show. An empty chapter copies nothing.
    if (chapterVerses_.empty() || bibles.empty()) return;
    // As Copy All Verses copies a chapter: footnotes as the pane shows them.
    const TQMProperties& settings = Properties();
    const TVerseExportFormat format{4, settings.IncludeBrackets, settings.BibleView.ShowFootnotes, false};
    CopyClipboardVerses(
        FormatParallelVerses(chapterVerses_, bibles, format, textView_->Page().Library.StrongsData));
}

// Bibles without text for the verse are skipped. Blocks are joined by a blank line in the text and
// two line breaks in the HTML. The separator is added only once something has been copied, so none
// leads. If no Bible has the verse, the clipboard is left alone.
void TFrameBibleView::CopyVerseInParallel(int verse) {
    TVerseExportFormat format = ExportFormatFromProperties(Properties());
    format.IncludeVersionTag = true; // several Bibles: each says which it is
    TClipboardVerses copy;
    for (const TQMBibleModule* bible : ParallelViewBibles()) {
        if (!bible->HasVerseText(verse)) continue;
        const TClipboardVerses one =
            FormatVersesForClipboard({{verse, verse}}, *bible, format, textView_->Page().Library.StrongsData);
        if (!copy.Text.empty()) {
            copy.Text += "\r\n\r\n";
            copy.Html += "<br><br>";
        }
        copy.Text += one.Text;
        copy.Html += one.Html;
    }
    if (!copy.Text.empty()) CopyClipboardVerses(copy);
}

// Maps the point to a text cursor, then to the table cell under it. The Bible's name is read from
// that row's first cell in rows mode, or from row 0 of that column otherwise.
const TQMBibleModule* TFrameBibleView::ParallelBibleAt(const QPoint& viewportPos) const {
    if (!ParallelViewOn()) return nullptr;
    const QTextCursor cursor = textView_->cursorForPosition(viewportPos);
    QTextTable* table = cursor.currentTable();
    if (!table) return nullptr;
    const QTextTableCell cell = table->cellAt(cursor);
    if (!cell.isValid()) return nullptr;
    // Columns are named by their header, rows by their first cell.
    const QTextTableCell nameCell =
        Properties().ParallelRows ? table->cellAt(cell.row(), 0) : table->cellAt(0, cell.column());
    QTextCursor name = nameCell.firstCursorPosition();
    name.setPosition(nameCell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // The whole header cell is selected and trimmed, then compared exactly, case included, with
    // each shown Bible's abbreviation. A header naming no shown Bible gives null; a click on a
    // Bible's own header cell gives that Bible.
    const QString abbreviation = name.selectedText().trimmed();
    for (const TQMBibleModule* bible : ParallelViewBibles())
        if (Text(bible->GetAbbreviation()) == abbreviation) return bible;
    return nullptr;
}

// Adds nothing while the view is off. With a cell Bible it adds copy, move left, move right and
// remove items. The commentary column submenu is added in every case.
void TFrameBibleView::AddParallelMenuItems(QMenu* menu, const TQMBibleModule* cellBible, int verse) {
    if (!ParallelViewOn()) return;
    const auto named = [menu](const QString& name, const QString& caption) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(name);
        return item;
    };
    menu->addSeparator();
    if (cellBible) {
        const QString abbreviation = Text(cellBible->GetAbbreviation());
        // Book, chapter and verse come from the cell Bible's own location of the verse, so the
        // caption uses that Bible's titles.
        const QString reference = Text(cellBible->GetLongBookTitle(cellBible->GetVerseLocation(verse).book)) +
                                  QString(" %1:%2")
                                      .arg(cellBible->GetVerseLocation(verse).chapter)
                                      .arg(cellBible->GetVerseLocation(verse).verse);
        QAction* copy = named("PUCopyCellVerse", tr("Copy %1 (%2)").arg(reference, abbreviation));
        // Disabled when that Bible has no text for the verse, the same test CopyVerseInParallel
        // applies.
        copy->setEnabled(cellBible->HasVerseText(verse));
        connect(copy, &QAction::triggered, this, [this, verse, cellBible] {
            TVerseExportFormat format = ExportFormatFromProperties(Properties());
            format.IncludeVersionTag = true;
            CopyFormattedVerses({{verse, verse}}, *cellBible, format, textView_->Page().Library.StrongsData);
        });
        const std::vector<const TQMBibleModule*> shown = ParallelViewBibles();
        // ParallelViewOn held above, so `shown` has at least kMinBibles entries and front and back
        // exist. Moves at the ends are disabled here; MoveParallelColumn would clamp them to a
        // no-op anyway.
        const bool first = shown.front() == cellBible, last = shown.back() == cellBible;
        QAction* left = named("PUParallelMoveLeft", tr("Move %1 Column Left").arg(abbreviation));
        left->setEnabled(!first);
        connect(left, &QAction::triggered, this, [this, cellBible] { MoveParallelColumn(cellBible, -1); });
        QAction* right = named("PUParallelMoveRight", tr("Move %1 Column Right").arg(abbreviation));
        right->setEnabled(!last);
        connect(right, &QAction::triggered, this, [this, cellBible] { MoveParallelColumn(cellBible, 1); });
        connect(named("PUParallelRemove", tr("Remove %1 from Parallel View").arg(abbreviation)),
                &QAction::triggered, this, [this, cellBible] { RemoveFromParallelView(cellBible); });
    }
    QMenu* column = menu->addMenu(tr("Commentary Column"));
    column->setObjectName("PUParallelCommentary");
    // The submenu and its menu action both carry the object name, so either can be found by it.
    column->menuAction()->setObjectName("PUParallelCommentary");
    const TQMCommentaryModule* current = ParallelCommentary();
    QAction* none = column->addAction(tr("None"));
    none->setCheckable(true);
    // The check marks reflect the setting at the moment of building. Choosing an item stores it
    // and redraws; the menu is rebuilt on the next right click.
    none->setChecked(current == nullptr);
    connect(none, &QAction::triggered, this, [this] { SetParallelCommentary(nullptr); });
    for (const TQMCommentaryModule* commentary : textView_->Page().Library.Commentaries) {
        QAction* item =
            column->addAction(Text(commentary->GetAbbreviation()) + "\t" + Text(commentary->GetTitle()));
        item->setCheckable(true);
        item->setChecked(commentary == current);
        connect(item, &QAction::triggered, this, [this, commentary] { SetParallelCommentary(commentary); });
    }
}
