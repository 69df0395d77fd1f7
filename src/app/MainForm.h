#pragma once
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "app/ProgramFolders.h"
#include "app/VersePasteHotKey.h"
#include "modules/ModuleLibrary.h"
#include "panes/PaneFrame.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QSplitter;
class QTextBrowser;
class QTimer;
class QToolBar;
class TAboutDlg;
class TDlgPrefs;
struct TPrefsChanges;
class TDlgBookmark;
class TDlgTitleBmarks;
class TFormCheckUpdateReminder;
class QUrl;
class TFormQuickStart;
class TFormSplashScreen;
class TFrameBibleView;
class TFrameDictView;
class TFrameResourceView;
class TFrameCommentView;
class TDlgResourceLink2;
class TEditorForm;
class TTopicGuideForm;
class TFormEnglishStrongs;
class TFrameVerseListView;
class TBookRangeDlg;
class TNotesExportDlg;
class TFormImportProgress;
class TFormImportWorks;
class TGlobalHotKey;
class TImportNameDlg;
class THelpWindow;
class TQMBibleModule;
class TResourceTabBar;
class TSearchBibleDlg;
class TLiveSearch;
struct BibleSearchRequest;
class TFormBigSearch;
class TImageViewForm;
class TDlgDevotionPick;
class TFormReadingPlan;
class TDLGExportVerses;
class TDLGVerseFormat;
class TFormUserSets;
class TDlgSearchResource;

// What the menus need to know of one loaded module. RebuildModuleMenus takes one list per
// module kind, in the order of the library's module arrays.
struct TModuleMenuEntry {
    QString Abbreviation;
    QString Title;
    bool ReadOnly = true; // user modules are the writable ones
};
using TModuleMenuList = std::vector<TModuleMenuEntry>;

// The program's main window: four panes in two columns with three splitters, the quick-jump
// box, tool bar, status bar, main menu and the action list through which every command runs.
class TMain : public QMainWindow, private TVersePasteProgram {
    Q_OBJECT
public:
    static constexpr int kFontMaximum = 20;
    static constexpr int kFontMinimum = 6;
    static constexpr int kQuickJumpLength = 25;

    explicit TMain(QWidget* parent = nullptr);
    ~TMain() override;

    // The folder of the module library (FindProgramFolders), with a trailing slash.
    QString ProgramFolder;
    // The Bible whose book names and verse numbering every reference uses; none before start-up.
    const TQMBibleModule* ReferenceBible = nullptr;

    // The module library of ProgramFolder, opened by the start-up; the window owns it.
    ModuleLibrary Library;

    // Start-up: reads the settings, opens the module library of ProgramFolder (telling the
    // user and returning false when a required file is missing: the program must then
    // close), restores the window and panes and ends with the suppress flag cleared.
    // Without `openLibrary` it neither reads settings nor opens modules and the window
    // starts empty; the settings are then not written back at shutdown either.
    bool RunStartup(TFormSplashScreen* splash, bool openLibrary = true);
    bool StartupComplete() const { return startupComplete_; }
    // The first idle moment after start-up: the splash goes, the Quick Start window may come.
    void FirstIdle(TFormSplashScreen* splash);

    TPaneFrame* Pane(TPane pane) const { return panes_[int(pane)]; }
    TFrameBibleView* BiblePane() const { return biblePane_; }
    TFrameVerseListView* VerseListPane() const { return verseListPane_; }
    TFrameDictView* BookPane() const { return bookPane_; }
    TFrameCommentView* CommentaryPane() const { return commentaryPane_; }
    // Start-up: the verse list pane's linked modules and its Bible from "ActiveResources"
    // item 5 (the reference Bible without one), and later its Strong's data and lexicons.
    void SetUpVerseListPane();
    void GiveVerseListPaneLexicons();
    QWidget* Panel(TPane pane) const { return panels_[int(pane)]; }

    void ShowVerseListPane();
    void ShowBiblePane();
    void ShowBookPane();
    void ShowCommentaryPane();
    void HideVerseListPane();
    void HideBiblePane();
    void HideBookPane();
    void HideCommentaryPane();
    void ShowPane(TPane pane);
    void HidePane(TPane pane);

    // Shown and laid out with a width and height above 0.
    bool PaneVisible(TPane pane) const;
    // How many of the four panels are shown.
    int VisiblePaneCount() const;

    void ToggleMaximizedPane(TPane pane);
    int MaximizedPane() const { return maximizedPane_; }
    void ApplyPaneRatios();

    void ViewAll();
    // The pane lays its page out again with the current settings.
    void RedisplayPane(TPane pane);
    void RestoreDefaultWindowSizes();
    void ToggleView(TPane pane);
    void StepFontSizes(int step);

    void RebuildModuleMenus(const TModuleMenuList& bibles, const TModuleMenuList& books,
                            const TModuleMenuList& commentaries);
    bool HasBooks() const { return !books_.empty(); }
    bool HasCommentaries() const { return !commentaries_.empty(); }

    void SetBibleNavigator(TBibleNavigator* navigator) { bibleNavigator_ = navigator; }
    // Reads the quick-jump box as Enter does.
    void QuickJump();

    void SetStatusText(const QString& text);
    // Module files replaced or cut short while the program runs: each such module is
    // opened again (or closed while its file cannot be read), the panes show it anew and
    // the status bar says which files changed. Runs every second once start-up is done.
    void CheckModuleFiles();
    QAction* Action(const QString& name) const;
    QMenu* Menu(const QString& name) const;
    QLineEdit* QuickJumpEdit() const { return editQuickJump_; }
    THelpWindow* HelpWindow();
    void ShowHelpTopic(int topic);
    TFormQuickStart* QuickStartWindow();
    TAboutDlg* AboutDialog();
    // "Preferences..." (and "Select Tabs to Show..." at the Visible Tabs page).
    TDlgPrefs* PrefsDialog();
    void ShowPreferences(int page);
    // What OK and Apply of the preferences leave to the window: the hot key, the tab
    // appearance and selection, and the panes whose settings changed.
    void ApplyPreferences(const TPrefsChanges& changes);
    TDlgResourceLink2* ResourceLinkDialog();
    TTopicGuideForm* TopicGuideWindow();
    TFormEnglishStrongs* EnglishStrongsWindow();

    // Brings the window to the front, as a second start of the program and the verse-paste
    // hot key ask.
    void BringToFront() override;

    // The "RzTabs" appearance settings on the tab strips of the four panes.
    void ApplyTabAppearance();
    // "Show All Tabs" and "Show Only Selected Tabs" on the Bible, book and commentary panes
    // (every one of them that has a tab strip); a tab's selection is left as it is.
    void ShowAllTabs();
    void ShowSelectedTabs();

    // The system-wide verse-paste hot key Ctrl+Alt+V, armed or released. Arming fails where
    // the desktop cannot give the key (no X11, or another program holds it); the status bar
    // then says why and the program runs on without it.
    bool SetVersePasteHotKey(bool armed);
    bool VersePasteHotKeyArmed() const;
    QString VersePasteHotKeyUnavailableReason() const;
    // What a press of the hot key does, given the desktop it came from.
    TVersePasteHotKey& VersePasteHotKey() { return versePasteHotKey_; }

    // Refreshes enabled and checked states; runs soon after anything that may change them.
    void UpdateActions();

    // How other panes start a Bible search: the search dialog gets `text` as its query and
    // `bible` (when given) preselected, then "Search Bible" runs, so the user always sees
    // the dialog first.
    void SearchBibleFor(const QString& text, const TQMBibleModule* bible = nullptr);
    // "Search Bible": the search dialog until the user cancels, types a query that finds
    // verses (they go to the verse list pane) or is told why nothing was found.
    void ActionSearchBibleExecute();
    // The one search dialog of the run, which keeps the user's choices between searches.
    TSearchBibleDlg* SearchBibleDialog();
    // What searches the Bible while the user types in the search dialog.
    TLiveSearch* LiveSearch() const { return liveSearch_; }
    // The Full Reference Search window of the run, and how its hit links open in the panes.
    TFormBigSearch* BigSearchWindow();
    void OpenBigSearchHit(const ModuleRef& module, int item, const QString& query, bool caseSensitive);
    // The reference set editor of the run ("Define/Modify Reference Sets").
    TFormUserSets* UserSetsWindow();
    // Find in Active Book / Commentary: the query dialog until the user cancels it, each
    // search showing the next entry that holds the text with the text selected.
    TDlgSearchResource* SearchResourceDialog();
    void FindInActiveResource(TPane pane);

    // The dispatcher of the links that name a module by abbreviation ("qmbook:", "qmcmt:",
    // "qmimage:"): shows the entry, or tells the user what is wrong with the link.
    void OpenModuleLink(const QString& address);
    // An entry frame's links into the lexicons and to named modules, and the Bible its
    // tooltips and verse clicks read (the Bible pane's).
    void ConnectEntryFrameLinks(TFrameResourceView* frame);

    // --- Devotions and the image viewer ----------------------------------------------------
    // True when the devotional days and the devotional commentary ("SME") are both loaded.
    bool DevotionsAvailable() const;
    // The reading of that day and time (the next one in the list for a day it lacks): the
    // Bible pane goes to its verse, the commentary pane shows the devotional commentary
    // there with the reading's heading selected.
    void RunDevotion(int month, int day, bool evening);
    TDlgDevotionPick* DevotionPickDialog();
    // The image viewer, created at start-up with the pictures of "Images/"; none before.
    TImageViewForm* ImageViewer() const;
    // A "qmimage:" link's picture in the viewer; false when there is no such picture.
    bool ShowImage(const QString& name);
    // The Reading Plan window, made the first time it is needed; none without a reference
    // Bible, from which the plans are cut.
    TFormReadingPlan* ReadingPlanWindow();

    // The entry editor window, created the first time it is needed; true when it exists.
    bool EditorAvailable();
    TEditorForm* Editor() const;
    // The entry editor opens the comment of a user commentary on a verse index, or an
    // entry of a user book.
    void EditCommentary(TQMCommentaryModule* commentary, int verseIndex);
    void EditBookEntry(TQMDictionaryModule* book, int entry);

    // Copy / Append Selected Text on the HTML viewer that has the focus.
    void CopySelectedText();
    void AppendSelectedText();

    // --- User modules: create, rename, delete, export, copy ranges, import note sets ------
    // True while the entry editor edits an entry; renaming and deleting wait for it to close.
    std::function<bool()> EditorEditing;
    void NewUserCommentary();
    void NewUserBook();
    // `index` is the module's position in Commentaries (or Books).
    void RenameUserModule(bool commentary, int index);
    void DeleteUserModule(bool commentary, int index);
    void ExportUserModule(bool commentary, int index);
    // "Export Notes...": a user module's notes, with their verses, as a document.
    void ExportNotes();
    TNotesExportDlg* NotesExportDialog();
    // The books the user may write, in library order.
    std::vector<TQMDictionaryModule*> UserBooks() const;
    // The range commands on the module the commentary (book) pane shows.
    void CopyCommentRange();
    void CopyBookRange();
    void PrintCommentRange();
    void PrintBookRange();
    // "Printer Setup...": the page set-up dialog; the page it sets is kept in the settings.
    void PrinterSetup();
    // "Import Quillmere 3.x Note Set".
    void ImportNoteSet();
    TImportNameDlg* NameDialog();
    TBookRangeDlg* BookRangeDialog();
    TFormImportProgress* ImportProgressWindow();

    // --- Works imported from SWORD ------------------------------------------------------
    // "Import Works...": the window of the run, listing the works this computer has.
    TFormImportWorks* ImportWorksWindow();
    // The library, the panes and the menus take in the works an import placed in `folder`.
    void LoadImportedWorks(const QString& folder);
    // "Remove Imported Work...": asks which imported work and whether to delete it, then
    // takes it out of the panes and deletes its files.
    void RemoveImportedWork();

    // --- Verses out: copy, export, print and display what the user names ----------------
    // The verse dialog and the format dialog of the run, made when first needed.
    TDLGExportVerses* ExportVersesDialog();
    TDLGVerseFormat* VerseFormatDialog();
    // "Configure Copy/Export Formatting": true when the user accepted a format.
    bool ConfigureFormatting();
    // "Copy Verse(s)...", "Export Verses to File...", "Print Verse(s)..." and
    // "Display Verse(s)...": the verse dialog, then the command on what it read.
    void CopyVerses();
    void ExportVerses();
    void PrintVerses();
    void DisplayVerses();
    // The verse export file of `ranges` in `bible`; false with `error` set when it could not
    // be written, and whatever file was there stays as it was.
    bool ExportVersesToFile(const QString& path, const TVerseRangeList& ranges, const TQMBibleModule& bible,
                            bool html, QString* error);
    // `ranges` of `bible` (the reference Bible when none) to the clipboard in the copy format.
    void CopyVerseRanges(const TVerseRangeList& ranges, const TQMBibleModule* bible);
    // --- Bookmarks (slot 0 is bookmark 10) and the update check ----------------------------
    // Shows the slot's place, or tells the user what is missing and does nothing else.
    void GoToBookmark(int slot);
    // "Set Bookmark": the slot becomes the place the user picks in the dialog.
    void SetBookmarkFromDialog(int slot);
    void ClearBookmark(int slot);
    void ClearAllBookmarks();
    void EditBookmarkTitles();
    TDlgBookmark* BookmarkDialog();
    TDlgTitleBmarks* BookmarkTitlesDialog();
    // Opens the web site's update-check page for this version in the user's browser.
    void OpenUpdateCheckPage();
    // The start-up reminder, when it is due; run once at the first idle moment.
    void RunUpdateReminder();
    TFormCheckUpdateReminder* UpdateReminderWindow();
    // How web addresses reach the user's browser (tests watch here instead).
    static bool OpenInBrowser(const QUrl& address);
    std::function<bool(const QUrl&)> OpenExternalUrl = &TMain::OpenInBrowser;

signals:
    // A "qmcmt:" link: the commentary pane shows commentary `commentary` at the verse index.
    void CommentaryLinkRequested(int commentary, int verseIndex);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Shutdown: records the window, pane and module state and saves the settings when
    // start-up completed with them.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool OpenLibrary(TFormSplashScreen* splash);
    // The quick-jump panel sits 2 pixels from the window's right edge, over the tool bar.
    void PlaceVerseJumpPanel();
    // One message for the module files the library left out and the verse links it could
    // not store; damaged user modules whose backups open are restored when the user agrees,
    // and the library is then loaded again. False when that load fails.
    bool ReportLibraryProblems(const LibraryLoadOptions& options);
    // The Bible pane gets the library, its Bible and its start verse.
    void RestoreBiblePane();
    // The Bible that "ActiveResources" item `item` names, when the list has at least
    // `minimumCount` items; the reference Bible otherwise.
    const TQMBibleModule* ActiveResourceBible(size_t item, size_t minimumCount) const;
    // The commentary pane gets the commentaries and shows the commentary and verse of
    // "ActiveResources" items 1 and 2 (else the first at the Bible pane's verse).
    void RestoreCommentaryPane();
    // The viewers' scroll positions of the last run, once the window is laid out: before
    // that the viewers have no size to scroll in.
    void RestoreScrollPositions();
    void RecordStateForShutdown();
    void CreatePanels();
    TPaneFrame* CreateBiblePane(QWidget* panel);
    TPaneFrame* CreateVerseListPane(QWidget* panel);
    TPaneFrame* CreateBookPane(QWidget* panel);
    // Bible and verse list panes: their Strong's numbers, book links and look-ups lead into
    // the book pane.
    template <typename PaneType> void ConnectBookRequests(PaneType* pane);
    void ConnectBookLinks();
    // The book pane gets the books and shows the book and entry of "ActiveResources"
    // items 3 and 4 (else the first book).
    void RestoreBookPane();
    void RecordBookPaneState();
    void ShowVerseListOf(const TVerseList& verses, const QString& title);
    // The Bible pane moves to `verse`, selecting it when `select`.
    void GoToVerse(int verse, bool select);
    TPaneFrame* CreateCommentaryPane(QWidget* panel);
    // Bible and verse list panes: their commentary links lead into the commentary pane.
    template <typename PaneType> void ConnectCommentaryRequests(PaneType* pane);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateQuickJump();
    void ConnectImplementedActions();
    // The named action runs `run` and counts as carried out by this window.
    void BindAction(const char* name, const std::function<void()>& run);
    // Tool windows live for the whole run; their commands show them and bring them to the front.
    static void ShowInFront(QWidget* window);
    // The window follows focus and selection in the pane's viewer.
    void WatchPaneViewer(TPaneFrame* pane);
    // The tab strips that Show All / Show Only Selected Tabs work on.
    std::vector<TResourceTabBar*> TabCommandBars() const;
    void UpdateTabActions();
    void ScheduleUpdateActions();
    // A Bible search's verses in the verse list pane (one list per Bible of the request),
    // titled "KJV search: " and the query ("KJV, WEB search: " for several Bibles).
    void ShowBibleSearchResults(const BibleSearchRequest& request, const std::vector<TVerseList>& verses,
                                const TKeyArray& keys);
    void UpdateMinimumSize();
    void StoreSplitterRatios();
    void RebuildModuleMenu(QMenu* menu, TPane pane, const TModuleMenuList& modules, const char* format);
    void RebuildUserMenus();
    void RebuildModuleMenusFromLibrary();
    void ConnectUserModuleActions();
    void UpdateUserModuleActions();
    void ConnectSearchToolActions();
    void UpdateSearchToolActions();
    void ConnectBookmarkActions();
    void UpdateBookmarkActions();
    // The range commands' questions; empty text when the user cancelled. The comment range
    // is asked with an input box (caption and prompt of the command, %1 the commentary's
    // abbreviation) until it names comments; `noTextMessage` says when it names none.
    std::string AskCommentRangeText(const QString& caption, const QString& prompt,
                                    const QString& noTextMessage, bool plainText);
    // The book range dialog with `caption` (%1 the book's abbreviation).
    std::string AskBookRangeText(const QString& caption, bool plainText);
    // Takes a user module out of the library, the panes and the menus, and frees it;
    // `deleteFile` removes its file too.
    void DropUserModule(TQMCommentaryModule* commentary, TQMDictionaryModule* book, bool deleteFile);
    // Runs the import; true when a commentary was written.
    bool RunNoteSetImport(int& skippedNotes);
    // The panes that draw commentary and book links take the library's arrays again.
    void RefreshLinkingPanes();
    void ChooseModule(TPane pane, int index);
    void CheckModuleMenu(QMenu* menu, TPane pane);
    bool CanShowPane(TPane pane) const;
    void FocusPane(TPane pane);
    void StepBible(int step);
    static QTextBrowser* FocusedViewer();

    // Layout helpers: sizes as the ratios give them, rounded half to even.
    int ClientWidth() const;
    int ColumnHeight() const;
    void SetLeftWidth(int width);
    void SetVerseListHeight(int height);
    void SetCommentaryHeight(int height);
    void OpenColumn(QSplitter* column);
    void CloseColumn(QSplitter* column);

    QWidget* panelEverything_ = nullptr;
    QSplitter* splitterLR_ = nullptr;
    QSplitter* panelLeft_ = nullptr;  // its handle is the splitter between verse list and book
    QSplitter* panelRight_ = nullptr; // its handle is the splitter between Bible and commentary
    std::array<QWidget*, kPaneCount> panels_{};
    std::array<TPaneFrame*, kPaneCount> panes_{};
    TFrameBibleView* biblePane_ = nullptr;
    TFrameVerseListView* verseListPane_ = nullptr;
    TFrameDictView* bookPane_ = nullptr;
    TFrameCommentView* commentaryPane_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QWidget* panelVerseJump_ = nullptr;
    QLabel* labelQuickJump_ = nullptr;
    QLineEdit* editQuickJump_ = nullptr;

    QList<QAction*> actions_;
    QList<QAction*> implemented_; // actions whose command this window already carries out
    QList<QMenu*> menus_;

    int maximizedPane_ = -1;
    std::array<bool, kPaneCount> visibleBeforeMaximize_{};
    bool suppressPaneShow_ = true; // set while the window is built, cleared by start-up
    bool suppressFontChange_ = false;
    bool startupComplete_ = false;
    bool saveSettingsAtShutdown_ = false;
    TProgramFolders folders_;
    bool updateScheduled_ = false;
    std::optional<int> bibleScroll_, bookScroll_, commentaryScroll_; // until the window is first shown
    QTimer* moduleFileCheck_ = nullptr;

    TModuleMenuList bibles_, books_, commentaries_;
    TBibleNavigator* bibleNavigator_ = nullptr;

    QPointer<THelpWindow> helpWindow_;
    QPointer<TFormQuickStart> quickStart_;
    QPointer<TAboutDlg> about_;
    QPointer<TDlgPrefs> prefs_;
    QPointer<TDlgResourceLink2> resourceLinks_;
    QPointer<TTopicGuideForm> topicGuide_;
    QPointer<TFormEnglishStrongs> englishStrongs_;
    QPointer<TSearchBibleDlg> searchBible_;
    TLiveSearch* liveSearch_ = nullptr;
    QPointer<TFormBigSearch> bigSearch_;
    QPointer<TFormUserSets> userSets_;
    QPointer<TDlgSearchResource> searchResource_;
    QPointer<TImportNameDlg> nameDialog_;
    QPointer<TBookRangeDlg> bookRangeDialog_;
    QPointer<TNotesExportDlg> notesExportDialog_;
    QPointer<TFormImportProgress> importProgress_;
    QPointer<TFormImportWorks> importWorks_;
    void ConnectImportWorksActions();
    QPointer<TEditorForm> editor_;
    QPointer<TDlgBookmark> bookmarkDialog_;
    QPointer<TDlgTitleBmarks> bookmarkTitles_;
    QPointer<TFormCheckUpdateReminder> updateReminder_;

    void CreateImageViewer(TFormSplashScreen* splash);
    void ConnectDevotionAndImageActions();
    void UpdateDevotionAndImageActions();
    QPointer<TImageViewForm> imageView_; // a window of its own: freed by this window
    QPointer<TDlgDevotionPick> devotionPick_;
    void ConnectReadingPlanActions();
    QPointer<TFormReadingPlan> readingPlan_;

    // The panes' links and commands that lead into the entry editor.
    void ConnectEditorRequests();
    void CommentarySaved(TQMCommentaryModule* commentary, int verseIndex);
    void BookEntrySaved(TQMDictionaryModule* book, int entry);

    // The window as the verse-paste hot key sees it.
    THotKeyDesktop::WindowId MainWindowId() const override;
    void CancelFormatDialog() override;
    bool RaiseVerseDialog() override;
    std::optional<int> CopyVersesForPaste() override;

    // Runs the verse dialog for a command; the ranges it read, empty when cancelled.
    const TVerseRangeList& AskForVerses(const QString& caption, int helpTopic);
    // The Bible the verse dialog was left with (the reference Bible when it names none).
    const TQMBibleModule* ChosenBible() const;
    void ConnectVerseCommands();
    void UpdateVerseActions();
    QPointer<TDLGExportVerses> exportVerses_;
    QPointer<TDLGVerseFormat> verseFormat_;

    TVersePasteHotKey versePasteHotKey_{*this};
    TGlobalHotKey* globalHotKey_ = nullptr; // created when first armed
    // Verse ranges the last "Copy Verse(s)..." put on the clipboard; that command sets it.
    int copiedVerseRanges_ = 0;
};
