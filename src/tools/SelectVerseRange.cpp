/*
 * Keeps two verse positions, first_ and last_, as verse numbers across the whole Bible, and shows
 * each one as a book, chapter and verse in three combo boxes. A user's choice in any box is turned
 * into a verse number through the Bible. SetFirstVerse or SetLastVerse then clamps it, refills the
 * chapter and verse lists for the new place and, when the range would run backwards, moves the
 * other end within the chapter. InitRange must come first, because the setters do nothing until a
 * Bible is set. TSetSearchRangeDlg only wraps the frame with OK and Cancel.
 */
#include "tools/SelectVerseRange.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "modules/TQMBible.h"
#include "render/PageDecoding.h"

namespace {

// Chapter or verse 255 stands for the last one of its book or chapter.
constexpr int kLast = 255;

// Makes the list hold 1 .. count, refilled only when its size differs.
void FillNumbers(QComboBox* box, int count) {
    // The same count means the same items 1..count, so the list and its selection are left as they
    // are.
    if (box->count() == count) return;
    box->clear();
    for (int n = 1; n <= count; ++n)
        box->addItem(QString::number(n));
}

} // namespace

TFrameSelectVerseRange::TFrameSelectVerseRange(QWidget* parent) : QWidget(parent) {
    static const char* const kNames[kListCount] = {"ComboFirstBook", "ComboFirstChapter", "ComboFirstVerse",
                                                   "ComboLastBook",  "ComboLastChapter",  "ComboLastVerse"};
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("First Verse:"), this), 0, 0);
    grid->addWidget(new QLabel(tr("Last Verse:"), this), 1, 0);
    for (int list = 0; list < kListCount; ++list) {
        auto* box = new QComboBox(this);
        box->setObjectName(kNames[list]);
        box->setMaxVisibleItems(20);
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        boxes_[list] = box;
        // List indices 0 to 2 are the first end's book, chapter and verse, and 3 to 5 are the last
        // end's; columns 1, 2 and 4 leave column 3 for the colon.
        const int row = list < LastBook ? 0 : 1;
        const int part = list % 3; // book, chapter, verse
        grid->addWidget(box, row, part == 0 ? 1 : part == 1 ? 2 : 4);
        // activated fires only on a user's choice, not on setCurrentIndex, so the setters never
        // call back into UserChose.
        connect(box, &QComboBox::activated, this, [this, list] { UserChose(List(list)); });
    }
    grid->addWidget(new QLabel(":", this), 0, 3);
    grid->addWidget(new QLabel(":", this), 1, 3);
    grid->setColumnStretch(5, 1);
}

void TFrameSelectVerseRange::InitRange(const TQMBibleModule* bible, int firstVerse, int lastVerse) {
    bible_ = bible;
    for (List list : {FirstBook, LastBook}) {
        boxes_[list]->clear();
        for (int book = 1; bible && book <= bible->BookCount(); ++book)
            boxes_[list]->addItem(FromPageText(bible->GetShortBookTitle(book)));
    }
    // The chapter and verse lists are refilled for the new Bible's numbering.
    for (List list : {FirstChapter, FirstVerse, LastChapter, LastVerse})
        boxes_[list]->clear();
    // With last_ at 0, SetFirstVerse sees a backwards range and pulls last to the end of the first
    // verse's chapter before SetLastVerse sets the requested value. A lastVerse below firstVerse
    // then pulls first back to verse 1 of last's chapter.
    first_ = last_ = 0;
    SetFirstVerse(firstVerse);
    SetLastVerse(lastVerse);
}

int TFrameSelectVerseRange::VerseNumber(int book, int chapter, int verse) const {
    return bible_->GetVerseNumber(book, chapter, verse);
}

void TFrameSelectVerseRange::ShowVerse(int verse, List bookList) {
    const VerseLocation at = bible_->GetVerseLocation(verse);
    QComboBox* books = boxes_[bookList];
    QComboBox* chapters = boxes_[bookList + 1];
    QComboBox* verses = boxes_[bookList + 2];
    books->setCurrentIndex(at.book - 1);
    FillNumbers(chapters, bible_->GetChapterCount(at.book));
    chapters->setCurrentIndex(at.chapter - 1);
    FillNumbers(verses, bible_->GetVerseCount(at.book, at.chapter));
    verses->setCurrentIndex(at.verse - 1);
}

void TFrameSelectVerseRange::SetFirstVerse(int verse) {
    if (!bible_ || bible_->VerseCount() < 1) return;
    // Out-of-range numbers are clamped, so 0 becomes 1 and anything past the end becomes the last
    // verse.
    first_ = std::clamp(verse, 1, bible_->VerseCount());
    ShowVerse(first_, FirstBook);
    // Pulling last to the end of first's chapter puts the two in order, so the nested SetLastVerse
    // does not recurse again.
    if (last_ < first_) {
        const VerseLocation at = bible_->GetVerseLocation(first_);
        SetLastVerse(VerseNumber(at.book, at.chapter, kLast));
    }
}

void TFrameSelectVerseRange::SetLastVerse(int verse) {
    if (!bible_ || bible_->VerseCount() < 1) return;
    last_ = std::clamp(verse, 1, bible_->VerseCount());
    ShowVerse(last_, LastBook);
    // Pulls first to verse 1 of last's chapter, which is never after last, so the mutual calls end
    // here.
    if (last_ < first_) {
        const VerseLocation at = bible_->GetVerseLocation(last_);
        SetFirstVerse(VerseNumber(at.book, at.chapter, 1));
    }
}

void TFrameSelectVerseRange::UserChose(List list) {
    if (!bible_) return;
    // Reads all three lists of the end that changed; the chapter and verse lists may still show an
    // earlier choice and are used only where the case needs them.
    const int book = boxes_[list < LastBook ? FirstBook : LastBook]->currentIndex() + 1;
    const int chapter = boxes_[list < LastBook ? FirstChapter : LastChapter]->currentIndex() + 1;
    const int verse = boxes_[list < LastBook ? FirstVerse : LastVerse]->currentIndex() + 1;
    switch (list) {
    case FirstBook:
        // A new first book selects the whole book, with kLast for both chapter and verse giving
        // its last verse.
        SetFirstVerse(VerseNumber(book, 1, 1));
        SetLastVerse(VerseNumber(book, kLast, kLast));
        break;
    case FirstChapter:
        SetFirstVerse(VerseNumber(book, chapter, 1));
        break;
    case FirstVerse:
        SetFirstVerse(VerseNumber(book, chapter, verse));
        break;
    case LastBook:
        SetLastVerse(VerseNumber(book, kLast, kLast));
        break;
    case LastChapter:
        SetLastVerse(VerseNumber(book, chapter, kLast));
        break;
    case LastVerse:
        SetLastVerse(VerseNumber(book, chapter, verse));
        break;
    case kListCount:
        break;
    }
}

TSetSearchRangeDlg::TSetSearchRangeDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("SetSearchRangeDlg");
    setWindowTitle(tr("Set Custom Search Range"));
    frame_ = new TFrameSelectVerseRange(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame_);
    layout->addWidget(buttons);
}
