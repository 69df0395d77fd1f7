#pragma once
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <vector>

class QPainter;

// Where a search's hits fall: a bar per book in canonical order, top to bottom, the Old
// Testament's rows shaded apart from the New Testament's. Hovering a bar shows its book and
// count; clicking it asks for that book alone (BookClicked), and the chosen bar stays marked.
class THitsChart : public QWidget {
    Q_OBJECT
public:
    // Books up to this one belong to the Old Testament.
    static constexpr int kLastOldTestamentBook = 39;

    explicit THitsChart(QWidget* parent = nullptr);

    // The hits of book 1, 2, ... and the books' names, for the tool tips and the picture.
    void SetCounts(const std::vector<int>& counts, const QStringList& bookNames);
    const std::vector<int>& Counts() const { return counts_; }
    // The book shown alone in the list (marked), 0 for none.
    void SetChosenBook(int book);
    int ChosenBook() const { return chosenBook_; }

    // The book whose bar lies at `point`, 0 for none; the bar's rectangle in the widget.
    int BookAt(const QPoint& point) const;
    QRect BarRect(int book) const;
    // "Gen: 12"
    QString BarLabel(int book) const;
    // The chart with the books named beside their bars, for the clipboard and for print.
    QImage Picture() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void BookClicked(int book);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    // Draws the chart into `area`; with `named`, each row starts with its book's name.
    void Paint(QPainter& painter, const QRect& area, bool named) const;
    QRect RowRect(const QRect& area, int book) const;

    std::vector<int> counts_;
    QStringList bookNames_;
    int chosenBook_ = 0;
};
