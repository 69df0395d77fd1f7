/*
 * Drives the Bible text frame. ShowVerses and ShowPageAt first apply the pane's colours, then let
 * BibleTextPage build the HTML, and Display then shows it, sizes the note column and indexes the
 * document position of each verse label. That index (anchorPositions_) is what VersePosition,
 * SelectVerse, TopVisibleVerse and VerseAtPosition read, so it is rebuilt after every page shown.
 * Across resizes the verse at the top is kept in keptTopVerse_, and the scroll bar handler forgets
 * it whenever the reader scrolls outside a resize. Link clicks are sorted by TextViewLinkClick:
 * paging is done here, and the other link kinds go to the owner, as do right and double clicks.
 */
#include "render/TextView.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <QToolTip>
#include <algorithm>

#include "core/Cp1252.h"
#include "render/PageDecoding.h"

TFrameTextView::TFrameTextView(QWidget* parent) : TLinkViewer(kHintPause, parent) {
    setObjectName("HTMLView");
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(3);
    // Any scroll that resizeEvent did not make clears the kept verse. The next resize then takes
    // the verse that is at the top at that moment, not one the reader has since left.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (!keepingPlace_) keptTopVerse_ = 0;
    });
}

int TFrameTextView::ShowVerses(const TVerseList& verses, const TKeyArray& keys, bool verseLinkMode,
                               bool caseSensitiveKeys) {
    // Without a Bible nothing is built, the old page stays on screen and the caller gets 0.
    if (!page_.Bible()) return 0;
    // The colours are settled before the page is built, because the adjusted link colours are
    // written into page_.Properties and the HTML built next uses them.
    ApplyDisplayProperties();
    // Large pages take visible time: say so first.
    setPlainText(tr("Loading..."));
    // repaint, unlike update, paints the placeholder at once; the building below holds the event
    // loop until it finishes.
    viewport()->repaint();
    const int count = page_.ShowVerses(verses, keys, verseLinkMode, caseSensitiveKeys);
    Display();
    return count;
}

int TFrameTextView::ShowPageAt(int pageStart) {
    if (!page_.Bible()) return 0;
    ApplyDisplayProperties();
    const int count = page_.ShowPageAt(pageStart);
    Display();
    return count;
}

void TFrameTextView::ApplyDisplayProperties() {
    // Each link colour and the key highlight colour go through ReadableDefault against the page's
    // base colour, with the value from default settings as the alternative. The results are stored
    // back into the pane's copy, so they hold for the pages built after this one as well.
    TPropertiesBibleView& properties = page_.Properties; // the pane's copy of the settings
    const QPalette colors = DisplayPalette(properties.MainFont, properties.MainSize,
                                           properties.BackgroundColor, properties.TextColor);
    setPalette(colors);
    const QColor page = colors.color(QPalette::Base);
    const TPropertiesBibleView defaults;
    // A pointer-to-member loop, so the four link colours share one statement.
    for (TColor TPropertiesBibleView::*color :
         {&TPropertiesBibleView::FootnotesColor, &TPropertiesBibleView::StrongsLinkColor,
          &TPropertiesBibleView::CommentLinkColor, &TPropertiesBibleView::DictLinkColor})
        properties.*color = ReadableDefault(properties.*color, defaults.*color, page);
    page_.KeyHiLightColor = ReadableDefault(page_.KeyHiLightColor, TQMProperties().KeyHiLightColor, page);
}

void TFrameTextView::Display() {
    // The old page's links are gone, so the viewer is told that no link is under the pointer.
    HotSpotCovered(QString());
    // A kept verse belonged to the old page.
    keptTopVerse_ = 0;
    ShowPage(page_.Page());
    // The measuring reads the note cells of the document just shown, so it must follow ShowPage
    // and come before FitNoteColumn, which uses its result.
    MeasureNoteColumn();
    FitNoteColumn();
    IndexVerseAnchors();
}

namespace {

// The page's verse table: four columns (label, text, compared text, notes).
QTextTable* VerseTable(QTextDocument* document) {
    // Only the direct children of the root frame are searched, and the first table with four
    // columns is taken, so a nested table is never found.
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame); table && table->columns() == 4) return table;
    return nullptr;
}

// Zero-based, so this is the last of the four columns.
constexpr int kNoteColumn = 3;
constexpr int kCellPadding = 2; // the page's cellpadding

} // namespace

void TFrameTextView::MeasureNoteColumn() {
    noteColumnNeed_ = 0;
    // noteColumnNeed_ stays 0 here, and FitNoteColumn returns early on such pages too.
    if (page_.ShowsParallel()) return; // its columns are Bibles, sharing the width evenly
    QTextTable* table = VerseTable(document());
    if (!table) return;
    // The notes laid out on their own, unwrapped, in the page's font: the widest of their
    // lines is what the column needs.
    QTextDocument notes;
    // With no text width set, the scratch document does not wrap, so idealWidth is the width of
    // its widest line.
    notes.setDefaultFont(document()->defaultFont());
    notes.setDocumentMargin(0);
    QTextCursor out(&notes);
    bool any = false;
    for (int row = 0; row < table->rows(); ++row) {
        const QTextTableCell cell = table->cellAt(row, kNoteColumn);
        QTextCursor in = cell.firstCursorPosition();
        // This selects everything from the cell's first cursor position to its last; an empty note
        // cell gives no selection and is skipped.
        in.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        if (!in.hasSelection()) continue;
        // Each note starts a block of its own, so two short notes are never measured as one joined
        // line.
        if (any) out.insertBlock();
        out.insertFragment(in.selection());
        any = true;
    }
    // Example: a widest note line of 120 px gives 120 + 2×2 + 1 = 125 px, covering the cell
    // padding on both sides.
    if (any) noteColumnNeed_ = notes.idealWidth() + 2 * kCellPadding + 1;
}

void TFrameTextView::FitNoteColumn() {
    if (page_.ShowsParallel()) return;
    QTextTable* table = VerseTable(document());
    if (!table) return;
    // Default QTextLength values are variable, so the text columns share whatever the note column
    // leaves.
    QList<QTextLength> widths(table->columns());
    if (noteColumnNeed_ > 0)
        widths[kNoteColumn] = QTextLength(QTextLength::FixedLength,
                                          std::min(noteColumnNeed_, viewport()->width() * kNoteColumnShare));
    QTextTableFormat format = table->format();
    // setFormat lays the table out again, so an unchanged width set is skipped; this method runs
    // on every resize.
    if (format.columnWidthConstraints() == widths) return;
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
}

// Walks the document once: each verse label carries the anchor name "#<verse>".
void TFrameTextView::IndexVerseAnchors() {
    // Sized like page_.VersePositions, so the index is the verse number; -1 marks verses this page
    // does not show.
    anchorPositions_.assign(page_.VersePositions.size(), -1);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            for (const QString& name : fragment.charFormat().anchorNames()) {
                if (!name.startsWith('#')) continue;
                bool ok = false;
                const int verse = name.mid(1).toInt(&ok);
                // Verse 0 and numbers past the table are ignored. If a verse's anchor appears
                // twice, the first position wins.
                if (ok && verse > 0 && verse < int(anchorPositions_.size()) && anchorPositions_[verse] < 0)
                    anchorPositions_[verse] = fragment.position();
            }
        }
    }
}

int TFrameTextView::VersePosition(int verse) const {
    if (verse <= 0 || verse >= int(anchorPositions_.size())) return -1;
    return anchorPositions_[verse];
}

void TFrameTextView::GoToVerse(int verse) {
    // Verse 12, for example, is looked up under the anchor name "#12", which IndexVerseAnchors
    // also reads.
    scrollToAnchor(QString("#%1").arg(verse));
}

// Top of the line holding the position, in viewport coordinates.
int TFrameTextView::LineTop(int position) const {
    QTextCursor cursor(document());
    cursor.setPosition(position);
    // cursorRect is in viewport coordinates, so a line above the view has a negative top.
    return cursorRect(cursor).top();
}

void TFrameTextView::SelectVerse(int verse) {
    const int position = VersePosition(verse);
    if (position < 0) return;
    QScrollBar* bar = verticalScrollBar();
    // setTextCursor scrolls to make the caret visible; the value is saved so it can be put back.
    const int scroll = bar->value();
    QTextCursor cursor(document());
    cursor.setPosition(position);
    const int labelLength =
        verse < int(page_.VersePositions.size()) ? page_.VersePositions[verse].LabelLength : 0;
    // The selection covers only the label and is clamped to characterCount() - 1, the last valid
    // cursor position.
    cursor.setPosition(std::min(position + labelLength, document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    bar->setValue(scroll); // the selection itself must not move the view
    QTextCursor start(document());
    start.setPosition(position);
    const QRect line = cursorRect(start);
    const int height = viewport()->height();
    // The view stays put when the label line is wholly visible with at least 20 px to spare at the
    // bottom.
    if (line.top() >= 0 && line.bottom() <= height - 20) return;
    bar->setValue(bar->value() + line.top() - height / 2);
}

void TFrameTextView::resizeEvent(QResizeEvent* event) {
    // The reader's place is the verse at the top, not the pixel offset, which means another
    // verse once the lines wrap at a new width.
    if (keptTopVerse_ <= 0 && verticalScrollBar()->value() > 0)
        keptTopVerse_ = std::max(0, TopVisibleVerse());
    // The scroll changes made by the relayout and by GoToVerse below must not clear keptTopVerse_,
    // or a run of resizes would drift from verse to verse.
    keepingPlace_ = true;
    // The note column's cap depends on the view width, so it is fitted again on each resize.
    FitNoteColumn();
    TLinkViewer::resizeEvent(event);
    if (keptTopVerse_ > 0) {
        // The document is laid out anew bit by bit in the background, its height and the
        // scroll range growing as it goes; the whole of it first, so that the verse's
        // place and the range are final.
        document()->documentLayout()->blockBoundingRect(document()->lastBlock());
        GoToVerse(keptTopVerse_);
    }
    keepingPlace_ = false;
}

int TFrameTextView::TopVisibleVerse() const {
    // A point just inside the top-left corner of the view.
    const QTextCursor top = cursorForPosition(QPoint(4, 4));
    // The first position of the line at the top of the view.
    const QTextBlock block = top.block();
    int lineStart = top.position();
    if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0) {
        const QTextLine line = layout->lineForTextPosition(top.position() - block.position());
        // The line's start is used rather than the hit position, so a label on the top line still
        // counts as visible.
        if (line.isValid()) lineStart = block.position() + line.textStart();
    }
    const TVerseList& verses = page_.Verses();
    // In a paged list only the entries of the current page are searched, in list order.
    const int first = page_.Paged ? page_.PageStart : 0;
    const int last = std::min(page_.PageEnd, int(verses.size()) - 1);
    for (int index = first; index <= last; ++index) {
        const int position = VersePosition(verses[size_t(index)]);
        if (position >= lineStart) return verses[size_t(index)];
    }
    return -1;
}

int TFrameTextView::VerseAtPosition(int position) const {
    const TVerseList& verses = page_.Verses();
    if (verses.empty()) return 0;
    const int first = page_.Paged ? page_.PageStart : 0;
    const int last = std::min(page_.PageEnd, int(verses.size()) - 1);
    if (first > last) return 0;
    // The scan moves past each verse whose label lies at or before the position and returns the
    // one before the stop. Example: labels at 0, 50 and 120 and position 80 give the second verse;
    // a position before every label gives the first. A verse without a label (-1) counts as lying
    // before every position.
    int index = first + 1;
    while (index <= last && VersePosition(verses[size_t(index)]) <= position)
        ++index;
    return verses[size_t(index - 1)];
}

// --- Pointing at links --------------------------------------------------------------

QString TFrameTextView::LinkHint(const QString& address) const {
    // Page addresses are Windows-1252 while QString holds UTF-8, so the address is converted on
    // the way in and the hint on the way out.
    return FromPageText(TextViewLinkHint(cp1252::FromUtf8(address.toStdString()), page_.Library));
}

// --- Clicks -------------------------------------------------------------------------

void TFrameTextView::HotSpotClick(const QString& address) {
    const std::string raw = cp1252::FromUtf8(address.toStdString());
    // Tells TextViewLinkClick whether the page carries a previous or next chapter link at all.
    const bool chapterLinks = page_.PrevChapterLink || page_.NextChapterLink;
    const TextViewLinkAction action = TextViewLinkClick(raw, page_.Library, chapterLinks);
    switch (action.kind) {
    case TextViewLinkAction::Kind::None:
        return;
    // The frame pages by itself; every other action kind goes to the owner and is dropped when
    // there is none.
    case TextViewLinkAction::Kind::ShowPage:
        ShowPageAt(action.entry);
        return;
    default:
        if (owner_) owner_->TextViewLinkClicked(*this, action);
    }
}

void TFrameTextView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The base class runs first so that the selection read below is the double-clicked word.
    QTextBrowser::mouseDoubleClickEvent(event); // selects the word
    // QTextCursor puts U+2029 between blocks; it becomes a plain line break.
    const QString selection = textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
    if (owner_ && !selection.isEmpty()) owner_->TextViewDoubleClick(*this, selection);
}

void TFrameTextView::contextMenuEvent(QContextMenuEvent* event) {
    // The event is consumed here without a menu, so no default menu appears either.
    if (!owner_ || page_.Verses().empty()) return;
    TTextViewRightClick click;
    click.Address = anchorAt(event->pos());
    QTextCursor caret = cursorForPosition(event->pos());
    // The verse is taken from the caret position before the cursor is moved to select the word.
    click.Verse = VerseAtPosition(caret.position());
    click.Selection = textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
    // Target is left empty, since generated pages name no target frame.
    caret.select(QTextCursor::WordUnderCursor);
    click.Word = caret.selectedText();
    click.GlobalPos = event->globalPos();
    owner_->TextViewRightClick(*this, click);
}
