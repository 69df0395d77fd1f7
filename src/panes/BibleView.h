#pragma once
#include <QPointer>
#include <deque>

#include "modules/TQMBible.h"
#include "panes/PaneFrame.h"
#include "render/TextView.h"
#include "render/VerseFormat.h"

class QComboBox;
class QMenu;
class TResourceTabBar;
class QToolBar;
class QToolButton;
class ModuleLibrary;

// The Bible pane: one chapter of one Bible at a time, a tab per Bible, history, book and
// chapter pickers, the display switches and the study menu of a right click. Every verse
// navigation of the program ends in JumpToVerse.
class TFrameBibleView : public TPaneFrame, public TBibleNavigator, public TTextViewOwner {
    Q_OBJECT
public:
    static constexpr int kHistoryLimit = 15;

    explicit TFrameBibleView(QWidget* parent = nullptr);

    // --- Set-up, once the library is loaded, in this order ----------------------------
    void SetLexicons(const TQMDictionaryModule* hebrewLexicon, const TQMDictionaryModule* greekLexicon);
    void SetWebsterVolumes(const TQMDictionaryModule* websterAJ, const TQMDictionaryModule* websterKZ);
    // The modules offered as links under each verse; `userCommentaries` get edit links.
    void SetCommentaries(const TQMCommentaryModuleArray& commentaries,
                         const TQMCommentaryModuleArray& userCommentaries);
    void SetBooks(const TQMDictionaryModuleArray& books);
    void SetParagraphMap(std::string_view paragraphMap);
    // The Bible whose names every reference uses, and the one Strong's searches run in.
    void SetReferenceBibles(const TQMBibleModule* referenceBible, const TQMBibleModule* strongsBible);
    void SetBibles(const TQMBibleModuleArray& bibles);
    void SetStrongsData(const TQMStrongsDataModule* strongsData);
    // All of the above from the library, as the start-up does it.
    void SetLibrary(const ModuleLibrary& library);

    // --- Navigation ---------------------------------------------------------------------
    const TQMBibleModule* CurrentBible() const override;
    int TopVerse() const override;
    void JumpToVerse(int verseNumber) override;
    void SelectVerse(int verseNumber) override;
    int CurrentVerse() const { return currentVerse_; }
    const TVerseList& ChapterVerses() const { return chapterVerses_; }
    const std::deque<int>& BackHistory() const { return backHistory_; }
    const std::deque<int>& ForwardHistory() const { return forwardHistory_; }
    // Back to entry `k` of the back history (0 = the Back button); Forward likewise.
    void GoBack(int k = 0);
    void GoForward(int k = 0);
    void NextChapter();
    void PreviousChapter();
    void NextBook();
    void PreviousBook();
    void ScrollDownOneVerse();
    void ScrollUpOneVerse();
    void TodaysProverb();
    void RedisplayChapter();
    // Verses first..last of the current Bible to the clipboard, in the copy format or `format`.
    void CopyVerses(int first, int last);
    void CopyVerses(int first, int last, const TVerseExportFormat& format);
    // "Copy All Verses": the chapter on screen, one verse a paragraph.
    void CopyAllVerses();
    // Selects the Bible's tab and makes it visible. The tabs of the Bibles whose TabVisible
    // flag is on are the selected ones; which tabs show is the tab strip's business.
    void ShowTab(const TQMBibleModule* bible);
    void SetCompareBible(const TQMBibleModule* bible);
    // A choice of a Compare Version menu: the Bible compared now, or none, clears the
    // comparison; another Bible becomes the comparison.
    void ChooseCompareBible(const TQMBibleModule* bible);
    // Fills a Compare Version menu anew: "None" and one item per Bible, the one compared now
    // checked; the menu is disabled with fewer than two Bibles or in paragraph mode.
    void FillCompareMenu(QMenu* menu);
    const TQMBibleModule* CompareBible() const { return compareBible_; }

    // --- The parallel view: the chapter in several Bibles side by side --------------------
    // The choice lives in the settings; it shows while it is on and two or more of its
    // Bibles have tabs on show. Paragraph mode and comparison stay out of it.
    bool ParallelViewOn() const;
    // The Bibles shown side by side, in column order: the chosen ones whose tabs show.
    std::vector<const TQMBibleModule*> ParallelViewBibles() const;
    // On: when fewer than two Bibles are chosen, the current Bible and the next ones on show
    // make up two.
    void SetParallelView(bool on);
    // Adding a Bible to an empty choice adds the current Bible before it; the view goes on
    // once two are chosen. Removing the last but one turns it off.
    void AddToParallelView(const TQMBibleModule* bible);
    void RemoveFromParallelView(const TQMBibleModule* bible);
    // Moves the Bible's column `step` places to the right (to the left when negative).
    void MoveParallelColumn(const TQMBibleModule* bible, int step);
    void SetParallelRows(bool rows);
    // The commentary of the column beside the Bibles; null for none.
    void SetParallelCommentary(const TQMCommentaryModule* commentary);
    const TQMCommentaryModule* ParallelCommentary() const;
    // "Copy Chapter in Parallel": the chapter in every shown Bible, as text and as a table.
    void CopyChapterInParallel();
    // "Copy <verse>" in the parallel view: the verse in every shown Bible, each tagged.
    void CopyVerseInParallel(int verse);
    // The Bible whose cell of the parallel table lies under a point of the text view's
    // viewport; null outside the Bibles' cells.
    const TQMBibleModule* ParallelBibleAt(const QPoint& viewportPos) const;

    // --- The window's view of a pane ----------------------------------------------------
    void SelectModule(int index) override;
    void Redisplay(int fontSize) override;
    TFrameTextView* TextView() const { return textView_; }
    TResourceTabBar* TabBar() const override { return tabs_; }
    QComboBox* BookPicker() const { return comboBook_; }
    QComboBox* ChapterPicker() const { return comboChapter_; }
    QAction* Action(const QString& name) const;
    // The right-click menu as last prepared (for the verse and word of that click).
    QMenu* RightClickMenu() const { return popupRightClick_; }
    // Builds the right-click menu for a click; TextViewRightClick also opens it.
    QMenu* PrepareRightClickMenu(const TTextViewRightClick& click);
    void UpdateActions();

    // --- The text frame's events --------------------------------------------------------
    void TextViewLinkClicked(TFrameTextView& view, const TextViewLinkAction& action) override;
    void TextViewRightClick(TFrameTextView& view, const TTextViewRightClick& click) override;
    void TextViewDoubleClick(TFrameTextView& view, const QString& selection) override;

    // The topic guide items of the right-click menu show while the guide can be opened.
    void SetTopicGuideAvailable(bool available) { topicGuideAvailable_ = available; }

signals:
    // For the main window, which routes them to the panes and tools that carry them out.
    void ShowPaneRequested();
    void MaximizeRequested();
    void QuickJumpTextChanged(const QString& text);
    void LexiconEntryRequested(const TQMDictionaryModule* lexicon, int entry);
    // `commentary` -1 is the commentary pane's active commentary.
    void CommentaryRequested(int commentary, int verseIndex);
    void EditCommentaryRequested(int userCommentary, int verseIndex);
    void BookEntryRequested(const TQMDictionaryModule* book, int entry, int verse);
    // Several entries of one book refer to the verse: the Reference Links dialog lists them.
    void ReferenceLinksRequested(const TQMDictionaryModule* book, int verse, const QStringList& titles);
    void BookLookupRequested(const QString& text);
    // The topic guide looks `text` up; the English-Strong's indexer indexes `word`.
    void TopicGuideRequested(const QString& text);
    void EnglishStrongsRequested(const QString& word);
    // A Bible search for `text`, with `bible` preselected (nullptr: the dialog's own choice).
    void BibleSearchRequested(const QString& text, const TQMBibleModule* bible);
    void StatusTextRequested(const QString& text);

private:
    void CreateActions();
    void CreateToolBar();
    void TabChanged(int index);
    void TabContextMenu(const QPoint& pos);
    void FillBookPicker();
    void FillChapterPicker(int book);
    void ChooseBook(int index);
    void ChooseChapter(int index);
    void FillHistoryMenu(QMenu* menu, bool back);
    void ToggleSwitch(bool TPropertiesBibleView::*setting);
    void ToggleParaMode();
    void ToggleColumnMode();
    void CopySelection();
    void AppendSelection();
    void PrintWindow();
    void SetBookmark(int slot);
    QString VerseReference(const TQMBibleModule& bible, int verse, bool longTitle = true) const;
    void PrepareTextView();
    ParallelBibles ParallelChoice() const;
    void StoreParallelBibles(const std::vector<const TQMBibleModule*>& bibles);
    // The right-click menu's items of the parallel view, for the cell's Bible (may be null).
    void AddParallelMenuItems(QMenu* menu, const TQMBibleModule* cellBible, int verse);

    TFrameTextView* textView_ = nullptr;
    TResourceTabBar* tabs_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QToolButton* buttonBack_ = nullptr;
    QToolButton* buttonForward_ = nullptr;
    QComboBox* comboBook_ = nullptr;
    QComboBox* comboChapter_ = nullptr;
    QMenu* popupRightClick_ = nullptr;
    QHash<QString, QAction*> actions_;

    TQMBibleModuleArray bibles_;
    const TQMBibleModule* referenceBible_ = nullptr;
    const TQMBibleModule* strongsBible_ = nullptr;
    const TQMBibleModule* compareBible_ = nullptr;
    const TQMDictionaryModule* websterAJ_ = nullptr;
    const TQMDictionaryModule* websterKZ_ = nullptr;
    int currentVerse_ = 0; // 0 none yet, -1 forces a full redisplay
    TVerseList chapterVerses_;
    std::deque<int> backHistory_, forwardHistory_;
    bool recordHistory_ = true;
    bool fillingPickers_ = false;
    int rightClickedVerse_ = 0;
    QString rightClickedWord_;
    // The link switches as they were when paragraph mode went on.
    bool savedLinkCommentaries_ = true, savedLinkDictionaries_ = true, savedShowFootnotes_ = false,
         savedShowEditLinks_ = true;
    bool topicGuideAvailable_ = true;
};
