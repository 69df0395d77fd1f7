// The User menu's commands: creating, renaming, deleting and exporting user commentaries
// and books, copying ranges of comments and book entries, and importing old note sets.
// After every change the library, the panes and the menus follow without a restart.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <filesystem>

#include "app/MainForm.h"
#include "core/Cp1252.h"
#include "core/ReferenceParser.h"
#include "core/SafeFileWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/PaneCommands.h"
#include "panes/VerseListView.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"
#include "usermodules/BookRangeDlg.h"
#include "usermodules/ImportNameDlg.h"
#include "usermodules/ImportProgressForm.h"
#include "usermodules/NoteSetImport.h"
#include "usermodules/NotesExportDlg.h"
#include "usermodules/NotesExportWriter.h"
#include "usermodules/UserModuleText.h"

namespace {

// These help topic ids are handed to the name dialog, which sends them back through HelpRequested.
constexpr int kHelpUserBook = 130;
constexpr int kHelpUserCommentary = 140;
constexpr int kHelpImport = 120;

// Module strings are kept in Windows-1252: Local turns them into UTF-8 for Qt, and Cp1252 converts
// back.
QString Local(const std::string& text) {
    return QString::fromStdString(cp1252::ToUtf8(text));
}

std::string Cp1252(const QString& text) {
    return cp1252::FromUtf8(text.toStdString());
}

// The first module with the abbreviation wins, and 0 is returned when none matches, so callers
// then fall back to the first module.
template <typename Module>
int IndexOfAbbreviation(const std::vector<Module*>& modules, const std::string& abbreviation) {
    for (size_t i = 0; i < modules.size(); ++i)
        if (modules[i]->GetAbbreviation() == abbreviation) return int(i);
    return 0;
}

} // namespace

// --- Windows, created once --------------------------------------------------------------------

TImportNameDlg* TMain::NameDialog() {
    // The name dialog is built once, and its help connection with it.
    if (!nameDialog_) {
        nameDialog_ = new TImportNameDlg(this);
        connect(nameDialog_, &TImportNameDlg::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return nameDialog_;
}

TBookRangeDlg* TMain::BookRangeDialog() {
    if (!bookRangeDialog_) bookRangeDialog_ = new TBookRangeDlg(this);
    return bookRangeDialog_;
}

TNotesExportDlg* TMain::NotesExportDialog() {
    if (!notesExportDialog_) notesExportDialog_ = new TNotesExportDlg(this);
    return notesExportDialog_;
}

TFormImportProgress* TMain::ImportProgressWindow() {
    if (!importProgress_) importProgress_ = new TFormImportProgress(this);
    return importProgress_;
}

void TMain::ConnectUserModuleActions() {
    // The helper wraps each member function pointer in a lambda for BindAction, capturing this and
    // the pointer by value.
    const auto bind = [this](const char* name, void (TMain::*run)()) {
        BindAction(name, [this, run] { (this->*run)(); });
    };
    bind("ActionNewCommentary", &TMain::NewUserCommentary);
    bind("ActionNewBook", &TMain::NewUserBook);
    bind("ActionCopyCommentRange", &TMain::CopyCommentRange);
    bind("ActionCopyBookRange", &TMain::CopyBookRange);
    bind("ActionImport3x", &TMain::ImportNoteSet);
    bind("ActionExportNotes", &TMain::ExportNotes);
}

void TMain::UpdateUserModuleActions() {
    Action("ActionCopyCommentRange")->setEnabled(HasCommentaries());
    Action("ActionCopyBookRange")->setEnabled(HasBooks());
    // Export is enabled when there is any user commentary or any book that is not read-only.
    Action("ActionExportNotes")->setEnabled(!Library.UserCommentaries.empty() || !UserBooks().empty());
}

// After the library changes, the Bible and verse list panes get the current module lists, so that
// their links point at modules that still exist; they are then redrawn.
void TMain::RefreshLinkingPanes() {
    biblePane_->SetCommentaries(Library.Commentaries, Library.UserCommentaries);
    biblePane_->SetBooks(Library.Books);
    verseListPane_->SetLinkedModules(Library.Commentaries, Library.Books, Library.UserCommentaries);
    biblePane_->RedisplayChapter();
    verseListPane_->RefreshVerses();
}

namespace {

// Every loaded module's names but those of `except`, for the name dialog's checks.
std::vector<TModuleName> ModuleNamesExcept(const ModuleLibrary& library, const void* except) {
    // Modules are matched to except by address, so nullptr excludes none and a rename can leave
    // out the renamed module's own names.
    std::vector<TModuleName> names;
    const auto add = [&](const auto& modules) {
        for (const auto* m : modules)
            if (m != except) names.push_back({m->GetTitle(), m->GetAbbreviation()});
    };
    add(library.Bibles);
    add(library.Books);
    add(library.Commentaries);
    return names;
}

} // namespace

// --- Create --------------------------------------------------------------------------------------

void TMain::NewUserCommentary() {
    // Creation starts with an empty title and abbreviation, and every loaded name is checked
    // against.
    TImportNameDlg* dialog = NameDialog();
    dialog->Prepare(tr("Create User Commentary"), kHelpUserCommentary,
                    tr("Specify commentary title and abbreviation."), {}, {},
                    ModuleNamesExcept(Library, nullptr));
    if (dialog->exec() != QDialog::Accepted) return;
    const std::string folder = Library.UserFolder;
    if (!TQMCommentaryModule::CreateUserCommentary(dialog->Title(), dialog->Abbreviation(), folder)) {
        QMessageBox::critical(this, QApplication::applicationName(), tr("Error creating user commentary."));
        return;
    }
    // The verse is taken before the library changes. With no current verse, the Bible pane's top
    // verse minus one is used, floored at 0: top verse 5 gives 4, and top verse 0 gives max(0, -1)
    // = 0.
    int verse = commentaryPane_->CurrentVerseIndex();
    if (verse < 0) verse = std::max(0, biblePane_->TopVerse() - 1);
    // A pane that had no commentaries is given the list with SetCommentaries; one that already had
    // some reloads it.
    const bool hadCommentaries = !Library.Commentaries.empty();
    // The user folder is scanned again, skipping the modules excluded from linking.
    Library.AddCommentaries(folder, Properties().ExcludeFromLinking.Items());
    if (hadCommentaries)
        commentaryPane_->ReloadCommentaries(Library.Commentaries);
    else
        commentaryPane_->SetCommentaries(Library.Commentaries);
    RebuildModuleMenusFromLibrary();
    // The new commentary is found by the abbreviation entered; if it is not found, index 0 is
    // shown.
    commentaryPane_->ShowCommentaryAt(IndexOfAbbreviation(Library.Commentaries, dialog->Abbreviation()),
                                      verse, 0, 0, true);
    RefreshLinkingPanes();
}

void TMain::NewUserBook() {
    TImportNameDlg* dialog = NameDialog();
    dialog->Prepare(tr("Create User Book"), kHelpUserBook, tr("Specify book title and abbreviation."), {}, {},
                    ModuleNamesExcept(Library, nullptr));
    if (dialog->exec() != QDialog::Accepted) return;
    const std::string folder = Library.UserFolder;
    if (!TQMDictionaryModule::CreateUserBook(dialog->Title(), dialog->Abbreviation(), folder)) {
        QMessageBox::critical(this, QApplication::applicationName(), tr("Error creating user book."));
        return;
    }
    // The book pane is either set up for the first time or reloaded, in the same way as the
    // commentary pane.
    const bool hadBooks = !Library.Books.empty();
    Library.AddBooks(folder, Properties().ExcludeFromLinking.Items());
    if (hadBooks)
        bookPane_->ReloadBooks(Library.Books);
    else
        bookPane_->SetBooks(Library.Books);
    RebuildModuleMenusFromLibrary();
    // The new book is selected by looking up its abbreviation, with the first book used when it is
    // not found.
    bookPane_->SelectBook(Library.Books[size_t(IndexOfAbbreviation(Library.Books, dialog->Abbreviation()))]);
    ShowBookPane();
    RefreshLinkingPanes();
}

// --- Rename and delete -----------------------------------------------------------------------------

namespace {

// The user module at `index` of the commentaries (or books), with its names; empty when
// there is none.
struct UserModuleAt {
    TQMCommentaryModule* commentary = nullptr;
    TQMDictionaryModule* book = nullptr;
    std::string title, abbreviation, path;
    // A module is found when either pointer is set, and FindUserModule sets at most one of them.
    explicit operator bool() const { return commentary || book; }
};

UserModuleAt FindUserModule(const ModuleLibrary& library, bool commentary, int index) {
    UserModuleAt at;
    const size_t count = commentary ? library.Commentaries.size() : library.Books.size();
    // A negative or too large index returns the empty result, which callers treat as nothing to
    // do.
    if (index < 0 || size_t(index) >= count) return at;
    const auto fill = [&](const auto* module) {
        at.title = module->GetTitle();
        at.abbreviation = module->GetAbbreviation();
        at.path = module->FileName();
    };
    if (commentary)
        fill(at.commentary = library.Commentaries[size_t(index)]);
    else
        fill(at.book = library.Books[size_t(index)]);
    return at;
}

// Renaming and deleting wait while the entry editor edits; true (after telling) then.
bool EditorBusy(TMain& window, const QString& message) {
    // EditorEditing is a callable that is checked before it is called; when it is unset, the
    // editor counts as idle.
    if (!window.EditorEditing || !window.EditorEditing()) return false;
    QMessageBox::information(&window, QApplication::applicationName(), message);
    return true;
}

} // namespace

void TMain::RenameUserModule(bool commentary, int index) {
    if (EditorBusy(*this, tr("Please close the editor before renaming a user module."))) return;
    const UserModuleAt at = FindUserModule(Library, commentary, index);
    if (!at) return;
    // The module's address only serves to keep its own title and abbreviation out of the names the
    // dialog rejects.
    const void* module = at.commentary ? static_cast<const void*>(at.commentary) : at.book;

    TImportNameDlg* dialog = NameDialog();
    // The current names are offered as defaults and shown in the prompt as "title (abbreviation)".
    dialog->Prepare(commentary ? tr("Rename User Commentary") : tr("Rename User Book"),
                    commentary ? kHelpUserCommentary : kHelpUserBook,
                    QString("%1 (%2)").arg(Local(at.title), Local(at.abbreviation)), Local(at.title),
                    Local(at.abbreviation), ModuleNamesExcept(Library, module));
    if (dialog->exec() != QDialog::Accepted) return;

    bool renamed = false;
    // The two failures are handled differently: an exception drops the module and keeps its file,
    // while a false result shows the error and still goes on to refresh the library and the panes
    // below.
    try {
        renamed = at.commentary ? at.commentary->Rename(dialog->Title(), dialog->Abbreviation())
                                : at.book->Rename(dialog->Title(), dialog->Abbreviation());
    } catch (const std::exception&) {
        // The file could not be opened again: the module leaves the program, its file stays.
        QMessageBox::critical(this, QApplication::applicationName(),
                              tr("Renaming failed -- it may be necessary to restart Quillmere."));
        DropUserModule(at.commentary, at.book, false);
        return;
    }
    if (!renamed)
        QMessageBox::critical(this, QApplication::applicationName(),
                              tr("Renaming failed -- it may be necessary to restart Quillmere."));
    // The old file name comes from the path captured before the rename, so the library can match
    // the module's previous entry.
    const std::string oldFileName = std::filesystem::path(at.path).filename().string();
    if (at.commentary) {
        Library.ModuleRenamed(at.commentary, oldFileName);
        commentaryPane_->ReloadCommentaries(Library.Commentaries);
    } else {
        Library.ModuleRenamed(at.book, oldFileName);
        bookPane_->ReloadBooks(Library.Books);
    }
    RebuildModuleMenusFromLibrary();
    RefreshLinkingPanes();
}

void TMain::DeleteUserModule(bool commentary, int index) {
    if (EditorBusy(*this, tr("Please close the editor before deleting a user module."))) return;
    const UserModuleAt at = FindUserModule(Library, commentary, index);
    if (!at) return;
    if (QMessageBox::question(this, QApplication::applicationName(),
                              tr("Are you sure you wish to delete the entire user module %1 (%2)?")
                                  .arg(Local(at.abbreviation), Local(at.title)),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    DropUserModule(at.commentary, at.book, true);
}

void TMain::DropUserModule(TQMCommentaryModule* commentary, TQMDictionaryModule* book, bool deleteFile) {
    // The path is copied now because the module object is freed before the file is removed.
    const std::string path = commentary ? commentary->FileName() : book->FileName();
    // The panes let go of the module before it is freed.
    std::unique_ptr<TQMCommentaryModule> releasedCommentary;
    // The removed module is held in these pointers until the panes and menus have been given the
    // new lists, and is freed only after RefreshLinkingPanes.
    std::unique_ptr<TQMDictionaryModule> releasedBook;
    if (commentary) {
        // The verse is read before removal so that the next commentary opens at the same place,
        // floored at 0.
        const int verse = commentaryPane_->CurrentVerseIndex();
        releasedCommentary = Library.RemoveModule(commentary);
        RebuildModuleMenusFromLibrary();
        if (!Library.Commentaries.empty()) {
            commentaryPane_->ReloadCommentaries(Library.Commentaries);
            commentaryPane_->ShowCommentaryAt(0, std::max(0, verse));
        } else {
            // With no commentaries left, the pane is hidden and emptied rather than pointed at a
            // freed module.
            HideCommentaryPane();
            commentaryPane_->SetCommentaries({});
        }
    } else {
        releasedBook = Library.RemoveModule(book);
        RebuildModuleMenusFromLibrary();
        if (!Library.Books.empty()) {
            bookPane_->ReloadBooks(Library.Books);
            // The first remaining book is selected in place of the removed one.
            bookPane_->SelectBook(Library.Books.front());
        } else {
            HideBookPane();
            bookPane_->SetBooks({});
        }
    }
    RefreshLinkingPanes();
    // The module is freed only after every pane has been handed the new lists.
    releasedCommentary.reset();
    releasedBook.reset();
    // A rename failure drops the module without deleting its file.
    if (!deleteFile) return;
    // A file that cannot be removed comes back at the next start.
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing.
    std::filesystem::remove(path, ignored);
}

// --- Export --------------------------------------------------------------------------------------

void TMain::ExportUserModule(bool commentary, int index) {
    const UserModuleAt at = FindUserModule(Library, commentary, index);
    // A reference Bible is needed to format the verse references in the export.
    if (!at || !ReferenceBible) return;
    const TQMCommentaryModule* cmt = at.commentary;
    const TQMDictionaryModule* book = at.book;
    // An empty commentary or a book with no entries gives a message instead of a file dialog.
    if (cmt ? CommentaryIsEmpty(*cmt) : book->EntryCount() == 0) {
        QMessageBox::information(this, QApplication::applicationName(),
                                 tr("This user-created module does not have any entries to export."));
        return;
    }
    const QString abbreviation = Local(cmt ? cmt->GetAbbreviation() : book->GetAbbreviation());
    // The suggested file is ExportFolder()/ExportFileName(abbreviation).txt, and the "txt" suffix
    // is added when the user types none.
    QFileDialog dialog(
        this, (commentary ? tr("Export User Commentary: ") : tr("Export User Book: ")) + abbreviation,
        ExportFolder() + "/" + ExportFileName(abbreviation) + ".txt",
        tr("Text Files (*.txt);;All Files (*)"));
    dialog.setObjectName("ExportUserModuleDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("txt");
    // Cancelling, or accepting with no file, ends the export without writing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    const QString file = dialog.selectedFiles().first();

    // The wait cursor covers building and writing the text, and is restored before any message
    // box.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string version = QApplication::applicationVersion().toStdString();
    const std::string text = cmt ? ExportUserCommentaryText(*cmt, *ReferenceBible, version)
                                 : ExportUserBookText(*book, *ReferenceBible, version);
    // Entry lines are HTML: their Hebrew and Greek become Unicode letters.
    const QByteArray bytes = TextFileBytes(PageToDisplayHtml(text));
    std::string error;
    // The bytes are handed to WriteFileSafely, and its error text is shown if the write fails.
    const bool written = WriteFileSafely(
        file.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())), {}, &error);
    QApplication::restoreOverrideCursor();
    if (!written)
        QMessageBox::critical(this, QApplication::applicationName(),
                              tr("The export file %1 could not be written:\n%2").arg(file, Local(error)));
}

std::vector<TQMDictionaryModule*> TMain::UserBooks() const {
    std::vector<TQMDictionaryModule*> books;
    for (TQMDictionaryModule* book : Library.Books)
        if (!book->ReadOnly()) books.push_back(book);
    return books;
}

void TMain::ExportNotes() {
    if (!ReferenceBible) return;
    TNotesExportDlg* dialog = NotesExportDialog();
    dialog->SetModules(Library.UserCommentaries, UserBooks(), Library.Bibles, ReferenceBible);
    if (dialog->exec() != QDialog::Accepted) return;
    const NotesExportSource source = dialog->Source();
    // The notes are collected first, so an empty selection gives a message instead of an empty
    // file.
    if (CollectNotes(source).empty()) {
        QMessageBox::information(this, QApplication::applicationName(), Local(NoNotesMessage(source)));
        return;
    }
    const QString file = dialog->FilePath();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    const bool written = WriteNotesExport(source, dialog->Format(), file.toStdString(), &error);
    QApplication::restoreOverrideCursor();
    if (!written)
        QMessageBox::critical(this, QApplication::applicationName(),
                              tr("The notes could not be exported to %1:\n%2").arg(file, Local(error)));
}

// --- Copy ranges ---------------------------------------------------------------------------------

std::string TMain::AskCommentRangeText(const QString& caption, const QString& prompt,
                                       const QString& noTextMessage, bool plainText) {
    const TQMCommentaryModule* commentary = commentaryPane_->CurrentCommentary();
    if (!commentary || !ReferenceBible) return {};
    QString answer;
    // The loop asks until a range yields text or the user cancels. After an unrecognized reference
    // the typed answer stays in the box for editing; after a range with no text the box is
    // cleared.
    for (;;) {
        bool ok = false;
        answer = QInputDialog::getText(this, caption.arg(Local(commentary->GetAbbreviation())), prompt,
                                       QLineEdit::Normal, answer, &ok);
        if (!ok) return {};
        TVerseRangeList ranges;
        // The reply is converted to Windows-1252 before parsing, and an empty range list means
        // nothing was recognized.
        ParseReferences(Cp1252(answer), *ReferenceBible, ranges);
        if (ranges.empty()) {
            QMessageBox::warning(this, QApplication::applicationName(), tr("Unrecognized reference."));
            continue;
        }
        // plainText selects clipboard text; false gives HTML, which the printing commands use.
        std::string text = FormatCommentaryRange(ranges, *ReferenceBible, *commentary, plainText);
        if (!text.empty()) return text;
        QMessageBox::information(this, QApplication::applicationName(), noTextMessage);
        answer.clear();
    }
}

std::string TMain::AskBookRangeText(const QString& caption, bool plainText) {
    const TQMDictionaryModule* book = bookPane_->CurrentBook();
    if (!book || !ReferenceBible) return {};
    TBookRangeDlg* dialog = BookRangeDialog();
    dialog->setWindowTitle(caption.arg(Local(book->GetAbbreviation())));
    QStringList titles;
    for (const std::string& title : book->Titles())
        titles.append(Local(title));
    dialog->SetTitles(titles);
    // A book without titles returns empty even when the dialog is accepted.
    if (dialog->exec() != QDialog::Accepted || titles.isEmpty()) return {};
    return FormatBookEntryRange(dialog->FirstEntry(), dialog->LastEntry(), *ReferenceBible, plainText, *book);
}

void TMain::CopyCommentRange() {
    const std::string text =
        AskCommentRangeText(tr("Copy range of %1"), tr("Enter verse references to copy:"),
                            tr("No commentary text in that range."), true);
    // The Windows-1252 text is converted before it goes to the clipboard.
    if (!text.empty()) QApplication::clipboard()->setText(Local(text));
}

void TMain::CopyBookRange() {
    const std::string text = AskBookRangeText(tr("Copy range of entries: %1"), true);
    if (!text.empty()) QApplication::clipboard()->setText(Local(text));
}

// --- Import of note sets -------------------------------------------------------------------------

void TMain::ImportNoteSet() {
    if (QMessageBox::information(this, QApplication::applicationName(),
                                 tr("This function allows you to convert an old Quillmere 3.x Note Set\ninto "
                                    "a Quillmere 4 Commentary "
                                    "Module. This function is intended for\nuse with user-created note sets "
                                    "and should not be used "
                                    "for converting\nnote sets which are included with Quillmere."),
                                 QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    SetStatusText(tr("Running Import process..."));
    int skippedNotes = 0;
    // A successful import only writes the file; the library is not reloaded, so the message asks
    // for a restart. The status text is cleared whatever the outcome.
    if (RunNoteSetImport(skippedNotes))
        QMessageBox::information(
            this, QApplication::applicationName(),
            tr("Conversion successful. The imported Note Set has been placed in \n") +
                QString::fromStdString(Library.UserFolder) + "\n" + tr("as a user-created commentary.") +
                "\n\n" + tr("THIS MODULE WILL BE AVAILBLE THE NEXT TIME YOU START QUILLMERE 4.") + "\n" +
                tr("YOU MUST CLOSE AND RESTART QUILLMERE 4 TO ACCESS THE NEW MODULE.") +
                (skippedNotes > 0 ? "\n\n" + Local(SkippedNotesMessage(skippedNotes)) : QString()));
    SetStatusText(QString());
}

// Returns false on cancel, on abort and on failure, and failures have already been reported by
// then.
bool TMain::RunNoteSetImport(int& skippedNotes) {
    if (!ReferenceBible) return false;
    QFileDialog open(this, tr("Import Quillmere 3.x Note Set"), QString(),
                     tr("Quillmere 3.x Note Sets (*.NMI *.nmi)"));
    open.setObjectName("ImportNoteSetDialog");
    open.setFileMode(QFileDialog::ExistingFile);
    if (open.exec() != QDialog::Accepted || open.selectedFiles().isEmpty()) return false;

    // error shows the message and returns false, so a check can end with "return error(message)".
    const auto error = [this](const std::string& message) {
        QMessageBox::critical(this, QApplication::applicationName(), Local(message));
        return false;
    };
    // The base path is taken from the chosen file, and CheckNoteSetFiles fills files or an
    // explanation in message.
    const std::string base = NoteSetBasePath(open.selectedFiles().first().toStdString());
    std::string message;
    TNoteSetFiles files;
    if (!CheckNoteSetFiles(base, files, message)) return error(message);
    const std::string baseName =
        TrimBlanks(Cp1252(QString::fromStdString(std::filesystem::path(base).filename().string())));
    // Resource names already in use are passed on, so the proposed title and abbreviation avoid
    // clashing with them.
    const auto inUse = [this](const std::string& name) { return Library.ResourceNames.Contains(name); };

    TImportNameDlg* dialog = NameDialog();
    dialog->Prepare(tr("Import 3.x Note Set"), kHelpImport, tr("Old Title: ") + Local(baseName),
                    Local(ProposedNoteSetTitle(baseName, inUse)),
                    Local(ProposedNoteSetAbbreviation(baseName, inUse)), ModuleNamesExcept(Library, nullptr));
    if (dialog->exec() != QDialog::Accepted) return false;

    // Every way out enables the command again and hides the progress window.
    TFormImportProgress* progress = ImportProgressWindow();
    QAction* command = Action("ActionImport3x");
    // Restore's destructor runs on every return below, including the error returns, so the command
    // comes back and the progress window always closes.
    struct Restore {
        TMain* window;
        TFormImportProgress* progress;
        QAction* command;
        ~Restore() {
            command->setEnabled(true);
            progress->hide();
            window->SetStatusText(QString());
        }
    } restore{this, progress, command};
    // The abort flag is cleared before showing, so an earlier abort does not stop this run.
    progress->ClearAbort();
    // The import command is disabled while the window stays responsive, so a second import cannot
    // start.
    command->setEnabled(false);
    progress->show();

    // The reading and converting run beside the window, which stays responsive and takes
    // the Abort button.
    TNoteSet notes;
    // The worker fills notes and message through the reference captures, and both are read only
    // after RunOffThread returns.
    const TImportResult read = progress->RunOffThread(
        [&](const TImportProgress& report) { return ReadNoteSet(files, notes, report, message); });
    // A failure shows the message, while an abort ends quietly.
    if (read == TImportResult::Failed) return error(message);
    if (read == TImportResult::Aborted) return false;
    const std::string folder = Library.UserFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // Success is judged by is_directory, so a folder that already existed counts as created.
    if (!std::filesystem::is_directory(folder, ec)) return error("Unable to create User folder.");
    const std::string title = dialog->Title(), abbreviation = dialog->Abbreviation();
    const TQMBibleModule& bible = *ReferenceBible;
    const TImportResult written = progress->RunOffThread([&](const TImportProgress& report) {
        // The target path joins folder and abbreviation directly, with no separator added here.
        return WriteNoteSetCommentary(notes, title, abbreviation, folder + abbreviation + ".qmc", bible,
                                      report, message);
    });
    if (written == TImportResult::Failed) return error(message);
    // Any result other than Done, such as an abort, returns false with no message.
    if (written != TImportResult::Done) return false;
    // The skipped count is set only on success, and only then is it reported.
    skippedNotes = notes.Skipped;
    return true;
}
