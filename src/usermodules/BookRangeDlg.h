#pragma once
#include <QDialog>

class QComboBox;

// Chooses the first and last entry of a book for copying or printing a range of entries.
class TBookRangeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBookRangeDlg(QWidget* parent = nullptr);

    // The book's entry titles in its order; both lists start at the first.
    void SetTitles(const QStringList& titles);
    // The chosen positions, the earlier one first.
    int FirstEntry() const;
    int LastEntry() const;

    QComboBox* FromList() const { return from_; }
    QComboBox* ThroughList() const { return through_; }

private:
    QComboBox* from_ = nullptr;
    QComboBox* through_ = nullptr;
};
