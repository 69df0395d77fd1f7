/*
 * A Qt tool window around RunTopicGuide. Search sends the input line, converted to page text, to
 * the lookup, moves the items into items_ and rebuilds the tree from the roots with AddNode,
 * storing each node's item index under kItemRole. Selecting a node looks that index up in items_
 * and emits the signal that matches the item's module type. busy_ stays raised for the whole of
 * each search, so selection changes made while the tree is rebuilt emit nothing.
 */
#include "tools/TopicGuideForm.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/Cp1252.h"
#include "render/PageDecoding.h"
#include "settings/QMProperties.h"
#include "settings/WindowPlacement.h"

namespace {
// Holds a node's index into items_; roots and grouping nodes hold -1 and request nothing.
constexpr int kItemRole = Qt::UserRole;
}

// A tool window of the main window: above it, never above dialogs or other programs.
TTopicGuideForm::TTopicGuideForm(const ModuleLibrary& library, QWidget* parent)
    : QWidget(parent, Qt::Tool), library_(library) {
    setObjectName("TopicGuideForm");
    setWindowTitle(tr("Topic and Verse Guide"));

    auto* label = new QLabel(tr("Enter topic OR verse reference:"), this);
    editTopic_ = new QLineEdit(this);
    editTopic_->setObjectName("EditTopic");
    editTopic_->setToolTip(tr("Enter topic or fully formed verse reference to look up."));
    label->setBuddy(editTopic_);
    connect(editTopic_, &QLineEdit::returnPressed, this, [this] { Search(); });

    auto* buttonSearch = new QPushButton(tr("&Search"), this);
    buttonSearch->setObjectName("ButtonSearch");
    buttonSearch->setDefault(true);
    connect(buttonSearch, &QPushButton::clicked, this, [this] { Search(); });
    auto* buttonDone = new QPushButton(tr("&Done"), this);
    buttonDone->setObjectName("ButtonDone");
    connect(buttonDone, &QPushButton::clicked, this, &QWidget::close);
    auto* buttonHelp = new QPushButton(tr("&Help"), this);
    buttonHelp->setObjectName("ButtonHelp");
    connect(buttonHelp, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });

    treeView_ = new QTreeWidget(this);
    treeView_->setObjectName("TreeView");
    treeView_->setHeaderHidden(true);
    treeView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeView_->setMouseTracking(true); // hot-tracking
    treeView_->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* expandAll = new QAction(tr("Expand All"), treeView_);
    auto* collapseAll = new QAction(tr("Collapse All"), treeView_);
    connect(expandAll, &QAction::triggered, treeView_, &QTreeWidget::expandAll);
    connect(collapseAll, &QAction::triggered, treeView_, &QTreeWidget::collapseAll);
    treeView_->addActions({expandAll, collapseAll});
    // The actions are enabled only while the tree has top-level items. rowsInserted covers filling
    // and modelReset covers clear(), and the first call disables both actions on the empty tree.
    const auto refreshMenu = [this, expandAll, collapseAll] {
        const bool hasNodes = treeView_->topLevelItemCount() > 0;
        expandAll->setEnabled(hasNodes);
        collapseAll->setEnabled(hasNodes);
    };
    connect(treeView_->model(), &QAbstractItemModel::rowsInserted, this, refreshMenu);
    connect(treeView_->model(), &QAbstractItemModel::modelReset, this, refreshMenu);
    refreshMenu();
    connect(treeView_, &QTreeWidget::itemSelectionChanged, this, [this] { TreeViewSelectionChanged(); });

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName("StatusBar");
    statusBar_->setSizeGripEnabled(false);

    auto* inputRow = new QHBoxLayout;
    inputRow->addWidget(editTopic_, 1);
    inputRow->addWidget(buttonSearch);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(buttonDone);
    buttonRow->addWidget(buttonHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(inputRow);
    layout->addWidget(treeView_, 1);
    layout->addLayout(buttonRow);
    layout->addWidget(statusBar_);

    // Esc closes the window, as it closes every dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    resize(360, 420);
    RestorePlacement(this, Properties().StateTopicGuide, parent);
}

void TTopicGuideForm::showEvent(QShowEvent* event) {
    // Read on every show so that changed Bible view settings apply; an empty family or a
    // non-positive size keeps the tree's own value.
    QFont font = treeView_->font();
    const TPropertiesBibleView& view = Properties().BibleView;
    if (!view.MainFont.empty()) font.setFamily(FromPageText(view.MainFont));
    if (view.MainSize > 0) font.setPointSize(view.MainSize);
    treeView_->setFont(font);
    editTopic_->setFocus();
    QWidget::showEvent(event);
}

// Closing hides the window; its place is kept for the next time.
void TTopicGuideForm::hideEvent(QHideEvent* event) {
    Properties().StateTopicGuide = CurrentPlacement(this);
    QWidget::hideEvent(event);
}

void TTopicGuideForm::SearchFor(const QString& text) {
    editTopic_->setText(text);
    Search();
}

void TTopicGuideForm::AddNode(QTreeWidgetItem* parent, const TGuideNode& node) {
    // Recurses depth-first; a null parent makes a top-level item.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeView_);
    item->setText(0, FromPageText(node.caption));
    item->setData(0, kItemRole, node.item);
    for (const TGuideNode& child : node.children)
        AddNode(item, child);
}

void TTopicGuideForm::Search() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busy_ = true;
    // The text goes to UTF-8 and then to cp1252 page text. Progress texts go straight to the
    // status bar.
    TopicGuideResult result =
        RunTopicGuide(library_, cp1252::FromUtf8(editTopic_->text().toStdString()),
                      [this](const std::string& status) { statusBar_->showMessage(FromPageText(status)); });
    // For empty input the cursor is restored before the message box, and the tree and items_ keep
    // the previous result.
    if (!result.message.empty()) {
        busy_ = false;
        QApplication::restoreOverrideCursor();
        QMessageBox::information(this, windowTitle(), FromPageText(result.message));
        return;
    }
    treeView_->setUpdatesEnabled(false);
    treeView_->clear();
    // items_ is replaced before the nodes are added, so the indexes stored under kItemRole match
    // it.
    items_ = std::move(result.items);
    // In reference mode the normal form of the reference replaces what was typed.
    if (result.referenceMode) editTopic_->setText(FromPageText(result.referenceText));
    for (const TGuideNode& root : result.roots)
        AddNode(nullptr, root);
    treeView_->setUpdatesEnabled(true);
    // The preferred root is expanded and made current only when it has children. busy_ is still
    // set, so no request is emitted.
    if (result.preferredRoot >= 0) {
        QTreeWidgetItem* preferred = treeView_->topLevelItem(result.preferredRoot);
        if (preferred->childCount() > 0) {
            preferred->setExpanded(true);
            treeView_->setCurrentItem(preferred);
        }
    }
    statusBar_->showMessage(FromPageText(result.status));
    busy_ = false;
    // Everything is selected so that the next typing replaces the line.
    editTopic_->selectAll();
    QApplication::restoreOverrideCursor();
}

void TTopicGuideForm::TreeViewSelectionChanged() {
    if (busy_) return;
    const QList<QTreeWidgetItem*> selected = treeView_->selectedItems();
    if (selected.isEmpty()) return;
    const int index = selected.front()->data(0, kItemRole).toInt();
    // Skips -1 and any index outside items_.
    if (index < 0 || index >= int(items_.size())) return;
    const TGuideItem& item = items_[size_t(index)];
    // A Bible gets the verse number. A commentary gets the verse slot, and a book gets the entry,
    // each with the looked-up range to mark (0 and 0 when none).
    if (auto* const* bible = std::get_if<TQMBibleModule*>(&item.module))
        emit BibleVerseRequested(*bible, item.index);
    else if (auto* const* commentary = std::get_if<TQMCommentaryModule*>(&item.module))
        emit CommentaryRequested(*commentary, item.index, item.firstVerse, item.lastVerse);
    else if (auto* const* book = std::get_if<TQMDictionaryModule*>(&item.module))
        emit BookEntryRequested(*book, item.index, item.firstVerse, item.lastVerse);
}
