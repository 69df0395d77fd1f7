#pragma once
#include <QDialog>
#include <memory>
#include <string>
#include <vector>

#include "render/LinkViewer.h"
#include "tools/BigSearch.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSplitter;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;
class THistoryComboBox;
class TFormUserSets;

// "Searching...": what the running full search has done; "Stop" or closing asks it to stop.
class TFormBigProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormBigProgress(QWidget* parent = nullptr);
    // Shows the state of `progress` for a search of `total` items over `names` (one per node).
    void ShowProgress(const TBigSearchProgress& progress, int64_t total,
                      const std::vector<std::string>& names);
    QPushButton* StopButton() const { return stop_; }

signals:
    void StopRequested();

protected:
    void reject() override;

private:
    QLabel* module_ = nullptr;
    QLabel* found_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* stop_ = nullptr;
};

// The results viewer: the verse list's font and colours; a click on a link goes to `LinkClicked`.
class TBigSearchViewer : public TLinkViewer {
    Q_OBJECT
public:
    explicit TBigSearchViewer(QWidget* parent) : TLinkViewer(kHintHidePause, parent) {}
    void HotSpotClick(const QString& address) override { emit LinkClicked(address); }
    void ApplyDisplaySettings();

signals:
    void LinkClicked(const QString& address);

protected:
    QString LinkHint(const QString&) const override { return {}; }
};

// "Full Reference Search": searches the plain text of the chosen modules and lists the hits
// by module, a page of up to 100 at a time. The search runs on a worker thread while this
// window keeps the progress window painted and its "Stop" button live.
class TFormBigSearch : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 420;

    explicit TFormBigSearch(QWidget* parent = nullptr);
    ~TFormBigSearch() override;

    // The library searched; `sets` are the user reference sets (name, members), in order.
    void SetLibrary(const ModuleLibrary* library);
    void SetReferenceSets(const TReferenceSets* sets) { sets_ = sets; }
    // The reference set editor that "Define Sets..." opens.
    void SetSetEditor(TFormUserSets* editor) { setEditor_ = editor; }
    // Rebuilds the set list: the five fixed sets, then the user sets; selects `select`
    // when it is one of them.
    void RefreshSetList(const QString& select = {});

    void RunFullSearch();
    void ShowResultsPage(int start);

    THistoryComboBox* QueryBox() const { return query_; }
    QCheckBox* CaseBox() const { return checkCase_; }
    QCheckBox* SubstringBox() const { return checkSubstring_; }
    QRadioButton* SetRadio() const { return radioSet_; }
    QRadioButton* SingleRadio() const { return radioSingle_; }
    QComboBox* RefSetBox() const { return comboRefSet_; }
    QComboBox* SingleBox() const { return comboSingle_; }
    QComboBox* IndexBox() const { return comboIndex_; }
    QPushButton* DefineSetsButton() const { return defineSets_; }
    QTreeWidget* Tree() const { return tree_; }
    QSplitter* Splitter() const { return splitter_; }
    TBigSearchViewer* Viewer() const { return viewer_; }
    QStatusBar* StatusBar() const { return status_; }
    TFormBigProgress* ProgressWindow() const { return progressWindow_; }
    const TBigSearchArray& Nodes() const { return nodes_; }
    // Runs on the worker after each block of items of the next searches (none by default).
    void SetBlockDoneHook(std::function<void(TBigSearchProgress&)> hook) { blockDoneHook_ = std::move(hook); }

signals:
    // A hit link: verse number (Bibles, commentaries) or entry index (books) of `module`.
    void EntryRequested(ModuleRef module, int item, const QString& query, bool caseSensitive);
    void HelpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool BuildNodes();
    void FillResultTree();
    void SelectNode(QTreeWidgetItem* item);
    void LinkClicked(const QString& address);
    void FillSingleBox();
    void UpdateScopeControls();
    void DefineSets();

    const ModuleLibrary* library_ = nullptr;
    const TReferenceSets* sets_ = nullptr;
    TFormUserSets* setEditor_ = nullptr;
    TBigSearchArray nodes_;
    std::vector<ModuleRef> singleModules_;
    int hitCount_ = 0;
    std::string lastQuery_;
    bool lastCase_ = false;
    int currentNode_ = -1;
    std::vector<int32_t> currentHits_;
    std::function<void(TBigSearchProgress&)> blockDoneHook_;

    THistoryComboBox* query_ = nullptr;
    QCheckBox* checkCase_ = nullptr;
    QCheckBox* checkSubstring_ = nullptr;
    QRadioButton* radioSet_ = nullptr;
    QRadioButton* radioSingle_ = nullptr;
    QComboBox* comboRefSet_ = nullptr;
    QComboBox* comboSingle_ = nullptr;
    QPushButton* defineSets_ = nullptr;
    QSplitter* splitter_ = nullptr;
    bool treeHeightApplied_ = false;
    QTreeWidget* tree_ = nullptr;
    QComboBox* comboIndex_ = nullptr;
    TBigSearchViewer* viewer_ = nullptr;
    QStatusBar* status_ = nullptr;
    std::unique_ptr<TFormBigProgress> progress_;
    TFormBigProgress* progressWindow_ = nullptr;
};
