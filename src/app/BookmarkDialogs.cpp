/*
 * Builds the two bookmark dialogs. TDlgBookmark shows a slot's current use and lets the user pick
 * one of three kinds to set it to. TDlgTitleBmarks is a two-column grid of every slot's key and
 * editable title. Both are filled by Prepare before they are shown and are read back afterwards
 * through Choice and Titles; until Prepare has run, the grid holds no items for Titles or Clear
 * All to read. Text passes between stored page text and the screen through FromPageText and
 * ToPageText.
 */
#include "app/BookmarkDialogs.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/Cp1252.h"
#include "render/PageDecoding.h"

namespace {

// Turns edited screen text back into the single-byte code page that bookmark titles are kept in.
std::string ToPageText(const QString& text) {
    return cp1252::FromUtf8(text.toStdString());
}

// Both dialogs share this: OK accepts, Cancel rejects and Help runs the given callback, which each
// dialog uses to emit HelpRequested.
QDialogButtonBox* OkCancelHelp(QDialog* dialog, const std::function<void()>& help) {
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, dialog, help);
    return buttons;
}

} // namespace

// Slot 0 is bookmark 10, so it goes to the last row. Slot 0 gives row 9, slot 1 gives row 0 and
// slot 9 gives row 8.
int BookmarkGridRow(int slot) {
    return slot == 0 ? 9 : slot - 1;
}

TDlgBookmark::TDlgBookmark(QWidget* parent) : QDialog(parent) {
    setObjectName("DlgBookmark");
    setWindowTitle(tr("Set Bookmark"));
    auto* layout = new QVBoxLayout(this);
    heading_ = new QLabel(this);
    heading_->setObjectName("LabelHeading");
    QFont bold = heading_->font();
    bold.setBold(true);
    heading_->setFont(bold);
    layout->addWidget(heading_);
    state_ = new QLabel(this);
    state_->setObjectName("LabelState");
    layout->addWidget(state_);

    auto* group = new QGroupBox(tr(" Set To: "), this);
    auto* choices = new QVBoxLayout(group);
    // choices_ is indexed by the kind itself, so the three kinds have to be 0, 1 and 2.
    for (int kind : {PassageBookmark, CommentaryBookmark, BookBookmark}) {
        choices_[kind] = new QRadioButton(group);
        choices_[kind]->setObjectName(QString("RadioChoice%1").arg(kind));
        choices->addWidget(choices_[kind]);
    }
    layout->addWidget(group);
    auto* note = new QLabel(tr("Note: see the help file for tips on more easily setting bookmarks."), this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(OkCancelHelp(this, [this] { emit HelpRequested(kHelpTopic); }));
}

void TDlgBookmark::Prepare(int slot, const TBookmark& current, const TBookmarkChoice (&choices)[3],
                           TBookmarkKind preselected) {
    heading_->setText(tr("Set Bookmark #%1").arg(BookmarkNumber(slot)));
    state_->setText(FromPageText(BookmarkCurrentState(current)));
    for (int kind : {PassageBookmark, CommentaryBookmark, BookBookmark}) {
        choices_[kind]->setText(choices[kind].Caption);
        choices_[kind]->setEnabled(choices[kind].Available);
    }
    // A preselection below PassageBookmark, or one whose choice is unavailable, falls back to the
    // passage button. That button is checked even when it is disabled.
    if (preselected < PassageBookmark || !choices[preselected].Available) preselected = PassageBookmark;
    choices_[preselected]->setChecked(true);
}

TBookmarkKind TDlgBookmark::Choice() const {
    // Only a checked button that is also enabled counts, so a disabled preselection yields
    // NotInUse.
    for (int kind : {PassageBookmark, CommentaryBookmark, BookBookmark})
        if (choices_[kind]->isChecked() && choices_[kind]->isEnabled()) return TBookmarkKind(kind);
    return NotInUse;
}

TDlgTitleBmarks::TDlgTitleBmarks(QWidget* parent) : QDialog(parent) {
    setObjectName("DlgTitleBmarks");
    setWindowTitle(tr("Bookmark Titles"));
    resize(480, 360);
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(int(TQMProperties::kBookmarkCount), 2, this);
    grid_->setObjectName("GridTitles");
    grid_->setHorizontalHeaderLabels({tr("Bookmark"), tr("Title")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(grid_);

    auto* clearAll = new QPushButton(tr("Clear All"), this);
    clearAll->setObjectName("ButtonClearAll");
    connect(clearAll, &QPushButton::clicked, this, &TDlgTitleBmarks::ClearAllTitles);
    auto* buttons = OkCancelHelp(this, [this] { emit HelpRequested(TDlgBookmark::kHelpTopic); });
    buttons->addButton(clearAll, QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
}

void TDlgTitleBmarks::Prepare(const std::array<TBookmark, TQMProperties::kBookmarkCount>& bookmarks,
                              const TBookmarkTitles& titles) {
    for (int slot = 0; slot < int(TQMProperties::kBookmarkCount); ++slot) {
        const int row = BookmarkGridRow(slot);
        // The key column is rebuilt from the bookmark on every Prepare and made read-only; only
        // the title column can be edited.
        auto* key = new QTableWidgetItem(FromPageText(BookmarkTitleKey(slot, bookmarks[size_t(slot)])));
        key->setFlags(key->flags() & ~Qt::ItemIsEditable);
        grid_->setItem(row, 0, key);
        grid_->setItem(row, 1, new QTableWidgetItem(FromPageText(titles[size_t(slot)])));
    }
    // Row 0 is bookmark 1, so editing starts in its title cell.
    grid_->setCurrentCell(0, 1);
}

TBookmarkTitles TDlgTitleBmarks::Titles() const {
    TBookmarkTitles titles;
    // Rows are mapped back through BookmarkGridRow, so the result is in slot order, with bookmark
    // 10 at index 0.
    for (int slot = 0; slot < int(TQMProperties::kBookmarkCount); ++slot)
        titles[size_t(slot)] = ToPageText(grid_->item(BookmarkGridRow(slot), 1)->text().trimmed());
    return titles;
}

void TDlgTitleBmarks::ClearAllTitles() {
    if (QMessageBox::question(this, windowTitle(), tr("Are you sure you wish to clear all bookmark titles?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Only the title column is emptied, and only once the user answers Yes; the keys stay.
    for (int row = 0; row < grid_->rowCount(); ++row)
        grid_->item(row, 1)->setText(QString());
}
