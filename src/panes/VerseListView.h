#pragma once
#include <QHash>
#include <QImage>
#include <QString>
#include <string>
#include <vector>

#include "panes/PaneFrame.h"
#include "core/VerseTypes.h"
#include "render/TextView.h"
#include "render/VerseFormat.h"

class QAction;
class QLabel;
class THitsChart;
class QMenu;
class TResourceTabBar;
class QToolBar;
class ModuleLibrary;
class TQMBibleModule;
using TQMBibleModuleArray = std::vector<TQMBibleModule*>;

// What a search found in one Bible.
struct TBibleHits {
    const TQMBibleModule* Bible = nullptr;
    TVerseList Verses;            // ascending
    std::vector<int> HitsPerBook; // the search engine's count of them, book 1 first
};

// The verse list pane: an arbitrary list of verses of one Bible (search results, the verses
// an entry refers to, a typed list), paged by the text frame, with a status line of three
// panes (Bible, count, title), display toggles and the commands that copy, export and print
// the whole list.
class TFrameVerseListView : public TPaneFrame, public TTextViewOwner {
    Q_OBJECT
public:
    explicit TFrameVerseListView(QWidget* parent = nullptr);

    // --- Set-up at start-up ---------------------------------------------------------------
    // The modules offered as links under each verse; `userCommentaries` get edit links.
    void SetLinkedModules(const TQMCommentaryModuleArray& commentaries, const TQMDictionaryModuleArray& books,
                          const TQMCommentaryModuleArray& userCommentaries);
    // The Bibles of the version menus, and the one whose word list the indexer item checks.
    void SetBibles(const TQMBibleModuleArray& bibles, const TQMBibleModule* referenceBible);
    void SetStrongsData(const TQMStrongsDataModule* strongsData);
    // The Bible in which the Strong's number searches of the right-click menu run.
    void SetStrongsBible(const TQMBibleModule* strongsBible) { strongsBible_ = strongsBible; }
    void SetLexicons(const TQMDictionaryModule* hebrewLexicon, const TQMDictionaryModule* greekLexicon);
    // All of the above from the loaded library.
    void SetLibrary(const ModuleLibrary& library);
    // Whether the topic guide can be opened: its items show only then.
    void SetTopicGuideAvailable(bool available) { topicGuideAvailable_ = available; }

    // --- The list -------------------------------------------------------------------------
    // Makes `bible` the pane's version; does not render again.
    void SetListBible(const TQMBibleModule* bible);
    // The Bible at `index` of the Bible list becomes the pane's version, shown at once (the
    // window's Verse List menu).
    void SelectModule(int index) override;
    const TQMBibleModule* ListBible() const { return bible_; }
    void SetListCompareBible(const TQMBibleModule* bible);
    const TQMBibleModule* ListCompareBible() const { return compareBible_; }
    // Fills a Compare Version menu anew: "None" and one item per Bible, the one compared now
    // checked; a choice re-renders the list. Disabled with fewer than two Bibles.
    void FillCompareMenu(QMenu* menu);
    // Shows a new list (title in Windows-1252, as module text is).
    void LoadVerses(const TVerseList& verses, const TKeyArray& keys, const std::string& title,
                    bool caseSensitive);
    // A search's result: the hits of one Bible or of several, with the chart of where they
    // fall beside them. Several Bibles' hits are listed verse by verse, each under its
    // Bible's abbreviation, and the status line counts them per Bible ("KJV 312, WEB 298").
    // The first Bible becomes the pane's version.
    void LoadSearchResults(const std::vector<TBibleHits>& hits, const TKeyArray& keys,
                           const std::string& title, bool caseSensitive);
    // Of the search shown, only the hits in `book` (0: all of them again).
    void ShowBookHits(int book);
    int ShownBook() const { return shownBook_; }
    THitsChart* HitsChart() const { return chart_; }
    // The Bible of each listed verse when the list holds several Bibles' hits; else empty.
    const std::vector<const TQMBibleModule*>& VerseBibles() const { return verseBibles_; }
    // Renders the list again with the current settings, staying at the verse at the top.
    void RefreshVerses();
    bool HasList() const { return !verses_.empty(); }
    const TVerseList& Verses() const { return verses_; }
    const std::string& Title() const { return title_; }
    // The three panes of the status line: Bible abbreviation, verse count, title.
    QString StatusPane(int index) const;

    // --- Whole-list commands --------------------------------------------------------------
    // Each verse alone in the user's format (plain text), separated by an empty line.
    std::string AllVersesText() const;
    std::string AllReferencesText() const;
    // The export file's content: one verse per line (HTML followed by a "<p>" line, or plain
    // text followed by an empty line), lines ending in CR LF.
    std::string ExportText(bool html) const;
    // The print document: one verse per line, each as HTML followed by "<p>"; a search's
    // list begins with its chart, a picture PrintPictures gives.
    QString PrintHtml() const;
    QHash<QString, QImage> PrintPictures() const;
    void CopyAllVerses();
    void CopyAllReferences();
    // Asks for a file and writes the list to it; false when cancelled or the write failed.
    bool ExportVerses();
    bool ExportVersesToFile(const QString& path, bool html, QString* error = nullptr);
    void PrintVerses();
    void PrintWindow();
    // The chart as a picture on the clipboard.
    void CopyChart();
    // A list kept as a text file: the title, then a reference per line.
    bool SaveVerseList();
    bool SaveVerseListToFile(const QString& path, QString* error = nullptr);
    bool OpenVerseList();
    // Shows the file's list; false when it cannot be read or names no verse. `problems`
    // gets what the user is told about lines that are not references (and why nothing opened).
    bool OpenVerseListFile(const QString& path, QString* problems = nullptr);

    // --- The window's view of a pane ------------------------------------------------------
    void Redisplay(int fontSize) override;
    TFrameTextView* TextView() const { return textView_; }
    TResourceTabBar* TabBar() const override { return tabs_; }
    QAction* Action(const QString& name) const;
    QMenu* RightClickMenu() const { return popupRightClick_; }
    QMenu* PrepareRightClickMenu(const TTextViewRightClick& click);
    void UpdateActions();
    // Whether the main window shows this pane maximised (the toolbar button's check).
    void SetMaximized(bool maximized);

    // --- The text frame's events ----------------------------------------------------------
    void TextViewLinkClicked(TFrameTextView& view, const TextViewLinkAction& action) override;
    void TextViewRightClick(TFrameTextView& view, const TTextViewRightClick& click) override;
    void TextViewDoubleClick(TFrameTextView& view, const QString& selection) override;

signals:
    // For the main window, which routes them to the panes that carry them out.
    void ShowPaneRequested();
    void MaximizeRequested();
    void StatusTextRequested(const QString& text);
    void VerseRequested(int verse, bool selectVerse);
    void LexiconEntryRequested(const TQMDictionaryModule* lexicon, int entry);
    // `commentary` -1 is the commentary pane's active commentary.
    void CommentaryRequested(int commentary, int verseIndex);
    void EditCommentaryRequested(int userCommentary, int verseIndex);
    void BookEntryRequested(const TQMDictionaryModule* book, int entry, int verse);
    void ReferenceLinksRequested(const TQMDictionaryModule* book, int verse, const QStringList& titles);
    // A Bible search for `text`, with `bible` preselected (nullptr: the dialog's own choice).
    void BibleSearchRequested(const QString& text, const TQMBibleModule* bible);
    // A double-clicked word, to be looked up in the book pane.
    void BookLookupRequested(const QString& text);
    // The topic guide looking up `text` (a selection or a verse reference).
    void TopicGuideRequested(const QString& text);
    // The English-Strong's indexer on a clicked word.
    void EnglishStrongsRequested(const QString& word);

private:
    void CreateActions();
    void CreateToolBar();
    void ToggleSwitch(bool TPropertiesBibleView::*setting);
    void PrepareTextView();
    void ShowStatus();
    void ShowList(const TVerseList& verses, const std::vector<const TQMBibleModule*>& verseBibles,
                  const TKeyArray& keys, const std::string& title, bool caseSensitive);
    void ShowSearchHits();
    const TQMBibleModule& VerseBible(size_t index) const;
    void SetBookmark(int slot);
    void CopySelection();
    void AppendSelection();
    QString VerseReference(int verse, bool longTitle) const;
    void AddModuleItems(QMenu* menu, bool compare);

    TFrameTextView* textView_ = nullptr;
    THitsChart* chart_ = nullptr;
    TResourceTabBar* tabs_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* statusPanes_[3] = {};
    QMenu* popupRightClick_ = nullptr;
    QHash<QString, QAction*> actions_;

    TQMBibleModuleArray bibles_;
    const TQMBibleModule* bible_ = nullptr;
    const TQMBibleModule* compareBible_ = nullptr;
    const TQMBibleModule* referenceBible_ = nullptr;
    bool topicGuideAvailable_ = false;
    const TQMBibleModule* strongsBible_ = nullptr;
    const TQMStrongsDataModule* strongsData_ = nullptr;
    TVerseList verses_;
    std::vector<const TQMBibleModule*> verseBibles_;
    std::vector<TBibleHits> searchHits_; // the whole search shown; empty for other lists
    int shownBook_ = 0;
    TKeyArray keys_;
    std::string title_;
    bool caseSensitive_ = false;
    int rightClickedVerse_ = 0;
    QString clickedWord_;
    QString clickedStrongs_; // "G26" or "H430" of the Strong's link last right-clicked
};
