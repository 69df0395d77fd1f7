#pragma once
#include <QHash>
#include <QString>
#include <deque>
#include <string>

#include "panes/PaneFrame.h"
#include "core/VerseTypes.h"
#include "modules/TQMDictionary.h"
#include "render/ResourceView.h"

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class ModuleLibrary;
class TQMBibleModule;

// The book pane: one entry of one book (dictionary, lexicon, topical work, user book) at a
// time, a tab per book, history, an entry picker with stepping, and adding and deleting the
// entries of user books. Strong's numbers, book links of verses and double-clicked words
// all end here.
class TFrameDictView : public TPaneFrame {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 15;

    // One place in the history: a book, an entry of it and how far the page was scrolled.
    struct HistoryStop {
        const TQMDictionaryModule* Book = nullptr;
        int Entry = -1;
        int Scroll = 0;
    };

    explicit TFrameDictView(QWidget* parent = nullptr);

    // --- Set-up ---------------------------------------------------------------------------
    // The special books and Bibles the pane links to; set before SetBooks.
    void SetLinkedModules(const TQMBibleModule* referenceBible, const TQMBibleModule* strongsBible,
                          const TQMDictionaryModule* hebrewLexicon, const TQMDictionaryModule* greekLexicon,
                          const TQMDictionaryModule* websterAJ, const TQMDictionaryModule* websterKZ);
    // The books of the tabs; history is cleared and no entry is current until one is shown.
    void SetBooks(const TQMDictionaryModuleArray& books);
    // Both of the above from the loaded library.
    void SetLibrary(const ModuleLibrary& library);
    // After user books were created, renamed or removed: the tabs are rebuilt and the
    // previous tab position selected again when it still exists.
    void ReloadBooks(const TQMDictionaryModuleArray& books);

    // --- Books and entries ----------------------------------------------------------------
    TQMDictionaryModule* CurrentBook() const;
    const TQMDictionaryModuleArray& Books() const { return books_; }
    // The entry shown, -1 for none.
    int CurrentEntry() const { return currentEntry_; }
    // Makes the book current (its tab shown and selected); nothing when it already is.
    void SelectBook(const TQMDictionaryModule* book);
    // The first book whose abbreviation or title is `name`, ignoring case.
    void SelectBookByName(const std::string& name);
    // Shows entry n of the current book. highlightEnd NoVerse forces a redisplay of the
    // entry already shown; highlightStart 0 highlights nothing.
    void ShowBookEntry(int entry, int highlightEnd = NoVerse, int highlightStart = 0);
    // Switches to `book` and shows its entry, as one step of history.
    void ShowBookEntry(const TQMDictionaryModule* book, int entry, int highlightEnd, int highlightStart);
    void RedisplayBook();
    // The double-click look-up: the current book's entry of that title or, for the two
    // Webster volumes, the other volume's.
    void LookUpWord(const QString& word);

    const std::deque<HistoryStop>& BackHistory() const { return backHistory_; }
    const std::deque<HistoryStop>& ForwardHistory() const { return forwardHistory_; }
    void GoBack(int k = 0);
    void GoForward(int k = 0);
    // The drop-down caption of a history stop: "ABBR - Title".
    QString HistoryCaption(const HistoryStop& stop) const;
    void StepEntry(int step);

    // --- User books -----------------------------------------------------------------------
    // Asks for a title (again while it is taken) and adds the entry; false when cancelled
    // or the book could not be written.
    bool AddNewEntry();
    // Asks for confirmation and removes the current entry. Adding and deleting are refused
    // while the entry editor is open.
    bool DeleteEntry();
    // "Edit Entry" and the edit links: the entry editor is asked to open the current entry.
    void EditEntry();

    // --- The window's view of a pane ------------------------------------------------------
    TFrameResourceView* ResourceView() const { return resourceView_; }
    TResourceTabBar* TabBar() const override { return tabs_; }
    QComboBox* Picker() const { return comboBox_; }
    QAction* Action(const QString& name) const;
    void SelectModule(int index) override;
    void Redisplay(int fontSize) override;
    QMenu* RightClickMenu() const { return popupRightClick_; }
    QMenu* PrepareRightClickMenu(const TResourceViewRightClick& click);
    void UpdateActions();
    void SetMaximized(bool maximized);

signals:
    void ShowPaneRequested();
    void MaximizeRequested();
    void StatusTextRequested(const QString& text);
    // A Bible search for `text`, in `bible` when given (the Strong's Bible for "stgsrch:").
    void BibleSearchRequested(const QString& text, const TQMBibleModule* bible);
    // The topic guide looks `text` up.
    void TopicGuideRequested(const QString& text);
    void VerseListRequested(const TVerseList& verses, const QString& title);
    void VerseRequested(int verse);
    // "Copy Verse(s) from this Link": the link's verses in `bible`, formatted for the clipboard.
    void VersesCopyRequested(const TVerseRangeList& ranges, const TQMBibleModule* bible);
    // An entry was added or deleted: verse links of the Bible views may have changed.
    void BookEntriesChanged();
    // The entry editor is to open entry `entry` of `book`.
    void EditorRequested(TQMDictionaryModule* book, int entry);

private:
    void CreateActions();
    void CreateToolBar();
    void RebuildTabs();
    void TabChanged(int index);
    void LoadPicker();
    HistoryStop ShownStop() const;
    void HistoryStep();
    void ShowStop(const HistoryStop& stop);
    void ForgetStopsOf(const TQMDictionaryModule* book);
    // After an entry of `book` was added or deleted: its history stops name entries by
    // position, so they go; the picker is refilled and `entry` shown.
    void ShowAfterEntriesChanged(const TQMDictionaryModule* book, int entry);
    void ShowEntryPage(int entry, int highlightEnd, int highlightStart);
    void PaintTabs();
    std::string HeaderNoteFor(const TQMDictionaryModule& book, int entry) const;
    void FillHistoryMenu(QMenu* menu, bool back);
    void SetBookmark(int slot);
    void ApplyDisplayProperties();
    bool BookWritable() const;

    TFrameResourceView* resourceView_ = nullptr;
    TResourceTabBar* tabs_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QComboBox* comboBox_ = nullptr;
    QMenu* popupRightClick_ = nullptr;
    QHash<QString, QAction*> actions_;

    TQMDictionaryModuleArray books_;
    const TQMBibleModule* referenceBible_ = nullptr;
    const TQMBibleModule* strongsBible_ = nullptr;
    const TQMDictionaryModule* hebrewLexicon_ = nullptr;
    const TQMDictionaryModule* greekLexicon_ = nullptr;
    const TQMDictionaryModule* websterAJ_ = nullptr;
    const TQMDictionaryModule* websterKZ_ = nullptr;
    int currentEntry_ = -1;
    int lastHighlightEnd_ = 0;
    std::deque<HistoryStop> backHistory_, forwardHistory_;
    bool recordHistory_ = true;
    bool rebuildingTabs_ = false;
    // What the last right click was over: a verse link's items, for "Go to Bible Passage".
    std::string rightClickedAddress_;
};
