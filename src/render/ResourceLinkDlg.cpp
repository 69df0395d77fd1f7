/*
 * Builds the non-modal "Reference Links" tool window by hand: two labels and a list at fixed
 * offsets, with the list stretched by resizeEvent. ShowLinks fills the window and remembers the
 * book and verse. A click looks the clicked title up in that book again and emits EntryRequested
 * with the remembered verse. The placement is restored from the properties at construction and
 * written back each time the window hides.
 */
#include "render/ResourceLinkDlg.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>

#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "modules/TQMDictionary.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"
#include "settings/WindowPlacement.h"

// A tool window of the main window: above it, never above dialogs or other programs.
TDlgResourceLink2::TDlgResourceLink2(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setObjectName("DlgResourceLink2");
    setWindowTitle(tr("Reference Links"));
    setModal(false);
    labelTitle_ = new QLabel(this);
    labelTitle_->setObjectName("LabelTitle");
    labelTitle_->move(8, 6);
    labelRef_ = new QLabel(this);
    labelRef_->setObjectName("LabelRef");
    QFont bold = labelRef_->font();
    bold.setBold(true);
    labelRef_->setFont(bold);
    labelRef_->move(8, 24);
    listBox_ = new QListWidget(this);
    listBox_->setObjectName("ListBox");
    listBox_->move(8, 44);
    // The item is turned into its row, so clicks and direct calls of ListBoxClick take the same
    // path.
    connect(listBox_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ListBoxClick(listBox_->row(item)); });

    // This is the size the window has unless RestorePlacement changes it.
    resize(300, 260);
    RestorePlacement(this, Properties().StateResourceLink, parent);
}

void TDlgResourceLink2::ShowLinks(const TQMDictionaryModule* book, int verse, const TQMBibleModule& bible,
                                  const QStringList& titles) {
    book_ = book;
    verse_ = verse;
    listBox_->clear();
    listBox_->addItems(titles);
    const VerseLocation at = bible.GetVerseLocation(verse);
    // With no book the abbreviation is empty and the title starts with ": ".
    const QString abbreviation = book ? FromPageText(book->GetAbbreviation()) : QString();
    // The two-argument arg fills %1 and %2 together; chapter and verse then fill %3 and %4 in
    // order.
    setWindowTitle(QString("%1: %2 %3:%4")
                       .arg(abbreviation, FromPageText(bible.GetLongBookTitle(at.book)))
                       .arg(at.chapter)
                       .arg(at.verse));
    labelTitle_->setText(book ? FromPageText(book->GetTitle()) : QString());
    labelTitle_->adjustSize();
    labelRef_->setText(QString("%1 %2:%3")
                           .arg(FromPageText(bible.GetShortBookTitle(at.book)))
                           .arg(at.chapter)
                           .arg(at.verse));
    labelRef_->adjustSize();
    show();
    raise();
}

void TDlgResourceLink2::ListBoxClick(int row) {
    // The row check covers direct calls with any number. Without a book there is nothing to look a
    // title up in.
    if (row < 0 || row >= listBox_->count() || !book_) return;
    // The list shows Unicode text, but the book's titles are CP-1252 bytes, so the title is
    // converted back before FindTitle. A title that is not found gets a warning instead of a
    // request.
    const int entry = book_->FindTitle(cp1252::FromUtf8(listBox_->item(row)->text().toStdString()));
    if (entry < 0) {
        QMessageBox::warning(this, QApplication::applicationName(), tr("Error: Entry title not found."));
        return;
    }
    emit EntryRequested(book_, entry, verse_);
}

// The list fills the client area below the labels, with its left margin all round.
void TDlgResourceLink2::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const int left = listBox_->x();
    // Example: a list at (8, 44) in a 300×260 window becomes 284×208.
    listBox_->resize(width() - 2 * left, height() - listBox_->y() - left);
}

void TDlgResourceLink2::StorePlacement() {
    Properties().StateResourceLink = CurrentPlacement(this);
}

// Closing hides the window; its place is kept for the next time.
void TDlgResourceLink2::hideEvent(QHideEvent* event) {
    // Every hide, closing included, writes the current placement, so the next RestorePlacement
    // finds it.
    StorePlacement();
    QDialog::hideEvent(event);
}
