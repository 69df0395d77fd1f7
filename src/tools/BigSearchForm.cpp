/*
 * Builds the list of modules to search, runs the search on a worker thread, then lists the hits
 * and shows them a page at a time. A search takes its nodes either from the single-module box or
 * from a fixed or user reference set. SearchModules runs on a worker while a nested event loop
 * refreshes the progress window every 50 ms. After it finishes, modules with hits are grouped
 * under Bibles, Books and Commentaries in the tree. Choosing a module fills the page index and the
 * viewer from nodes_, currentHits_, lastQuery_ and lastCase_, so paging uses the last search's
 * query and case rather than the current controls. The window's choices are read from Properties
 * on show and written back on hide.
 */
#include "tools/BigSearchForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <thread>

#include "core/Cp1252.h"
#include "render/PageDecoding.h"
#include "settings/HistoryComboBox.h"
#include "settings/WindowPlacement.h"
#include "tools/BigSearchPage.h"
#include "tools/UserSets.h"

namespace {

// The search and its pages work on Windows-1252 text, so Qt's text passes through UTF-8 on its way
// there.
std::string ToPageText(const QString& text) {
    return cp1252::FromUtf8(text.toUtf8().toStdString());
}

void Message(QWidget* parent, const char* text) {
    QMessageBox::information(parent, QApplication::applicationName(), QString::fromLatin1(text));
}

// How often the window looks at a running search: often enough that "Stop" answers at once.
constexpr int kPollMilliseconds = 50;

} // namespace

TFormBigProgress::TFormBigProgress(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Searching...");
    auto* layout = new QVBoxLayout(this);
    module_ = new QLabel("Searching:", this);
    bar_ = new QProgressBar(this);
    found_ = new QLabel("Found: 0", this);
    stop_ = new QPushButton("Stop", this);
    layout->addWidget(module_);
    layout->addWidget(bar_);
    layout->addWidget(found_);
    layout->addWidget(stop_, 0, Qt::AlignHCenter);
    connect(stop_, &QPushButton::clicked, this, &TFormBigProgress::StopRequested);
}

void TFormBigProgress::reject() {
    emit StopRequested();
}

void TFormBigProgress::ShowProgress(const TBigSearchProgress& progress, int64_t total,
                                    const std::vector<std::string>& names) {
    // Loaded once so that the range check and the lookup see the same value; before the worker
    // starts a node it is -1 and the label keeps its text.
    const int node = progress.CurrentNode;
    if (node >= 0 && size_t(node) < names.size())
        module_->setText("Searching: " + FromPageText(names[size_t(node)]));
    // QProgressBar takes int, so totals and counts past INT32_MAX are clamped to it.
    bar_->setRange(0, int(std::min<int64_t>(total, INT32_MAX)));
    bar_->setValue(int(std::min<int64_t>(progress.ItemsDone, INT32_MAX)));
    found_->setText("Found: " + QString::number(progress.HitCount.load()));
}

void TBigSearchViewer::ApplyDisplaySettings() {
    const TPropertiesBibleView& list = Properties().VerseListView;
    setPalette(DisplayPalette(list.MainFont, list.MainSize, list.BackgroundColor, list.TextColor));
}

// A tool window of the main window: above it, never above dialogs or other programs.
TFormBigSearch::TFormBigSearch(QWidget* parent) : QDialog(parent, Qt::Tool) {
    setWindowTitle("Full Reference Search");
    const TQMProperties& p = Properties();

    query_ = new THistoryComboBox("BigSearch", this);
    auto* search = new QPushButton("Search", this);
    search->setDefault(true);
    QFont bold = search->font();
    bold.setBold(true);
    search->setFont(bold);
    checkCase_ = new QCheckBox("Case Sensitive", this);
    checkCase_->setChecked(p.BigSearchCase);
    checkSubstring_ = new QCheckBox("Allow Substring Matches", this);
    checkSubstring_->setChecked(p.BigSearchSubstring);
    radioSet_ = new QRadioButton("Search set of modules:", this);
    radioSingle_ = new QRadioButton("Search single module:", this);
    (p.BigSearchSetType ? radioSet_ : radioSingle_)->setChecked(true);
    comboRefSet_ = new QComboBox(this);
    defineSets_ = new QPushButton("Define Sets...", this);
    comboSingle_ = new QComboBox(this);
    tree_ = new QTreeWidget(this);
    tree_->header()->hide();
    comboIndex_ = new QComboBox(this);
    viewer_ = new TBigSearchViewer(this);
    viewer_->setHtml(
        "Full Reference Search function: This allows you to perform a search across all resource "
        "material available.<p><b>Tips:</b><ul><li>To speed up searching, search only a set of "
        "references you are interested in.</li><li>For normal Bible searches, it is better to use "
        "the Bible Search function (select Search Bible on the Search menu).</li><li>To search for "
        "verse references in modules, use the Topic and Verse Guide (select Topic and Verse Guide "
        "on the Search menu).</li></ul>");
    auto* close = new QPushButton("Close", this);
    auto* help = new QPushButton("Help", this);
    status_ = new QStatusBar(this);
    status_->setSizeGripEnabled(false);
    // A window of its own: it must stay live while this window and the main window are disabled.
    progress_ = std::make_unique<TFormBigProgress>();
    progressWindow_ = progress_.get();

    auto* top = new QGridLayout;
    top->addWidget(query_, 0, 0, 1, 2);
    top->addWidget(search, 0, 2);
    top->addWidget(checkCase_, 1, 0);
    top->addWidget(checkSubstring_, 1, 1);
    top->addWidget(radioSet_, 2, 0);
    top->addWidget(comboRefSet_, 2, 1);
    top->addWidget(defineSets_, 2, 2);
    top->addWidget(radioSingle_, 3, 0);
    top->addWidget(comboSingle_, 3, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    buttons->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The tree's height is the user's to choose, and it is kept between runs.
    splitter_ = new QSplitter(Qt::Vertical, this);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(tree_);
    auto* results = new QWidget(splitter_);
    auto* resultsLayout = new QVBoxLayout(results);
    resultsLayout->setContentsMargins(0, 0, 0, 0);
    resultsLayout->addWidget(comboIndex_);
    resultsLayout->addWidget(viewer_, 1);
    splitter_->addWidget(results);
    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 2);
    layout->addWidget(splitter_, 1);
    layout->addLayout(buttons);
    layout->addWidget(status_);

    tree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    tree_->addAction("Expand All", tree_, &QTreeWidget::expandAll);
    tree_->addAction("Collapse All", tree_, &QTreeWidget::collapseAll);
    viewer_->setContextMenuPolicy(Qt::ActionsContextMenu);
    QAction* copy = viewer_->addAction("Copy Selected Text", viewer_, &QTextBrowser::copy);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);

    connect(search, &QPushButton::clicked, this, &TFormBigSearch::RunFullSearch);
    connect(radioSet_, &QRadioButton::clicked, this, &TFormBigSearch::UpdateScopeControls);
    connect(radioSingle_, &QRadioButton::clicked, this, &TFormBigSearch::UpdateScopeControls);
    connect(defineSets_, &QPushButton::clicked, this, &TFormBigSearch::DefineSets);
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { SelectNode(item); });
    connect(comboIndex_, &QComboBox::activated, this,
            [this](int index) { ShowResultsPage(index * kBigSearchPageSize); });
    connect(viewer_, &TBigSearchViewer::LinkClicked, this, &TFormBigSearch::LinkClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });
    // Without a stored placement the window is 600 wide and 565 tall (its current height when the
    // available screen height is 490 or less), centred on the primary screen.
    if (!RestorePlacement(this, p.StateBigSearch, nullptr)) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->availableGeometry();
            resize(600, desktop.height() > 490 ? 565 : height());
            move(desktop.center() - rect().center());
        }
    }
}

TFormBigSearch::~TFormBigSearch() = default;

// The nodes hold modules of the previous library, so the results and the tree that indexes them
// are dropped together.
void TFormBigSearch::SetLibrary(const ModuleLibrary* library) {
    library_ = library;
    nodes_.clear();
    tree_->clear();
    currentNode_ = -1;
}

void TFormBigSearch::showEvent(QShowEvent* event) {
    // The boxes are refilled on every show, since the library and the user sets may have changed
    // while the window was hidden.
    FillSingleBox();
    RefreshSetList();
    UpdateScopeControls();
    QDialog::showEvent(event);
    // The stored height once the window has its size; -1 keeps the designed share.
    const int treeHeight = Properties().BigSearchTreeHeight;
    // Only the first show applies the stored height; later shows keep the splitter as the user
    // left it. activate() gives the splitter its real height first. Example: a 400-high splitter
    // with a 5-pixel handle and a stored 500 gives sizes {395, 0}.
    if (!treeHeightApplied_ && treeHeight >= 0) {
        layout()->activate();
        const int total = splitter_->height() - splitter_->handleWidth();
        splitter_->setSizes({std::min(treeHeight, total), std::max(total - treeHeight, 0)});
    }
    treeHeightApplied_ = true;
}

void TFormBigSearch::hideEvent(QHideEvent* event) {
    query_->AddToHistory(query_->currentText());
    TQMProperties& p = Properties();
    p.BigSearchCase = checkCase_->isChecked();
    p.BigSearchSubstring = checkSubstring_->isChecked();
    p.BigSearchSetType = radioSet_->isChecked();
    p.BigSearchRefSet = comboRefSet_->currentIndex();
    p.BigSearchSingleModule = comboSingle_->currentIndex();
    p.StateBigSearch = CurrentPlacement(this);
    // The tree's height is stored here and applied on the next first show.
    p.BigSearchTreeHeight = tree_->height();
    QDialog::hideEvent(event);
}

void TFormBigSearch::FillSingleBox() {
    // Keeps the user's current choice across refills; only the first fill takes the stored index.
    // The choice is kept by position, not by module.
    const int previous =
        comboSingle_->count() ? comboSingle_->currentIndex() : Properties().BigSearchSingleModule;
    singleModules_.clear();
    if (library_) {
        for (TQMBibleModule* bible : library_->Bibles)
            if (!BigSearchSkipsModule(bible)) singleModules_.push_back(bible);
        for (TQMDictionaryModule* book : library_->Books)
            singleModules_.push_back(book);
        for (TQMCommentaryModule* commentary : library_->Commentaries)
            singleModules_.push_back(commentary);
    }
    // Sorted by name in code-page order; the stable sort keeps equal names in library order
    // (Bibles, then books, then commentaries).
    std::stable_sort(singleModules_.begin(), singleModules_.end(),
                     [](const ModuleRef& a, const ModuleRef& b) {
                         return cp1252::CompareText(BigSearchModuleName(a), BigSearchModuleName(b)) < 0;
                     });
    comboSingle_->clear();
    for (const ModuleRef& module : singleModules_)
        comboSingle_->addItem(FromPageText(BigSearchModuleName(module)));
    // A stored index past the end of the list falls back to the first module.
    comboSingle_->setCurrentIndex(previous >= 0 && previous < comboSingle_->count() ? previous : 0);
}

void TFormBigSearch::RefreshSetList(const QString& select) {
    const int previous = comboRefSet_->count() ? comboRefSet_->currentIndex() : Properties().BigSearchRefSet;
    comboRefSet_->clear();
    for (const char* caption : kBigSearchSetCaptions)
        comboRefSet_->addItem(caption);
    if (sets_)
        for (const auto& [name, members] : *sets_)
            comboRefSet_->addItem(FromPageText(name));
    // Only a name found among the user sets (index 5 or more) is selected; an empty, unknown or
    // fixed-set name keeps the previous choice.
    int index = select.isEmpty() ? -1 : comboRefSet_->findText(select);
    if (index < kFirstUserSearchSet) index = previous;
    comboRefSet_->setCurrentIndex(index >= 0 && index < comboRefSet_->count() ? index : 0);
}

void TFormBigSearch::UpdateScopeControls() {
    comboRefSet_->setEnabled(radioSet_->isChecked());
    comboSingle_->setEnabled(radioSingle_->isChecked());
}

// The set chosen in the editor becomes the one searched.
void TFormBigSearch::DefineSets() {
    // Without an editor the button does nothing.
    if (!setEditor_) return;
    setEditor_->Open();
    RefreshSetList(FromPageText(setEditor_->ChosenSet()));
    radioSet_->setChecked(true);
    UpdateScopeControls();
}

// Fills nodes_ from the scope controls; on false a message has been shown and nodes_ is empty. The
// caller has already checked library_.
bool TFormBigSearch::BuildNodes() {
    nodes_.clear();
    if (radioSingle_->isChecked()) {
        const int index = comboSingle_->currentIndex();
        if (index >= 0 && size_t(index) < singleModules_.size())
            nodes_.push_back(MakeBigSearchNode(singleModules_[size_t(index)]));
    } else {
        const int set = comboRefSet_->currentIndex();
        if (set < kFirstUserSearchSet) {
            nodes_ = BigSearchNodesForSet(*library_, set);
        } else {
            const TSortedStringList* members = nullptr;
            if (sets_) {
                // User sets are keyed by page text, so the combo's caption is converted back
                // before the lookup.
                const auto found = sets_->find(ToPageText(comboRefSet_->currentText()));
                if (found != sets_->end()) members = &found->second;
            }
            // Reached when a user set is chosen but there are no sets or none has that name.
            if (!members) {
                Message(this, "Internal error: Reference list object is nil. Please report error.");
                return false;
            }
            nodes_ = BigSearchNodesForMembers(*library_, *members);
        }
    }
    if (nodes_.empty()) {
        Message(this, "No modules to search.  Widen search reference set.");
        return false;
    }
    return true;
}

void TFormBigSearch::RunFullSearch() {
    // BigSearchQueryText also trims and drops surrounding quote marks, so a typed "" counts as
    // empty.
    const std::string query = BigSearchQueryText(ToPageText(query_->currentText().trimmed()));
    if (query.empty()) {
        Message(this, "Please enter text to search for.");
        return;
    }
    // Without a library or reference Bible the search returns with no message and leaves the
    // earlier results in place.
    if (!library_ || !library_->ReferenceBible) return;
    lastQuery_ = query;
    // Earlier results are cleared before the nodes are built, so a failed BuildNodes leaves an
    // empty view.
    tree_->clear();
    comboIndex_->clear();
    viewer_->clear();
    currentNode_ = -1;
    if (!BuildNodes()) return;

    std::vector<std::string> names;
    for (const TBigSearchNode& node : nodes_)
        names.push_back(BigSearchModuleName(node.Module));
    const int64_t total = BigSearchItemTotal(nodes_, *library_);
    status_->clearMessage();
    TBigSearchProgress progress;
    // The hook captures `progress` by reference; it lives on this frame until after the worker is
    // joined.
    if (blockDoneHook_) progress.BlockDone = [this, &progress] { blockDoneHook_(progress); };
    // Shows the starting state (no module, zero found) before the worker begins.
    progressWindow_->ShowProgress(progress, total, names);
    progressWindow_->show();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QWidget* mainWindow = parentWidget();
    // Disabling both windows keeps input from changing nodes_ or the controls while the worker
    // reads them; the progress window has no parent and stays usable.
    if (mainWindow) mainWindow->setEnabled(false);
    setEnabled(false);
    // Stop only sets the flag; the worker ends after the item in hand and the loop below then sees
    // `done`.
    const QMetaObject::Connection stop = connect(progressWindow_, &TFormBigProgress::StopRequested, this,
                                                 [&progress] { progress.Stop = true; });

    // The worker owns nothing the window touches until it is joined.
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    const bool caseSensitive = checkCase_->isChecked(), substring = checkSubstring_->isChecked();
    // Captures nodes_, lastQuery_, progress and failure by reference; all of them outlive the
    // thread because it is joined before this function returns.
    std::thread worker([&] {
        try {
            hitCount_ = SearchModules(nodes_, lastQuery_, caseSensitive, substring, *library_->ReferenceBible,
                                      &progress);
        } catch (...) {
            // The exception is kept rather than rethrown; the results are then dropped below
            // without a message.
            failure = std::current_exception();
        }
        done = true;
    });
    // The nested loop keeps the GUI painting and the Stop button answering while this function
    // waits for the worker.
    QEventLoop wait;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &wait, [&] {
        progressWindow_->ShowProgress(progress, total, names);
        // Progress is shown before `done` is checked, so the final count is displayed before the
        // loop ends.
        if (done) wait.quit();
    });
    poll.start(kPollMilliseconds);
    wait.exec();
    // `done` is the worker's last act, so the join returns almost at once.
    worker.join();

    // Disconnected because the lambda refers to `progress`, which ends with this function.
    disconnect(stop);
    QApplication::restoreOverrideCursor();
    progressWindow_->hide();
    if (mainWindow) mainWindow->setEnabled(true);
    setEnabled(true);
    if (failure) {
        hitCount_ = 0;
        nodes_.clear();
        return;
    }

    status_->showMessage(QString::number(hitCount_) + " Entries found.");
    // Recorded only after a completed search; result pages and entry links read it together with
    // lastQuery_.
    lastCase_ = caseSensitive;
    if (hitCount_ > 0) {
        FillResultTree();
    } else {
        viewer_->setHtml("No matches found.");
        tree_->setFocus();
    }
}

// Adds a group root only for a kind that has hits, in the order that kind first appears in nodes_,
// with one child per module that has hits.
void TFormBigSearch::FillResultTree() {
    QTreeWidgetItem* roots[3] = {nullptr, nullptr, nullptr};
    const char* captions[3] = {"Bibles", "Books", "Commentaries"};
    QTreeWidgetItem* first = nullptr;
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const TBigSearchNode& node = nodes_[n];
        const auto hits = std::count(node.Hits.begin(), node.Hits.end(), true);
        if (hits == 0) continue;
        // Any module that is neither a Bible nor a book is put under Commentaries.
        const size_t kind = std::holds_alternative<TQMBibleModule*>(node.Module)        ? 0
                            : std::holds_alternative<TQMDictionaryModule*>(node.Module) ? 1
                                                                                        : 2;
        if (!roots[kind]) roots[kind] = new QTreeWidgetItem(tree_, QStringList(captions[kind]));
        auto* child =
            new QTreeWidgetItem(roots[kind], QStringList(FromPageText(BigSearchModuleName(node.Module)) +
                                                         " (" + QString::number(hits) + ")"));
        // The node index is stored on each child; roots carry no data, which is how SelectNode
        // tells them apart.
        child->setData(0, Qt::UserRole, int(n));
        if (!first) first = child;
    }
    tree_->expandAll();
    // Making the first child current fires currentItemChanged, which shows its first page;
    // hitCount_ > 0 ensures there is one.
    tree_->setCurrentItem(first);
    tree_->setFocus();
}

void TFormBigSearch::SelectNode(QTreeWidgetItem* item) {
    comboIndex_->clear();
    // A group root or no item clears the index box and the viewer.
    if (!item || !item->data(0, Qt::UserRole).isValid()) {
        currentNode_ = -1;
        viewer_->clear();
        return;
    }
    currentNode_ = item->data(0, Qt::UserRole).toInt();
    const TBigSearchNode& node = nodes_[size_t(currentNode_)];
    // currentHits_ is shared by the page index and every page of this node, so both number the
    // hits the same way.
    currentHits_ = BigSearchCurrentHits(node);
    for (const std::string& caption : BigSearchPageIndex(node, currentHits_, *library_->ReferenceBible))
        comboIndex_->addItem(FromPageText(caption));
    comboIndex_->setCurrentIndex(0);
    ShowResultsPage(0);
}

void TFormBigSearch::ShowResultsPage(int start) {
    if (currentNode_ < 0) return;
    // repaint() draws "Loading..." at once, since building the page runs on this thread before
    // control returns to the event loop.
    viewer_->setHtml("Loading...");
    // Applied on each page, so changes to the verse list settings reach the viewer.
    viewer_->ApplyDisplaySettings();
    viewer_->repaint();
    const std::string page =
        BigSearchResultsPage(nodes_[size_t(currentNode_)], currentHits_, start, lastQuery_, lastCase_,
                             ColorToHtml(Properties().KeyHiLightColor), *library_->ReferenceBible);
    viewer_->setHtml(PageToDisplayHtml(page));
}

void TFormBigSearch::LinkClicked(const QString& address) {
    // Addresses are "scheme:number". Example: "loadview:200" with pages of 100 selects index entry
    // 2 and shows hits from 200; "loadentry:17" requests item 17 of the current module.
    const int colon = address.indexOf(':');
    const QString scheme = address.left(colon);
    const int n = address.mid(colon + 1).toInt();
    if (scheme == "loadview") {
        comboIndex_->setCurrentIndex(n / kBigSearchPageSize);
        ShowResultsPage(n);
    } else if (scheme == "loadentry" && currentNode_ >= 0) {
        emit EntryRequested(nodes_[size_t(currentNode_)].Module, n, FromPageText(lastQuery_), lastCase_);
    }
}
