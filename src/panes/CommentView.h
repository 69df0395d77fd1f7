#pragma once
#include <QHash>
#include <QString>
#include <deque>
#include <string>
#include <vector>

#include "panes/PaneFrame.h"
#include "core/VerseTypes.h"

class QAction;
class QComboBox;
class QMenu;
class QToolBar;
class QToolButton;
class ModuleLibrary;
class TFrameResourceView;
class TQMBibleModule;
class TQMCommentaryModule;
class TQMDictionaryModule;
class TResourceTabBar;
struct TResourceViewRightClick;
using TQMCommentaryModuleArray = std::vector<TQMCommentaryModule*>;

// The commentary pane: one verse's entry of one commentary at a time, a tab per commentary,
// history, an entry picker, stepping between entries, and for user commentaries clearing
// of a verse's comment. Other panes bring it to a verse through ShowCommentaryAt.
class TFrameCommentView : public TPaneFrame {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 15;

    // A place to come back to: the commentary, the verse index and how far the page was scrolled.
    struct HistoryStop {
        const TQMCommentaryModule* Commentary = nullptr;
        int VerseIndex = -1;
        int ScrollPosition = 0;
    };

    explicit TFrameCommentView(QWidget* parent = nullptr);

    // --- Set-up, once the library is loaded ------------------------------------------------
    // The Bible that names every verse (titles, picker, references) and the lexicons that
    // Strong's links of entries open.
    void SetReferenceBible(const TQMBibleModule* referenceBible);
    void SetLexicons(const TQMDictionaryModule* hebrewLexicon, const TQMDictionaryModule* greekLexicon);
    // Rebuilds the tabs, clears history and page, no verse current.
    void SetCommentaries(const TQMCommentaryModuleArray& commentaries);
    // The set of commentaries changed: tabs rebuilt, history cleared, the commentary shown
    // before stays selected while it is still in the list.
    void ReloadCommentaries(const TQMCommentaryModuleArray& commentaries);
    // Reference Bible, lexicons and commentaries from the library.
    void SetLibrary(const ModuleLibrary& library);

    // --- Navigation -------------------------------------------------------------------------
    const TQMCommentaryModule* CurrentCommentary() const;
    const TQMCommentaryModuleArray& Commentaries() const { return commentaries_; }
    int CurrentVerseIndex() const { return currentVerse_; }
    // Commentary `commentary` at `verseIndex`, marking references that cover the verses
    // highlightStart..highlightEnd (highlightStart 0: none). `forceTab` reloads the tab even
    // when it is selected already.
    void ShowCommentaryAt(int commentary, int verseIndex, int highlightEnd = 0, int highlightStart = 0,
                          bool forceTab = false);
    // The current commentary at `verseIndex`.
    void ShowCommentAtVerse(int verseIndex);
    // The entry at position `k` of the picker.
    void ShowEntryByIndex(int k);
    // Applies the display settings again and shows the current verse anew.
    void RedisplayComment();
    // Reloads the picker's titles after the commentary changed.
    void ReloadEntryTitles();
    // The picker's text read as a reference, as Enter in the picker does.
    void GoToTypedReference();
    // The next (+1) or previous (-1) entry of the picker, wrapping at both ends.
    void StepEntry(int step);

    const std::deque<HistoryStop>& BackHistory() const { return backHistory_; }
    const std::deque<HistoryStop>& ForwardHistory() const { return forwardHistory_; }
    // Back to stop `k` of the back history (0 = the Back button); Forward likewise.
    void GoBack(int k = 0);
    void GoForward(int k = 0);

    // Asks, then removes the current verse's comment from the user commentary.
    void ClearComment();
    // "Edit Commentary" and the edit links: the entry editor is asked to open the current
    // verse of the current user commentary.
    void EditComment();

    // --- The window's view of a pane ---------------------------------------------------------
    void SelectModule(int index) override;
    void Redisplay(int fontSize) override;
    TResourceTabBar* TabBar() const override { return tabs_; }
    TFrameResourceView* ResourceView() const { return resourceView_; }
    QComboBox* EntryPicker() const { return comboBox_; }
    QAction* Action(const QString& name) const;
    // The right-click menu as last prepared.
    QMenu* RightClickMenu() const { return popupRightClick_; }
    QMenu* PrepareRightClickMenu(const TResourceViewRightClick& click);
    void UpdateActions();
    void SetMaximized(bool maximized);

signals:
    // For the main window, which routes them to the panes that carry them out.
    void ShowPaneRequested();
    void MaximizeRequested();
    void StatusTextRequested(const QString& text);
    // The Bible pane goes to the verse (and selects it when asked).
    void VerseRequested(int verse, bool selectVerse);
    // The verse list pane shows `verses` under `title`.
    void VerseListRequested(const TVerseList& verses, const QString& title);
    // "Copy Verse(s) from this Link": the link's verses in `bible`, formatted for the clipboard.
    void VersesCopyRequested(const TVerseRangeList& ranges, const TQMBibleModule* bible);
    // A comment was removed: the panes that show commentary links draw them anew.
    void CommentaryChanged();
    // The entry editor is to open the comment on `verseIndex`.
    void EditorRequested(TQMCommentaryModule* commentary, int verseIndex);
    // A Bible search for `text`, with `bible` preselected (nullptr: the dialog's own choice).
    void BibleSearchRequested(const QString& text, const TQMBibleModule* bible);
    // The topic guide looks `text` up.
    void TopicGuideRequested(const QString& text);

private:
    void CreateActions();
    void CreateToolBar();
    void RebuildTabs();
    void TabChanged(int index);
    void FillHistoryMenu(QMenu* menu, bool back);
    void RecordHistoryStep();
    void RestoreStop(const HistoryStop& stop);
    // Steps 4 to 7 of showing a verse: header note, page, tab colours.
    void ShowCurrentVerse(int highlightEnd, int highlightStart);
    void SelectPickerTitle(const std::string& title);
    void PaintTabs();
    void ClearPage();
    void ApplyDisplayProperties();
    void EntryRightClick(const TResourceViewRightClick& click);
    void SetBookmark(int slot);
    void CopyAll();
    void PrintWindow();
    std::string VerseTitle(int verseIndex) const;
    int ScrollPosition() const;

    TFrameResourceView* resourceView_ = nullptr;
    TResourceTabBar* tabs_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QComboBox* comboBox_ = nullptr;
    QMenu* popupRightClick_ = nullptr;
    QHash<QString, QAction*> actions_;

    TQMCommentaryModuleArray commentaries_;
    const TQMBibleModule* referenceBible_ = nullptr;
    // The commentary whose page is on screen (the page of a switch may lag the tab).
    const TQMCommentaryModule* shownCommentary_ = nullptr;
    int currentVerse_ = -1;
    std::deque<HistoryStop> backHistory_, forwardHistory_;
    bool recordHistory_ = true;
    // Set while tabs are rebuilt or switched by the pane itself: no tab-change handling.
    bool switchingTabs_ = false;
};
