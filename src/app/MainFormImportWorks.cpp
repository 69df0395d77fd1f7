// The File menu's "Import Works..." and "Remove Imported Work...": works imported from SWORD
// join the library, the panes and the menus at once, and leave them at once.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <filesystem>

#include "app/ImportWorksForm.h"
#include "app/MainForm.h"
#include "builder/SwordImport.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/VerseListView.h"
#include "settings/QMProperties.h"
#include "tools/SearchBibleDlg.h"

namespace {

// "Works" becomes "Works/"; a folder that already ends in a slash is unchanged.
QString WithSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

} // namespace

void TMain::ConnectImportWorksActions() {
    BindAction("ActionImportWorks", [this] { ShowInFront(ImportWorksWindow()); });
    BindAction("ActionRemoveImportedWork", [this] { RemoveImportedWork(); });
}

// Created on first use. Both the program folder and the imported-works folder are passed as
// library folders, and each finished import reloads the library through LoadImportedWorks.
TFormImportWorks* TMain::ImportWorksWindow() {
    if (!importWorks_) {
        const QStringList libraryFolders{folders_.program, folders_.importedWorks};
        importWorks_ = new TFormImportWorks(ImportDestination(folders_), libraryFolders, this);
        connect(importWorks_, &TFormImportWorks::WorksImported, this, &TMain::LoadImportedWorks);
    }
    return importWorks_;
}

// Reads the folder's Bibles, Books and Commentaries subfolders into the library, then updates only
// the panes that gained modules.
void TMain::LoadImportedWorks(const QString& folder) {
    const std::string base = WithSlash(folder).toStdString();
    // A work imported again has replaced its files: its modules open the new ones.
    CheckModuleFiles();
    const std::vector<std::string> exclude = Properties().ExcludeFromLinking.Items();
    // Taken before adding, to choose between reloading a pane's list and giving it its first
    // modules.
    const bool hadBooks = !Library.Books.empty();
    const bool hadCommentaries = !Library.Commentaries.empty();
    const int bibles = Library.AddBibles(base + "Bibles/");
    const int books = Library.AddBooks(base + "Books/", exclude);
    const int commentaries = Library.AddCommentaries(base + "Commentaries/", exclude);
    if (bibles > 0) {
        // The shown Bible and the top verse are saved so SetBibles does not lose the reader's
        // place.
        const TQMBibleModule* shown = biblePane_->CurrentBible();
        const int verse = biblePane_->TopVerse();
        biblePane_->SetBibles(Library.Bibles);
        biblePane_->ShowTab(shown);
        if (verse > 0) biblePane_->JumpToVerse(verse);
        verseListPane_->SetBibles(Library.Bibles, Library.ReferenceBible);
        if (searchBible_) searchBible_->SetBibles(Library.Bibles, Library.ReferenceBible);
    }
    if (books > 0) {
        if (hadBooks) {
            bookPane_->ReloadBooks(Library.Books);
        } else {
            bookPane_->SetBooks(Library.Books);
            // A pane that had no books gets its first book selected.
            bookPane_->SelectBook(Library.Books.front());
        }
    }
    if (commentaries > 0) {
        if (hadCommentaries) {
            commentaryPane_->ReloadCommentaries(Library.Commentaries);
        } else {
            commentaryPane_->SetCommentaries(Library.Commentaries);
            // The top verse minus one is clamped at 0, so a top verse of 0 gives index 0.
            commentaryPane_->ShowCommentaryAt(0, std::max(0, biblePane_->TopVerse() - 1));
        }
    }
    // The menus and linking panes are rebuilt only after the library and the panes are up to date.
    RebuildModuleMenusFromLibrary();
    RefreshLinkingPanes();
    UpdateActions();
}

void TMain::RemoveImportedWork() {
    std::vector<ImportedWork> works;
    QStringList seen;
    // A folder whose canonical path is empty or already seen is skipped. A missing folder, or a
    // folder given twice, therefore adds no works and no duplicates.
    for (const QString& folder : {folders_.program, folders_.importedWorks}) {
        const QString canonical = QDir(folder).canonicalPath();
        if (canonical.isEmpty() || seen.contains(canonical)) continue;
        seen << canonical;
        for (ImportedWork& work : FindImportedWorks(folder.toStdString()))
            works.push_back(std::move(work));
    }
    const QString caption = tr("Remove Imported Work");
    if (works.empty()) {
        QMessageBox::information(this, caption, tr("No work imported with Import Works is in the library."));
        return;
    }
    QStringList items;
    for (const ImportedWork& work : works)
        items << QString("%1 - %2").arg(QString::fromStdString(work.name),
                                        QString::fromStdString(work.description));
    bool chosen = false;
    const QString item =
        QInputDialog::getItem(this, caption, tr("Imported work to remove:"), items, 0, false, &chosen);
    if (!chosen) return;
    // A text not in the list gives -1, which is clamped to the first work. Identical texts resolve
    // to the first of them.
    const ImportedWork& work = works[size_t(std::max<qsizetype>(0, items.indexOf(item)))];
    QStringList files;
    for (const std::string& path : work.files)
        files << QDir::toNativeSeparators(QString::fromStdString(path));
    // No is the default button, so pressing Enter keeps the work.
    if (QMessageBox::question(this, caption,
                              tr("Remove the imported work %1 and delete its files?\n\n%2")
                                  .arg(QString::fromStdString(work.name), files.join('\n')),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // The panes let go of the work's commentary and books before their files go. A Bible,
    // and a book the panes look Strong's numbers up in, are closed by the check of changed
    // module files once their files are gone, and leave the tabs at the next start.
    const auto isFile = [](const std::string& module, const std::string& path) {
        std::error_code failure;
        // With an error_code, a failed comparison returns false instead of throwing. Two spellings
        // of one file still compare equal.
        return std::filesystem::equivalent(module, path, failure);
    };
    for (const std::string& path : work.files) {
        for (TQMCommentaryModule* commentary : Library.Commentaries)
            if (isFile(commentary->FileName(), path)) {
                // Only the first module matching each path is dropped.
                DropUserModule(commentary, nullptr, false);
                break;
            }
        for (TQMDictionaryModule* book : Library.Books)
            if (isFile(book->FileName(), path)) {
                const bool lookedUp = book == Library.HebrewLexicon || book == Library.GreekLexicon ||
                                      book == Library.WebsterAJ || book == Library.WebsterKZ;
                // The Hebrew and Greek lexicons and the two Webster books are skipped here.
                if (!lookedUp) DropUserModule(nullptr, book, false);
                break;
            }
    }
    std::string error;
    // A failed removal is reported, but the file check and the window refresh still run.
    if (!::RemoveImportedWork(work, &error))
        QMessageBox::warning(this, caption, QString::fromStdString(error));
    // Closes the modules whose files are now gone, and refreshes the import window when it exists.
    CheckModuleFiles();
    if (importWorks_) importWorks_->Refresh();
}
