// The main window's side of the book pane and of the entry frames: creating and restoring
// the pane, the links from the other panes that lead into books, and the dispatcher of the
// links that name modules by abbreviation.
#include <QApplication>
#include <QMessageBox>
#include <QScrollBar>

#include "app/MainForm.h"
#include "core/Cp1252.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/VerseListView.h"
#include "render/LinkSchemes.h"
#include "render/ResourceLinkDlg.h"
#include "settings/QMProperties.h"

// Builds the book pane and wires its requests to the main window's handlers, storing it in
// bookPane_ before returning it. The lambdas in ConnectEntryFrameLinks, ConnectBookRequests and
// OpenModuleLink all call through bookPane_, so this must run before any of them can fire.
TPaneFrame* TMain::CreateBookPane(QWidget* panel) {
    bookPane_ = new TFrameDictView(panel);
    connect(bookPane_, &TFrameDictView::ShowPaneRequested, this, [this] { ShowBookPane(); });
    connect(bookPane_, &TFrameDictView::MaximizeRequested, this,
            [this] { ToggleMaximizedPane(TPane::Book); });
    connect(bookPane_, &TFrameDictView::StatusTextRequested, this,
            [this](const QString& text) { SetStatusText(text); });
    connect(bookPane_, &TFrameDictView::BibleSearchRequested, this,
            [this](const QString& text, const TQMBibleModule* bible) { SearchBibleFor(text, bible); });
    connect(bookPane_, &TFrameDictView::VerseListRequested, this, &TMain::ShowVerseListOf);
    connect(bookPane_, &TFrameDictView::VerseRequested, this, [this](int verse) { GoToVerse(verse, true); });
    // A new or deleted entry changes the book links under the verses.
    connect(bookPane_, &TFrameDictView::BookEntriesChanged, this, [this] {
        // Only the panes whose settings show book links are redrawn. The verse list and Bible
        // panes must already exist by the time an entry is added or deleted.
        if (Properties().VerseListView.LinkDictionaries) verseListPane_->RefreshVerses();
        if (Properties().BibleView.LinkDictionaries) biblePane_->RedisplayChapter();
    });
    // Each change to the New Entry action's state schedules a refresh of the window's actions, so
    // the menus and toolbars follow the pane.
    connect(bookPane_->Action("ActionNewEntry"), &QAction::changed, this,
            [this] { ScheduleUpdateActions(); });
    // The book pane's own entry frame gets the same lexicon and module-link handling as the
    // commentary frame.
    ConnectEntryFrameLinks(bookPane_->ResourceView());
    connect(bookPane_->ResourceView(), &TFrameResourceView::VerseListRequested, this,
            &TMain::ShowVerseListOf);
    connect(bookPane_->ResourceView(), &TFrameResourceView::VerseRequested, this,
            [this](int verse) { GoToVerse(verse, true); });
    return bookPane_;
}

void TMain::ConnectEntryFrameLinks(TFrameResourceView* frame) {
    // The frame asks for a Bible through this callback. It gets the Bible pane's current Bible, or
    // ReferenceBible when there is no Bible pane or it has no current Bible, so the result can
    // still be null.
    frame->CurrentBible = [this]() -> const TQMBibleModule* {
        return biblePane_ && biblePane_->CurrentBible() ? biblePane_->CurrentBible() : ReferenceBible;
    };
    connect(frame, &TFrameResourceView::LexiconEntryRequested, this,
            [this](const TQMDictionaryModule* lexicon, int entry) {
                // Lexicon links open at the entry with no verse attached.
                bookPane_->ShowBookEntry(lexicon, entry, NoVerse, 0);
            });
    connect(frame, &TFrameResourceView::ModuleLinkRequested, this,
            [this](const QString& address) { OpenModuleLink(address); });
}

// Instantiated for the Bible pane and the verse list pane, so each of those types must declare all
// four signals used here.
template <typename PaneType> void TMain::ConnectBookRequests(PaneType* pane) {
    connect(pane, &PaneType::LexiconEntryRequested, this,
            [this](const TQMDictionaryModule* lexicon, int entry) {
                bookPane_->ShowBookEntry(lexicon, entry, NoVerse, 0);
            });
    connect(pane, &PaneType::BookEntryRequested, this,
            [this](const TQMDictionaryModule* book, int entry, int verse) {
                // The verse is passed twice, both as the verse and as the last argument. Lexicon
                // links pass NoVerse and 0 instead.
                bookPane_->ShowBookEntry(book, entry, verse, verse);
            });
    connect(pane, &PaneType::ReferenceLinksRequested, this,
            [this](const TQMDictionaryModule* book, int verse, const QStringList& titles) {
                // Unlike the entry frames, there is no fallback to ReferenceBible here. Without a
                // current Bible in the Bible pane the request is dropped.
                if (const TQMBibleModule* bible = biblePane_->CurrentBible())
                    ResourceLinkDialog()->ShowLinks(book, verse, *bible, titles);
            });
    // A double-clicked word is looked up in the book pane.
    connect(pane, &PaneType::BookLookupRequested, this, [this](const QString& text) {
        // With no books loaded the lookup is skipped.
        if (HasBooks()) bookPane_->LookUpWord(text);
    });
}

void TMain::ConnectBookLinks() {
    ConnectBookRequests(biblePane_);
    ConnectBookRequests(verseListPane_);
    // The commentary pane's entries link into books and modules the same way; a Strong's
    // search from them runs in the Strong's Bible.
    TFrameResourceView* comments = commentaryPane_->ResourceView();
    ConnectEntryFrameLinks(comments);
    connect(comments, &TFrameResourceView::StrongsSearchRequested, this,
            [this](const QString& text) { SearchBibleFor(text, Library.StrongsBible); });
    // OpenModuleLink emits this signal for commentary links. Until this connection is made, such
    // links open nothing.
    connect(this, &TMain::CommentaryLinkRequested, this, [this](int commentary, int verseIndex) {
        commentaryPane_->ShowCommentaryAt(commentary, verseIndex);
    });
}

void TMain::ShowVerseListOf(const TVerseList& verses, const QString& title) {
    // The title is converted from UTF-8 to cp1252 before the verse list takes it.
    verseListPane_->LoadVerses(verses, {}, cp1252::FromUtf8(title.toStdString()), false);
}

void TMain::GoToVerse(int verse, bool select) {
    biblePane_->JumpToVerse(verse);
    // The jump always happens; the verse is selected in the text view only when select is true.
    if (select) biblePane_->TextView()->SelectVerse(verse);
}

// "ActiveResources" items 3 and 4 name the book and entry of the last run.
void TMain::RestoreBookPane() {
    // With no books the pane is left untouched and bookScroll_ keeps its value.
    if (Library.Books.empty()) return;
    bookPane_->SetLibrary(Library);
    const TQMProperties& settings = Properties();
    const std::vector<std::string>& items = settings.ActiveResources;
    // Needs at least five items, since slots 3 and 4 are read, and an abbreviation the library
    // knows.
    const bool named = items.size() > 4 && !items[3].empty() && Library.BookAbbreviations.Contains(items[3]);
    // The book and entry are shown in one step, so the entry a tab change passes through on
    // its way is no stop in the Back list.
    if (!named) {
        // With no usable saved book, the first book opens at entry 0.
        bookPane_->ShowBookEntry(Library.Books.front(), 0, NoVerse, 0);
        return;
    }
    const TQMDictionaryModule* book = Library.Books.front();
    // Runs from the last book down to index 1, and index 0 stays the default. For three books it
    // checks 2 and then 1. When abbreviations match without regard to case, the latest book in the
    // list wins.
    for (size_t index = Library.Books.size() - 1; index >= 1; --index) {
        if (cp1252::SameText(Library.Books[index]->GetAbbreviation(), items[3])) {
            book = Library.Books[index];
            break;
        }
    }
    bool isNumber = false;
    int entry = QString::fromStdString(items[4]).toInt(&isNumber);
    // A non-number or out-of-range entry falls back to 0. For example, "12" in a book of 10
    // entries opens entry 0.
    if (!isNumber || entry < 0 || entry >= book->EntryCount()) entry = 0;
    bookPane_->ShowBookEntry(book, entry, NoVerse, 0);
    // Only the saved scroll value is stored here.
    bookScroll_ = settings.DocPosBook;
}

// Writes what RestoreBookPane reads: the book abbreviation into slot 3, the entry number as
// decimal text into slot 4, and the scroll position into DocPosBook. With no books, the slots get
// empty strings and the position 0.
void TMain::RecordBookPaneState() {
    TQMProperties& settings = Properties();
    // The list only grows; existing items are kept and added ones are empty.
    if (settings.ActiveResources.size() < 5) settings.ActiveResources.resize(5);
    const TQMDictionaryModule* book = Library.Books.empty() ? nullptr : bookPane_->CurrentBook();
    settings.ActiveResources[3] = book ? book->GetAbbreviation() : std::string();
    settings.ActiveResources[4] = book ? std::to_string(bookPane_->CurrentEntry()) : std::string();
    settings.DocPosBook = book ? bookPane_->ResourceView()->verticalScrollBar()->value() : 0;
}

// Collects the books, commentaries, current module indices and reference Bible into a context. It
// lets the namespace-level OpenModuleLink decide what the cp1252 address means, then carries out
// the single action it returns.
void TMain::OpenModuleLink(const QString& address) {
    ModuleLinkContext context;
    context.Books = Library.Books;
    context.CurrentBook = bookPane_->CurrentModuleIndex();
    context.Commentaries = Library.Commentaries;
    context.CurrentCommentary = Pane(TPane::Commentary)->CurrentModuleIndex();
    context.ReferenceBible = ReferenceBible;
    // The leading :: is needed because the member of the same name would otherwise hide the
    // namespace-level function.
    const ModuleLinkAction action = ::OpenModuleLink(cp1252::FromUtf8(address.toStdString()), context);
    const auto tell = [this](const std::string& message) {
        QMessageBox::information(this, QApplication::applicationName(),
                                 QString::fromStdString(cp1252::ToUtf8(message)));
    };
    switch (action.kind) {
    case ModuleLinkAction::Kind::None:
        return;
    case ModuleLinkAction::Kind::Error:
        tell(action.message);
        return;
    case ModuleLinkAction::Kind::ShowImage:
        // ShowImage returns false when there is no viewer or no image of that name, and then the
        // action's message is shown.
        if (!ShowImage(QString::fromStdString(cp1252::ToUtf8(action.name)))) tell(action.message);
        return;
    case ModuleLinkAction::Kind::ShowBookEntry:
        // action.module indexes Library.Books, the same list handed over as context.Books.
        bookPane_->ShowBookEntry(Library.Books[size_t(action.module)], action.entry, NoVerse, NoVerse);
        return;
    case ModuleLinkAction::Kind::ShowCommentary:
        // Goes through the connection made in ConnectBookLinks, which passes verse minus one as
        // the verse index. For example, verse 1 becomes index 0.
        emit CommentaryLinkRequested(action.module, action.verse - 1);
        return;
    }
}
