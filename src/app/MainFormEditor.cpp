// The main window's side of the entry editor: creating it, the panes' commands and links
// that open it or send it links, and showing what it saved.
#include "app/MainForm.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/VerseListView.h"
#include "settings/QMProperties.h"
#include "usermodules/EditorForm.h"

bool TMain::EditorAvailable() {
    if (editor_) return true;
    const TQMBibleModule* bible = ReferenceBible ? ReferenceBible : Library.ReferenceBible;
    // Without a Bible no verse can be named or read in the editor.
    if (!bible) return false;
    editor_ = new TEditorForm(*bible, this);
    connect(editor_, &TEditorForm::CommentarySaved, this, &TMain::CommentarySaved);
    connect(editor_, &TEditorForm::BookEntrySaved, this, &TMain::BookEntrySaved);
    connect(editor_, &TEditorForm::HelpTopicRequested, this, &TMain::ShowHelpTopic);
    connect(editor_, &TEditorForm::EditingFinished, this, [this] { ScheduleUpdateActions(); });
    return true;
}

TEditorForm* TMain::Editor() const {
    return editor_;
}

void TMain::EditCommentary(TQMCommentaryModule* commentary, int verseIndex) {
    if (commentary && EditorAvailable()) editor_->EditCommentary(commentary, verseIndex);
    ScheduleUpdateActions();
}

void TMain::EditBookEntry(TQMDictionaryModule* book, int entry) {
    if (book && EditorAvailable()) editor_->EditBookEntry(book, entry);
    ScheduleUpdateActions();
}

void TMain::ConnectEditorRequests() {
    // Renaming or deleting a module while its entry is open would pull the file from under the editor.
    EditorEditing = [this] { return editor_ && editor_->Editing(); };
    for (TPaneFrame* pane : panes_) {
        pane->EditorAcceptsLinks = [this] { return editor_ && editor_->Editing(); };
        connect(pane, &TPaneFrame::EditorInsertRequested, this, [this](const QString& text) {
            if (editor_ && editor_->Editing()) editor_->InsertAtSelection(text);
        });
    }
    connect(commentaryPane_, &TFrameCommentView::EditorRequested, this, &TMain::EditCommentary);
    connect(bookPane_, &TFrameDictView::EditorRequested, this, &TMain::EditBookEntry);
}

void TMain::CommentarySaved(TQMCommentaryModule* commentary, int verseIndex) {
    commentaryPane_->ReloadEntryTitles();
    const TQMCommentaryModuleArray& shown = commentaryPane_->Commentaries();
    const auto at = std::find(shown.begin(), shown.end(), commentary);
    if (at != shown.end()) commentaryPane_->ShowCommentaryAt(int(at - shown.begin()), verseIndex, 0, 0, true);
    if (Properties().BibleView.LinkCommentaries) biblePane_->RedisplayChapter();
    if (Properties().VerseListView.LinkCommentaries) verseListPane_->RefreshVerses();
    ScheduleUpdateActions();
}

void TMain::BookEntrySaved(TQMDictionaryModule* book, int entry) {
    bookPane_->SelectBook(book);
    bookPane_->ShowBookEntry(entry, NoVerse);
    if (Properties().VerseListView.LinkDictionaries) verseListPane_->RefreshVerses();
    if (Properties().BibleView.LinkDictionaries) biblePane_->RedisplayChapter();
    ScheduleUpdateActions();
}
