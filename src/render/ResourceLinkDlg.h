#pragma once
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class TQMBibleModule;
class TQMDictionaryModule;

// "Reference Links": the entries of one book that refer to one verse, for a book link of a
// verse with several referring entries. Not modal; it stays on top and keeps its place.
class TDlgResourceLink2 : public QDialog {
    Q_OBJECT
public:
    explicit TDlgResourceLink2(QWidget* parent = nullptr);

    // Lists the titles (in the book's verse-link order) of `book`'s entries on `verse`,
    // named with `bible`, and shows the window.
    void ShowLinks(const TQMDictionaryModule* book, int verse, const TQMBibleModule& bible,
                   const QStringList& titles);

    QLabel* LabelTitle() const { return labelTitle_; }
    QLabel* LabelRef() const { return labelRef_; }
    QListWidget* ListBox() const { return listBox_; }
    // A click on a title: the book pane shows that entry, marking the verse.
    void ListBoxClick(int row);

signals:
    void EntryRequested(const TQMDictionaryModule* book, int entry, int verse);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void StorePlacement();

    QLabel* labelTitle_ = nullptr;
    QLabel* labelRef_ = nullptr;
    QListWidget* listBox_ = nullptr;
    const TQMDictionaryModule* book_ = nullptr;
    int verse_ = 0;
};
