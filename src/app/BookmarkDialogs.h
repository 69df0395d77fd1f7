#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

#include "settings/Bookmarks.h"

class QButtonGroup;
class QLabel;
class QRadioButton;
class QTableWidget;

// What "Set Bookmark" offers: each place the slot could be set to, as the user reads it,
// and whether it can be chosen now.
struct TBookmarkChoice {
    QString Caption;
    bool Available = false;
};

// "Set Bookmark": the slot's current use and the three places it can be set to.
class TDlgBookmark : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 110;

    explicit TDlgBookmark(QWidget* parent = nullptr);

    // `choices` in the order passage, commentary, book entry; `preselected` one of them
    // (the passage when that one is not available).
    void Prepare(int slot, const TBookmark& current, const TBookmarkChoice (&choices)[3],
                 TBookmarkKind preselected);
    TBookmarkKind Choice() const;
    QRadioButton* ChoiceButton(TBookmarkKind kind) const { return choices_[kind]; }

signals:
    void HelpRequested(int topic);

private:
    QLabel* heading_ = nullptr;
    QLabel* state_ = nullptr;
    QRadioButton* choices_[3] = {};
};

// "Bookmark Titles": a grid of the ten slots, bookmark 1 to 9 then 10, with their titles.
class TDlgTitleBmarks : public QDialog {
    Q_OBJECT
public:
    explicit TDlgTitleBmarks(QWidget* parent = nullptr);

    void Prepare(const std::array<TBookmark, TQMProperties::kBookmarkCount>& bookmarks,
                 const TBookmarkTitles& titles);
    // The titles as edited, each trimmed, indexed by slot.
    TBookmarkTitles Titles() const;
    QTableWidget* Grid() const { return grid_; }
    // "Clear All": empties every title once the user agrees.
    void ClearAllTitles();

signals:
    void HelpRequested(int topic);

private:
    QTableWidget* grid_ = nullptr;
};

// The grid row of a slot: bookmarks 1 to 9 first, 10 (slot 0) last.
int BookmarkGridRow(int slot);
