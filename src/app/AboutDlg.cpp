/*
 * Builds the About box: a column of labels for the name, the application version, the web and mail
 * links and an initially empty timing line, over an OK button. Ctrl+Shift+B calls RunTimingTest,
 * which runs whatever test SetTimingTest handed in and writes its answer into the timing line.
 * RunVerseTimingTest is a ready-made test body that times a caller-supplied verse reader.
 */
#include "app/AboutDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTimingPasses = 11;
// What a title bar takes beside the title: the window's icon and its buttons.
constexpr int kTitleBarRoom = 120;
} // namespace

// The clock spans all passes together, not one of them. With verseCount 4, each pass reads verses
// 1, 2 and 3, so readVerse runs 33 times. A verseCount of 1 or less reads nothing, and the report
// then holds only the loops' own time.
QString RunVerseTimingTest(int verseCount, const std::function<void(int)>& readVerse) {
    QElapsedTimer timer;
    timer.start();
    for (int pass = 0; pass < kTimingPasses; ++pass)
        for (int verse = 1; verse < verseCount; ++verse)
            readVerse(verse);
    return QString("%1 milliseconds.").arg(timer.elapsed());
}

TAboutDlg::TAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName("AboutDlg");
    setWindowTitle(tr("About Quillmere"));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(24, 16, 24, 12);

    auto* logo = new QLabel(this);
    logo->setObjectName("Logo");
    logo->setText("<span style='font-size:20pt; font-weight:bold; color:#2b3a55'>Quillmere</span>");
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo);

    const QString version = QApplication::applicationVersion();
    auto* versionLabel = new QLabel(QString("Version %1").arg(version), this);
    versionLabel->setObjectName("Version");
    versionLabel->setAlignment(Qt::AlignCenter);
    layout->addWidget(versionLabel);

    auto* links = new QLabel(this);
    links->setObjectName("Links");
    links->setTextFormat(Qt::RichText);
    links->setOpenExternalLinks(true);
    links->setAlignment(Qt::AlignCenter);
    // The mail link puts the running version into the subject of the message it opens.
    links->setText(QString("<a href='%1'>%1</a><br><a href='mailto:%2?subject=Quillmere%20%3'>%2</a>")
                       .arg(kQuillmereWebAddress, kSupportMailAddress, version));
    layout->addWidget(links);

    timing_ = new QLabel(this);
    timing_->setObjectName("Timing");
    timing_->setAlignment(Qt::AlignCenter);
    layout->addWidget(timing_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);

    auto* shortcut = new QShortcut(QKeySequence("Ctrl+Shift+B"), this);
    connect(shortcut, &QShortcut::activated, this, &TAboutDlg::RunTimingTest);

    // The box takes the size of its contents, but never so narrow that the title bar has
    // to cut the title (title bars commonly use a bold face).
    QFont titleFont = font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarRoom;
    // The minimum is the larger of the layout's own width and the bold title's width plus the room
    // for icon and buttons. adjustSize then fits the box to that.
    setMinimumWidth(std::max(layout->sizeHint().width(), titleWidth));
    adjustSize();
}

void TAboutDlg::RunTimingTest() {
    // Without a test the shortcut does nothing. A test that answers std::nullopt leaves the last
    // result on screen, and the wait cursor is shown only while the test runs.
    if (!timingTest_) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::optional<QString> result = timingTest_();
    QApplication::restoreOverrideCursor();
    if (result) timing_->setText(*result);
}

QString TAboutDlg::TimingText() const {
    return timing_->text();
}
