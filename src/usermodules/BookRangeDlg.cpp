/*
 * Builds a dialog with two combo boxes that list the same entry titles, plus OK and Cancel
 * buttons. It reports the chosen range in ascending order, whichever box holds the earlier entry.
 */
#include "usermodules/BookRangeDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <algorithm>

TBookRangeDlg::TBookRangeDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("BookRangeDlg");
    from_ = new QComboBox(this);
    from_->setObjectName("ComboFrom");
    through_ = new QComboBox(this);
    through_->setObjectName("ComboThrough");
    // Both boxes get the same height and width settings, so long titles are shown alike in each.
    for (QComboBox* list : {from_, through_}) {
        list->setMaxVisibleItems(20);
        list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        list->setMinimumContentsLength(30);
    }
    auto* form = new QFormLayout;
    form->addRow(tr("Copy From:"), from_);
    form->addRow(tr("Through:"), through_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void TBookRangeDlg::SetTitles(const QStringList& titles) {
    for (QComboBox* list : {from_, through_}) {
        list->clear();
        list->addItems(titles);
        // An empty title list leaves both boxes without a current item, so FirstEntry and
        // LastEntry then both read -1.
        list->setCurrentIndex(titles.isEmpty() ? -1 : 0);
    }
}

int TBookRangeDlg::FirstEntry() const {
    // The two boxes may be picked in either order. For example, From at 5 and Through at 2 give
    // FirstEntry 2 and LastEntry 5.
    return std::min(from_->currentIndex(), through_->currentIndex());
}

int TBookRangeDlg::LastEntry() const {
    return std::max(from_->currentIndex(), through_->currentIndex());
}
