// The main window's verse output: Copy, Export, Print and Display Verse(s) through the verse
// dialog, the copy/export format and its dialog, and the hot key's view of the two dialogs.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "app/ExportVersesDlg.h"
#include "app/MainForm.h"
#include "app/VerseFormatDlg.h"
#include "core/SafeFileWriter.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/PaneCommands.h"
#include "render/HtmlPrinting.h"
#include "render/PageDecoding.h"
#include "render/VerseFormat.h"
#include "settings/HistoryComboBox.h"
#include "settings/QMProperties.h"

namespace {

// The commands of the Edit, File and Verse List menus that run through the verse dialog.
const char* const kVerseCommands[] = {"ActionCopyVerses", "ActionExportVerses", "ActionPrintVerses",
                                      "ActionPopVerseList", "ActionConfigureFormat"};

} // namespace

void TMain::ConnectVerseCommands() {
    BindAction("ActionCopyVerses", [this] { CopyVerses(); });
    BindAction("ActionExportVerses", [this] { ExportVerses(); });
    BindAction("ActionPrintVerses", [this] { PrintVerses(); });
    BindAction("ActionPopVerseList", [this] { DisplayVerses(); });
    BindAction("ActionConfigureFormat", [this] { ConfigureFormatting(); });
    BindAction("ActionBibleCopyAllVerses", [this] { biblePane_->CopyAllVerses(); });
    connect(commentaryPane_, &TFrameCommentView::VersesCopyRequested, this, &TMain::CopyVerseRanges);
    connect(bookPane_, &TFrameDictView::VersesCopyRequested, this, &TMain::CopyVerseRanges);
    UpdateVerseActions();
}

void TMain::UpdateVerseActions() {
    for (const char* name : kVerseCommands)
        Action(name)->setEnabled(ReferenceBible != nullptr && !Library.Bibles.empty());
    Action("ActionBibleCopyAllVerses")->setEnabled(biblePane_->Action("ActionCopyAllVerses")->isEnabled());
}

TDLGExportVerses* TMain::ExportVersesDialog() {
    if (!exportVerses_) {
        exportVerses_ = new TDLGExportVerses(this);
        exportVerses_->SetActiveBibleSource([this] { return biblePane_->CurrentBible(); });
        connect(exportVerses_, &TDLGExportVerses::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
        connect(exportVerses_, &TDLGExportVerses::FormatRequested, this, [this] {
            exportVerses_->FormatButton()->setEnabled(false);
            ConfigureFormatting();
            if (exportVerses_) exportVerses_->FormatButton()->setEnabled(true);
        });
    }
    return exportVerses_;
}

TDLGVerseFormat* TMain::VerseFormatDialog() {
    if (!verseFormat_) {
        verseFormat_ = new TDLGVerseFormat(this);
        connect(verseFormat_, &TDLGVerseFormat::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return verseFormat_;
}

bool TMain::ConfigureFormatting() {
    TDLGVerseFormat* dialog = VerseFormatDialog();
    dialog->SetExampleBible(ReferenceBible, Library.StrongsData.get());
    if (dialog->exec() != QDialog::Accepted) return false;
    const TVerseExportFormat& format = dialog->Format();
    TQMProperties& settings = Properties();
    settings.VerseExportStyle = format.Style;
    settings.IncludeBrackets = format.IncludeBrackets;
    settings.IncludeFootnotes = format.IncludeFootnotes;
    settings.IncludeVersionTag = format.IncludeVersionTag;
    return true;
}

const TVerseRangeList& TMain::AskForVerses(const QString& caption, int helpTopic) {
    TDLGExportVerses* dialog = ExportVersesDialog();
    dialog->SetBibles(Library.Bibles, ReferenceBible);
    dialog->SetCommand(caption, helpTopic);
    dialog->exec();
    return dialog->Result();
}

const TQMBibleModule* TMain::ChosenBible() const {
    const TQMBibleModule* chosen = exportVerses_ ? exportVerses_->SelectedBible() : nullptr;
    return chosen ? chosen : ReferenceBible;
}

void TMain::CopyVerses() {
    copiedVerseRanges_ = 0;
    const TVerseRangeList ranges = AskForVerses(tr("Copy Verse(s)"), TDLGExportVerses::kCopyHelpTopic);
    if (ranges.empty()) return;
    SetStatusText(tr("Copying verses..."));
    CopyVerseRanges(ranges, ChosenBible());
    SetStatusText(QString());
    copiedVerseRanges_ = int(ranges.size());
}

void TMain::CopyVerseRanges(const TVerseRangeList& ranges, const TQMBibleModule* bible) {
    if (!bible) bible = ReferenceBible;
    if (!bible || ranges.empty()) return;
    CopyFormattedVerses(ranges, *bible, ExportFormatFromProperties(Properties()), Library.StrongsData.get());
}

void TMain::ExportVerses() {
    const TVerseRangeList ranges =
        AskForVerses(tr("Export Verse(s) to File"), TDLGExportVerses::kExportHelpTopic);
    const TQMBibleModule* bible = ChosenBible();
    if (ranges.empty() || !bible) return;
    bool html = false;
    const QString path = ChooseVerseExportFile(this, VerseExportFileName(ranges, *bible), html);
    if (path.isEmpty()) return;
    SetStatusText(tr("Exporting verses..."));
    QString error;
    const bool written = ExportVersesToFile(path, ranges, *bible, html, &error);
    SetStatusText(QString());
    if (!written) QMessageBox::warning(this, tr("Export Verse(s) to File"), error);
}

bool TMain::ExportVersesToFile(const QString& path, const TVerseRangeList& ranges,
                               const TQMBibleModule& bible, bool html, QString* error) {
    const std::string text = FormatVersesForExport(ranges, bible, ExportFormatFromProperties(Properties()),
                                                   html, Library.StrongsData.get());
    const QByteArray bytes = ExportFileBytes(text, html);
    std::string message;
    if (WriteFileSafely(path.toStdString(), std::string_view(bytes.constData(), size_t(bytes.size())), {},
                        &message))
        return true;
    if (error) *error = tr("Could not write \"%1\": %2").arg(path, QString::fromStdString(message));
    return false;
}

void TMain::PrintVerses() {
    const TVerseRangeList ranges = AskForVerses(tr("Print Verse(s)"), TDLGExportVerses::kPrintHelpTopic);
    const TQMBibleModule* bible = ChosenBible();
    if (ranges.empty() || !bible) return;
    const std::string html = FormatVerseRangeList(ranges, *bible, ExportFormatFromProperties(Properties()),
                                                  true, Library.StrongsData.get());
    RunHtmlPrintJob(this, PageToDisplayHtml(html), [this](const QString& text) { SetStatusText(text); });
}

void TMain::DisplayVerses() {
    TDLGExportVerses* dialog = ExportVersesDialog();
    dialog->SetOutputControlsVisible(false);
    // The verse list shows its own Bible: what serves output only is hidden meanwhile.
    struct ShowAgain {
        TDLGExportVerses* dialog;
        ~ShowAgain() { dialog->SetOutputControlsVisible(true); }
    } showAgain{dialog};
    const TVerseRangeList ranges = AskForVerses(tr("Display Verse(s)"), 0);
    TVerseList verses;
    for (const TVerseRange& range : ranges)
        for (int verse = range.start; verse <= range.end; ++verse)
            verses.push_back(uint16_t(verse));
    if (!verses.empty()) ShowVerseListOf(verses, "User verse list");
}

// --- What the verse-paste hot key needs of the two dialogs ----------------------------------

void TMain::CancelFormatDialog() {
    if (verseFormat_ && verseFormat_->isVisible()) verseFormat_->reject();
}

bool TMain::RaiseVerseDialog() {
    if (!exportVerses_ || !exportVerses_->isVisible()) return false;
    exportVerses_->raise();
    exportVerses_->activateWindow();
    exportVerses_->ReferenceBox()->setFocus();
    return true;
}
