#pragma once
#include <QDialog>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "modules/ModuleLibrary.h"
#include "settings/QMProperties.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Reference Sets": names groups of modules for the full reference search. A set holds
// category tokens ("?BIBLES", "?BOOKS", "?COMMENTARIES") and module names; the check tree
// shows one set at a time, and what is checked goes back into the set when the user turns
// to another set, makes a new one or closes the window.
class TFormUserSets : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 420;

    explicit TFormUserSets(QWidget* parent = nullptr);

    // The modules offered and the sets edited (kept by the caller for the whole run).
    void SetLibrary(const ModuleLibrary* library) { library_ = library; }
    void SetReferenceSets(TReferenceSets* sets) { sets_ = sets; }

    // Refreshes the list and the tree and shows the window modally.
    void Open();
    // The list and the tree as the window opens: the first set, if any, is current.
    void Refresh();
    // The set that was current when the window last closed; empty for none.
    std::string ChosenSet() const { return chosen_.value_or(std::string()); }

    // "New": asks for a name and starts an empty set under it.
    void NewSet();
    // "Delete": removes the current set after the user confirms.
    void DeleteSet();

    QListWidget* SetList() const { return list_; }
    QPushButton* NewButton() const { return buttonNew_; }
    QPushButton* DeleteButton() const { return buttonDelete_; }
    QTreeWidget* Tree() const { return tree_; }
    QLabel* InfoLabel() const { return info_; }

signals:
    void HelpRequested(int topic);

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    TSortedStringList* CurrentMembers() const;
    void BuildTree();
    void ShowCurrentSet();
    void SaveTree();
    void SetClicked(int row);
    void FillList();

    const ModuleLibrary* library_ = nullptr;
    TReferenceSets* sets_ = nullptr;
    // Member string -> tree node, in the order of the tree.
    std::vector<std::pair<std::string, QTreeWidgetItem*>> nodeMap_;
    std::optional<std::string> current_;
    std::optional<std::string> chosen_;
    bool updating_ = false;

    QListWidget* list_ = nullptr;
    QPushButton* buttonNew_ = nullptr;
    QPushButton* buttonDelete_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    QLabel* info_ = nullptr;
};
