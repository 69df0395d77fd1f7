#pragma once
#include <QDialog>
#include <QStringList>
#include <functional>
#include <vector>

#include "tools/SearchQuery.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class TDlgWordList;
class THistoryComboBox;
class TQMBibleModule;
class TSetSearchRangeDlg;
using TQMBibleModuleArray = std::vector<TQMBibleModule*>;

// "Search Bible Text": the query with its history, the Bible to search, the kind of match,
// the case, footnote and substring switches and the verse range. One dialog serves the
// whole run and keeps what the user set between searches; the search itself is run by the
// main window's Search Bible command.
class TSearchBibleDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 90;
    static constexpr int kLastOldTestamentVerse = 23145;

    explicit TSearchBibleDlg(QWidget* parent = nullptr);

    // The Bibles of the version list, and the one whose numbering the range uses.
    void SetBibles(const TQMBibleModuleArray& bibles, const TQMBibleModule* referenceBible);
    // The Bible pane's current Bible, chosen when "SearchBibleDefault" is 1.
    void SetActiveBibleSource(std::function<const TQMBibleModule*()> activeBible);

    // Selected the next time the dialog opens; cleared when it opens.
    const TQMBibleModule* PreselectBible = nullptr;

    QString QueryText() const;
    void SetQueryText(const QString& text);
    const TQMBibleModule* SelectedBible() const;
    // The Bibles checked in the list to be searched with the selected one, in library order.
    std::vector<const TQMBibleModule*> MoreBibles() const;
    // Checks or clears a Bible of the list (the selected Bible is always searched).
    void SetAlsoSearched(const TQMBibleModule* bible, bool searched);
    // 0 all of the words, 1 any, 2 only one, 3 the exact phrase, 4 a query of the search's
    // own syntax (kMatchQuery).
    static constexpr int kMatchQuery = BibleSearchRequest::kMatchQuery;
    int MatchType() const;
    bool CaseSensitive() const;
    bool ExcludeFootnotes() const;
    bool Substring() const;
    // The search the dialog asks for as it stands (the query in Windows-1252).
    BibleSearchRequest Request() const;
    int FirstVerse() const { return firstVerse_; }
    int LastVerse() const { return lastVerse_; }
    void SetRange(int firstVerse, int lastVerse);
    // The range as the dialog shows it: "Gen 1:1 - Rev 22:21".
    QString RangeText() const;

    // The range buttons and the word list button.
    void SetOldTestamentRange();
    void SetNewTestamentRange();
    void SetWholeBibleRange();
    void SetBookRange(int book);
    void ChooseCustomRange();
    void AddWordFromList();
    // The next time the dialog opens, the character at `position` of the query is selected
    // instead of the whole query: the place a query could not be read.
    void MarkQueryPlace(int position);

    THistoryComboBox* QueryBox() const { return query_; }
    QComboBox* VersionBox() const { return comboVersion_; }
    // A checkable item per Bible: the Bibles searched besides the selected one.
    QListWidget* BiblesList() const { return listBibles_; }
    QButtonGroup* MatchTypeGroup() const { return matchType_; }
    QCheckBox* ExcludeFootnotesBox() const { return checkExcludeFootnotes_; }
    QCheckBox* CaseSensitiveBox() const { return checkCaseSensitive_; }
    QCheckBox* SubstringBox() const { return checkSubstring_; }
    QCheckBox* SearchAsYouTypeBox() const { return checkSearchAsYouType_; }
    // The book chooser of "Book...", filled for the selected Bible when it opens.
    QMenu* BookMenu() const { return bookMenu_; }
    TDlgWordList* WordListDialog() const { return wordList_; }
    TSetSearchRangeDlg* RangeDialog() const { return rangeDialog_; }

signals:
    void HelpRequested(int topic);
    // With "Search as I type" on: the query or a choice changed while the dialog is open.
    void LiveSearchRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int ReferenceVerseCount() const;
    const TQMBibleModule* ChooseBibleToShow() const;
    void FillVersionBox(const TQMBibleModule* selected);
    void RefreshBiblesList();
    void BiblesListChanged();
    void BibleChanged();
    void RefreshRangeLabel();
    void SearchChanged();
    void FillBookMenu();
    void OpenBookMenu();

    TQMBibleModuleArray bibles_;
    const TQMBibleModule* referenceBible_ = nullptr;
    std::function<const TQMBibleModule*()> activeBible_;
    int firstVerse_ = 0;
    int lastVerse_ = 0;
    int markedPlace_ = -1;

    THistoryComboBox* query_ = nullptr;
    QComboBox* comboVersion_ = nullptr;
    QListWidget* listBibles_ = nullptr;
    // The abbreviations of the Bibles checked besides the selected one, kept in the settings
    // store as the query history is.
    QStringList alsoSearched_;
    bool alsoSearchedLoaded_ = false;
    QButtonGroup* matchType_ = nullptr;
    QCheckBox* checkCaseSensitive_ = nullptr;
    QCheckBox* checkExcludeFootnotes_ = nullptr;
    QCheckBox* checkSubstring_ = nullptr;
    QCheckBox* checkSearchAsYouType_ = nullptr;
    QLabel* labelRange_ = nullptr;
    QPushButton* buttonBook_ = nullptr;
    QMenu* bookMenu_ = nullptr;
    TDlgWordList* wordList_ = nullptr;
    TSetSearchRangeDlg* rangeDialog_ = nullptr;
};
