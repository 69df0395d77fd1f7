/*
 * Edits a verse export format on a working copy. Each show loads the format from the settings into
 * the controls with their signals blocked. Each user change then reads all controls back into
 * format_ through ControlsChanged, and RefreshExample redraws the example verses from the Bible
 * set by SetExampleBible. Nothing is written back here; Ok and Cancel only close the dialog with
 * accept or reject.
 */
#include "app/VerseFormatDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "modules/TQMBible.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"

namespace {

constexpr int kStyleCount = 10;
constexpr int kStyleColumns = 5;

} // namespace

TDLGVerseFormat::TDLGVerseFormat(QWidget* parent) : QDialog(parent) {
    setObjectName("DLGVerseFormat");
    setWindowTitle(tr("Verse Export Formatting"));

    // The letters run down each column first: A and B, then C and D, ...
    auto* groupStyle = new QGroupBox(tr(" Style "), this);
    groupStyle->setObjectName("RadioGroupStyle");
    auto* styleLayout = new QGridLayout(groupStyle);
    styles_ = new QButtonGroup(this);
    // Rows are rounded up: 10 styles in 5 columns give 2 rows. So style 0 (A) sits at row 0 column
    // 0, B at row 1 column 0, and C at row 0 column 1.
    const int rows = (kStyleCount + kStyleColumns - 1) / kStyleColumns;
    for (int style = 0; style < kStyleCount; ++style) {
        auto* radio = new QRadioButton(QString(QChar('A' + style)), groupStyle);
        // The button id is the style number, the same value format_.Style holds.
        styles_->addButton(radio, style);
        styleLayout->addWidget(radio, style % rows, style / rows);
    }
    checkBrackets_ = new QCheckBox(tr("Include Brackets for Italic Words (if any)"), this);
    checkBrackets_->setObjectName("CheckBoxBrackets");
    checkFootnotes_ = new QCheckBox(tr("Include Footnotes (if any)"), this);
    checkFootnotes_->setObjectName("CheckBoxFootnotes");
    checkVersionTag_ = new QCheckBox(tr("Include Version Tag"), this);
    checkVersionTag_->setObjectName("CheckBoxVersionTag");

    auto* groupExample = new QGroupBox(tr(" Example "), this);
    example_ = new QPlainTextEdit(groupExample);
    example_->setObjectName("MemoExample");
    example_->setReadOnly(true);
    example_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    example_->setFont(QFont("MS Sans Serif", 10));
    example_->setMinimumSize(420, 200);
    auto* exampleLayout = new QVBoxLayout(groupExample);
    exampleLayout->addWidget(example_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* help = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    // So that Enter does not press Help when Help has focus.
    help->setAutoDefault(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { emit HelpRequested(kHelpTopic); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupStyle);
    layout->addWidget(checkBrackets_);
    layout->addWidget(checkFootnotes_);
    layout->addWidget(checkVersionTag_);
    layout->addWidget(groupExample, 1);
    layout->addWidget(buttons);

    // Switching styles toggles two buttons, one off and one on; acting only on the checked one
    // refreshes once.
    connect(styles_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) ControlsChanged();
    });
    for (QCheckBox* box : {checkBrackets_, checkFootnotes_, checkVersionTag_})
        connect(box, &QCheckBox::toggled, this, [this] { ControlsChanged(); });
}

void TDLGVerseFormat::SetExampleBible(const TQMBibleModule* bible, const TQMStrongsDataModule* strongsData) {
    // Only stores the pointers, which must stay valid while the dialog can show; the example
    // changes at the next show or control change.
    exampleBible_ = bible;
    strongsData_ = strongsData;
}

void TDLGVerseFormat::showEvent(QShowEvent* event) {
    // Any edits from an earlier showing that the caller did not take are dropped here.
    format_ = ExportFormatFromProperties(Properties());
    {
        // Setting the controls is not a change of the user's.
        const QSignalBlocker quietStyles(styles_);
        const QSignalBlocker quietBrackets(checkBrackets_), quietFootnotes(checkFootnotes_),
            quietTag(checkVersionTag_);
        // Without the blockers, checking the style would run ControlsChanged while the boxes still
        // showed the previous showing's values, and those would overwrite the flags just loaded.
        if (QAbstractButton* style = styles_->button(format_.Style)) style->setChecked(true);
        checkBrackets_->setChecked(format_.IncludeBrackets);
        checkFootnotes_->setChecked(format_.IncludeFootnotes);
        checkVersionTag_->setChecked(format_.IncludeVersionTag);
    }
    RefreshExample();
    QDialog::showEvent(event);
}

void TDLGVerseFormat::ControlsChanged() {
    // checkedId is -1 when no radio is checked, and that is stored as style 0.
    format_.Style = std::max(0, styles_->checkedId());
    format_.IncludeBrackets = checkBrackets_->isChecked();
    format_.IncludeFootnotes = checkFootnotes_->isChecked();
    format_.IncludeVersionTag = checkVersionTag_->isChecked();
    RefreshExample();
}

void TDLGVerseFormat::RefreshExample() {
    // With no Bible set, the example is emptied instead of formatted.
    if (!exampleBible_) {
        example_->clear();
        return;
    }
    example_->setPlainText(FromPageText(FormatVerseRange(kExampleFirstVerse, kExampleLastVerse,
                                                         *exampleBible_, false, format_, strongsData_)));
}
