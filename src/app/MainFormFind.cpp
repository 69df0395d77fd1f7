// The main window's part of Find in Active Book / Commentary, of the reference set editor
// and of the verse list's topic guide and indexer items.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

#include "app/MainForm.h"
#include "core/Cp1252.h"
#include "core/VerseTypes.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/VerseListView.h"
#include "render/PageDecoding.h"
#include "render/ResourceView.h"
#include "settings/HistoryComboBox.h"
#include "tools/BigSearchForm.h"
#include "tools/EnglishStrongsForm.h"
#include "tools/ResourceFind.h"
#include "tools/SearchResourceDlg.h"
#include "tools/TopicGuideForm.h"
#include "tools/UserSets.h"

namespace {

// These texts go straight to QMessageBox. The three not-found texts are shown through the OK and
// Help box in FindInActiveResource, and kSearchAgain through a Yes and No box.
const char kNoWords[] =
    "You did not enter any search words.\nIf you are having difficulty performing a search,\n"
    "please click help for search instructions.";
const char kNotInBook[] =
    "Search text not found in this dictionary.\nIf you are having difficulty performing a "
    "search,\nplease click help for search instructions.";
const char kNotInCommentary[] = "Search text not found in this commentary.\nIf you are having difficulty "
                                "performing a search,\nplease click help for search instructions.";
const char kSearchAgain[] = "Search text not found.\nWould you like to search again from the beginning?";

// The progress text is repainted at most this often: painting the status bar for every
// entry would cost more than reading the entries.
constexpr int kProgressPaintMilliseconds = 40;

// The hourglass and the progress text last as long as one scan, however it ends.
class TScanIndicator {
public:
    // The timer starts here, so progress in the first 40 ms of a scan is never painted.
    explicit TScanIndicator(TMain& window) : window_(window) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        painted_.start();
    }
    // Every constructor's override cursor is undone here and the status bar is cleared, whether
    // the scan finds something or not.
    ~TScanIndicator() {
        QApplication::restoreOverrideCursor();
        window_.SetStatusText(QString());
    }
    void Show(const QString& text) {
        // Paints only when 40 ms have passed since the last paint. Calls at 10 ms and 30 ms are
        // skipped; one at 45 ms paints and restarts the timer.
        if (painted_.elapsed() < kProgressPaintMilliseconds) return;
        window_.SetStatusText(text);
        painted_.restart();
    }

private:
    TMain& window_;
    QElapsedTimer painted_;
};

} // namespace

void TMain::ConnectSearchToolActions() {
    // Both search actions share FindInActiveResource, which the pane argument steers.
    BindAction("ActionSearchDictionary", [this] { FindInActiveResource(TPane::Book); });
    BindAction("ActionSearchCommentary", [this] { FindInActiveResource(TPane::Commentary); });
    BindAction("ActionDefineSets", [this] { UserSetsWindow()->Open(); });
    // The panes' right-click items and tool buttons open the guide and the indexer on what was clicked.
    const auto openGuide = [this](const QString& text) {
        // The window is brought to the front before it is given the text.
        ShowInFront(TopicGuideWindow());
        TopicGuideWindow()->SearchFor(text);
    };
    const auto openIndexer = [this](const QString& word) {
        ShowInFront(EnglishStrongsWindow());
        EnglishStrongsWindow()->IndexWord(word);
    };
    connect(verseListPane_, &TFrameVerseListView::TopicGuideRequested, this, openGuide);
    connect(biblePane_, &TFrameBibleView::TopicGuideRequested, this, openGuide);
    connect(commentaryPane_, &TFrameCommentView::TopicGuideRequested, this, openGuide);
    connect(bookPane_, &TFrameDictView::TopicGuideRequested, this, openGuide);
    // Only the verse list and Bible panes can open the indexer.
    connect(verseListPane_, &TFrameVerseListView::EnglishStrongsRequested, this, openIndexer);
    connect(biblePane_, &TFrameBibleView::EnglishStrongsRequested, this, openIndexer);
    UpdateSearchToolActions();
}

void TMain::UpdateSearchToolActions() {
    Action("ActionSearchDictionary")->setEnabled(HasBooks());
    Action("ActionSearchCommentary")->setEnabled(HasCommentaries());
    // The guide has nothing to look through without a book or a commentary.
    Action("ActionTopicGuide")->setEnabled(HasBooks() || HasCommentaries());
    // The panes follow the enabled state just set on the Topic Guide action.
    verseListPane_->SetTopicGuideAvailable(Action("ActionTopicGuide")->isEnabled());
    biblePane_->SetTopicGuideAvailable(Action("ActionTopicGuide")->isEnabled());
}

TFormUserSets* TMain::UserSetsWindow() {
    // Created once and kept. It is given pointers to the live library and reference sets, not
    // copies of them.
    if (!userSets_) {
        userSets_ = new TFormUserSets(this);
        userSets_->SetLibrary(&Library);
        userSets_->SetReferenceSets(&Properties().ReferenceSets);
        connect(userSets_, &TFormUserSets::HelpRequested, this, [this](int topic) { ShowHelpTopic(topic); });
    }
    return userSets_;
}

TDlgSearchResource* TMain::SearchResourceDialog() {
    if (!searchResource_) {
        searchResource_ = new TDlgSearchResource(this);
        connect(searchResource_, &TDlgSearchResource::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return searchResource_;
}

// Does nothing without an active module of the chosen kind or without ReferenceBible. The dialog
// keeps coming back after each search until it is cancelled.
void TMain::FindInActiveResource(TPane pane) {
    const bool commentary = pane == TPane::Commentary;
    const TQMCommentaryModule* activeCommentary = commentary ? commentaryPane_->CurrentCommentary() : nullptr;
    const TQMDictionaryModule* activeBook = commentary ? nullptr : bookPane_->CurrentBook();
    if ((!activeCommentary && !activeBook) || !ReferenceBible) return;
    TFrameResourceView* viewer = commentary ? commentaryPane_->ResourceView() : bookPane_->ResourceView();
    // Read afresh each time because showing a hit moves the pane to another entry.
    const auto currentIndex = [&] {
        return commentary ? commentaryPane_->CurrentVerseIndex() : bookPane_->CurrentEntry();
    };
    // An information box with OK and Help; Help opens the search instructions.
    const auto tell = [this](const char* text) {
        if (QMessageBox::information(this, QApplication::applicationName(), text,
                                     QMessageBox::Ok | QMessageBox::Help) == QMessageBox::Help)
            ShowHelpTopic(TDlgSearchResource::kHelpTopic);
    };

    TDlgSearchResource* dialog = SearchResourceDialog();
    dialog->setWindowTitle("Find in " +
                           FromPageText(commentary ? activeCommentary->GetTitle() : activeBook->GetTitle()));
    for (;;) {
        dialog->QueryBox()->setFocus();
        const int result = dialog->exec();
        if (result == QDialog::Rejected) return;
        // Lets pending events run after the dialog closes and before the scan begins.
        QApplication::processEvents();
        const bool caseSensitive = dialog->CaseBox()->isChecked();
        const std::string query =
            FindQuery(cp1252::FromUtf8(dialog->QueryBox()->currentText().toStdString()), caseSensitive);
        // An empty or all-space query gets the message and the dialog again.
        if (query.find_first_not_of(' ') == std::string::npos) {
            tell(kNoWords);
            continue;
        }
        const QString shownQuery = FromPageText(query);
        const QTextDocument::FindFlags flags =
            caseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
        // The Find First button starts at entry 0; any other accepted button starts after the
        // current entry.
        bool first = result == TDlgSearchResource::kFindFirst;
        for (;;) {
            // "Find Next" looks further in the entry on show before it reads the next ones.
            if (!first && viewer->find(shownQuery, flags)) break;
            int found = -1;
            {
                // Scoped to this block so the cursor is restored and the status cleared before a
                // hit is shown or a message box opens.
                TScanIndicator indicator(*this);
                // For example, Find Next with entry 7 on show scans from 8.
                const int start = first ? 0 : currentIndex() + 1;
                if (commentary) {
                    found = FindInCommentary(*activeCommentary, query, caseSensitive, start, *ReferenceBible,
                                             [&indicator](int item) {
                                                 // The commentary total is kStandardVerseCount, so
                                                 // item 0 shows as "1/" followed by that count.
                                                 indicator.Show(
                                                     QString("%1/%2").arg(item + 1).arg(kStandardVerseCount));
                                             });
                } else {
                    const int count = activeBook->EntryCount();
                    found = FindInBook(*activeBook, query, caseSensitive, start, *ReferenceBible,
                                       [&indicator, count](int item) {
                                           indicator.Show(QString("%1/%2").arg(item + 1).arg(count));
                                       });
                }
            }
            if (found >= 0) {
                if (commentary)
                    commentaryPane_->ShowCommentAtVerse(found);
                else
                    bookPane_->ShowBookEntry(found);
                // The hit entry is searched from its start so its first match is highlighted.
                viewer->moveCursor(QTextCursor::Start);
                viewer->find(shownQuery, flags);
                break;
            }
            // A scan that began at 0 has covered everything, so the not-found message is final.
            // Otherwise the user may start again from the beginning.
            if (first || currentIndex() == 0) {
                tell(commentary ? kNotInCommentary : kNotInBook);
                break;
            }
            if (QMessageBox::information(this, QApplication::applicationName(), kSearchAgain,
                                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
                break;
            // On the next pass the scan starts at 0 and the viewer search is skipped.
            first = true;
        }
    }
}
