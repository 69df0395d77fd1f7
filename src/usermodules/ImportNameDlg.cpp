/*
 * Lets the user name a user module and keeps OK from closing the dialog until CheckUserModuleName
 * accepts the title and abbreviation against the names handed to Prepare. The edits hold Unicode
 * text, while Title and Abbreviation give trimmed single-byte text through cp1252. accept converts
 * the names and writes them back before the check, so the boxes show exactly what was judged.
 * Before Prepare runs, others_ is empty and the help topic is 0.
 */
#include "usermodules/ImportNameDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"

namespace {

// toStdString gives UTF-8, which FromUtf8 turns into the modules' single-byte text.
std::string Cp1252(const QString& text) {
    return cp1252::FromUtf8(text.toStdString());
}

// This is the way back: single-byte module text to UTF-8 for the widgets and the message box.
QString Local(const std::string& text) {
    return QString::fromStdString(cp1252::ToUtf8(text));
}

} // namespace

TImportNameDlg::TImportNameDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("ImportNameDlg");
    labelTop_ = new QLabel(this);
    labelTop_->setObjectName("LabelTop");
    editTitle_ = new QLineEdit(this);
    editTitle_->setObjectName("EditTitle");
    // These limits cap what can be typed, counted in the edit's own characters rather than in
    // converted bytes.
    editTitle_->setMaxLength(kMaxUserTitleLength);
    editAbbreviation_ = new QLineEdit(this);
    editAbbreviation_->setObjectName("EditAbbreviation");
    editAbbreviation_->setMaxLength(kMaxUserAbbreviationLength);

    auto* form = new QFormLayout;
    form->addRow(tr("New Title:"), editTitle_);
    form->addRow(tr("New Abbreviation:"), editAbbreviation_);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TImportNameDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TImportNameDlg::reject);
    // Help does not close the dialog. It emits the topic set by Prepare.
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { emit HelpRequested(helpTopic_); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelTop_);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The title box is made wide enough for about 24 wide letters in its own font.
    editTitle_->setMinimumWidth(editTitle_->fontMetrics().horizontalAdvance('m') * 24);
}

void TImportNameDlg::Prepare(const QString& caption, int helpTopic, const QString& topLine,
                             const QString& title, const QString& abbreviation,
                             std::vector<TModuleName> others) {
    setWindowTitle(caption);
    helpTopic_ = helpTopic;
    labelTop_->setText(topLine);
    editTitle_->setText(title);
    editAbbreviation_->setText(abbreviation);
    others_ = std::move(others);
    // Focus starts on the title so that the user can type over the proposal at once.
    editTitle_->setFocus();
}

std::string TImportNameDlg::Title() const {
    return TrimBlanks(Cp1252(editTitle_->text()));
}

std::string TImportNameDlg::Abbreviation() const {
    return TrimBlanks(Cp1252(editAbbreviation_->text()));
}

void TImportNameDlg::accept() {
    const std::string title = Title(), abbreviation = Abbreviation();
    // The trimmed, converted names are written back, so if the check fails the user edits what was
    // actually checked.
    editTitle_->setText(Local(title));
    editAbbreviation_->setText(Local(abbreviation));
    const std::string messages = CheckUserModuleName(title, abbreviation, others_);
    if (!messages.empty()) {
        QMessageBox::critical(this, QApplication::applicationName(), Local(messages));
        // The box that needs mending takes the focus, its text selected for typing over.
        QLineEdit* const wrong = UserModuleTitleAccepted(title, others_) ? editAbbreviation_ : editTitle_;
        wrong->setFocus();
        wrong->selectAll();
        return;
    }
    // This is the only place where the dialog closes with OK.
    QDialog::accept();
}
