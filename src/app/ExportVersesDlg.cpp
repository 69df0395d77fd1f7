/*
 * Runs the verse dialog shared by the verse commands. The caller sets the Bible list, the
 * reference Bible, the active-Bible source and the command before showing it. Each showing
 * rebuilds the Bible list, preselects the active Bible and clears the last result. OK parses the
 * typed references against the reference Bible and closes only when they name at least one verse
 * and no more than the limit, leaving the ranges in Result. Hiding, whether by OK or Cancel, adds
 * the typed text to the reference history.
 */
#include "app/ExportVersesDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "modules/TQMBible.h"
#include "render/PageDecoding.h"
#include "render/VerseFormat.h"
#include "settings/HistoryComboBox.h"

TDLGExportVerses::TDLGExportVerses(QWidget* parent) : QDialog(parent) {
    setObjectName("DLGExportVerses");
    setWindowTitle(tr("Copy Verse(s)"));

    auto* labelReferences = new QLabel(tr("Specify Verse(s):"), this);
    references_ = new THistoryComboBox("Export", this, THistoryComboBox::kDefaultLimit,
                                       THistoryComboBox::Completion::ListOnly);
    references_->setObjectName("ComboBoxReferences");
    references_->setMinimumContentsLength(30);
    labelReferences->setBuddy(references_);
    references_->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right click builds a fresh menu each time, and WA_DeleteOnClose frees it once it closes.
    connect(references_->lineEdit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu* menu = CreateReferenceMenu();
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(references_->lineEdit()->mapToGlobal(at));
    });

    labelBible_ = new QLabel(tr("Bible text:"), this);
    comboBible_ = new QComboBox(this);
    comboBible_->setObjectName("ComboBoxBible");
    comboBible_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    labelBible_->setBuddy(comboBible_);

    auto* examples = new QLabel(tr("For example:") + "\n" + tr("1) Joh 3:16") + "\n" +
                                    tr("2) Eph 6:17 Heb 4:12") + "\n" + tr("3) 2Ti 2:15 3:16-17 Isa 28:9-10"),
                                this);
    examples->setObjectName("LabelExamples");

    buttonFormat_ = new QPushButton(tr("Configure &Formatting..."), this);
    buttonFormat_->setObjectName("ButtonFormat");
    // Neither Formatting nor Help is an auto-default button, so focusing them never takes Enter
    // away from OK.
    buttonFormat_->setAutoDefault(false);
    connect(buttonFormat_, &QPushButton::clicked, this, [this] { emit FormatRequested(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttonHelp_ = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    buttonHelp_->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &TDLGExportVerses::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        // A help topic of 0, as SetCommand may set, sends nothing.
        if (helpTopic_ > 0) emit HelpRequested(helpTopic_);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(labelReferences);
    layout->addWidget(references_);
    layout->addWidget(labelBible_);
    layout->addWidget(comboBible_);
    layout->addWidget(examples);
    layout->addWidget(buttonFormat_, 0, Qt::AlignLeft);
    layout->addWidget(buttons);
}

void TDLGExportVerses::SetBibles(const TQMBibleModuleArray& bibles, const TQMBibleModule* referenceBible) {
    bibles_ = bibles;
    referenceBible_ = referenceBible;
}

void TDLGExportVerses::SetActiveBibleSource(std::function<const TQMBibleModule*()> activeBible) {
    activeBible_ = std::move(activeBible);
}

void TDLGExportVerses::SetCommand(const QString& caption, int helpTopic) {
    setWindowTitle(caption);
    helpTopic_ = helpTopic;
}

void TDLGExportVerses::SetOutputControlsVisible(bool visible) {
    // These are hidden together, so Display Verse(s) shows only the references, the examples and
    // OK/Cancel.
    for (QWidget* control : {static_cast<QWidget*>(buttonHelp_), static_cast<QWidget*>(buttonFormat_),
                             static_cast<QWidget*>(comboBible_), static_cast<QWidget*>(labelBible_)})
        control->setVisible(visible);
}

const TQMBibleModule* TDLGExportVerses::SelectedBible() const {
    const int index = comboBible_->currentIndex();
    // An empty list leaves the index at -1, which answers nullptr, as does any index past the end
    // of the list.
    return index >= 0 && index < int(bibles_.size()) ? bibles_[size_t(index)] : nullptr;
}

QMenu* TDLGExportVerses::CreateReferenceMenu() {
    QMenu* menu = references_->lineEdit()->createStandardContextMenu();
    menu->addSeparator();
    QAction* remove = menu->addAction(tr("&Remove item from history list"));
    remove->setObjectName("RemoveFromHistory");
    const QString text = references_->currentText();
    // The item is enabled only when the current text is in the history. That text is captured now,
    // so it is the one removed even if the box changes before the item is chosen.
    remove->setEnabled(references_->History().contains(text));
    connect(remove, &QAction::triggered, this, [this, text] { references_->RemoveFromHistory(text); });
    return menu;
}

void TDLGExportVerses::accept() {
    TVerseRangeList ranges;
    // Without a reference Bible nothing is parsed, so every entry is reported as unrecognized.
    if (referenceBible_)
        ParseReferences(cp1252::FromUtf8(references_->currentText().toStdString()), *referenceBible_, ranges);
    if (ranges.empty()) {
        QMessageBox::information(this, QApplication::applicationName(), tr("Unrecognized verse reference."));
        return;
    }
    // Too many verses is refused as well. In both refusals the dialog stays open and result_ keeps
    // its value, which is empty because showEvent cleared it.
    if (CountRangeVerses(ranges) > kMaxReferenceVerses) {
        QMessageBox::information(this, QApplication::applicationName(),
                                 QString::fromStdString(TooManyVersesMessage()));
        return;
    }
    result_ = std::move(ranges);
    QDialog::accept();
}

void TDLGExportVerses::showEvent(QShowEvent* event) {
    result_.clear();
    const TQMBibleModule* active = activeBible_ ? activeBible_() : nullptr;
    {
        // The refill runs with signals blocked, so listeners see no index changes from clearing
        // and re-adding. If the active Bible is not in the list, the first entry stays selected.
        const QSignalBlocker quiet(comboBible_);
        comboBible_->clear();
        for (size_t i = 0; i < bibles_.size(); ++i) {
            comboBible_->addItem(QString("%1 (%2)").arg(FromPageText(bibles_[i]->GetAbbreviation()),
                                                        FromPageText(bibles_[i]->GetTitle())));
            if (bibles_[i] == active) comboBible_->setCurrentIndex(int(i));
        }
    }
    // The list changes from one opening to the next: the box, and the dialog with it, widen
    // to its longest title, so that no Bible is cut off.
    comboBible_->setMinimumWidth(comboBible_->sizeHint().width());
    QDialog::showEvent(event);
    // Focus goes to the references with their text selected, so typing replaces the last entry.
    references_->setFocus();
    references_->lineEdit()->selectAll();
}

void TDLGExportVerses::hideEvent(QHideEvent* event) {
    // This runs on every hide, so cancelled entries join the history too.
    references_->AddToHistory(references_->currentText());
    QDialog::hideEvent(event);
}
