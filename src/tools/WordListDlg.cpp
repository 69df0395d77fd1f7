/*
 * A dialog for picking one word from a list. FillWords loads the owner, the caption and the words.
 * chosenWord_ follows the list's selection, typing jumps to the first word that starts with the
 * typed text, and a double-click picks a word and accepts.
 */
#include "tools/WordListDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

TDlgWordList::TDlgWordList(QWidget* parent) : QDialog(parent) {
    setObjectName("DlgWordList");
    setWindowTitle(tr("Word List"));
    auto* label = new QLabel(tr("Select a word to add to your search list."), this);
    edit_ = new QLineEdit(this);
    edit_->setObjectName("EditWord");
    list_ = new QListWidget(this);
    list_->setObjectName("ListWords");
    list_->setUniformItemSizes(true); // thousands of words stay quick to fill and scroll
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edit_);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
    resize(280, 420);

    // chosenWord_ mirrors the selection and is empty when nothing is selected.
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = list_->selectedItems();
        chosenWord_ = selected.isEmpty() ? QString() : selected.front()->text();
    });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        list_->setCurrentItem(item);
        item->setSelected(true);
        accept();
    });
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& typed) { FindTyped(typed); });
}

void TDlgWordList::FillWords(const QString& owner, const QString& caption, const QStringList& words) {
    // owner_ travels with the list. chosenWord_ is reset so that an earlier pick does not carry
    // over.
    owner_ = owner;
    setWindowTitle(caption);
    list_->clear();
    list_->addItems(words);
    chosenWord_.clear();
}

void TDlgWordList::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // What the list shows selected is what OK adds: nothing until the user picks a word.
    list_->clearSelection();
    chosenWord_.clear();
    list_->setFocus();
}

void TDlgWordList::FindTyped(const QString& typed) {
    // An empty edit, or one that matches no word, leaves the list where it was.
    if (typed.isEmpty()) return;
    for (int row = 0; row < list_->count(); ++row) {
        QListWidgetItem* item = list_->item(row);
        if (!item->text().startsWith(typed, Qt::CaseInsensitive)) continue;
        // In single-selection mode setCurrentItem also selects the item, so chosenWord_ follows
        // the typed prefix. For example, "gr" lands on the first word starting with "gr" or "Gr".
        list_->setCurrentItem(item);
        list_->scrollToItem(item, QAbstractItemView::PositionAtTop);
        return;
    }
}
