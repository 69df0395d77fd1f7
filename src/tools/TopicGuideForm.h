#pragma once
#include <QWidget>
#include <vector>

#include "tools/TopicGuide.h"

class QLineEdit;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// "Topic and Verse Guide": a reference or a topic word in, a tree of the Bibles,
// commentaries and book entries that answer it out. Selecting a leaf asks the panes to
// show it. One window serves the whole run and keeps its last result.
class TTopicGuideForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 100;

    TTopicGuideForm(const ModuleLibrary& library, QWidget* parent = nullptr);

    QLineEdit* EditTopic() const { return editTopic_; }
    QTreeWidget* TreeView() const { return treeView_; }
    QStatusBar* StatusBar() const { return statusBar_; }

    // "Search": runs the lookup on the input line.
    void Search();
    // Fills the input line and searches, as the panes' "Topic Guide for" items do.
    void SearchFor(const QString& text);

signals:
    void BibleVerseRequested(TQMBibleModule* bible, int verse);
    void CommentaryRequested(TQMCommentaryModule* commentary, int verseIndex, int firstVerse, int lastVerse);
    void BookEntryRequested(TQMDictionaryModule* book, int entry, int firstVerse, int lastVerse);
    void HelpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TreeViewSelectionChanged();
    void AddNode(QTreeWidgetItem* parent, const TGuideNode& node);

    const ModuleLibrary& library_;
    std::vector<TGuideItem> items_;
    bool busy_ = false;

    QLineEdit* editTopic_ = nullptr;
    QTreeWidget* treeView_ = nullptr;
    QStatusBar* statusBar_ = nullptr;
};
