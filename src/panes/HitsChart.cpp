/*
 * Draws one horizontal bar per book, stacked top to bottom, each as long as that book's count
 * against the largest count. The same Paint routine draws the widget and, with names and counts
 * beside the bars, the image that Picture returns. RowRect splits any area into rows and is the
 * only geometry source: BarRect, BookAt, the tool tips and the chosen-book outline all go through
 * it, so hit-testing matches the drawing. SetCounts clears the chosen book, so SetChosenBook must
 * come after it to mark a book in new counts.
 */
#include "panes/HitsChart.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace {

// With the fixed horizontal size policy, this width from both size hints is the widget's width.
constexpr int kChartWidth = 90;
// Each book's row in Picture, so 66 counts give an image 12 × 66 = 792 pixels high.
constexpr int kPictureRowHeight = 12;
constexpr int kPictureWidth = 320;
// Reserved on both sides of the bars in Picture: the name on the left, the count on the right.
constexpr int kPictureNameWidth = 48;

const QColor kOldTestamentShade(0xF3, 0xEA, 0xD6);
const QColor kNewTestamentShade(0xDD, 0xE8, 0xF4);
const QColor kBarColour(0x4A, 0x6F, 0xA5);
const QColor kChosenBarColour(0xC0, 0x39, 0x2B);

} // namespace

THitsChart::THitsChart(QWidget* parent) : QWidget(parent) {
    setObjectName("HitsChart");
    setMouseTracking(true);
    // The width is fixed, while the height follows the pane, so the rows grow and shrink with it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void THitsChart::SetCounts(const std::vector<int>& counts, const QStringList& bookNames) {
    counts_ = counts;
    bookNames_ = bookNames;
    // A book number from the previous counts may not fit the new ones, so the mark is dropped.
    chosenBook_ = 0;
    update();
}

void THitsChart::SetChosenBook(int book) {
    // Any number outside 1..count, including 0 and negatives, clears the mark. The range comes
    // from the current counts_.
    chosenBook_ = book >= 1 && book <= int(counts_.size()) ? book : 0;
    update();
}

QSize THitsChart::sizeHint() const {
    // 4 pixels per book is preferred (2 at minimum), and empty counts still ask for one row.
    return QSize(kChartWidth, 4 * std::max(int(counts_.size()), 1));
}

QSize THitsChart::minimumSizeHint() const {
    return QSize(kChartWidth, 2 * std::max(int(counts_.size()), 1));
}

QRect THitsChart::RowRect(const QRect& area, int book) const {
    const int books = int(counts_.size());
    if (book < 1 || book > books) return {};
    // Rows share the height out evenly, the remainder spread over them.
    const int top = area.top() + (book - 1) * area.height() / books;
    const int bottom = area.top() + book * area.height() / books;
    // The 1-pixel floor matters when there are more books than pixels: 200 books in 100 pixels
    // give book 1 top 0 and bottom 0, and book 2 top 0 and bottom 1. Rows then overlap, and BookAt
    // returns the lower-numbered book.
    return QRect(area.left(), top, area.width(), std::max(bottom - top, 1));
}

QRect THitsChart::BarRect(int book) const {
    return RowRect(rect(), book);
}

int THitsChart::BookAt(const QPoint& point) const {
    if (counts_.empty() || !rect().contains(point)) return 0;
    for (int book = 1; book <= int(counts_.size()); ++book)
        if (BarRect(book).contains(point)) return book;
    return 0;
}

QString THitsChart::BarLabel(int book) const {
    if (book < 1 || book > int(counts_.size())) return {};
    // A names list shorter than the counts falls back to the book number, giving "45: 3".
    const QString name = book <= bookNames_.size() ? bookNames_[book - 1] : QString::number(book);
    return QString("%1: %2").arg(name).arg(counts_[size_t(book - 1)]);
}

void THitsChart::Paint(QPainter& painter, const QRect& area, bool named) const {
    // This is the scale for every bar. It is 0 when there are no counts or every count is 0, and
    // then no bar is drawn.
    const int most = counts_.empty() ? 0 : *std::max_element(counts_.begin(), counts_.end());
    for (int book = 1; book <= int(counts_.size()); ++book) {
        const QRect row = RowRect(area, book);
        painter.fillRect(row, book <= kLastOldTestamentBook ? kOldTestamentShade : kNewTestamentShade);
        QRect bars = row;
        if (named) {
            const QRect nameCell(row.left() + 2, row.top(), kPictureNameWidth - 4, row.height());
            painter.setPen(Qt::black);
            painter.drawText(nameCell, Qt::AlignLeft | Qt::AlignVCenter, bookNames_.value(book - 1));
            // In the 320-pixel picture, bars run from x 48 to 271 (224 pixels), and the count text
            // starts at 275.
            bars.setLeft(row.left() + kPictureNameWidth);
            bars.setRight(row.right() - kPictureNameWidth);
        }
        const int count = counts_[size_t(book - 1)];
        if (count > 0 && most > 0) {
            // A book with any hit shows at least a sliver.
            const int length = std::max(1, int(qint64(bars.width() - 2) * count / most));
            // Rows under 4 pixels get no gap, so the bar fills the whole row.
            const int gap = row.height() >= 4 ? 1 : 0;
            painter.fillRect(QRect(bars.left() + 1, row.top() + gap, length, row.height() - 2 * gap),
                             book == chosenBook_ ? kChosenBarColour : kBarColour);
        }
        if (named) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(bars.right() + 4, row.top(), kPictureNameWidth - 4, row.height()),
                             Qt::AlignLeft | Qt::AlignVCenter, QString::number(count));
        }
    }
    // Only the widget adds the outline around the chosen row. The picture marks it by bar colour
    // alone. The -1 adjustment keeps the 1-pixel pen's right and bottom edges inside the row.
    if (!named && chosenBook_ > 0) {
        painter.setPen(kChosenBarColour);
        painter.drawRect(RowRect(area, chosenBook_).adjusted(0, 0, -1, -1));
    }
}

void THitsChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    Paint(painter, rect(), false);
}

QImage THitsChart::Picture() const {
    QImage picture(kPictureWidth, kPictureRowHeight * std::max(int(counts_.size()), 1), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont small = font();
    // A 9-pixel font fits the 12-pixel rows.
    small.setPixelSize(kPictureRowHeight - 3);
    painter.setFont(small);
    Paint(painter, picture.rect(), true);
    return picture;
}

void THitsChart::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // A book without a hit has nothing to show alone.
    const int book = BookAt(event->position().toPoint());
    // BookAt returns only in-range books, so the index is valid. Clicks on empty rows emit
    // nothing.
    if (book > 0 && counts_[size_t(book - 1)] > 0) emit BookClicked(book);
}

bool THitsChart::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int book = BookAt(help->pos());
        if (book > 0)
            QToolTip::showText(help->globalPos(), BarLabel(book), this, BarRect(book));
        else
            QToolTip::hideText();
        // The tooltip event is consumed even when no bar is under the pointer.
        return true;
    }
    return QWidget::event(event);
}
