#pragma once
#include <QDialog>
#include <QWidget>

class QComboBox;
class TQMBibleModule;

// Picks the first and last verse of a range with six linked lists (book, chapter, verse of
// each end). The range never runs backwards: moving one end past the other pulls the other
// end to the chapter of the end that moved.
class TFrameSelectVerseRange : public QWidget {
    Q_OBJECT
public:
    enum List { FirstBook, FirstChapter, FirstVerse, LastBook, LastChapter, LastVerse, kListCount };

    explicit TFrameSelectVerseRange(QWidget* parent = nullptr);

    // Fills the book lists with the Bible's short book titles and shows the range.
    void InitRange(const TQMBibleModule* bible, int firstVerse, int lastVerse);
    // Position the lists on a verse; the other end follows when the range would run backwards.
    void SetFirstVerse(int verse);
    void SetLastVerse(int verse);
    int FirstVerseNumber() const { return first_; }
    int LastVerseNumber() const { return last_; }

    QComboBox* Box(List list) const { return boxes_[list]; }

private:
    // Selects the verse's book, chapter and verse in the three lists starting at `bookList`.
    void ShowVerse(int verse, List bookList);
    void UserChose(List list);
    int VerseNumber(int book, int chapter, int verse) const;

    const TQMBibleModule* bible_ = nullptr;
    int first_ = 0;
    int last_ = 0;
    QComboBox* boxes_[kListCount] = {};
};

// "Set Custom Search Range": the range picker with OK and Cancel.
class TSetSearchRangeDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSetSearchRangeDlg(QWidget* parent = nullptr);
    TFrameSelectVerseRange* Frame() const { return frame_; }

private:
    TFrameSelectVerseRange* frame_ = nullptr;
};
