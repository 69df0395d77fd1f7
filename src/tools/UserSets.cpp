/*
 * A modal dialog that edits reference sets kept by the caller. The list shows set names in map
 * order. The check tree shows the library's modules under three category roots, and nodeMap_ ties
 * each node to the member string it stands for. Refresh and ShowCurrentSet rebuild the tree and
 * check the current set's members. SaveTree writes the boxes back into that set, and it runs
 * before switching, creating a set or closing, so edits are kept. updating_ is raised during
 * changes made by code, so the list's and tree's signals neither save nor clear.
 */
#include "tools/UserSets.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <iterator>

#include "core/Cp1252.h"
#include "render/PageDecoding.h"
#include "tools/BigSearch.h"

namespace {

const char kNoSetsText[] = "No reference sets have been defined.  Click \"New\" to define a set.";
const char kNewSetText[] =
    "Now add items to the new reference set by selecting checkboxes of references on the right.";
const char kNameInUse[] = "That name is already in use in Quillmere.\nPlease use a unique name for the set.";

// Converts Qt text to cp1252 page text by way of UTF-8, the form in which set names are stored.
std::string ToPageText(const QString& text) {
    return cp1252::FromUtf8(text.toUtf8().toStdString());
}

} // namespace

TFormUserSets::TFormUserSets(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Reference Sets");
    setModal(true);

    auto* group = new QGroupBox(" Reference Sets ", this);
    list_ = new QListWidget(group);
    buttonNew_ = new QPushButton("New", group);
    buttonDelete_ = new QPushButton("Delete", group);
    auto* groupButtons = new QHBoxLayout;
    groupButtons->addWidget(buttonNew_);
    groupButtons->addWidget(buttonDelete_);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(list_);
    groupLayout->addLayout(groupButtons);

    tree_ = new QTreeWidget(this);
    tree_->header()->hide();
    tree_->setMinimumSize(280, 320);
    tree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    tree_->addAction("Expand All", tree_, &QTreeWidget::expandAll);
    tree_->addAction("Collapse All", tree_, &QTreeWidget::collapseAll);

    info_ = new QLabel(this);
    info_->setWordWrap(true);
    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    auto* help = new QPushButton("Help", this);

    auto* top = new QHBoxLayout;
    top->addWidget(group);
    top->addWidget(tree_, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(info_, 1);
    bottom->addWidget(ok);
    bottom->addWidget(help);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
    // SetFixedSize makes the dialog take exactly the size of its layout.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttonNew_, &QPushButton::clicked, this, &TFormUserSets::NewSet);
    connect(buttonDelete_, &QPushButton::clicked, this, &TFormUserSets::DeleteSet);
    connect(list_, &QListWidget::currentRowChanged, this, &TFormUserSets::SetClicked);
    // Only check changes made by the user clear the hint; tree building raises updating_.
    connect(tree_, &QTreeWidget::itemChanged, this, [this] {
        if (!updating_) info_->clear();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] { emit HelpRequested(kHelpTopic); });
}

void TFormUserSets::Open() {
    Refresh();
    exec();
}

void TFormUserSets::showEvent(QShowEvent* event) {
    // Centers the dialog on the primary screen's available area, and leaves it in place when there
    // is no primary screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}

void TFormUserSets::done(int result) {
    // done runs for OK, Escape and closing alike, so the boxes are saved on every path. chosen_ is
    // empty when no set was current.
    SaveTree();
    chosen_ = current_;
    QDialog::done(result);
}

TSortedStringList* TFormUserSets::CurrentMembers() const {
    // Null when no sets are attached, no set is current, or the current name is no longer in the
    // map.
    if (!sets_ || !current_) return nullptr;
    const auto found = sets_->find(*current_);
    return found == sets_->end() ? nullptr : &found->second;
}

// As after a deletion: the first set, if any, becomes current.
void TFormUserSets::Refresh() {
    current_.reset();
    if (sets_ && !sets_->empty()) current_ = sets_->begin()->first;
    FillList();
    ShowCurrentSet();
}

void TFormUserSets::FillList() {
    updating_ = true;
    list_->clear();
    int row = -1;
    if (sets_) {
        for (const auto& [name, members] : *sets_) {
            // The current set's row is found with SameText, and row -1 leaves the list without a
            // selection. updating_ keeps currentRowChanged from reaching SetClicked, which would
            // save the tree.
            if (current_ && cp1252::SameText(name, *current_)) row = list_->count();
            list_->addItem(FromPageText(name));
        }
    }
    list_->setCurrentRow(row);
    updating_ = false;
}

namespace {

QTreeWidgetItem* NewCheckNode(QTreeWidgetItem* parent, const QString& caption, Qt::ItemFlags extra = {}) {
    auto* node = new QTreeWidgetItem(parent, QStringList(caption));
    // Without ItemIsSelectable, nodes can be checked but not selected.
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | extra);
    node->setCheckState(0, Qt::Unchecked);
    return node;
}

} // namespace

void TFormUserSets::BuildTree() {
    updating_ = true;
    tree_->clear();
    // nodeMap_ runs as each root's token followed by its modules' titles, with roots in the order
    // Bibles, Books, Commentaries. ShowCurrentSet and SaveTree rely on this pairing.
    nodeMap_.clear();
    // A root's box follows its modules' boxes; its caption says when none are loaded.
    const auto addRoot = [this](const char* caption, const char* token, const auto& modules) {
        auto* root = NewCheckNode(tree_->invisibleRootItem(), caption, Qt::ItemIsAutoTristate);
        nodeMap_.emplace_back(token, root);
        for (auto* module : modules) {
            // The Strong's-links twin is never offered, as the search never reads it.
            if (BigSearchSkipsModule(module)) continue;
            nodeMap_.emplace_back(module->GetTitle(), NewCheckNode(root, FromPageText(module->GetTitle())));
        }
    };
    // Without a library the tree stays empty.
    if (library_) {
        addRoot("Bibles", "?BIBLES", library_->Bibles);
        addRoot(library_->Books.empty() ? "Books (none loaded)" : "Books", "?BOOKS", library_->Books);
        addRoot(library_->Commentaries.empty() ? "Commentaries (none loaded)" : "Commentaries",
                "?COMMENTARIES", library_->Commentaries);
    }
    tree_->expandAll();
    updating_ = false;
}

void TFormUserSets::ShowCurrentSet() {
    BuildTree();
    // The hint shows only when no sets exist at all. The tree and Delete are disabled while no set
    // is current.
    info_->setText(sets_ && !sets_->empty() ? QString() : QString(kNoSetsText));
    TSortedStringList* members = CurrentMembers();
    tree_->setEnabled(members != nullptr);
    buttonDelete_->setEnabled(members != nullptr);
    if (!members) return;
    // From the last node to the first, so that a checked category root checks all of its
    // modules after they were set one by one.
    updating_ = true;
    // Example: a set holding "?BOOKS" checks every book module through the auto-tristate root.
    for (auto node = nodeMap_.rbegin(); node != nodeMap_.rend(); ++node)
        if (members->Contains(node->first)) node->second->setCheckState(0, Qt::Checked);
    updating_ = false;
}

// A partly checked root drops its category token but keeps its checked modules.
void TFormUserSets::SaveTree() {
    TSortedStringList* members = CurrentMembers();
    if (!members) return;
    // Only members that have a node are added or removed, so the names of modules that are not
    // loaded stay in the set.
    for (const auto& [member, node] : nodeMap_) {
        if (node->checkState(0) == Qt::Checked)
            members->Add(member);
        else
            members->Remove(member);
    }
}

void TFormUserSets::SetClicked(int row) {
    if (updating_ || !sets_ || row < 0 || row >= int(sets_->size())) return;
    SaveTree();
    // A row maps to the same position in the map because FillList adds names in map order.
    current_ = std::next(sets_->begin(), row)->first;
    ShowCurrentSet();
}

void TFormUserSets::NewSet() {
    if (!sets_) return;
    SaveTree();
    // With two sets, for example, the proposal is "Reference Set 3". The loop asks again until the
    // user gives an unused name or cancels.
    const QString proposed = QString("Reference Set %1").arg(sets_->size() + 1);
    for (;;) {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(this, "New Reference Set", "What do you wish to call this set?",
                                  QLineEdit::Normal, proposed, &ok);
        // A set without a name could be neither shown nor stored; it is taken as Cancel.
        if (!ok || typed.trimmed().isEmpty()) return;
        const std::string name = ToPageText(typed);
        // A name is refused when it is already a set or one of the library's ResourceNames.
        // Otherwise operator[] below creates an empty member list under it.
        if (sets_->contains(name) || (library_ && library_->ResourceNames.Contains(name))) {
            QMessageBox::information(this, QApplication::applicationName(), kNameInUse);
            continue;
        }
        (*sets_)[name];
        current_ = name;
        FillList();
        ShowCurrentSet();
        info_->setText(kNewSetText);
        return;
    }
}

void TFormUserSets::DeleteSet() {
    // A non-null result guarantees that sets_ and current_ are usable below.
    if (!CurrentMembers()) return;
    // The question mark stands inside the quotation marks: the wording users know.
    const QString question =
        "Are you sure you wish to delete reference set \"" + FromPageText(*current_) + "?\"";
    if (QMessageBox::question(this, QApplication::applicationName(), question,
                              QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
        return;
    // The set is erased without SaveTree, and Refresh then makes the first remaining set current.
    sets_->erase(*current_);
    Refresh();
}
