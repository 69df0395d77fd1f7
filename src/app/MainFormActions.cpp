// The main window's action list, menus, tool bar and quick-jump box, and the enabled and
// checked states that follow the window's state.
#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "app/AboutDlg.h"
#include "app/HelpWindow.h"
#include "app/MainForm.h"
#include "app/PrefsDlg.h"
#include "app/QuickStartForm.h"
#include "core/Cp1252.h"
#include "panes/BibleView.h"
#include "panes/CommentView.h"
#include "panes/DictView.h"
#include "panes/PaneCommands.h"
#include "panes/VerseListView.h"
#include "render/ResourceView.h"
#include "render/TextView.h"
#include "settings/QMProperties.h"
#include "tools/BigSearchForm.h"
#include "tools/EnglishStrongsForm.h"
#include "tools/LiveSearch.h"
#include "tools/SearchBible.h"
#include "tools/SearchBibleDlg.h"
#include "tools/SearchQuery.h"
#include "tools/TopicGuideForm.h"

namespace {

// The quick-jump panel keeps this gap to the window's right edge and to the tool bar's buttons.
constexpr int kVerseJumpGap = 2;

// Describes one entry of the action list, which CreateActions turns into a QAction. Each entry is
// plain C strings, so the table can be a constant array; tr() runs on the caption and hint only
// when the action is built.
struct ActionSpec {
    // The action's object name. Action() looks actions up by it, and so does every name table in
    // this file, so each entry needs a distinct name even when its caption is empty.
    const char* name;
    const char* caption;  // with its access key; the menus show it
    const char* shortcut; // several separated by "; "
    const char* hint;     // "short|long": the short part is the tool tip, the long one the status tip
    const char* icon;     // theme icon name, or "BASE+BADGE" (see ThemeIcon)
};

// Every command of the program, in the order of the action list. Commands whose windows
// and engines are not built yet stay disabled (see ConnectImplementedActions).
const ActionSpec kActions[] = {
    {"ActionMainCopy", "Copy Selected Text", "Ctrl+C", "Copy|Copy selected text to the clipboard",
     "edit-copy"},
    {"ActionMainAppend", "Append Selected Text", "Ctrl+Shift+C", "Append the selected text to the clipboard",
     ""},
    {"ActionCopyVerses", "Copy Verse(s)...", "F5", "Copy Verses|Copy some verses...", "edit-paste"},
    {"ActionExportVerses", "Export Verses to File...", "", "Export some verses to a file",
     "document-save-as"},
    {"ActionConfigureFormat", "Configure Copy/Export Formatting", "",
     "Configure formatting for export and copy options", "document-properties"},
    {"ActionPrintVerses", "Print Verse(s)...", "", "Print some verses", "document-print"},
    {"ActionPrintCommentary", "Print Range of Comments...", "", "Print commentary entries", ""},
    {"ActionPrintDict", "Print Range of Book Entries...", "", "Print book entries", ""},
    {"ActionPrintSetup", "Printer Setup...", "", "Set up printing options", "document-page-setup"},
    {"ActionCopyCommentRange", "Copy Range of Comments...", "",
     "Copy a range of comments from the active commentary.", ""},
    {"ActionCopyBookRange", "Copy Range of Book Entries...", "",
     "Copy a range of entries from the active book", ""},
    {"ActionPopVerseList", "Display Verse(s)...", "Shift+F5", "Displays a verse or verses you specify", ""},
    // The three searches wear the icon of their pane's view toggle with a magnifier.
    {"ActionSearchBible", "Search &Bible...", "F2", "Search Bible", "accessories-dictionary+edit-find"},
    {"ActionSearchDictionary", "Find in Active Boo&k...", "F3", "Find in active book",
     "emblem-documents+edit-find"},
    {"ActionSearchCommentary", "Find in Active &Commentary...", "F4", "Find in active commentary",
     "accessories-text-editor+edit-find"},
    {"ActionTopicGuide", "Topic and Verse Guide...", "Alt+T", "Open Topic and Verse Guide", "help-faq"},
    {"ActionBigSearch", "Full Reference Search...", "Alt+R",
     "Full Reference Search|Full Reference Search: search some or all resources", "system-file-manager"},
    {"ActionESI", "English-Strong's Indexer", "Ctrl+F2", "Open English-Strong's Indexer",
     "accessories-character-map"},
    {"ActionDefineSets", "Define/Modify Reference Sets", "", "", ""},
    {"ActionViewVerseList", "Toggle Verse List View", "F9", "Toggle Verse List View", "format-justify-fill"},
    {"ActionViewBible", "Toggle Bible View", "F10", "Toggle Bible View", "accessories-dictionary"},
    {"ActionViewDict", "Toggle Book View", "F11", "Toggle Book View", "emblem-documents"},
    {"ActionViewComment", "Toggle Commentary View", "F12", "Toggle Commentary View",
     "accessories-text-editor"},
    {"ActionViewAll", "View All", "Alt+A", "View all available displays", "preferences-system-windows"},
    {"ActionRestoreSizes", "Restore Default Window Sizes", "Ctrl+Alt+A",
     "Restores display windows to default sizes", ""},
    {"ActionFontPlus", "Increase Font Sizes", "Ctrl+]", "Increase font sizes", "zoom-in"},
    {"ActionFontMinus", "Decrease Font Sizes", "Ctrl+[", "Decrease font sizes", "zoom-out"},
    {"ActionFocusQuickJump", "", "Alt+G; F6", "", ""},
    {"ActionFocusVL", "", "Alt+1", "", ""},
    {"ActionFocusBible", "", "Alt+2", "", ""},
    {"ActionFocusBook", "", "Alt+3", "", ""},
    {"ActionFocusComment", "", "Alt+4", "", ""},
    {"ActionNextBible", "", "Alt+Right", "", ""},
    {"ActionPrevBible", "", "Alt+Left", "", ""},
    {"ActionTabsShowAll", "Show All Tabs", "Alt+F11", "Show all resource tabs", ""},
    {"ActionTabsShowFavs", "Show Only Selected Tabs", "Alt+F12", "Show only selected resource tabs", ""},
    {"ActionTabsConfigure", "Select Tabs to Show...", "", "Select which resource tabs to show",
     "preferences-desktop"},
    {"ActionClearAllBookmarks", "Clear &All Bookmarks", "", "Clear all bookmarks", ""},
    {"ActionSetTitles", "Bookmark Titles...", "", "", ""},
    {"ActionMornDevotion", "This Morning's Devotion", "", "View this morning's devotional", ""},
    {"ActionEveDevotion", "This Evening's Devotion", "", "View this evening's devotional", ""},
    {"ActionPickDevotion", "Select a Day/Time...", "", "Select a devotional to view", ""},
    {"ActionImageViewer", "Open Image Viewer", "", "Open the Image Viewer", ""},
    {"ActionNewCommentary", "Create New User Commentary...", "", "Create a new commentary for editing", ""},
    {"ActionNewBook", "Create New User Book...", "", "Create a new book for editing", ""},
    {"ActionExportNotes", "Export Notes...", "",
     "Export a user commentary or book with its verses as HTML, Markdown, OpenDocument or PDF", ""},
    {"ActionImport3x", "Import Quillmere 3.x Note Set", "",
     "Import a Note Set from Quillmere 3.x into a Quillmere 4 Commentary Module", ""},
    {"ActionImportWorks", "&Import Works...", "", "Import Bibles, commentaries and books installed for SWORD",
     ""},
    {"ActionRemoveImportedWork", "&Remove Imported Work...", "", "Remove a work imported from SWORD", ""},
    {"ActionPrefs", "Preferences...", "", "Configure options and preferences", "preferences-system"},
    {"ActionExit", "Exit", "", "Exit the program", "application-exit"},
    {"ActionOpenHelp", "Open Help", "F1", "Open Help File", "help-browser"},
    {"ActionQuickStart", "Quick Start Tutorials", "Ctrl+F1", "", ""},
    {"ActionSSWeb", "Go to the Quillmere Web Page", "", "Open the Quillmere website", "emblem-web"},
    {"ActionEmailSupport", "Email Technical Support", "", "", "mail-message-new"},
    {"ActionCheckUpdates", "Check for Updates", "", "Go to the Quillmere website and check for updates.",
     "software-update-available"},
    {"ActionAbout", "About Quillmere", "", "View About Box", "help-about"},

    // The panes' own commands that the main menu and tool bar also show.
    {"ActionVLCopyAllVerses", "Copy All Verses from Verse List", "F7", "", "edit-select-all"},
    {"ActionVLCopyAllRefs", "Copy All References from Verse List", "Shift+F7", "", "format-justify-left"},
    {"ActionVLExport", "Export Verse from Verse List to File", "", "", ""},
    {"ActionVLPrint", "Print Verses from Verse List", "", "", ""},
    {"ActionVLOpenList", "Open Verse List...", "", "Open a verse list saved as a text file", "document-open"},
    {"ActionVLSaveList", "Save Verse List...", "", "Save the verse list as a text file", "document-save"},
    {"ActionVLCopyChart", "Copy Chart", "", "Copy the chart of where the search's hits fall as a picture",
     ""},
    {"ActionVLToggleCommentaryLinks", "Show Commentary Links", "", "", ""},
    {"ActionVLToggleDictionaryLinks", "Show Book Reference Links", "", "", ""},
    {"ActionVLToggleFootnotes", "Show Footnotes", "", "", ""},
    {"ActionBibleCopyAllVerses", "Copy All Verses from Bible View", "F8", "", ""},
    {"ActionBibleToggleCommentaryLinks", "Show Commentary Links", "", "", ""},
    {"ActionBibleToggleDictionaryLinks", "Show Book Reference Links", "", "", ""},
    {"ActionBibleToggleFootnotes", "Show Footnotes", "", "", ""},
    {"ActionToggleParaMode", "Paragraph Reading Mode", "", "", ""},
    {"ActionParallelView", "Parallel View", "", "Show the chapter in several Bibles side by side", ""},
    {"ActionParallelRows", "Parallel View in Rows", "",
     "Set the Bibles of the parallel view one under the other", ""},
    {"ActionProverb", "Today's Proverb", "", "", ""},
    {"ActionTodaysReading", "Today's Reading", "",
     "Show today's reading of your reading plan in the verse list", ""},
    {"ActionReadingPlan", "Reading Plan...", "", "Choose a reading plan, mark days read and catch up", ""},
    {"ActionEditEntry", "Edit Entry", "", "Edit This Entry", ""},
    {"ActionNewEntry", "Add New Entry...", "", "", ""},
    {"ActionDeleteEntry", "Delete Entry", "", "Delete This Entry", ""},
    {"ActionEditComment", "Edit Commentary", "", "Edit this commentary on this verse (user modules only)",
     ""},
    {"ActionClearComment", "Clear Commentary Entry", "", "Clear this user commentary entry", ""},
    {"ActionMaxVerseList", "Maximize Verse List View", "Shift+F9", "", ""},
    {"ActionMaxBible", "Maximize Bible View", "Shift+F10", "", ""},
    {"ActionMaxBook", "Maximize Book View", "Shift+F11", "", ""},
    {"ActionMaxCommentary", "Maximize Commentary View", "Shift+F12", "", ""},
};

// Main-window commands that the verse list pane carries out with its own actions.
const char* const kVerseListCommands[] = {"ActionVLCopyAllVerses",
                                          "ActionVLCopyAllRefs",
                                          "ActionVLExport",
                                          "ActionVLPrint",
                                          "ActionVLToggleCommentaryLinks",
                                          "ActionVLToggleDictionaryLinks",
                                          "ActionVLToggleFootnotes",
                                          "ActionVLOpenList",
                                          "ActionVLSaveList",
                                          "ActionVLCopyChart"};

// The Bible menu's commands and the Bible pane's actions that carry them out.
const std::pair<const char*, const char*> kBibleCommands[] = {
    {"ActionBibleToggleCommentaryLinks", "ActionToggleCommentaryLinks"},
    {"ActionBibleToggleDictionaryLinks", "ActionToggleDictionaryLinks"},
    {"ActionBibleToggleFootnotes", "ActionToggleFootnotes"},
    {"ActionToggleParaMode", "ActionToggleParaMode"},
    {"ActionParallelView", "ActionParallelView"},
    {"ActionParallelRows", "ActionParallelRows"},
};

// The Book menu's entry commands, carried out by the book pane.
const char* const kBookCommands[] = {"ActionNewEntry", "ActionEditEntry", "ActionDeleteEntry"};

// Tool bar captions where the menu caption is longer.
const std::pair<const char*, const char*> kIconTexts[] = {
    {"ActionVLCopyAllVerses", "Copy All Verses"},
    {"ActionVLCopyAllRefs", "Copy All References"},
    {"ActionBibleCopyAllVerses", "Copy All Verses"},
    {"ActionCopyBookRange", "Copy a Range of Book Entries..."},
};

// Menus: "-" is a separator, "Menu..." a sub-menu (its items follow up to "end"), anything
// else an action. The four module menus get their module items above their first separator.
struct MenuSpec {
    // Object name of the menu. Menu() finds it by this name, for example when the aboutToShow
    // handlers look up the module menus.
    const char* name;
    const char* caption;
    // Item names, read in order by CreateMenus. "-", a "Menu..." name and "end" steer where the
    // following items go; any other name must be an action name from kActions or a bookmark
    // action.
    QStringList items;
};

// A theme icon, or for "BASE+BADGE" the base icon with the badge icon small in its lower
// right corner. Only the normal look is drawn: Qt derives the disabled one from it.
QIcon ThemeIcon(const QString& spec) {
    // Without a '+' the spec is one theme name, such as "edit-copy", and is looked up directly.
    const qsizetype plus = spec.indexOf('+');
    if (plus < 0) return QIcon::fromTheme(spec);
    const QIcon base = QIcon::fromTheme(spec.left(plus));
    const QIcon badge = QIcon::fromTheme(spec.mid(plus + 1));
    // With no base icon there is nothing to put a badge on, so the badge icon alone is used. That
    // icon may itself be a null icon if the theme lacks it.
    if (base.isNull()) return badge;
    QIcon icon;
    // The composite is drawn at three sizes. QIcon then picks the closest of these pixmaps for the
    // 24-pixel tool bar and the smaller menu icons.
    for (int size : {16, 24, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.drawPixmap(QRect(0, 0, size, size), base.pixmap(size));
        // The badge takes five eighths of the side, in integer arithmetic: 16 gives 10 (drawn at
        // 6,6), 24 gives 15 (at 9,9) and 32 gives 20 (at 12,12). Its right and bottom edges
        // therefore meet the base's.
        const int badgeSize = size * 5 / 8;
        painter.drawPixmap(QRect(size - badgeSize, size - badgeSize, badgeSize, badgeSize),
                           badge.pixmap(badgeSize));
        // The painter must finish before the pixmap is copied into the icon, so the last badge
        // stroke is included.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Slots 1 to 9, then 10 (written "0").
QStringList BookmarkItems(const QString& prefix) {
    // Builds one action name per entry of kBookmarkMenuOrder, in menu order. For example, prefix
    // "ActionGoBookmark" with slot 3 gives "ActionGoBookmark3", which matches the names
    // CreateActions gives the bookmark actions.
    QStringList items;
    for (int slot : kBookmarkMenuOrder)
        items.append(prefix + QString::number(slot));
    return items;
}

} // namespace

// Linear scan over actions_ in creation order, matched on object name. A name that CreateActions
// never created yields nullptr, so every lookup must come after CreateActions.
QAction* TMain::Action(const QString& name) const {
    for (QAction* action : actions_)
        if (action->objectName() == name) return action;
    return nullptr;
}

// findChild searches recursively by object name, so this finds sub-menus such as
// "MenuBibleCompare" as well as top-level menus. It returns nullptr before CreateMenus has run.
QMenu* TMain::Menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

// Builds every action in kActions order, then the bookmark actions. All start disabled; an action
// becomes usable only when BindAction enables it or UpdateActions later sets its state.
void TMain::CreateActions() {
    for (const ActionSpec& spec : kActions) {
        auto* action = new QAction(tr(spec.caption), this);
        action->setObjectName(spec.name);
        // listFromString splits on "; ", so "Alt+G; F6" gives the focus action two shortcuts, and
        // an empty string gives none.
        action->setShortcuts(QKeySequence::listFromString(spec.shortcut));
        const QString hint = tr(spec.hint);
        // For "Copy|Copy selected text to the clipboard" the tool tip becomes "Copy" and the
        // status tip the long text. A hint without '|' is used for both tips.
        const qsizetype bar = hint.indexOf('|');
        action->setToolTip(bar < 0 ? hint : hint.left(bar));
        action->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
        // An empty icon string means no icon. This keeps ThemeIcon from being asked for an empty
        // theme name.
        if (*spec.icon) action->setIcon(ThemeIcon(spec.icon));
        action->setEnabled(false);
        addAction(action); // shortcuts work for actions with no menu entry too
        // actions_ keeps the table order followed by the bookmark actions. Action() returns the
        // first match in this order.
        actions_.append(action);
    }
    // The shorter captions are applied only after all actions exist, since each name is looked up
    // with Action().
    for (const auto& [name, text] : kIconTexts)
        Action(name)->setIconText(tr(text));

    // Bookmarks: go, set and clear for slots 1 to 9 and 10 (written "0"). Their captions
    // carry the slot's title and place (UpdateBookmarkActions).
    const struct {
        // Prefix of the object name; the slot number is appended to it.
        const char* prefix;
        // Shortcut pattern in which %1 becomes the slot digit; empty means no shortcut.
        const char* shortcutFormat;
        const char* hint;
    } bookmarkKinds[] = {
        {"ActionGoBookmark", "Ctrl+%1", "Go to this bookmark"},
        {"ActionSetBookmark", "Ctrl+Shift+%1", "Set this bookmark"},
        {"ActionClearBookmark", "", "Clear this bookmark"},
    };
    // Three kinds times the slots of kBookmarkMenuOrder produce the go, set and clear actions. All
    // are disabled here; UpdateBookmarkActions and ConnectBookmarkActions take them over.
    for (const auto& kind : bookmarkKinds) {
        for (int slot : kBookmarkMenuOrder) {
            // Slot 3 reads "&3", with access key 3. Slot 0 reads "1&0", so the menu shows "10"
            // while its access key stays on 0.
            auto* action = new QAction(slot == 0 ? QString("1&0") : QString("&%1").arg(slot), this);
            // Slot 0 gives, for example, "ActionSetBookmark0". The menus and BookmarkItems use the
            // same form.
            action->setObjectName(QString("%1%2").arg(kind.prefix).arg(slot));
            // "Ctrl+%1" with slot 3 gives Ctrl+3 and with slot 0 gives Ctrl+0. Clear actions have
            // an empty format and get no shortcut.
            if (*kind.shortcutFormat)
                action->setShortcut(QKeySequence(QString(kind.shortcutFormat).arg(slot)));
            action->setToolTip(tr(kind.hint));
            action->setStatusTip(tr(kind.hint));
            action->setEnabled(false);
            addAction(action);
            actions_.append(action);
        }
    }
}

void TMain::CreateMenus() {
    // Go items, a separator, then set items. Next comes a Clear Bookmark sub-menu holding the
    // clear items and Clear All; its "end" returns to the top menu before the last separator and
    // Bookmark Titles.
    const QStringList bookmarks = BookmarkItems("ActionGoBookmark") + QStringList{"-"} +
                                  BookmarkItems("ActionSetBookmark") + QStringList{"-", "MenuClearBookmark"} +
                                  BookmarkItems("ActionClearBookmark") +
                                  QStringList{"-", "ActionClearAllBookmarks", "end", "-", "ActionSetTitles"};

    // The Verse List, Bible, Book and Commentary menus open with "-". Their first separator
    // therefore already exists, and module entries can be put above it.
    const MenuSpec menus[] = {
        {"MenuFile",
         "&File",
         {"ActionExportVerses", "ActionVLExport", "-", "ActionPrintVerses", "ActionVLPrint",
          "ActionPrintCommentary", "ActionPrintDict", "-", "ActionPrintSetup", "-", "ActionImportWorks",
          "ActionRemoveImportedWork", "-", "ActionPrefs", "-", "ActionExit"}},
        {"MenuEdit",
         "&Edit",
         {"ActionMainCopy", "ActionMainAppend", "ActionCopyVerses", "ActionVLCopyAllVerses",
          "ActionVLCopyAllRefs", "ActionBibleCopyAllVerses", "-", "ActionConfigureFormat", "-",
          "ActionCopyCommentRange", "ActionCopyBookRange"}},
        {"MenuSearch",
         "&Search",
         {"ActionSearchBible", "ActionSearchDictionary", "ActionSearchCommentary", "-", "ActionTopicGuide",
          "ActionBigSearch", "ActionESI"}},
        {"MenuVerseList",
         "&Verse List",
         {"-", "MenuVerseListCompare", "end", "-", "ActionPopVerseList", "-", "ActionVLToggleCommentaryLinks",
          "ActionVLToggleDictionaryLinks", "ActionVLToggleFootnotes", "-", "ActionVLOpenList",
          "ActionVLSaveList", "ActionVLCopyChart"}},
        {"MenuBible",
         "&Bible",
         {"-", "MenuBibleCompare", "end", "-", "ActionBibleToggleCommentaryLinks",
          "ActionBibleToggleDictionaryLinks", "ActionBibleToggleFootnotes", "-", "ActionToggleParaMode", "-",
          "ActionParallelView", "ActionParallelRows", "-", "ActionProverb", "ActionTodaysReading",
          "ActionReadingPlan"}},
        {"MenuBook", "Boo&k", {"-", "ActionEditEntry", "ActionNewEntry", "ActionDeleteEntry"}},
        {"MenuCommentary", "&Commentary", {"-", "ActionEditComment", "ActionClearComment"}},
        {"MenuBookmarks", "Book&marks", bookmarks},
        {"MenuDevotional",
         "Devotional",
         {"ActionMornDevotion", "ActionEveDevotion", "ActionPickDevotion", "-", "ActionProverb"}},
        {"MenuImages", "Images", {"ActionImageViewer", "-"}},
        {"MenuTabs", "Tabs", {"ActionTabsShowAll", "ActionTabsShowFavs", "ActionTabsConfigure"}},
        {"MenuView",
         "Vie&w",
         {"ActionViewVerseList", "ActionViewBible", "ActionViewDict", "ActionViewComment", "-",
          "ActionViewAll", "-", "ActionMaxVerseList", "ActionMaxBible", "ActionMaxBook",
          "ActionMaxCommentary", "-", "ActionRestoreSizes", "-", "ActionFontPlus", "ActionFontMinus"}},
        {"MenuUser",
         "User",
         {"ActionNewCommentary",
          "ActionNewBook",
          "-",
          "MenuRenameUserCommentary",
          "end",
          "MenuRenameUserBook",
          "end",
          "-",
          "MenuDeleteUserCommentary",
          "end",
          "MenuDeleteUserBook",
          "end",
          "-",
          "MenuExportUserCommentary",
          "end",
          "MenuExportUserBook",
          "end",
          "ActionExportNotes",
          "-",
          "ActionImport3x"}},
        {"MenuHelp",
         "Help",
         {"ActionOpenHelp", "ActionQuickStart", "-", "ActionSSWeb", "ActionEmailSupport",
          "ActionCheckUpdates", "-", "ActionAbout"}},
    };
    // Captions for the sub-menus. As with action hints, text after '|' becomes the sub-menu
    // entry's status tip.
    const std::pair<const char*, const char*> subMenus[] = {
        {"MenuClearBookmark", "Clear Bookmark"},
        {"MenuVerseListCompare", "Compare Version"},
        {"MenuBibleCompare", "Compare Version"},
        {"MenuRenameUserCommentary", "Rename User Commentary|Rename a user-created commentary"},
        {"MenuRenameUserBook", "Rename User Book|Rename a user-created book"},
        {"MenuDeleteUserCommentary", "Delete User Commentary|Delete a user-created commentary"},
        {"MenuDeleteUserBook", "Delete User Book|Delete a user-created book"},
        {"MenuExportUserCommentary",
         "Export User Commentary|Export a user-created commentary to a text file"},
        {"MenuExportUserBook", "Export User Book|Export a user-created book to a text file"},
    };

    for (const MenuSpec& spec : menus) {
        // Menus join the menu bar in array order, which is the order the user sees.
        QMenu* menu = menuBar()->addMenu(tr(spec.caption));
        menu->setObjectName(spec.name);
        // Menu item tool tips are off; the hints of actions reach the user through the status bar
        // and the tool bar instead.
        menu->setToolTipsVisible(false);
        menus_.append(menu);
        // target is the menu that receives the next item. A "Menu..." name moves it into the new
        // sub-menu, and "end" always moves it back to the top-level menu, not to an outer
        // sub-menu.
        QMenu* target = menu;
        for (const QString& name : spec.items) {
            if (name == "-") {
                target->addSeparator();
            } else if (name == "end") {
                target = menu;
            } else if (name.startsWith("Menu")) {
                // A sub-menu name missing from subMenus falls back to its own name as caption.
                QString caption = name;
                for (const auto& [subName, subCaption] : subMenus)
                    if (name == QLatin1String(subName)) caption = tr(subCaption);
                const qsizetype bar = caption.indexOf('|');
                // Only the part before '|' is shown. For example "Rename User Commentary|Rename a
                // user-created commentary" shows "Rename User Commentary", and the rest goes to
                // the status tip below.
                QMenu* sub = target->addMenu(bar < 0 ? caption : caption.left(bar));
                sub->setObjectName(name);
                if (bar >= 0) sub->menuAction()->setStatusTip(caption.mid(bar + 1));
                target = sub;
            } else {
                // The same QAction can sit in several menus and the tool bar; for example,
                // ActionProverb is in both the Bible and Devotional menus. Enabled and checked
                // states are therefore shared by all of its entries.
                target->addAction(Action(name));
            }
        }
    }
    // Each time the Bible menu opens, the actions are refreshed first so checks and enabled states
    // are current. The module list is then marked, and the Compare Version sub-menu is rebuilt
    // from the pane.
    connect(Menu("MenuBible"), &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        CheckModuleMenu(Menu("MenuBible"), TPane::Bible);
        biblePane_->FillCompareMenu(Menu("MenuBibleCompare"));
    });
    // Same refresh for the verse list menu, with its own Compare Version sub-menu.
    connect(Menu("MenuVerseList"), &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        CheckModuleMenu(Menu("MenuVerseList"), TPane::VerseList);
        verseListPane_->FillCompareMenu(Menu("MenuVerseListCompare"));
    });
    // The Book and Commentary menus only re-mark their module entries; their actions are not
    // refreshed here.
    connect(Menu("MenuBook"), &QMenu::aboutToShow, this,
            [this] { CheckModuleMenu(Menu("MenuBook"), TPane::Book); });
    connect(Menu("MenuCommentary"), &QMenu::aboutToShow, this,
            [this] { CheckModuleMenu(Menu("MenuCommentary"), TPane::Commentary); });
}

// A fixed bar, neither movable nor floatable, because PlaceVerseJumpPanel positions the quick-jump
// panel against the bar's geometry.
void TMain::CreateToolBar() {
    toolBar_ = addToolBar(tr("Tools"));
    toolBar_->setObjectName("ToolBar1");
    toolBar_->setMovable(false);
    toolBar_->setFloatable(false);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Same "-" convention as the menus. The buttons share the QActions of the menus, so their
    // states follow UpdateActions with no extra wiring.
    const char* items[] = {"ActionMainCopy",
                           "-",
                           "ActionCopyVerses",
                           "ActionVLCopyAllVerses",
                           "ActionVLCopyAllRefs",
                           "-",
                           "ActionSearchBible",
                           "ActionSearchDictionary",
                           "ActionSearchCommentary",
                           "-",
                           "ActionTopicGuide",
                           "ActionBigSearch",
                           "ActionESI",
                           "-",
                           "ActionViewVerseList",
                           "ActionViewBible",
                           "ActionViewDict",
                           "ActionViewComment",
                           "-",
                           "ActionViewAll",
                           "-",
                           "ActionTabsConfigure"};
    for (const char* item : items) {
        if (QString(item) == "-")
            toolBar_->addSeparator();
        else
            toolBar_->addAction(Action(item));
    }
}

void TMain::CreateQuickJump() {
    // The panel floats at the top right over the tool bar rather than sitting in it: a
    // narrow window moves tool buttons into the bar's overflow menu, never the box F6 types into.
    panelVerseJump_ = new QWidget(this);
    panelVerseJump_->setObjectName("PanelVerseJump");
    auto* layout = new QHBoxLayout(panelVerseJump_);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    // The label shows its access key; Alt+G itself is the focus action's shortcut, so the
    // label has no buddy (two owners of one key would leave it to neither).
    const QString caption = tr(" &Go to Verse: ");
    // The label is built as rich text, with the character after '&' underlined. For example " &Go
    // to Verse: " becomes "&nbsp;<u>G</u>o&nbsp;to&nbsp;Verse:&nbsp;". Spaces turn into &nbsp; so
    // the rich text does not collapse the leading and trailing blanks.
    const qsizetype key = caption.indexOf('&');
    labelQuickJump_ =
        new QLabel(caption.left(key).toHtmlEscaped().replace(' ', "&nbsp;") + "<u>" + caption[key + 1] +
                       "</u>" + caption.mid(key + 2).toHtmlEscaped().replace(' ', "&nbsp;"),
                   panelVerseJump_);
    labelQuickJump_->setObjectName("LabelQuickJump");
    labelQuickJump_->setTextFormat(Qt::RichText);
    labelQuickJump_->installEventFilter(this); // a click on it enters the box
    editQuickJump_ = new QLineEdit(panelVerseJump_);
    editQuickJump_->setObjectName("EditQuickJump");
    // The box accepts at most kQuickJumpLength characters.
    editQuickJump_->setMaxLength(kQuickJumpLength);
    // The box is fixed at fourteen widths of 'm' in its own font, so the panel's size hint does
    // not depend on its contents.
    editQuickJump_->setFixedWidth(editQuickJump_->fontMetrics().horizontalAdvance('m') * 14);
    // Label and box sit side by side with no spacing and a 2-pixel margin; the panel's sizeHint
    // below comes from this layout.
    layout->addWidget(labelQuickJump_);
    layout->addWidget(editQuickJump_);
    toolBar_->installEventFilter(this); // the panel follows the bar's place and size
    // The first placement needs the layout filled, since it reads the panel's size hint. Later
    // placements come from the tool bar's events through the event filter.
    PlaceVerseJumpPanel();

    // Return in the box runs QuickJump with the typed text.
    connect(editQuickJump_, &QLineEdit::returnPressed, this, &TMain::QuickJump);
    // Entering the box selects its text, however it was entered.
    editQuickJump_->installEventFilter(this);
}

// Places the floating panel at the window's right edge, level with the tool bar. It also narrows
// the bar so that the two never overlap.
void TMain::PlaceVerseJumpPanel() {
    const QSize size = panelVerseJump_->sizeHint();
    // The bar stops short of the panel, so its overflow button stays uncovered.
    toolBar_->setMaximumWidth(std::max(0, width() - size.width() - 2 * kVerseJumpGap));
    // When the tool bar is hidden, the panel uses the row just under the menu bar, with the
    // panel's own height.
    const QRect bar = toolBar_->isVisible()
                          ? toolBar_->geometry()
                          : QRect(0, menuBar()->geometry().bottom() + 1, width(), size.height());
    // Centres the panel vertically on the bar. A bar 34 high and a panel 28 high put the panel 3
    // pixels below the bar's top; a panel taller than the bar starts at the bar's top.
    const int top = bar.top() + std::max(0, (bar.height() - size.height()) / 2);
    // x = 800 - 200 - 2 = 598 in the example above. This leaves 2 pixels to the bar's right end at
    // 596 and 2 to the window's edge.
    panelVerseJump_->setGeometry(width() - size.width() - kVerseJumpGap, top, size.width(), size.height());
    // Raising keeps the panel above the tool bar, which it overlaps as a sibling widget.
    panelVerseJump_->raise();
}

// Connects the action to run, lists it in implemented_ and enables it. The name must come from
// CreateActions, and each call adds a further connection to the action's triggered signal.
void TMain::BindAction(const char* name, const std::function<void()>& run) {
    QAction* action = Action(name);
    connect(action, &QAction::triggered, this, run);
    implemented_.append(action);
    action->setEnabled(true);
}

// Showing alone would leave an already open window behind the main window; raise and
// activateWindow bring it to the front with focus.
void TMain::ShowInFront(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

// Wires every action that has a handler. It must run after CreateActions and after the panes
// exist, since several bindings look up the panes' own actions now.
void TMain::ConnectImplementedActions() {
    BindAction("ActionMainCopy", [this] { CopySelectedText(); });
    BindAction("ActionMainAppend", [this] { AppendSelectedText(); });
    BindAction("ActionViewVerseList", [this] { ToggleView(TPane::VerseList); });
    BindAction("ActionViewBible", [this] { ToggleView(TPane::Bible); });
    BindAction("ActionViewDict", [this] { ToggleView(TPane::Book); });
    BindAction("ActionViewComment", [this] { ToggleView(TPane::Commentary); });
    BindAction("ActionViewAll", [this] { ViewAll(); });
    BindAction("ActionRestoreSizes", [this] { RestoreDefaultWindowSizes(); });
    BindAction("ActionFontPlus", [this] { StepFontSizes(+1); });
    BindAction("ActionFontMinus", [this] { StepFontSizes(-1); });
    // ShortcutFocusReason plus selectAll lets the next keystrokes replace the previous reference.
    BindAction("ActionFocusQuickJump", [this] {
        editQuickJump_->setFocus(Qt::ShortcutFocusReason);
        editQuickJump_->selectAll();
    });
    BindAction("ActionFocusVL", [this] { FocusPane(TPane::VerseList); });
    BindAction("ActionFocusBible", [this] { FocusPane(TPane::Bible); });
    BindAction("ActionFocusBook", [this] { FocusPane(TPane::Book); });
    BindAction("ActionFocusComment", [this] { FocusPane(TPane::Commentary); });
    BindAction("ActionTabsShowAll", [this] { ShowAllTabs(); });
    BindAction("ActionTabsShowFavs", [this] { ShowSelectedTabs(); });
    BindAction("ActionNextBible", [this] { StepBible(+1); });
    BindAction("ActionPrevBible", [this] { StepBible(-1); });
    BindAction("ActionMaxVerseList", [this] { ToggleMaximizedPane(TPane::VerseList); });
    BindAction("ActionMaxBible", [this] { ToggleMaximizedPane(TPane::Bible); });
    BindAction("ActionMaxBook", [this] { ToggleMaximizedPane(TPane::Book); });
    BindAction("ActionMaxCommentary", [this] { ToggleMaximizedPane(TPane::Commentary); });
    // The verse list pane's commands, run by the pane.
    for (const char* name : kVerseListCommands) {
        // The pane's action is looked up once here and captured as a pointer. Triggering it runs
        // the pane's own handler, while UpdateActions mirrors its enabled and checked state back
        // onto the main action.
        QAction* own = verseListPane_->Action(name);
        BindAction(name, [own] { own->trigger(); });
    }
    // These three main actions become checkable so the menu shows the check state copied from the
    // pane's toggles.
    for (const char* name :
         {"ActionVLToggleCommentaryLinks", "ActionVLToggleDictionaryLinks", "ActionVLToggleFootnotes"})
        Action(name)->setCheckable(true);
    BindAction("ActionSearchBible", [this] { ActionSearchBibleExecute(); });
    BindAction("ActionBigSearch", [this] { ShowInFront(BigSearchWindow()); });
    BindAction("ActionTopicGuide", [this] { ShowInFront(TopicGuideWindow()); });
    BindAction("ActionESI", [this] { ShowInFront(EnglishStrongsWindow()); });
    // Each Bible command is made checkable and forwards to the Bible pane's action of the mapped
    // name. The pane action is looked up again on every trigger.
    for (const auto& [name, own] : kBibleCommands) {
        Action(name)->setCheckable(true);
        // The init-capture copies the name pointer; a structured binding cannot be captured
        // directly in a C++17 lambda.
        BindAction(name, [this, own = own] { biblePane_->Action(own)->trigger(); });
    }
    // Today's Proverb stays enabled (the Devotional menu shows it too); without a Bible it
    // does nothing.
    BindAction("ActionProverb", [this] { biblePane_->TodaysProverb(); });
    // The book pane's entry commands.
    for (const char* name : kBookCommands) {
        // Same forwarding as the verse list commands, for the book pane's entry actions, which
        // share the main actions' names.
        QAction* own = bookPane_->Action(name);
        BindAction(name, [own] { own->trigger(); });
    }
    // Edit and Clear Commentary Entry are the commentary pane's.
    for (const char* name : {"ActionEditComment", "ActionClearComment"})
        BindAction(name, [this, name] { commentaryPane_->Action(name)->trigger(); });
    BindAction("ActionExit", [this] { close(); });
    BindAction("ActionOpenHelp", [this] { ShowHelpTopic(THelpWindow::kHelpContents); });
    // The quick start window is only shown, not raised, so a window that is already open keeps its
    // stacking place.
    BindAction("ActionQuickStart", [this] { QuickStartWindow()->show(); });
    // exec runs the About box modally and returns only when it closes.
    BindAction("ActionAbout", [this] { AboutDialog()->exec(); });
    BindAction("ActionPrefs", [this] { ShowPreferences(TDlgPrefs::FontsAndColors); });
    BindAction("ActionTabsConfigure", [this] { ShowPreferences(TDlgPrefs::VisibleTabs); });
    BindAction("ActionSSWeb", [] { QDesktopServices::openUrl(QUrl(kQuillmereWebAddress)); });
    // Opens a mail message to kSupportMailAddress with the subject "Quillmere" followed by the
    // application version; %20 is the encoded space in the subject.
    BindAction("ActionEmailSupport", [] {
        QDesktopServices::openUrl(QUrl(QString("mailto:%1?subject=Quillmere%20%2")
                                           .arg(kSupportMailAddress, QApplication::applicationVersion())));
    });
    BindAction("ActionCheckUpdates", [this] { OpenUpdateCheckPage(); });
    // The bookmark, user module, import, devotion, reading plan, verse and search tool actions are
    // wired by their own connect functions below.
    ConnectBookmarkActions();
    BindAction("ActionPrintCommentary", [this] { PrintCommentRange(); });
    BindAction("ActionPrintDict", [this] { PrintBookRange(); });
    BindAction("ActionPrintSetup", [this] { PrinterSetup(); });
    ConnectUserModuleActions();
    ConnectImportWorksActions();
    ConnectDevotionAndImageActions();
    ConnectReadingPlanActions();
    ConnectVerseCommands();
    ConnectSearchToolActions();
    // The view and maximize toggles become checkable last; UpdateActions then sets their checks
    // from the panes' visibility and maximizedPane_.
    for (const char* name : {"ActionViewVerseList", "ActionViewBible", "ActionViewDict", "ActionViewComment",
                             "ActionMaxVerseList", "ActionMaxBible", "ActionMaxBook", "ActionMaxCommentary"})
        Action(name)->setCheckable(true);
}

// Created on first use with this window as parent, then reused. Library and reference sets are
// passed by pointer, and hits come back through OpenBigSearchHit.
TFormBigSearch* TMain::BigSearchWindow() {
    if (!bigSearch_) {
        bigSearch_ = new TFormBigSearch(this);
        bigSearch_->SetLibrary(&Library);
        bigSearch_->SetReferenceSets(&Properties().ReferenceSets);
        bigSearch_->SetSetEditor(UserSetsWindow());
        connect(bigSearch_, &TFormBigSearch::EntryRequested, this, &TMain::OpenBigSearchHit);
        connect(bigSearch_, &TFormBigSearch::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
    }
    return bigSearch_;
}

// Shows one hit of the full reference search in the pane that fits the module's type. A module
// that is neither a Bible, a commentary nor a book does nothing.
void TMain::OpenBigSearchHit(const ModuleRef& module, int item, const QString& query, bool caseSensitive) {
    // The entry panes select the first occurrence of the query, as the user searched it.
    auto selectQuery = [&query, caseSensitive](QTextBrowser* view) {
        // The cursor goes to the start first because find searches forward from the cursor. This
        // way the first occurrence is selected, not the next one after an old selection.
        view->moveCursor(QTextCursor::Start);
        view->find(query, caseSensitive ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags());
    };
    if (auto* bible = std::get_if<TQMBibleModule*>(&module)) {
        // The tab changes only when a different Bible is showing. The verse is then both scrolled
        // to and selected.
        if (biblePane_->CurrentBible() != *bible) biblePane_->ShowTab(*bible);
        biblePane_->JumpToVerse(item);
        biblePane_->TextView()->SelectVerse(item);
    } else if (auto* commentary = std::get_if<TQMCommentaryModule*>(&module)) {
        const auto& commentaries = commentaryPane_->Commentaries();
        // The commentary is located by its place in the pane's list; a commentary the pane does
        // not hold leaves the view as it is.
        const auto at = std::find(commentaries.begin(), commentaries.end(), *commentary);
        if (at == commentaries.end()) return;
        // The item is passed less one, so item 5 is shown at index 4.
        commentaryPane_->ShowCommentaryAt(int(at - commentaries.begin()), item - 1);
        selectQuery(commentaryPane_->ResourceView());
    } else if (auto* book = std::get_if<TQMDictionaryModule*>(&module)) {
        // As with the Bible, the book is switched only when another one is current, and then the
        // entry and the query's first occurrence are shown.
        if (bookPane_->CurrentBook() != *book) bookPane_->SelectBook(*book);
        bookPane_->ShowBookEntry(item);
        selectQuery(bookPane_->ResourceView());
    }
}

// Prefills the search dialog with text and a Bible to preselect, then runs the Search Bible
// action. The dialog therefore opens through the same path as F2.
void TMain::SearchBibleFor(const QString& text, const TQMBibleModule* bible) {
    TSearchBibleDlg* dialog = SearchBibleDialog();
    dialog->SetQueryText(text);
    dialog->PreselectBible = bible;
    Action("ActionSearchBible")->trigger();
}

// Builds the dialog on first use, together with the live search that feeds its results to the
// verse list. liveSearch_ exists only once this has run, so ActionSearchBibleExecute goes through
// here first.
TSearchBibleDlg* TMain::SearchBibleDialog() {
    if (!searchBible_) {
        searchBible_ = new TSearchBibleDlg(this);
        searchBible_->SetBibles(Library.Bibles, Library.ReferenceBible);
        // The dialog asks this source for the active Bible whenever it needs it, so it follows the
        // Bible pane's current tab.
        searchBible_->SetActiveBibleSource([this] { return biblePane_->CurrentBible(); });
        connect(searchBible_, &TSearchBibleDlg::HelpRequested, this,
                [this](int topic) { ShowHelpTopic(topic); });
        liveSearch_ = new TLiveSearch(this);
        // Each live search request sends the dialog's current request to the live search. Its
        // results reach the verse list through the same ShowBibleSearchResults as a finished
        // search.
        connect(searchBible_, &TSearchBibleDlg::LiveSearchRequested, liveSearch_,
                [this] { liveSearch_->Request(searchBible_->Request()); });
        connect(liveSearch_, &TLiveSearch::Found, this, &TMain::ShowBibleSearchResults);
    }
    return searchBible_;
}

namespace {

// An information box with OK and Help; true when the user asked for help.
bool InformationWantsHelp(QWidget* parent, const QString& text) {
    // Only the Help button makes this true; OK and closing the box both give false.
    return QMessageBox::information(parent, QApplication::applicationName(), text,
                                    QMessageBox::Ok | QMessageBox::Help) == QMessageBox::Help;
}

} // namespace

// Repeats the dialog until a search shows results or the user cancels. An empty query, an
// unreadable query or no hits shows a message and reopens the dialog with what was typed.
void TMain::ActionSearchBibleExecute() {
    TSearchBibleDlg* dialog = SearchBibleDialog();
    for (;;) {
        const int answer = dialog->exec();
        // What was typed last is searched now or not at all.
        liveSearch_->Cancel();
        if (answer != QDialog::Accepted) return;
        const QString typed = dialog->QueryText();
        if (typed.trimmed().isEmpty()) {
            if (InformationWantsHelp(this,
                                     tr("You did not enter any search words.\nIf you are having difficulty "
                                        "performing a search,\nplease click help for search instructions.")))
                ShowHelpTopic(TSearchBibleDlg::kHelpTopic);
            continue;
        }
        const TQMBibleModule* bible = dialog->SelectedBible();
        // With no Bible chosen the dialog is not shown again.
        if (!bible) return;

        SetStatusText(tr("Searching..."));
        // The wait cursor and status text cover only the search itself. The cursor is restored
        // before any message box appears.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        std::vector<TVerseList> verses;
        TKeyArray keys;
        SearchQueryError error;
        // Fills one verse list per searched Bible and the keys for the verse list. It returns
        // false when the query cannot be read, in which case error holds the message and the
        // zero-based position.
        const bool read = RunBibleSearches(dialog->Request(), verses, keys, &error);
        QApplication::restoreOverrideCursor();
        SetStatusText(QString());

        if (!read) {
            // A query that cannot be read: say why and point at the place.
            dialog->MarkQueryPlace(int(error.position));
            if (InformationWantsHelp(this, tr("%1 at character %2.")
                                               .arg(QString::fromStdString(error.message))
                                               .arg(error.position + 1)))
                ShowHelpTopic(TSearchBibleDlg::kHelpTopic);
            continue;
        }
        // Only when every Bible's list is empty is the search reported as finding nothing; an
        // empty vector of lists counts the same.
        if (std::all_of(verses.begin(), verses.end(),
                        [](const TVerseList& found) { return found.empty(); })) {
            if (InformationWantsHelp(this,
                                     tr("No verses found matching search parameters.\nIf you are having "
                                        "difficulty performing a search,\nplease click help for search "
                                        "instructions.")))
                ShowHelpTopic(TSearchBibleDlg::kHelpTopic);
            continue;
        }
        // The dialog's final request is shown through the same function the live search uses.
        ShowBibleSearchResults(dialog->Request(), verses, keys);
        ScheduleUpdateActions();
        return;
    }
}

void TMain::ShowBibleSearchResults(const BibleSearchRequest& request, const std::vector<TVerseList>& verses,
                                   const TKeyArray& keys) {
    // Without a main Bible there is nothing to label or show.
    const TQMBibleModule* bible = request.bible;
    if (!bible) return;
    // The main Bible comes first and the further Bibles follow. verses[i] belongs to bibles[i].
    std::vector<const TQMBibleModule*> bibles{bible};
    bibles.insert(bibles.end(), request.moreBibles.begin(), request.moreBibles.end());
    std::vector<TBibleHits> hits;
    std::string names;
    // Stops at the shorter of the two, so three Bibles with two lists show only the first two.
    for (size_t i = 0; i < bibles.size() && i < verses.size(); ++i) {
        // A search through footnotes shows them, so that a hit inside one can be seen. A Bible
        // without footnotes offers no such choice (the box is off and disabled), and its
        // search must not switch the pane's footnotes on for the next list.
        if (bibles[i]->HasFootnotes() && request.includeFootnotes)
            Properties().VerseListView.ShowFootnotes = true;
        hits.push_back({bibles[i], verses[i], HitsPerBook(*bibles[i], verses[i])});
        // Builds the label from the abbreviations, for example "A, B". With the typed text "love"
        // the list title becomes "A, B search: love".
        names += (i ? ", " : "") + bibles[i]->GetAbbreviation();
    }
    verseListPane_->LoadSearchResults(hits, keys, names + " search: " + request.typed, request.caseSensitive);
    ScheduleUpdateActions();
}

// Batches updates: any number of calls in one pass of the event loop lead to a single
// UpdateActions on the next pass.
void TMain::ScheduleUpdateActions() {
    if (updateScheduled_) return;
    updateScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        // The flag is cleared before the update runs, so a call made during UpdateActions
        // schedules one more pass.
        updateScheduled_ = false;
        UpdateActions();
    });
}

// Recomputes the enabled and checked states of the main actions from the window, the panes and the
// library. Each pane refreshes its own actions first, and the main actions then copy their state.
void TMain::UpdateActions() {
    QTextBrowser* viewer = FocusedViewer();
    // Copy and Append need selected text in the viewer that has focus; with no focused viewer both
    // are off.
    const bool hasSelection = viewer && viewer->textCursor().hasSelection();
    Action("ActionMainCopy")->setEnabled(hasSelection);
    Action("ActionMainAppend")->setEnabled(hasSelection);

    const struct {
        const char* view;
        const char* maximize;
        TPane pane;
    } toggles[] = {
        {"ActionViewVerseList", "ActionMaxVerseList", TPane::VerseList},
        {"ActionViewBible", "ActionMaxBible", TPane::Bible},
        {"ActionViewDict", "ActionMaxBook", TPane::Book},
        {"ActionViewComment", "ActionMaxCommentary", TPane::Commentary},
    };
    // View toggles are checked while their pane is visible, and maximize toggles only for the pane
    // that maximizedPane_ names.
    for (const auto& toggle : toggles) {
        Action(toggle.view)->setChecked(PaneVisible(toggle.pane));
        Action(toggle.maximize)->setChecked(maximizedPane_ == int(toggle.pane));
    }
    // The pane must refresh before the loop below copies its enabled and checked states. Otherwise
    // the main menu would show the previous state.
    verseListPane_->UpdateActions();
    verseListPane_->SetMaximized(maximizedPane_ == int(TPane::VerseList));
    for (const char* name : kVerseListCommands) {
        const QAction* own = verseListPane_->Action(name);
        Action(name)->setEnabled(own->isEnabled());
        Action(name)->setChecked(own->isChecked());
    }
    // The Bible pane's maximize state is set through its "ActionMax" action rather than a
    // SetMaximized call.
    biblePane_->Action("ActionMax")->setChecked(maximizedPane_ == int(TPane::Bible));
    biblePane_->UpdateActions();
    for (const auto& [name, own] : kBibleCommands) {
        Action(name)->setEnabled(biblePane_->Action(own)->isEnabled());
        Action(name)->setChecked(biblePane_->Action(own)->isChecked());
    }
    bookPane_->UpdateActions();
    bookPane_->SetMaximized(maximizedPane_ == int(TPane::Book));
    for (const char* name : kBookCommands)
        Action(name)->setEnabled(HasBooks() && bookPane_->Action(name)->isEnabled());
    commentaryPane_->UpdateActions();
    commentaryPane_->SetMaximized(maximizedPane_ == int(TPane::Commentary));
    for (const char* name : {"ActionEditComment", "ActionClearComment"})
        Action(name)->setEnabled(commentaryPane_->Action(name)->isEnabled());
    Action("ActionViewDict")->setEnabled(HasBooks());
    Action("ActionMaxBook")->setEnabled(HasBooks());
    Action("ActionFocusBook")->setEnabled(HasBooks());
    Action("ActionViewComment")->setEnabled(HasCommentaries());
    Action("ActionMaxCommentary")->setEnabled(HasCommentaries());
    Action("ActionFocusComment")->setEnabled(HasCommentaries());

    // The verse list and Bible panes always count, and books and commentaries each add one when
    // present. For example, books but no commentaries give 3, and View All stays on while fewer
    // than 3 panes are visible.
    const int available = 2 + int(HasBooks()) + int(HasCommentaries());
    Action("ActionViewAll")->setEnabled(VisiblePaneCount() < available);

    // A font button stays on while any of the four panes can still move in its direction. One pane
    // at kFontMaximum with the others below it leaves Increase enabled.
    bool anyBelowMaximum = false, anyAboveMinimum = false;
    for (int size : {Properties().BibleView.MainSize, Properties().VerseListView.MainSize,
                     Properties().DictView.MainSize, Properties().CommentView.MainSize}) {
        anyBelowMaximum = anyBelowMaximum || size < kFontMaximum;
        anyAboveMinimum = anyAboveMinimum || size > kFontMinimum;
    }
    Action("ActionFontPlus")->setEnabled(anyBelowMaximum);
    Action("ActionFontMinus")->setEnabled(anyAboveMinimum);
    Action("ActionSearchBible")->setEnabled(!Library.Bibles.empty());
    // Stepping to another Bible needs at least two in bibles_.
    Action("ActionNextBible")->setEnabled(bibles_.size() >= 2);
    Action("ActionPrevBible")->setEnabled(bibles_.size() >= 2);
    UpdateUserModuleActions();
    UpdateDevotionAndImageActions();
    // Today's reading and the reading plan need a reference Bible.
    for (const char* name : {"ActionTodaysReading", "ActionReadingPlan"})
        Action(name)->setEnabled(Library.ReferenceBible != nullptr);
    UpdateVerseActions();
    UpdateSearchToolActions();
    Action("ActionPrintCommentary")->setEnabled(HasCommentaries());
    Action("ActionPrintDict")->setEnabled(HasBooks());
    UpdateTabActions();
    // The bookmark actions are refreshed last; their captions carry each slot's title and place.
    UpdateBookmarkActions();
}
