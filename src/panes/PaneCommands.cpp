/*
 * Helpers shared by the Bible text panes: clipboard copies of selections and verses, file names
 * and the save dialog for verse exports, verse links turned into ranges, bookmark captions, and
 * building actions and tool bar buttons. Text from modules and settings is Windows-1252
 * std::string and passes through FromPageText before it reaches Qt. Actions and widgets made here
 * are parented to the pane or tool bar passed in, and actions are entered by object name into the
 * caller's hash, where the pane looks them up.
 */
#include "panes/PaneCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTextDocumentFragment>
#include <QToolBar>
#include <QToolButton>

#include "core/Cp1252.h"
#include "modules/TQMBible.h"
#include "render/EntryPage.h"
#include "render/PageDecoding.h"
#include "settings/Bookmarks.h"
#include "settings/QMProperties.h"

void CopyViewerSelection(QTextBrowser& viewer) {
    if (!viewer.textCursor().hasSelection()) return;
    // The setting is read at every copy, so a change applies to the next copy.
    if (Properties().ForcePlainTextCopy)
        QApplication::clipboard()->setText(viewer.textCursor().selection().toPlainText());
    else
        viewer.copy();
}

void AppendViewerSelection(QTextBrowser& viewer) {
    if (!viewer.textCursor().hasSelection()) return;
    QClipboard* clipboard = QApplication::clipboard();
    // With an empty clipboard, the result starts with the CR LF.
    clipboard->setText(clipboard->text() + "\r\n" + viewer.textCursor().selection().toPlainText());
}

void CopyPageText(const std::string& text) {
    QApplication::clipboard()->setText(FromPageText(text));
}

void CopyFormattedVerses(const TVerseRangeList& ranges, const TQMBibleModule& bible,
                         const TVerseExportFormat& format, const TQMStrongsDataModule* strongsData) {
    CopyClipboardVerses(FormatVersesForClipboard(ranges, bible, format, strongsData));
}

void CopyClipboardVerses(const TClipboardVerses& verses) {
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto* data = new QMimeData;
    // Plain text and HTML travel together, and the receiving program picks the form it takes.
    data->setText(FromPageText(verses.Text));
    data->setHtml(PageToDisplayHtml(verses.Html));
    QApplication::clipboard()->setMimeData(data);
}

QString ExportFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Falls back to the home folder when the documents location is empty or is not an existing
    // folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString ExportFileName(const QString& text) {
    QString name = text.trimmed();
    // The colon is replaced first, so references keep a "." there rather than "-". Blanks at
    // either end are already trimmed.
    name.replace(':', '.');
    // Each of the eight characters in the list becomes "-".
    for (const QChar reserved : QStringLiteral("/\\*?\"<>|"))
        name.replace(reserved, '-');
    return name;
}

QString VerseExportFileName(const TVerseRangeList& ranges, const TQMBibleModule& bible) {
    // There is no reference to name the file after, so a fixed translated name is used.
    if (ranges.empty()) return QObject::tr("Verses");
    return ExportFileName(FromPageText(VerseRangeName(ranges.front(), bible)));
}

QString ChooseVerseExportFile(QWidget* parent, const QString& name, bool& html) {
    const QString textFilter = QObject::tr("Text Files (*.txt)");
    const QString htmlFilter = QObject::tr("HTML Files (*.htm *.html)");
    const QString allFilter = QObject::tr("All Files (*)");
    QFileDialog dialog(parent, QObject::tr("Export Verse(s) to Text File"), ExportFolder());
    dialog.setObjectName("ExportVersesFileDialog");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters({textFilter, htmlFilter, allFilter});
    dialog.selectNameFilter(htmlFilter);
    dialog.setDefaultSuffix("html");
    // The proposed name carries its extension, which the dialog swaps when another type is chosen.
    dialog.selectFile(name + ".html");
    // The lambda holds the dialog and filters by reference, which is valid only while exec runs in
    // this scope. Under "All Files" the suffix is empty, so a name is kept as typed.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& filter) {
        dialog.setDefaultSuffix(filter == textFilter ? "txt" : filter == htmlFilter ? "html" : QString());
    });
    // When cancelled, `html` is left as the caller passed it.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    const QString file = dialog.selectedFiles().first();
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Under "All Files", "notes.HTM" lowers to "htm" and counts as HTML. Under the text type, even
    // a ".html" name gives false.
    html = dialog.selectedNameFilter() == htmlFilter ||
           (dialog.selectedNameFilter() == allFilter && (suffix == "htm" || suffix == "html"));
    return file;
}

TVerseRangeList LinkedVerseRanges(const std::optional<LinkAddress>& link, const TQMBibleModule& bible) {
    TVerseRangeList ranges;
    if (!link) return ranges;
    // The scheme is matched without regard to case.
    const std::string scheme = cp1252::AsciiLower(link->scheme);
    if (scheme != "vr" && scheme != "vrl") return ranges;
    for (const ScriptureItem& item : SplitScriptureItems(link->argument)) {
        if (item.start < 1 || item.start > bible.VerseCount()) continue;
        // With VerseCount 100, an item 98–120 becomes {98, 98}, and 5–7 stays {5, 7}.
        const int64_t end = item.end > bible.VerseCount() ? item.start : item.end;
        ranges.push_back({int(item.start), int(end)});
        // "vr" keeps only the first item that passes the range check; items skipped before it do
        // not count.
        if (scheme == "vr") break;
    }
    return ranges;
}

QString EditorVerseLink(const TQMBibleModule& bible, int verse) {
    const VerseLocation at = bible.GetVerseLocation(verse);
    return QString(" #%1 %2:%3| ")
        .arg(FromPageText(bible.GetLongBookTitle(at.book)))
        .arg(at.chapter)
        .arg(at.verse);
}

QString SelectionSearchText(const QString& selection) {
    QString text;
    // Example: "God's\nlove." gives "Gods love": the apostrophe and full stop are dropped and the
    // line break becomes a blank. Letters outside ASCII are dropped as well.
    for (const QChar ch : selection) {
        const char16_t c = ch.unicode();
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
            c == '-')
            text += ch;
        else if (ch.isSpace())
            text += ' ';
    }
    return text;
}

QString BookmarkCaption(int slot) {
    const TQMProperties& settings = Properties();
    // Slot 0 shows as "10" with 0 as its mnemonic; slots 1–9 use their own digit.
    QString caption = slot == 0 ? QString("1&0") : QString("&%1").arg(slot);
    // `slot` indexes the title and bookmark arrays directly, so it must lie in
    // 0..kBookmarkCount-1.
    const std::string& title = settings.BookmarkTitles[size_t(slot)];
    if (!title.empty()) caption += QString(" (%1)").arg(FromPageText(title));
    const TBookmark& bookmark = settings.Bookmarks[size_t(slot)];
    if (!bookmark.InUse()) return caption + QObject::tr(", not currently used");
    // Kind 0 shows the caption alone; any other kind puts the abbreviation before it.
    if (bookmark.Kind == 0)
        return caption + QString(": currently \"%1\"").arg(FromPageText(bookmark.Caption));
    return caption + QString(": currently \"%1: %2\"")
                         .arg(FromPageText(bookmark.Abbreviation), FromPageText(bookmark.Caption));
}

void SetPassageBookmark(int slot, const TQMBibleModule& bible, int verse) {
    Properties().Bookmarks[size_t(slot)] = MakePassageBookmark(bible, verse, bible);
}

QAction* AddPaneAction(QWidget* pane, QHash<QString, QAction*>& actions, const char* name, const QString& caption,
                       const std::function<void()>& run) {
    auto* action = new QAction(caption, pane);
    action->setObjectName(name);
    // An action without `run` is still added and entered in the hash, so menus built from the hash
    // still list it, greyed.
    if (run)
        QObject::connect(action, &QAction::triggered, pane, run);
    else
        action->setEnabled(false);
    pane->addAction(action);
    actions.insert(name, action);
    return action;
}

void AddBookmarkActions(QWidget* pane, QHash<QString, QAction*>& actions,
                        const std::function<void(int slot)>& setBookmark) {
    // Slots are built 0..9 here. Menus take them in kBookmarkMenuOrder from the hash, and unlike
    // AddPaneAction they are not added to the pane.
    for (int slot = 0; slot < int(TQMProperties::kBookmarkCount); ++slot) {
        // The caption is fixed when the action is made; a later bookmark change shows only if the
        // caller resets the text.
        auto* action = new QAction(BookmarkCaption(slot), pane);
        action->setObjectName(QString("ActionSetBookmark%1").arg(slot));
        // Copying `slot` into each lambda gives every action its own slot after the loop ends.
        QObject::connect(action, &QAction::triggered, pane, [setBookmark, slot] { setBookmark(slot); });
        actions.insert(action->objectName(), action);
    }
}

QToolBar* CreatePaneToolBar(QWidget* pane, const QString& name) {
    auto* toolBar = new QToolBar(pane);
    toolBar->setObjectName(name);
    toolBar->setIconSize(QSize(16, 16));
    toolBar->setAutoFillBackground(true);
    toolBar->setBackgroundRole(QPalette::Button);
    return toolBar;
}

QToolButton* AddHistoryButton(QToolBar* toolBar, QAction* action, const char* icon,
                              const std::function<void(QMenu* menu)>& fillMenu) {
    auto* button = new QToolButton(toolBar);
    button->setDefaultAction(action);
    button->setIcon(QIcon::fromTheme(icon));
    // The main part of the button runs the action, and only the arrow opens the menu.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(button);
    // The menu is refilled each time it is about to show, so it reflects the history at that
    // moment.
    QObject::connect(menu, &QMenu::aboutToShow, button, [menu, fillMenu] { fillMenu(menu); });
    button->setMenu(menu);
    toolBar->addWidget(button);
    return button;
}
