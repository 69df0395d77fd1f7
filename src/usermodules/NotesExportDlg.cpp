/*
 * A dialog for "Export Notes" that gathers what to export: a user commentary or book, all notes or
 * a verse range for a commentary, the Bible quoted beside the notes, the format and the target
 * file. SetModules must fill its lists before the dialog is shown. The module list holds the
 * commentaries first and then the books, so an index below the commentary count picks a commentary
 * and the rest are offset into the books. ModuleChosen and FormatChosen keep the suggested file
 * path in step with the choices, and after acceptance Source, Format and FilePath read them back.
 */
#include "usermodules/NotesExportDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "panes/PaneCommands.h"
#include "tools/SelectVerseRange.h"

namespace {

QString Local(const std::string& text) {
    return QString::fromStdString(cp1252::ToUtf8(text));
}

struct FormatChoice {
    NotesFormat format;
    const char* caption;
    const char* filter;
};
const FormatChoice kFormats[] = {
    {NotesFormat::Html, "HTML", "HTML Files (*.html *.htm)"},
    {NotesFormat::Markdown, "Markdown", "Markdown Files (*.md)"},
    {NotesFormat::Odt, "OpenDocument Text", "OpenDocument Text (*.odt)"},
    {NotesFormat::Pdf, "PDF", "PDF Files (*.pdf)"},
};

} // namespace

TNotesExportDlg::TNotesExportDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("NotesExportDlg");
    setWindowTitle(tr("Export Notes"));

    moduleBox_ = new QComboBox;
    moduleBox_->setObjectName("ModuleBox");
    wholeButton_ = new QRadioButton(tr("All notes"));
    wholeButton_->setObjectName("WholeButton");
    wholeButton_->setChecked(true);
    rangeButton_ = new QRadioButton(tr("Notes on these verses:"));
    rangeButton_->setObjectName("RangeButton");
    rangeFrame_ = new TFrameSelectVerseRange;
    rangeFrame_->setObjectName("RangeFrame");
    // The range frame starts disabled; the toggled connection below enables it while the range
    // button is checked and disables it again afterwards.
    rangeFrame_->setEnabled(false);
    bibleBox_ = new QComboBox;
    bibleBox_->setObjectName("BibleBox");
    formatBox_ = new QComboBox;
    formatBox_->setObjectName("FormatBox");
    for (const FormatChoice& choice : kFormats)
        formatBox_->addItem(tr(choice.caption));
    fileEdit_ = new QLineEdit;
    fileEdit_->setObjectName("FileEdit");
    auto* browse = new QPushButton(tr("Browse..."));
    browse->setObjectName("BrowseButton");

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileEdit_, 1);
    fileRow->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(tr("Notes of:"), moduleBox_);
    form->addRow(wholeButton_);
    form->addRow(rangeButton_);
    form->addRow(rangeFrame_);
    form->addRow(tr("Verse text from:"), bibleBox_);
    form->addRow(tr("Format:"), formatBox_);
    form->addRow(tr("File:"), fileRow);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Export"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &TNotesExportDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TNotesExportDlg::reject);
    connect(browse, &QPushButton::clicked, this, &TNotesExportDlg::Browse);
    // Checking the whole button unchecks this auto-exclusive radio button, and through this
    // connection that also disables the frame.
    connect(rangeButton_, &QRadioButton::toggled, rangeFrame_, &QWidget::setEnabled);
    connect(moduleBox_, &QComboBox::currentIndexChanged, this, &TNotesExportDlg::ModuleChosen);
    connect(formatBox_, &QComboBox::currentIndexChanged, this, &TNotesExportDlg::FormatChosen);
}

void TNotesExportDlg::SetModules(const std::vector<TQMCommentaryModule*>& commentaries,
                                 const std::vector<TQMDictionaryModule*>& books,
                                 const std::vector<TQMBibleModule*>& bibles,
                                 const TQMBibleModule* referenceBible) {
    commentaries_ = commentaries;
    books_ = books;
    referenceBible_ = referenceBible;
    bibles_.clear();
    // The reference Bible goes first so that it is the default text Bible, and it is not listed a
    // second time. The const_cast only lets it share the list's pointer type.
    if (referenceBible) bibles_.push_back(const_cast<TQMBibleModule*>(referenceBible));
    for (TQMBibleModule* bible : bibles)
        if (bible != referenceBible) bibles_.push_back(bible);

    // Blocking the signals keeps the clear and refill from calling ModuleChosen on each change; it
    // is called once at the end instead.
    const QSignalBlocker blocker(moduleBox_);
    moduleBox_->clear();
    for (const TQMCommentaryModule* commentary : commentaries_)
        moduleBox_->addItem(Local(commentary->GetAbbreviation() + " - " + commentary->GetTitle()));
    for (const TQMDictionaryModule* book : books_)
        moduleBox_->addItem(Local(book->GetAbbreviation() + " - " + book->GetTitle()));
    bibleBox_->clear();
    for (const TQMBibleModule* bible : bibles_)
        bibleBox_->addItem(Local(bible->GetAbbreviation() + " - " + bible->GetTitle()));
    if (referenceBible_) rangeFrame_->InitRange(referenceBible_, 1, referenceBible_->VerseCount());
    // The path is cleared so that no earlier file remains when there is no module; otherwise
    // ModuleChosen proposes a new one.
    fileEdit_->clear();
    ModuleChosen();
}

NotesExportSource TNotesExportDlg::Source() const {
    NotesExportSource source;
    source.names = referenceBible_;
    const int bible = bibleBox_->currentIndex();
    source.textBible =
        bible >= 0 && size_t(bible) < bibles_.size() ? bibles_[size_t(bible)] : referenceBible_;
    const int module = moduleBox_->currentIndex();
    if (module >= 0 && size_t(module) < commentaries_.size()) {
        source.commentary = commentaries_[size_t(module)];
        // Without the range button, the source keeps its default range of every standard verse.
        if (rangeButton_->isChecked()) {
            source.firstVerse = rangeFrame_->FirstVerseNumber();
            source.lastVerse = rangeFrame_->LastVerseNumber();
        }
    } else if (module >= 0 && size_t(module) - commentaries_.size() < books_.size()) {
        source.book = books_[size_t(module) - commentaries_.size()];
    }
    return source;
}

NotesFormat TNotesExportDlg::Format() const {
    const int index = formatBox_->currentIndex();
    return index >= 0 && size_t(index) < std::size(kFormats) ? kFormats[index].format : NotesFormat::Html;
}

QString TNotesExportDlg::FilePath() const {
    return fileEdit_->text().trimmed();
}

bool TNotesExportDlg::Browse() {
    const FormatChoice& choice = kFormats[size_t(formatBox_->currentIndex())];
    // The filter offers the chosen format and all files, and the save dialog starts at the current
    // path.
    QFileDialog dialog(this, tr("Export Notes"), FilePath(), tr(choice.filter) + ";;" + tr("All Files (*)"));
    dialog.setObjectName("ExportNotesFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without a suffix gets the format's suffix.
    dialog.setDefaultSuffix(NotesFormatSuffix(choice.format));
    // Cancelling returns false and leaves the path as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
    fileEdit_->setText(dialog.selectedFiles().first());
    return true;
}

void TNotesExportDlg::accept() {
    // The dialog stays open when no module is chosen, or when the path is empty and the file
    // dialog is cancelled.
    if (moduleBox_->currentIndex() < 0) return;
    if (FilePath().isEmpty() && !Browse()) return;
    QDialog::accept();
}

void TNotesExportDlg::ModuleChosen() {
    const int module = moduleBox_->currentIndex();
    const bool commentary = module >= 0 && size_t(module) < commentaries_.size();
    // A book's entries are not on verses: it goes out whole, without verse text.
    if (!commentary) wholeButton_->setChecked(true);
    // Books also lose the Bible choice, because CollectNotes gives their entries no verses to
    // quote.
    rangeButton_->setEnabled(commentary);
    bibleBox_->setEnabled(commentary);
    if (module < 0) return;
    const std::string abbreviation = commentary
                                         ? commentaries_[size_t(module)]->GetAbbreviation()
                                         : books_[size_t(module) - commentaries_.size()]->GetAbbreviation();
    // This suggestion replaces any path typed before. It is built from the export folder, a file
    // name made from the module's abbreviation, and the current format's suffix.
    fileEdit_->setText(ExportFolder() + "/" + ExportFileName(Local(abbreviation)) + "." +
                       NotesFormatSuffix(Format()));
}

void TNotesExportDlg::FormatChosen() {
    const QString path = FilePath();
    // An empty path is left empty rather than being turned into a bare suffix.
    if (path.isEmpty()) return;
    const QFileInfo file(path);
    // Only the last suffix is cut: "/x/notes.md" becomes "/x/notes.html" when HTML is chosen, and
    // a path without a suffix simply gains one.
    const QString base = file.suffix().isEmpty() ? path : path.left(path.size() - file.suffix().size() - 1);
    fileEdit_->setText(base + "." + NotesFormatSuffix(Format()));
}
