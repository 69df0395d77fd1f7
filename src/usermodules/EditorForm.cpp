/*
 * Provides a separate editing window for one commentary verse entry or one book entry at a time,
 * using either a rich-text surface or a raw HTML text box depending on a setting. EditCommentary
 * or EditBookEntry checks its target and calls BeginOpening, which refuses a second edit and picks
 * the mode and window kind; Open then loads the converted entry text into both surfaces. Commands
 * are table-driven: kActions creates named actions that the menu and tool bar tables place by
 * name, and SelectionChanged and UpdateActions keep their checked and enabled states in step with
 * the cursor. Save writes the shown text plus any hidden remainder back through the module and
 * emits a signal, and closeEvent asks about unsaved changes before clearing the target.
 */
#include "usermodules/EditorForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#if QM_HAVE_X11 && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <xcb/xcb.h>
#endif

#include "core/Cp1252.h"
#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"
#include "render/DisplayLimits.h"
#include "render/EditorText.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"
#include "settings/WindowPlacement.h"
#include "usermodules/EditorHtml.h"
#include "usermodules/EditorSurface.h"

namespace {

// One row of the command table: the object name used as its key, the caption passed through tr, a
// shortcut and a theme icon name (an empty string means none), and whether the action toggles.
struct EditorCommand {
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* icon;
    bool checkable;
};

// CreateActions builds every action in this order. The layout tables below refer to them only by
// name, so any name used there must appear here.
constexpr EditorCommand kActions[] = {
    {"ActionSave", "Save", "Ctrl+S", "document-save", false},
    {"ActionCancel", "Close", "", "window-close", false},
    {"ActionCopy", "Copy", "Ctrl+C", "edit-copy", false},
    {"ActionCut", "Cut", "Ctrl+X", "edit-cut", false},
    {"ActionPaste", "Paste", "Ctrl+V", "edit-paste", false},
    {"ActionPasteAsPlainText", "Paste as Plain Text", "Ctrl+Shift+V", "", false},
    {"ActionUndo", "Undo", "Ctrl+Z", "edit-undo", false},
    {"ActionRedo", "Redo", "Ctrl+Y", "edit-redo", false},
    {"ActionBold", "Bold", "Ctrl+B", "format-text-bold", true},
    {"ActionItalic", "Italic", "Ctrl+I", "format-text-italic", true},
    {"ActionUnderline", "Underline", "Ctrl+U", "format-text-underline", true},
    {"ActionLeft", "Align Left", "", "format-justify-left", true},
    {"ActionCenter", "Align Center", "", "format-justify-center", true},
    {"ActionRight", "Align Right", "", "format-justify-right", true},
    {"ActionJustify", "Justify", "", "format-justify-fill", true},
    {"ActionNumbering", "Numbered List", "", "", true},
    {"ActionBulleted", "Bulleted List", "", "", true},
    {"ActionIndentDec", "Decrease Indentation", "", "format-indent-less", false},
    {"ActionIndentInc", "Increase Indentation", "", "format-indent-more", false},
    {"ActionBackColor", "Text Background Color", "", "", false},
    {"ActionForeColor", "Text Foreground Color", "", "format-text-color", false},
    {"ActionHR", "Insert Horizontal Line", "", "", false},
    {"ActionRemoveFormatting", "Remove Formatting", "", "edit-clear", false},
    {"ActionHelp", "Editor Help", "", "help-contents", false},
};

// Menus and tool bars; "-" is a separator.
constexpr const char* kFileMenu[] = {"ActionSave", "ActionCancel"};
constexpr const char* kEditMenu[] = {"ActionCopy", "ActionCut",  "ActionPaste", "ActionPasteAsPlainText",
                                     "-",          "ActionUndo", "ActionRedo"};
// This table is shared by the Format menu and the formatting tool bar. UpdateActions also walks it
// to enable or disable the formatting commands, so an entry added here reaches all three.
constexpr const char* kFormatLayout[] = {"ActionBold",
                                         "ActionItalic",
                                         "ActionUnderline",
                                         "-",
                                         "ActionLeft",
                                         "ActionCenter",
                                         "ActionRight",
                                         "ActionJustify",
                                         "-",
                                         "ActionNumbering",
                                         "ActionBulleted",
                                         "ActionIndentDec",
                                         "ActionIndentInc",
                                         "-",
                                         "ActionBackColor",
                                         "ActionForeColor",
                                         "-",
                                         "ActionHR",
                                         "-",
                                         "ActionRemoveFormatting"};
constexpr const char* kHelpMenu[] = {"ActionHelp"};
constexpr const char* kMainToolBar[] = {
    "ActionSave", "ActionCancel", "-",          "ActionCopy", "ActionCut", "ActionPaste",
    "-",          "ActionUndo",   "ActionRedo", "-",          "ActionHelp"};

// Builds a caption of the book's long title followed by chapter:verse. GetVerseLocation is given
// the zero-based index plus one.
std::string VerseCaption(const TQMBibleModule& bible, int verseIndex) {
    const VerseLocation at = bible.GetVerseLocation(verseIndex + 1);
    return bible.GetLongBookTitle(at.book) + " " + std::to_string(at.chapter) + ":" +
           std::to_string(at.verse);
}

// Whether Caps Lock is on; unknown (nullopt) where the desktop does not tell.
std::optional<bool> CapsLockOn() {
#if QM_HAVE_X11 && QT_CONFIG(xcb)
    // Only an X11 connection can be asked; with any other platform interface the state is reported
    // unknown.
    auto* native = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!native || !native->connection()) return std::nullopt;
    xcb_connection_t* connection = native->connection();
    // The pointer query is made against the root window of the first screen.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return std::nullopt;
    // The pointer's modifier mask carries the lock state.
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply) return std::nullopt;
    const bool on = (reply->mask & XCB_MOD_MASK_LOCK) != 0;
    // The xcb reply is released with free once the lock bit has been read.
    std::free(reply);
    return on;
#else
    return std::nullopt;
#endif
}

// Restores the cursor however a save ends.
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TEditorForm::TEditorForm(const TQMBibleModule& referenceBible, QWidget* mainWindow)
    : QMainWindow(nullptr), referenceBible_(referenceBible), mainWindow_(mainWindow) {
    // A window of its own (own task-bar button), placed over the main window at first.
    setObjectName("EditorForm");
    setWindowTitle(tr("Editor"));
    // Closing the editor does not count toward quitting the application when it is the last window
    // left.
    setAttribute(Qt::WA_QuitOnClose, false);

    QWidget* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    // Both surfaces are created once and stay in the layout; BeginOpening shows only the one for
    // the current mode.
    htmlEdit_ = new TEditorSurface(central);
    htmlEdit_->setObjectName("HTMLEdit");
    htmlEdit_->setAcceptRichText(true);
    htmlEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    textBox_ = new QPlainTextEdit(central);
    textBox_->setObjectName("EditRaw");
    layout->addWidget(htmlEdit_);
    layout->addWidget(textBox_);
    setCentralWidget(central);
    // The filters let eventFilter catch the Insert key and refresh the CAPS and INS labels.
    htmlEdit_->installEventFilter(this);
    textBox_->installEventFilter(this);

    CreateActions();
    CreateMenusAndToolBars();

    modeLabel_ = new QLabel(this);
    capsLabel_ = new QLabel(this);
    insertLabel_ = new QLabel(tr("INS"), this);
    statusBar()->addWidget(modeLabel_, 1);
    statusBar()->addPermanentWidget(capsLabel_);
    statusBar()->addPermanentWidget(insertLabel_);

    connect(htmlEdit_, &QWidget::customContextMenuRequested, this, &TEditorForm::ShowContextMenu);
    // Character format changes and cursor moves both feed SelectionChanged, which syncs the font
    // boxes and checked states and then calls UpdateActions.
    connect(htmlEdit_, &QTextEdit::currentCharFormatChanged, this, [this] { SelectionChanged(); });
    connect(htmlEdit_, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChanged(); });
    // Modification, copy, undo, redo and clipboard changes affect only enabled states, so they go
    // straight to UpdateActions.
    connect(htmlEdit_->document(), &QTextDocument::modificationChanged, this, [this] { UpdateActions(); });
    connect(textBox_->document(), &QTextDocument::modificationChanged, this, [this] { UpdateActions(); });
    connect(htmlEdit_, &QTextEdit::copyAvailable, this, [this] { UpdateActions(); });
    connect(textBox_, &QPlainTextEdit::copyAvailable, this, [this] { UpdateActions(); });
    connect(htmlEdit_, &QTextEdit::undoAvailable, this, [this] { UpdateActions(); });
    connect(htmlEdit_, &QTextEdit::redoAvailable, this, [this] { UpdateActions(); });
    connect(textBox_, &QPlainTextEdit::undoAvailable, this, [this] { UpdateActions(); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateActions(); });

    resize(640, 480);
    // Placement is restored after the default size, so a saved state overrides 640 by 480.
    RestorePlacement(this, Properties().StateEditor, mainWindow);
    // Sets the initial enabled states before any entry is loaded.
    UpdateActions();
}

void TEditorForm::CreateActions() {
    for (const EditorCommand& command : kActions) {
        auto* action = new QAction(tr(command.caption), this);
        action->setObjectName(command.name);
        // An empty string in the table means no shortcut or no icon.
        if (*command.shortcut) action->setShortcut(QKeySequence(command.shortcut));
        if (*command.icon) action->setIcon(QIcon::fromTheme(command.icon));
        action->setCheckable(command.checkable);
        actions_.insert(command.name, action);
    }
    const auto bind = [this](const char* name, auto&& run) {
        connect(Action(name), &QAction::triggered, this, run);
    };
    bind("ActionSave", [this] { Save(); });
    bind("ActionCancel", [this] { close(); });
    // Copy, cut, paste and undo go to whichever surface the current mode shows.
    bind("ActionCopy", [this] { rawMode_ ? textBox_->copy() : htmlEdit_->copy(); });
    bind("ActionCut", [this] { rawMode_ ? textBox_->cut() : htmlEdit_->cut(); });
    bind("ActionPaste", [this] { rawMode_ ? textBox_->paste() : htmlEdit_->paste(); });
    bind("ActionPasteAsPlainText", [this] { PastePlainText(); });
    bind("ActionUndo", [this] { rawMode_ ? textBox_->undo() : htmlEdit_->undo(); });
    bind("ActionRedo", [this] { htmlEdit_->redo(); });
    bind("ActionBold", [this] { ToggleCharFormat(QTextFormat::FontWeight); });
    bind("ActionItalic", [this] { ToggleCharFormat(QTextFormat::FontItalic); });
    bind("ActionUnderline", [this] { ToggleCharFormat(QTextFormat::FontUnderline); });
    bind("ActionLeft", [this] { SetAlignment(Qt::AlignLeft); });
    bind("ActionCenter", [this] { SetAlignment(Qt::AlignHCenter); });
    bind("ActionRight", [this] { SetAlignment(Qt::AlignRight); });
    bind("ActionJustify", [this] { SetAlignment(Qt::AlignJustify); });
    bind("ActionNumbering", [this] { ToggleList(true); });
    bind("ActionBulleted", [this] { ToggleList(false); });
    bind("ActionIndentDec", [this] { StepIndent(-1); });
    bind("ActionIndentInc", [this] { StepIndent(+1); });
    bind("ActionBackColor", [this] { ChooseColor(true); });
    bind("ActionForeColor", [this] { ChooseColor(false); });
    bind("ActionHR", [this] { InsertHorizontalLine(); });
    bind("ActionRemoveFormatting", [this] { RemoveFormatting(); });
    // Help is not shown here; the form only emits the topic for whoever listens.
    bind("ActionHelp", [this] { emit HelpTopicRequested(kHelpTopic); });
}

void TEditorForm::CreateMenusAndToolBars() {
    const auto fill = [this](QWidget* target, std::span<const char* const> names) {
        for (const char* name : names) {
            // A separator entry is added only to menus and tool bars; any other target widget gets
            // nothing for it.
            if (std::string_view(name) == "-") {
                if (auto* menu = qobject_cast<QMenu*>(target)) menu->addSeparator();
                if (auto* bar = qobject_cast<QToolBar*>(target)) bar->addSeparator();
            } else {
                target->addAction(Action(name));
            }
        }
    };
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->setObjectName("MenuFile");
    fill(file, kFileMenu);
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName("MenuEdit");
    fill(edit, kEditMenu);
    QMenu* format = menuBar()->addMenu(tr("F&ormat"));
    format->setObjectName("MenuFormat");
    fill(format, kFormatLayout);
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName("MenuHelp");
    fill(help, kHelpMenu);

    QToolBar* main = addToolBar(tr("Editor"));
    main->setObjectName("ToolBarMain");
    fill(main, kMainToolBar);
    // The formatting tool bar starts on its own row below the main one.
    addToolBarBreak();
    formatBar_ = addToolBar(tr("Formatting"));
    formatBar_->setObjectName("ToolBarFormat");
    fontName_ = new QFontComboBox(formatBar_);
    fontName_->setObjectName("FontNameBox");
    fontName_->setFontFilters(QFontComboBox::ScalableFonts);
    fontSize_ = new QComboBox(formatBar_);
    fontSize_->setObjectName("FontSizeBox");
    // Seven items for the HTML font sizes 1 to 7, which ApplyFontSize and SelectionChanged
    // translate to and from box positions.
    for (int size = 1; size <= 7; ++size)
        fontSize_->addItem(QString::number(size));
    formatBar_->addWidget(fontName_);
    formatBar_->addWidget(fontSize_);
    // Only the activated signals, which come from user choices, apply a font here.
    connect(fontName_, &QComboBox::textActivated, this, &TEditorForm::ApplyFontName);
    connect(fontSize_, &QComboBox::activated, this, &TEditorForm::ApplyFontSize);
    formatBar_->addSeparator();
    // These are the same QAction objects as in the Format menu, so their checked and enabled
    // states are shared.
    fill(formatBar_, kFormatLayout);
}

// --- Opening -------------------------------------------------------------------------------------

bool TEditorForm::BeginOpening() {
    // A minimised editor is restored first so the refusal below can be seen. A visible editor
    // means another edit is still open; that edit is left untouched and the window is brought
    // forward.
    if (isMinimized()) showNormal();
    if (isVisible()) {
        QMessageBox::information(this, QApplication::applicationName(),
                                 tr("You are already using the editor. You must finish your current editing "
                                    "before editing something else."));
        activateWindow();
        return false;
    }
    // The raw-HTML setting is read each time an edit starts, so a change to it takes effect with
    // the next opened entry.
    rawMode_ = Properties().EditorRawHTML;
    textBox_->setVisible(rawMode_);
    htmlEdit_->setVisible(!rawMode_);
    formatBar_->setVisible(!rawMode_);
    modeLabel_->setText(rawMode_ ? tr("Using raw HTML text editor.") : QString());
    // Staying on top means staying above the main window, as its tool window; dialogs and
    // other programs still come over it. Otherwise the editor is a window of its own.
    const bool onTop = Properties().EditorStayOnTop && mainWindow_;
    QWidget* const owner = onTop ? mainWindow_ : nullptr;
    const Qt::WindowType type = onTop ? Qt::Tool : Qt::Window;
    // The window is reparented only when its owner or kind has changed. setParent hides the widget
    // and can move it, so the previous geometry is put back.
    if (parentWidget() != owner || windowType() != type) {
        const QRect placed = geometry();
        setParent(owner, type);
        setGeometry(placed);
    }
    return true;
}

bool TEditorForm::EditCommentary(TQMCommentaryModule* commentary, int verseIndex) {
    // A null commentary, an index outside the standard verse range, or an editor already in use
    // returns false without touching the current target.
    if (!commentary || verseIndex < 0 || verseIndex >= kStandardVerseCount || !BeginOpening()) return false;
    commentary_ = commentary;
    book_ = nullptr;
    index_ = verseIndex;
    entryTitle_.clear();
    const TPropertiesResourceView& view = Properties().CommentView;
    const std::string caption =
        "Editing " + commentary->GetAbbreviation() + " on " + VerseCaption(referenceBible_, verseIndex);
    // A verse without an entry opens as empty text.
    const std::string markup = commentary->HasEntry(verseIndex) ? commentary->GetEntryText(verseIndex) : "";
    Open(FromPageText(caption), markup, view.MainFont, view.MainSize, view.BackgroundColor, view.TextColor);
    return true;
}

bool TEditorForm::EditBookEntry(TQMDictionaryModule* book, int entry) {
    if (!book || entry < 0 || entry >= book->EntryCount() || !BeginOpening()) return false;
    commentary_ = nullptr;
    book_ = book;
    // Book entries are tracked by title in entryTitle_, not by position, so BookEntryIndex can
    // find the entry again if positions shift before saving.
    index_ = -1;
    entryTitle_ = book->Titles()[size_t(entry)];
    const TPropertiesResourceView& view = Properties().DictView;
    const std::string caption = "Editing " + book->Titles()[size_t(entry)] + " in " + book->GetAbbreviation();
    Open(FromPageText(caption), book->GetEntryText(entry), view.MainFont, view.MainSize, view.BackgroundColor,
         view.TextColor);
    return true;
}

void TEditorForm::Open(const QString& caption, const std::string& markup, const std::string& mainFont,
                       int mainSize, std::uint32_t background, std::uint32_t text) {
    // Set before loading, so UpdateActions and closeEvent treat the window as holding an edit.
    editing_ = true;
    setWindowTitle(caption);
    QFont font = textBox_->font();
    if (!mainFont.empty()) font.setFamily(FromPageText(mainFont));
    // An empty font name or a size of zero or less leaves the text box's current family or size as
    // it is.
    if (mainSize > 0) font.setPointSize(mainSize);
    QPalette colors = textBox_->palette();
    const QPalette system = QApplication::palette(textBox_);
    // DisplayColor is given the system base and text colors to fall back on.
    colors.setColor(QPalette::Base, DisplayColor(background, system.color(QPalette::Base)));
    colors.setColor(QPalette::Text, DisplayColor(text, system.color(QPalette::Text)));
    for (QWidget* surface : {static_cast<QWidget*>(textBox_), static_cast<QWidget*>(htmlEdit_)}) {
        surface->setFont(font);
        surface->setPalette(colors);
    }
    const QString source =
        EditorShownPart(FromPageText(EntryToEditorText(markup, referenceBible_)), &hiddenRest_);
    if (!hiddenRest_.isEmpty()) {
        // The note compares the UTF-8 byte sizes of the shown part and of the whole text. In raw
        // mode it is appended after the raw-mode notice already on the label.
        const QByteArray whole = (source + hiddenRest_).toUtf8();
        const QByteArray shown = source.toUtf8();
        modeLabel_->setText(
            (rawMode_ ? modeLabel_->text() + ' ' : QString()) +
            QString::fromStdString(ShownPartNote(size_t(shown.size()), size_t(whole.size()))) + ' ' +
            tr("The rest is kept as it is and saved after what is shown."));
    }
    // The raw box shows the source as text, its tags included.
    textBox_->setWordWrapMode(DisplayWrapMode(source.toHtmlEscaped().toStdString()));
    textBox_->setPlainText(source);
    // Loading text can mark the document modified, so the flag is cleared to keep Save disabled
    // until the user edits.
    textBox_->document()->setModified(false);
    show();
    raise();
    activateWindow();
    // Pending events are handled so the window appears before the rich document is built.
    QApplication::processEvents();

    // The rich surface takes the pane's font as the document's own, so that text in it
    // carries only the formatting the user gave it.
    htmlEdit_->document()->setDefaultFont(font);
    htmlEdit_->ShowHtml(source);
    PrepareEditorDocument(*htmlEdit_->document());
    // originalHtml_ is loaded with the source and this document; WriteEntry later asks it for the
    // HTML of the edited document.
    originalHtml_.Load(source, *htmlEdit_->document());
    (rawMode_ ? static_cast<QWidget*>(textBox_) : htmlEdit_)->setFocus();
    // Brings the font boxes and checked commands in line with the cursor in the freshly loaded
    // text.
    SelectionChanged();
}

// --- Saving and closing ------------------------------------------------------------------------

bool TEditorForm::Modified() const {
    // Only the surface of the current mode counts; edits in the hidden surface are ignored.
    return rawMode_ ? textBox_->document()->isModified() : htmlEdit_->document()->isModified();
}

int TEditorForm::BookEntryIndex() const {
    if (!book_) return -1;
    const std::vector<std::string>& titles = book_->Titles();
    // Looks up the remembered title among the book's current titles; a title that is gone yields
    // -1.
    const auto at = std::find(titles.begin(), titles.end(), entryTitle_);
    return at == titles.end() ? -1 : int(at - titles.begin());
}

bool TEditorForm::WriteEntry(std::string& error, bool& tooLarge) {
    // Raw mode saves the box's text as typed, and rich mode asks originalHtml_ for HTML of the
    // edited document. In both cases hiddenRest_ is appended after it.
    const QString text =
        (rawMode_ ? textBox_->toPlainText() : originalHtml_.Html(*htmlEdit_->document())) + hiddenRest_;
    std::string entry = EntryBytes(text);
    // An empty text skips conversion and is passed on as an empty entry.
    if (!entry.empty()) entry = EditorTextToEntry(entry, referenceBible_, rawMode_);
    bool saved = false;
    if (commentary_) {
        saved = commentary_->SaveEntry(entry, index_, referenceBible_, &error);
        // tooLarge is read from the module after the save attempt, so Save can tell a size failure
        // from other failures.
        tooLarge = commentary_->EntryTooLarge;
    } else {
        // The index is looked up again here rather than stored, matching the check Save made just
        // before.
        saved = book_->SaveEntry(BookEntryIndex(), entry, &error);
        tooLarge = book_->EntryTooLarge;
    }
    return saved;
}

bool TEditorForm::Save() {
    // Nothing is written when no edit is open or no target is set.
    if (!editing_ || (!commentary_ && !book_)) return false;
    // Checked before writing: if the entry's title has disappeared from the book, nothing is
    // written and the text stays in the editor.
    if (book_ && BookEntryIndex() < 0) {
        QMessageBox::critical(this, QApplication::applicationName(),
                              tr("The entry \"%1\" is no longer in %2, so your changes were not saved. "
                                 "Your text is still in the editor: copy it into another entry.")
                                  .arg(FromPageText(entryTitle_), FromPageText(book_->GetAbbreviation())));
        return false;
    }
    std::string error;
    bool saved = false;
    bool tooLarge = false;
    {
        // The wait cursor ends with this block, before any message box is shown.
        BusyCursor busy;
        saved = WriteEntry(error, tooLarge);
    }
    if (!saved) {
        QString message =
            tooLarge
                ? tr("Unable to save entry.  Even after compression, this entry is too large for a module "
                     "entry.  You will need to reduce the size of this entry before saving.  Try cutting "
                     "half of this entry and then paste the second half in a new entry.")
                : tr("Unable to save changes. Module file may be corrupt. It may be necessary to restart.");
        // What went wrong, and that nothing was lost: the module is as it was before.
        if (!tooLarge && !error.empty())
            message += "\n\n" + QString::fromStdString(cp1252::ToUtf8(error)) + "\n\n" +
                       tr("The entry in the module is unchanged and your text is still in the editor.");
        QMessageBox::critical(this, QApplication::applicationName(), message);
        return false;
    }
    // Both flags are cleared, so Save is disabled and closing asks no question until the next
    // change.
    textBox_->document()->setModified(false);
    htmlEdit_->document()->setModified(false);
    if (commentary_)
        emit CommentarySaved(commentary_, index_);
    else
        emit BookEntrySaved(book_, BookEntryIndex());
    UpdateActions();
    return true;
}

void TEditorForm::closeEvent(QCloseEvent* event) {
    // Only an open edit with changes in the current surface prompts a question.
    if (editing_ && Modified()) {
        const auto answer = QMessageBox::warning(this, QApplication::applicationName(),
                                                 tr("Do you want to save your changes before closing?"),
                                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // A failed save keeps the window, so the text it could not store is not lost.
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !Save())) {
            event->ignore();
            return;
        }
    }
    // The target is cleared on every accepted close, saved or discarded, so the next edit starts
    // with no leftover target.
    editing_ = false;
    commentary_ = nullptr;
    book_ = nullptr;
    index_ = -1;
    entryTitle_.clear();
    // The window placement is stored on each accepted close, for RestorePlacement to use next
    // time.
    Properties().StateEditor = CurrentPlacement(this);
    event->accept();
    emit EditingFinished();
}

// --- Inserting and formatting --------------------------------------------------------------------

void TEditorForm::InsertAtSelection(const QString& text) {
    // In raw mode text is inserted literally. On the rich surface any text containing < or & is
    // treated as HTML, so "a &amp; b" shows as a & b, while "a b" goes in as plain text.
    if (rawMode_) {
        textBox_->insertPlainText(text);
    } else if (text.contains('<') || text.contains('&')) {
        htmlEdit_->InsertHtml(text);
    } else {
        htmlEdit_->InsertPlainText(text);
    }
}

void TEditorForm::PastePlainText() {
    const QString text = QApplication::clipboard()->text();
    // The raw box holds plain text, so its own paste already drops formatting; the rich surface
    // receives the clipboard text without any format.
    if (rawMode_)
        textBox_->paste();
    else
        htmlEdit_->InsertPlainText(text);
}

void TEditorForm::ToggleCharFormat(QTextFormat::Property property) {
    const QTextCharFormat current = htmlEdit_->currentCharFormat();
    QTextCharFormat change;
    // Weights from Bold upward count as bold and switch to Normal; anything lighter, including
    // semi-bold, becomes Bold.
    if (property == QTextFormat::FontWeight)
        change.setFontWeight(current.fontWeight() >= QFont::Bold ? QFont::Normal : QFont::Bold);
    else if (property == QTextFormat::FontItalic)
        change.setFontItalic(!current.fontItalic());
    else
        change.setFontUnderline(!current.fontUnderline());
    // Merging changes only the one property on the selection or the typing format and leaves the
    // others as they are.
    htmlEdit_->mergeCurrentCharFormat(change);
}

void TEditorForm::SetAlignment(Qt::Alignment alignment) {
    QTextCursor cursor = htmlEdit_->textCursor();
    QTextBlockFormat format = cursor.blockFormat();
    // Choosing the alignment a paragraph has takes it away again.
    if (format.hasProperty(QTextFormat::BlockAlignment) &&
        (format.alignment() & Qt::AlignHorizontal_Mask) == alignment)
        format.clearProperty(QTextFormat::BlockAlignment);
    else
        format.setAlignment(alignment);
    // Clearing the property instead of setting Left leaves the paragraph at the document default,
    // so SelectionChanged then checks no alignment button.
    cursor.setBlockFormat(format);
    SelectionChanged();
}

void TEditorForm::ToggleList(bool numbered) {
    QTextCursor cursor = htmlEdit_->textCursor();
    // Qt's numbered list styles have enum values at or below ListDecimal and its bullet styles are
    // above it; the comparisons here and in SelectionChanged rely on that.
    const QTextListFormat::Style style = numbered ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
    QTextList* list = cursor.currentList();
    // A single edit block lets one Undo revert the whole toggle.
    cursor.beginEditBlock();
    // If the list under the cursor is of the same kind, the paragraphs leave it; if it is of the
    // other kind, the whole list is restyled; with no list, a new one is created. For example,
    // Numbered inside a disc list turns the whole list decimal.
    if (list && (list->format().style() <= QTextListFormat::ListDecimal) == numbered) {
        // Off: the paragraphs leave the list.
        for (QTextBlock block = cursor.document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= cursor.selectionEnd(); block = block.next()) {
            if (QTextList* own = block.textList()) own->remove(block);
            QTextCursor at(block);
            QTextBlockFormat format = at.blockFormat();
            // Indentation is reset so that paragraphs leaving the list return to the left margin.
            format.setIndent(0);
            at.setBlockFormat(format);
        }
    } else if (list) {
        QTextListFormat format = list->format();
        format.setStyle(style);
        list->setFormat(format);
    } else {
        cursor.createList(style);
    }
    cursor.endEditBlock();
    SelectionChanged();
}

void TEditorForm::StepIndent(int step) {
    QTextCursor cursor = htmlEdit_->textCursor();
    if (QTextList* list = cursor.currentList()) {
        QTextListFormat format = list->format();
        // A list's indentation never drops below 1 and a paragraph's never below 0. A list at
        // level 1 stays at 1 on decrease, and a paragraph at 0 stays at 0.
        format.setIndent(std::max(1, format.indent() + step));
        list->setFormat(format);
        return;
    }
    QTextBlockFormat format = cursor.blockFormat();
    format.setIndent(std::max(0, format.indent() + step));
    cursor.setBlockFormat(format);
}

void TEditorForm::ChooseColor(bool background) {
    const QTextCharFormat current = htmlEdit_->currentCharFormat();
    // The dialog starts from the color that the text at the cursor currently has.
    const QColor preset = background ? current.background().color() : current.foreground().color();
    const QColor chosen = QColorDialog::getColor(
        preset, this, Action(background ? "ActionBackColor" : "ActionForeColor")->text());
    // An invalid color means the dialog was cancelled, so nothing changes.
    if (!chosen.isValid()) return;
    QTextCharFormat change;
    if (background)
        change.setBackground(chosen);
    else
        change.setForeground(chosen);
    htmlEdit_->mergeCurrentCharFormat(change);
}

void TEditorForm::InsertHorizontalLine() {
    // The line is a block of its own; the text typed after it goes into a plain block, which
    // must not inherit the line.
    QTextCursor cursor = htmlEdit_->textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat line;
    line.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    cursor.insertBlock(line);
    cursor.insertBlock(QTextBlockFormat());
    cursor.endEditBlock();
    // The moved cursor is handed back, so typing continues in the new plain block after the line.
    htmlEdit_->setTextCursor(cursor);
}

void TEditorForm::RemoveFormatting() {
    QTextCursor cursor = htmlEdit_->textCursor();
    if (!cursor.hasSelection()) return;
    cursor.setCharFormat(QTextCharFormat());
    // Also resets the typing format, so text typed right after the removal carries no leftover
    // formatting.
    htmlEdit_->setCurrentCharFormat(QTextCharFormat());
}

void TEditorForm::ApplyFontName(const QString& name) {
    QTextCharFormat change;
    change.setFontFamilies(QStringList{name});
    htmlEdit_->mergeCurrentCharFormat(change);
    // Focus returns to the text after a pick in the box.
    htmlEdit_->setFocus();
}

void TEditorForm::ApplyFontSize(int index) {
    if (index < 0) return;
    // The box's position plus one is the HTML font size; 3 is the normal size.
    QTextCharFormat change;
    // For example, index 4 is HTML size 5 and is stored as adjustment 5 - 3 = 2; index 0 gives -2.
    change.setProperty(QTextFormat::FontSizeAdjustment, index + 1 - 3);
    htmlEdit_->mergeCurrentCharFormat(change);
    htmlEdit_->setFocus();
}

void TEditorForm::ShowContextMenu(const QPoint& pos) {
    QMenu menu(this);
    for (const char* name : {"ActionUndo", "ActionRedo", "-", "ActionCut", "ActionCopy", "ActionPaste",
                             "ActionPasteAsPlainText"}) {
        if (std::string_view(name) == "-")
            menu.addSeparator();
        else
            menu.addAction(Action(name));
    }
    // The menu is modal and appears at the click point, mapped from surface coordinates to the
    // screen. The shared actions keep their current enabled states.
    menu.exec(htmlEdit_->mapToGlobal(pos));
}

// --- State of commands and boxes ------------------------------------------------------------------

void TEditorForm::SelectionChanged() {
    const QTextCharFormat format = htmlEdit_->currentCharFormat();
    const QStringList families = format.fontFamilies().toStringList();
    // Text with no family of its own shows the document's default font, which Open set to the
    // pane's font.
    const QString family =
        families.isEmpty() ? htmlEdit_->document()->defaultFont().family() : families.first();
    // The boxes' signals are blocked while they are moved to match the cursor.
    const QSignalBlocker blockName(fontName_), blockSize(fontSize_);
    fontName_->setCurrentFont(QFont(family));
    const int size = HtmlFontSize(format);
    // Text without a size of its own has the normal size, 3.
    fontSize_->setCurrentIndex(size == 0 ? 2 : (size & 0x7F) <= fontSize_->count() ? (size & 0x7F) - 1 : -1);
    Action("ActionBold")->setChecked(format.fontWeight() >= QFont::Bold);
    Action("ActionItalic")->setChecked(format.fontItalic());
    Action("ActionUnderline")->setChecked(format.fontUnderline());
    const QTextBlockFormat block = htmlEdit_->textCursor().blockFormat();
    // Without an explicit alignment property, no alignment button is checked.
    const Qt::Alignment align = block.hasProperty(QTextFormat::BlockAlignment)
                                    ? block.alignment() & Qt::AlignHorizontal_Mask
                                    : Qt::Alignment();
    Action("ActionLeft")->setChecked(align == Qt::AlignLeft);
    Action("ActionCenter")->setChecked(align == Qt::AlignHCenter);
    Action("ActionRight")->setChecked(align == Qt::AlignRight);
    Action("ActionJustify")->setChecked(align == Qt::AlignJustify);
    const QTextList* list = htmlEdit_->textCursor().currentList();
    Action("ActionNumbering")->setChecked(list && list->format().style() <= QTextListFormat::ListDecimal);
    Action("ActionBulleted")->setChecked(list && list->format().style() > QTextListFormat::ListDecimal);
    UpdateActions();
}

void TEditorForm::UpdateActions() {
    // Copy and cut need a selection in the surface of the current mode.
    const bool selected =
        rawMode_ ? textBox_->textCursor().hasSelection() : htmlEdit_->textCursor().hasSelection();
    const QString clipboard = QApplication::clipboard()->text();
    // Save is enabled only while an edit is open and the current surface is modified.
    Action("ActionSave")->setEnabled(editing_ && Modified());
    Action("ActionCopy")->setEnabled(selected);
    Action("ActionCut")->setEnabled(selected);
    // Rich paste asks the surface whether it can accept the clipboard; raw paste and plain paste
    // need only clipboard text.
    Action("ActionPaste")->setEnabled(rawMode_ ? !clipboard.isEmpty() : htmlEdit_->canPaste());
    Action("ActionPasteAsPlainText")->setEnabled(!clipboard.isEmpty());
    Action("ActionUndo")
        ->setEnabled(rawMode_ ? textBox_->document()->isUndoAvailable()
                              : htmlEdit_->document()->isUndoAvailable());
    Action("ActionRedo")->setEnabled(!rawMode_ && htmlEdit_->document()->isRedoAvailable());
    // The formatting commands work on the rich surface only.
    for (const char* name : kFormatLayout)
        if (std::string_view(name) != "-") Action(name)->setEnabled(!rawMode_);
    fontName_->setEnabled(!rawMode_);
    fontSize_->setEnabled(!rawMode_);
}

QString TEditorForm::StatusText() const {
    return modeLabel_->text();
}

void TEditorForm::UpdateKeyStates() {
    const std::optional<bool> caps = CapsLockOn();
    // An unknown Caps Lock state shows no CAPS label, the same as off.
    capsLabel_->setText(caps.value_or(false) ? tr("CAPS") : QString());
    const bool overwrite = rawMode_ ? textBox_->overwriteMode() : htmlEdit_->overwriteMode();
    insertLabel_->setText(overwrite ? tr("OVR") : tr("INS"));
}

bool TEditorForm::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == htmlEdit_ || watched == textBox_) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Insert without modifiers toggles overwrite mode on both surfaces together, and returning
        // true consumes the key so the surface never receives it.
        if (key == Qt::Key_Insert && static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
            htmlEdit_->setOverwriteMode(!htmlEdit_->overwriteMode());
            textBox_->setOverwriteMode(htmlEdit_->overwriteMode());
            UpdateKeyStates();
            return true;
        }
    }
    // Key releases and focus changes refresh the labels, since the Caps Lock state is polled only
    // here.
    if ((watched == htmlEdit_ || watched == textBox_) &&
        (event->type() == QEvent::KeyRelease || event->type() == QEvent::FocusIn))
        UpdateKeyStates();
    return QMainWindow::eventFilter(watched, event);
}
