/*
 * Builds the English-Strong's indexer window and runs the indexing: a word box with history, Go
 * and Help buttons, three testament radio buttons, and a resource view for the result page. Go,
 * from the button or Enter, checks the typed word against the reference Bible, adds it to the
 * history and calls RunIndexer; IndexWord does the same for a word handed in, without the check.
 * RunIndexer indexes for the testament stored in the EngStrBooks property, shows the page and
 * remembers the word, so a later testament click indexes that word again. The placement is
 * restored when the window is built and saved each time it hides.
 */
#include "tools/EnglishStrongsForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"
#include "render/HtmlPrinting.h"
#include "render/PageDecoding.h"
#include "render/ResourceView.h"
#include "settings/HistoryComboBox.h"
#include "settings/QMProperties.h"
#include "settings/WindowPlacement.h"
#include "tools/EnglishStrongsIndexer.h"

// A tool window of the main window: above it, never above dialogs or other programs.
TFormEnglishStrongs::TFormEnglishStrongs(const ModuleLibrary& library, QWidget* parent)
    : QWidget(parent, Qt::Tool), library_(library) {
    setObjectName("FormEnglishStrongs");
    setWindowTitle(tr("English-Strong's Indexer"));

    auto* label = new QLabel(tr("Enter an English KJV word to index and click Go:"), this);
    wordBox_ = new THistoryComboBox("EnglishStrongsIndexer", this);
    wordBox_->setObjectName("RzMRUComboBoxWord");
    wordBox_->setEditable(true);
    wordBox_->setMinimumContentsLength(20);
    label->setBuddy(wordBox_);
    // Enter in the editable box runs the same check and indexing as the Go button.
    connect(wordBox_->lineEdit(), &QLineEdit::returnPressed, this, [this] { Go(); });
    auto* buttonGo = new QPushButton(tr("Go"), this);
    buttonGo->setObjectName("ButtonGo");
    buttonGo->setDefault(true);
    connect(buttonGo, &QPushButton::clicked, this, [this] { Go(); });
    auto* buttonHelp = new QPushButton(tr("&Help"), this);
    buttonHelp->setObjectName("ButtonHelp");
    connect(buttonHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });

    // Ids are the values of the "EngStrBooks" setting.
    testament_ = new QButtonGroup(this);
    auto* radioRow = new QHBoxLayout;
    // The buttons come in the order Old, New, Both, with ids 1, 2 and 0 from EsiTestament, so
    // showEvent can find the button for a stored setting.
    for (const auto& [caption, setting] :
         {std::pair{tr("Old Testament"), int(kEsiOldTestament)},
          std::pair{tr("New Testament"), int(kEsiNewTestament)}, std::pair{tr("Both"), int(kEsiBoth)}}) {
        auto* radio = new QRadioButton(caption, this);
        testament_->addButton(radio, setting);
        radioRow->addWidget(radio);
    }
    radioRow->addStretch(1);
    // idClicked comes only from user clicks, not from setChecked, so restoring the radio in
    // showEvent does not start indexing.
    connect(testament_, &QButtonGroup::idClicked, this, [this](int setting) { TestamentClicked(setting); });

    resultView_ = new TFrameResourceView(this);
    resultView_->setObjectName("ResultView");
    resultView_->SetReferenceBible(library_.ReferenceBible);
    resultView_->SetLexicons(library_.HebrewLexicon, library_.GreekLexicon);

    auto* actionCopy = new QAction(tr("Copy Selected Text"), this);
    actionCopy->setShortcut(QKeySequence(tr("Ctrl+C")));
    connect(actionCopy, &QAction::triggered, resultView_, &QTextBrowser::copy);
    auto* actionSelectAll = new QAction(tr("Select All"), this);
    actionSelectAll->setShortcut(QKeySequence(tr("Ctrl+A")));
    connect(actionSelectAll, &QAction::triggered, resultView_, &QTextBrowser::selectAll);
    actionLoadVerses_ = new QAction(tr("Load all referenced verses in Verse List Display"), this);
    actionLoadVerses_->setStatusTip(
        tr("Loads all the verses referenced in the results into the Verse List display."));
    // Disabled until RunIndexer has shown a page; before that there are no references to load.
    actionLoadVerses_->setEnabled(false);
    connect(actionLoadVerses_, &QAction::triggered, this, [this] {
        // Sends the verses referenced on the page now shown, with a fixed title for the verse
        // list.
        emit VerseListRequested(resultView_->ReferencedVerses(), tr("English-Strongs Indexer References"));
    });
    // The indexer's page goes straight to the printer, all of it.
    actionPrint_ = new QAction(tr("Print this window"), this);
    // Disabled for the same reason as Load Verses, and enabled at the same point in RunIndexer.
    actionPrint_->setEnabled(false);
    connect(actionPrint_, &QAction::triggered, this,
            [this] { PrintHtmlWithoutDialog(this, resultView_->toHtml()); });
    // The lambda copies the local action pointers. The actions are children of the window, so they
    // outlive the constructor.
    resultView_->OnEntryRightClick = [=, this](const TResourceViewRightClick& click) {
        QMenu menu(this);
        // Copy is enabled or disabled each time the menu opens, depending on whether the view has
        // a selection.
        actionCopy->setEnabled(resultView_->textCursor().hasSelection());
        menu.addAction(actionCopy);
        menu.addAction(actionSelectAll);
        menu.addSeparator();
        menu.addAction(actionLoadVerses_);
        menu.addSeparator();
        menu.addAction(actionPrint_);
        menu.exec(click.GlobalPos);
    };

    // The footer's note wraps in a narrow window instead of being cut off, as a status bar
    // message would be.
    footer_ =
        new QLabel(tr("Note: Italic words of the KJV are not included in the English-Strong's index."), this);
    footer_->setObjectName("LabelNote");
    footer_->setWordWrap(true);
    footer_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);

    auto* wordRow = new QHBoxLayout;
    wordRow->addWidget(wordBox_, 1);
    wordRow->addWidget(buttonGo);
    wordRow->addWidget(buttonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(wordRow);
    layout->addLayout(radioRow);
    layout->addWidget(resultView_, 1);
    layout->addWidget(footer_);

    // Esc closes the window, as it closes every dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    resize(480, 520);
    // The placement is restored after the default resize, so it is applied last.
    RestorePlacement(this, Properties().StateESI, parent);
}

void TFormEnglishStrongs::showEvent(QShowEvent* event) {
    // The button whose id is the stored setting is checked on each showing. If no button has that
    // id, button() returns nullptr and the radios stay as they are.
    if (QAbstractButton* radio = testament_->button(Properties().EngStrBooks)) radio->setChecked(true);
    QWidget::showEvent(event);
}

// Closing hides the window; its place is kept for the next time.
void TFormEnglishStrongs::hideEvent(QHideEvent* event) {
    // Saved on every hide, so closing the window with Esc also records its place.
    Properties().StateESI = CurrentPlacement(this);
    QWidget::hideEvent(event);
}

void TFormEnglishStrongs::TestamentClicked(int setting) {
    // Stored before indexing again, because RunIndexer reads the testament from the property, not
    // from the radios.
    Properties().EngStrBooks = setting;
    // If nothing has been indexed yet, the click only changes the setting.
    if (!lastIndexedWord_.empty()) RunIndexer(lastIndexedWord_);
}

void TFormEnglishStrongs::Go() {
    std::string word;
    // The typed UTF-8 text is converted to cp1252 before checking. Without a reference Bible, the
    // no-verses message is shown instead of the check.
    const std::string problem =
        library_.ReferenceBible
            ? CheckIndexerWord(*library_.ReferenceBible,
                               cp1252::FromUtf8(wordBox_->currentText().toStdString()), word)
            : std::string(kEsiNoVersesMessage);
    if (!problem.empty()) {
        QMessageBox::information(this, windowTitle(), FromPageText(problem));
        return;
    }
    // The history gets the checked word (trimmed and lower-cased), not the raw text.
    wordBox_->AddToHistory(FromPageText(word));
    RunIndexer(word);
}

void TFormEnglishStrongs::IndexWord(const QString& word) {
    // The word is not trimmed or looked up in the word list here. It is only lower-cased before
    // indexing.
    const QString lower = word.toLower();
    wordBox_->setCurrentText(lower);
    wordBox_->AddToHistory(lower);
    RunIndexer(cp1252::FromUtf8(lower.toStdString()));
}

void TFormEnglishStrongs::RunIndexer(const std::string& word) {
    // Without a Bible or Strong's data, it returns before anything changes, so the window keeps
    // its page and lastIndexedWord_.
    if (!library_.ReferenceBible || !library_.StrongsData) return;
    // Override cursors stack, so every return after this point restores the cursor once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int testament = Properties().EngStrBooks;
    const EsiIndex index = BuildEnglishStrongsIndex(*library_.ReferenceBible, word, testament);
    if (index.noVerses) {
        QApplication::restoreOverrideCursor();
        QMessageBox::information(this, windowTitle(), FromPageText(kEsiNoVersesMessage));
        return;
    }
    resultView_->ApplyDisplayProperties(Properties().DictView);
    resultView_->ShowEntry(BuildEnglishStrongsPage(index, testament, *library_.StrongsData,
                                                   library_.HebrewLexicon, library_.GreekLexicon),
                           word, 0, 0, {});
    actionLoadVerses_->setEnabled(true);
    actionPrint_->setEnabled(true);
    QApplication::restoreOverrideCursor();
    // Recorded only after a page is shown, so a testament click indexes again only a word that
    // produced a page.
    lastIndexedWord_ = word;
}
