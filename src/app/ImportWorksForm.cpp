/*
 * Lists the SWORD works installed on this computer and those in added .zip files, each with a tick
 * box, and imports the ticked works into the destination folder. Refresh rebuilds works_ and the
 * list together, so a row number is an index into works_. Ticks survive a rebuild because they are
 * matched by confPath. Each import runs on another thread through ImportOffThread, while the modal
 * progress dialog steps through its stages in lockstep with it. When at least one work succeeds,
 * WorksImported is emitted with the destination and the list is refreshed.
 */
#include "app/ImportWorksForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>

#include "builder/ZipArchive.h"
#include "render/BackgroundWork.h"

// --- Progress -------------------------------------------------------------------------------------

TFormImportWorksProgress::TFormImportWorksProgress(QWidget* parent) : QDialog(parent) {
    setObjectName("FormImportWorksProgress");
    setWindowTitle(tr("Importing Works"));
    setModal(true);
    work_ = new QLabel(this);
    work_->setObjectName("LabelWork");
    stage_ = new QLabel(this);
    stage_->setObjectName("LabelStage");
    workBar_ = new QProgressBar(this);
    workBar_->setObjectName("WorkProgress");
    // Each work owns kStagesPerWork steps; the overall bar is set in StartWork to count times
    // that.
    workBar_->setRange(0, kStagesPerWork);
    overallBar_ = new QProgressBar(this);
    overallBar_->setObjectName("OverallProgress");
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->setObjectName("ButtonCancel");
    connect(cancel_, &QPushButton::clicked, this, &TFormImportWorksProgress::RequestCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(work_);
    layout->addWidget(stage_);
    layout->addWidget(workBar_);
    layout->addWidget(new QLabel(tr("All works:"), this));
    layout->addWidget(overallBar_);
    layout->addWidget(cancel_, 0, Qt::AlignHCenter);
    setMinimumWidth(380);
}

void TFormImportWorksProgress::StartWork(int index, int count, const QString& name) {
    work_->setText(tr("Work %1 of %2: %3").arg(index + 1).arg(count).arg(name));
    stage_->clear();
    workBar_->setValue(0);
    // For work index 1 of 3, the overall bar runs from 0 to 3·kStagesPerWork and starts at
    // kStagesPerWork, that is, one whole work already done.
    overallBar_->setRange(0, count * kStagesPerWork);
    overallBar_->setValue(index * kStagesPerWork);
}

void TFormImportWorksProgress::ShowStage(const QString& stage) {
    stage_->setText(stage);
    // The cap keeps an import that reports more stages than kStagesPerWork from moving the overall
    // bar into the next work's share; the stage text and the signal still follow every call.
    if (workBar_->value() < kStagesPerWork) {
        workBar_->setValue(workBar_->value() + 1);
        overallBar_->setValue(overallBar_->value() + 1);
    }
    emit StageShown(stage);
}

// Only sets the flag. The import sees it through options.cancelled, and ImportChecked skips the
// works still waiting; the button is disabled so the request is made once.
void TFormImportWorksProgress::RequestCancel() {
    cancelRequested_ = true;
    stage_->setText(tr("Cancelling..."));
    cancel_->setEnabled(false);
}

void TFormImportWorksProgress::reject() {
    // Escape and the window's close button cancel; the window goes when the import has ended.
    RequestCancel();
}

// --- The list of works ----------------------------------------------------------------------------

namespace {

QString Utf8(const std::string& text) {
    return QString::fromStdString(text);
}

QString KindText(const SwordWork& work) {
    // A dictionary marked as a Hebrew or Greek lexicon is shown as "lexicon" instead of its kind
    // name.
    if (work.kind == SwordWorkKind::Dictionary && (work.hebrewLexicon || work.greekLexicon))
        return QObject::tr("lexicon");
    return QObject::tr(SwordWorkKindName(work.kind));
}

} // namespace

TFormImportWorks::TFormImportWorks(const QString& destination, const QStringList& libraryFolders,
                                   QWidget* parent)
    : QDialog(parent), destination_(destination), libraryFolders_(libraryFolders) {
    setObjectName("FormImportWorks");
    setWindowTitle(tr("Import Works"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Works installed for SWORD on this computer, and those of the .zip files you "
                                "add. Tick the works to import; they go to %1.")
                                 .arg(QDir::toNativeSeparators(destination_)),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    list_ = new QTreeWidget(this);
    list_->setObjectName("WorkList");
    list_->setRootIsDecorated(false);
    list_->setColumnCount(ColumnCount);
    list_->setHeaderLabels({tr("Name"), tr("Description"), tr("Kind"), tr("Language"), tr("Versification"),
                            tr("Strong's"), tr("Imported")});
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setSectionResizeMode(Description, QHeaderView::Stretch);
    layout->addWidget(list_, 1);

    report_ = new QPlainTextEdit(this);
    report_->setObjectName("ImportReport");
    report_->setReadOnly(true);
    report_->setPlaceholderText(tr("The report of each import appears here."));
    report_->setMaximumBlockCount(5000);
    layout->addWidget(report_);

    auto* buttons = new QHBoxLayout;
    addZip_ = new QPushButton(tr("Add .zip..."), this);
    addZip_->setObjectName("ButtonAddZip");
    connect(addZip_, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, tr("Add .zip"), QDir::homePath(), tr("SWORD works (*.zip)"));
        if (!path.isEmpty()) AddZip(path);
    });
    buttons->addWidget(addZip_);
    buttons->addStretch(1);
    import_ = new QPushButton(tr("Import"), this);
    import_->setObjectName("ButtonImport");
    import_->setDefault(true);
    connect(import_, &QPushButton::clicked, this, &TFormImportWorks::ImportChecked);
    buttons->addWidget(import_);
    auto* close = new QPushButton(tr("Close"), this);
    close->setObjectName("ButtonClose");
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    // One progress dialog, a child of this form, is reused for every import run.
    progress_ = new TFormImportWorksProgress(this);
    resize(760, 480);
    Refresh();
}

TFormImportWorks::~TFormImportWorks() = default;

// The first of the work's imported file names stands for the whole work; finding it in any library
// folder counts as imported.
bool TFormImportWorks::IsImported(const SwordWork& work) const {
    const QString main = Utf8(ImportedFileNames(work).front());
    for (const QString& folder : libraryFolders_)
        if (QFileInfo::exists(QDir(folder).filePath(main))) return true;
    return false;
}

void TFormImportWorks::Refresh() {
    // The ticks are read before the list is cleared and matched again by confPath, because rows
    // may shift when works are added.
    std::vector<std::string> checked;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->checkState(Name) == Qt::Checked)
            checked.push_back(works_[size_t(row)].confPath);

    // Works from added .zip files come first, then the installed ones, searched again on every
    // refresh from SWORD_PATH and HOME.
    works_ = zipWorks_;
    for (SwordWork& work :
         FindSwordWorks(SwordLibraryFolders(std::getenv("SWORD_PATH"), std::getenv("HOME"))))
        works_.push_back(std::move(work));
    list_->clear();
    for (const SwordWork& work : works_) {
        auto* item = new QTreeWidgetItem(list_);
        const bool versified = work.kind == SwordWorkKind::Bible || work.kind == SwordWorkKind::Commentary;
        item->setText(Name, Utf8(work.name));
        item->setText(Description, Utf8(work.description));
        item->setText(Kind, KindText(work));
        item->setText(Language, Utf8(work.language));
        // Versification is shown only for Bibles and commentaries, the versified kinds.
        item->setText(Versification, versified ? Utf8(work.versification) : QString());
        item->setText(Strongs, work.strongs ? tr("yes") : QString());
        item->setText(Imported, IsImported(work) ? tr("imported") : QString());
        item->setToolTip(Name, QDir::toNativeSeparators(Utf8(work.confPath)));
        item->setToolTip(Description, Utf8(work.description));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        const bool wasChecked = std::find(checked.begin(), checked.end(), work.confPath) != checked.end();
        item->setCheckState(Name, wasChecked ? Qt::Checked : Qt::Unchecked);
    }
}

// Each failure shows a warning naming the file and returns false. In that case the temporary
// folder is dropped, and QTemporaryDir removes it along with its contents.
bool TFormImportWorks::AddZip(const QString& path) {
    const auto refuse = [&](const QString& why) {
        QMessageBox::warning(this, tr("Add .zip"),
                             tr("%1 was not added: %2").arg(QFileInfo(path).fileName(), why));
        return false;
    };
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) return refuse(tr("no temporary folder could be made to unpack it."));
    std::string error;
    if (!ExtractZipArchive(path.toStdString(), folder->path().toStdString(), &error))
        return refuse(Utf8(error) + ".");
    std::vector<SwordWork> found = FindSwordWorks({folder->path().toStdString()});
    if (found.empty()) return refuse(tr("it holds no SWORD work (no mods.d/*.conf)."));
    std::vector<std::string> added;
    for (SwordWork& work : found) {
        added.push_back(work.confPath);
        // A .zip added again (or another one with the same work) takes the place of the first.
        std::erase_if(zipWorks_, [&](const SwordWork& earlier) { return earlier.name == work.name; });
        zipWorks_.push_back(std::move(work));
    }
    // The unpacked folder is kept as long as the form lives, because the added works' paths point
    // into it.
    zipFolders_.push_back(std::move(folder));
    Refresh();
    // What the user just added is what the user means to import.
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (std::find(added.begin(), added.end(), works_[size_t(row)].confPath) != added.end())
            list_->topLevelItem(row)->setCheckState(Name, Qt::Checked);
    return true;
}

SwordImportResult TFormImportWorks::ImportOffThread(const SwordWork& work) {
    // What the import's thread and the window's thread share while the work is imported.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        int shown = 0;
        std::atomic<bool> abandoned = false; // the program ends: stop at once
    };
    auto shared = std::make_shared<Shared>();
    // Touched only on the import's thread, inside the progress callback, so it needs no lock.
    int handedOver = 0;
    SwordImportOptions options = ImportOptions;
    options.destination = destination_.toStdString();
    for (const QString& folder : libraryFolders_)
        if (QDir(folder) != QDir(destination_)) options.otherLibraryFolders.push_back(folder.toStdString());
    TFormImportWorksProgress* progress = progress_;
    options.cancelled = [progress, shared] { return progress->CancelRequested() || shared->abandoned; };
    // Called on the import's thread: waits until the window shows the stage, so that what
    // the window shows is where the import is.
    options.progress = [&handedOver, progress, shared](const std::string& stage) {
        // Stage number n waits until the window has shown n stages. For example, the third stage
        // posts its display and blocks until shown reaches 3.
        const int wanted = ++handedOver;
        QMetaObject::invokeMethod(
            progress,
            [progress, shared, text = Utf8(stage)] {
                progress->ShowStage(text);
                const std::lock_guard lock(shared->mutex);
                ++shared->shown;
                shared->changed.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(shared->mutex);
        // The predicate guards against spurious wakeups. The abandoned flag releases the import
        // thread even when the window will never show the stage.
        shared->changed.wait(lock, [&] { return shared->shown >= wanted || shared->abandoned; });
    };
    SwordImportResult result;
    // The second function is what RunBesideEventLoop is given for abandoning the work: it sets
    // abandoned and wakes any waiting progress callback.
    RunBesideEventLoop([&] { result = ImportSwordWork(work, options); },
                       [shared] {
                           const std::lock_guard lock(shared->mutex);
                           shared->abandoned = true;
                           shared->changed.notify_all();
                       });
    return result;
}

QString TFormImportWorks::ResultText(const SwordImportResult& result) {
    const QString name = Utf8(result.workName);
    // A failed work gives a single line with the importer's message; no file or report lines
    // follow it.
    if (!result.ok) return tr("%1: not imported. %2").arg(name, Utf8(result.message));
    QStringList lines;
    if (result.kind == SwordWorkKind::Bible)
        lines << tr("%1: imported; %2 verses with text, %3 on their own verse, %4 moved to their KJV verse, "
                    "%5 kept in the companion book.")
                     .arg(name)
                     .arg(result.entries)
                     .arg(result.mappedVerses)
                     .arg(result.movedVerses)
                     .arg(result.companionVerses);
    else
        lines << tr("%1: imported; %2 entries.").arg(name).arg(result.entries);
    // Each written file and each non-zero report count follows on its own line, indented four
    // spaces under the work's line.
    for (const auto& [path, size] : result.written)
        lines << tr("    written: %1 (%2 bytes)").arg(QDir::toNativeSeparators(Utf8(path))).arg(size);
    for (const auto& [what, count] : result.report.Items())
        if (count != 0) lines << tr("    %1: %2").arg(Utf8(what)).arg(count);
    return lines.join('\n');
}

// Returns false only when nothing is ticked; otherwise it runs every ticked work in order and
// returns true, even if all of them failed or were cancelled.
bool TFormImportWorks::ImportChecked() {
    std::vector<SwordWork> chosen;
    for (int row = 0; row < list_->topLevelItemCount(); ++row)
        if (list_->topLevelItem(row)->checkState(Name) == Qt::Checked) chosen.push_back(works_[size_t(row)]);
    if (chosen.empty()) {
        QMessageBox::information(this, windowTitle(), tr("Tick the works to import in the list first."));
        return false;
    }
    QStringList report;
    bool placed = false;
    // The flag and the disabled button are left over from a previous run's cancel, so both are
    // reset before the run starts.
    progress_->ClearCancel();
    progress_->CancelButton()->setEnabled(true);
    import_->setEnabled(false);
    addZip_->setEnabled(false);
    progress_->show();
    const int count = int(chosen.size());
    for (int k = 0; k < count; ++k) {
        const SwordWork& work = chosen[size_t(k)];
        // Once cancel is asked for, the remaining works are still listed in the report as
        // cancelled instead of being dropped silently.
        if (progress_->CancelRequested()) {
            report << tr("%1: not imported (cancelled).").arg(Utf8(work.name));
            continue;
        }
        progress_->StartWork(k, count, Utf8(work.name));
        QElapsedTimer clock;
        clock.start();
        const SwordImportResult result = ImportOffThread(work);
        report << ResultText(result) +
                      tr("\n    time: %1 s").arg(double(clock.elapsed()) / 1000.0, 0, 'f', 1);
        placed = placed || result.ok;
    }
    progress_->hide();
    import_->setEnabled(true);
    addZip_->setEnabled(true);
    report_->setPlainText(report.join("\n\n"));
    if (placed) emit WorksImported(destination_);
    // The rebuild updates the Imported column and keeps the user's ticks.
    Refresh();
    return true;
}
