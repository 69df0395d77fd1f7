/*
 * Builds the Search Resource dialog: a text box with history, a case check box and four buttons in
 * a grid. Find First and Find Next end exec() with their own result codes, and Cancel rejects.
 * Help only emits a signal with the help topic and does not close the dialog. Whatever closes it,
 * hideEvent stores the typed text in the history.
 */
#include "tools/SearchResourceDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "settings/HistoryComboBox.h"

TDlgSearchResource::TDlgSearchResource(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Search Resource");
    auto* label = new QLabel("Find text:", this);
    query_ = new THistoryComboBox("SearchResource", this);
    query_->setMinimumWidth(260);
    label->setBuddy(query_);
    checkCase_ = new QCheckBox("Case Sensitive", this);
    findFirst_ = new QPushButton("Find &First", this);
    findNext_ = new QPushButton("Find &Next", this);
    // Find Next is the default button, so Enter closes the dialog with kFindNext, which equals
    // Accepted.
    findNext_->setDefault(true);
    auto* cancel = new QPushButton("Cancel", this);
    auto* help = new QPushButton("&Help", this);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(query_, 0, 1);
    layout->addWidget(checkCase_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* button : {findFirst_, findNext_, cancel, help})
        buttons->addWidget(button);
    layout->addLayout(buttons, 2, 0, 1, 2);

    connect(findFirst_, &QPushButton::clicked, this, [this] { done(kFindFirst); });
    connect(findNext_, &QPushButton::clicked, this, [this] { done(kFindNext); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });
}

void TDlgSearchResource::hideEvent(QHideEvent* event) {
    query_->AddToHistory(query_->currentText());
    QDialog::hideEvent(event);
}
