/*
 * Shows the pictures of one folder tree. LoadImageFolder builds a TImageTree, mirrors it into
 * tree-view items and adds one "Images" menu action per folder. Each item stores its node's
 * address, and items_ maps each node back to its item, so selections and names can move in both
 * directions. A selection goes through TreeViewSelectionChanged to ShowNode, which decodes the
 * file through ReadViewerPicture while the event loop keeps running and drops results of older
 * choices. ApplyFitMode then sizes the TPictureWidget by fit mode or zoom. The event filter turns
 * wheel notches into zoom and left-button drags into scrolling.
 */
#include "tools/ImageViewForm.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "core/RegularFile.h"
#include "render/BackgroundWork.h"
#include "render/PictureDecoding.h"
#include "settings/QMProperties.h"
#include "settings/WindowPlacement.h"

namespace {

// The item data role that holds a node's address; nodes belong to tree_, so these addresses stay
// valid only until LoadImageFolder clears the items and loads again.
constexpr int kNodeRole = Qt::UserRole;

// Reads back the address AddNode stored as an integer; a null item gives a null node.
const TImageNode* NodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<const TImageNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// Converts a file-system name with the local 8-bit encoding, the reverse of the toLocal8Bit calls
// that pass names back to the tree.
QString FromFileName(const std::string& name) {
    return QString::fromLocal8Bit(name.c_str());
}

QString NoImageCaption() {
    return QObject::tr("No image selected - Quillmere Image Viewer");
}

} // namespace

// A null image paints nothing, so clearing the picture also blanks the widget.
void TPictureWidget::SetImage(const QImage& image) {
    image_ = image;
    update();
}

// The whole image is stretched into the widget's rectangle, so the size ApplyFitMode gives the
// widget sets the scale.
void TPictureWidget::paintEvent(QPaintEvent*) {
    if (image_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), image_);
}

// `problem` is written without a null check, so callers must pass one. The file is read up to
// kViewerPictureMaxBytes, and only a complete read is decoded; each decoder problem becomes its
// own message, and the decoder's image is returned as it is.
QImage ReadViewerPicture(const QString& path, const QString& title, QString* problem,
                         std::chrono::milliseconds budget) {
    const auto file = ReadRegularFile(path.toLocal8Bit().toStdString(), size_t(kViewerPictureMaxBytes), true);
    if (!file) {
        *problem = QObject::tr("The picture \"%1\" cannot be read from %2.").arg(title, path);
        return {};
    }
    if (!file->complete) {
        *problem = QObject::tr("The picture \"%1\" is not shown: its file is larger than %2 MB.")
                       .arg(title)
                       .arg(kViewerPictureMaxBytes >> 20);
        return {};
    }
    TDecodedPicture picture =
        DecodePicture(QByteArray::fromStdString(file->bytes), kViewerPictureMaxPixels, budget);
    switch (picture.problem) {
    case TPictureProblem::None:
        break;
    case TPictureProblem::NotAPicture:
        *problem = QObject::tr("The picture \"%1\" cannot be shown: its file is damaged or is not a PNG or "
                               "JPEG picture.")
                       .arg(title);
        break;
    case TPictureProblem::TooLarge:
        *problem =
            QObject::tr("The picture \"%1\" is too large to show: %2 × %3 pixels (at most %4 million).")
                .arg(title)
                .arg(picture.size.width())
                .arg(picture.size.height())
                .arg(kViewerPictureMaxPixels / 1'000'000);
        break;
    case TPictureProblem::TooSlow:
        *problem =
            QObject::tr("The picture \"%1\" cannot be shown: it would take too long to decode.").arg(title);
        break;
    }
    return picture.image;
}

// The window has no parent, and the right side stacks the instruction label and the scroll area;
// ShowNode keeps only one of them visible at a time.
TImageViewForm::TImageViewForm(QWidget* mainWindow) : QWidget(nullptr, Qt::Window) {
    setObjectName("ImageViewForm");
    setWindowTitle(NoImageCaption());

    treeView_ = new QTreeWidget(this);
    treeView_->setObjectName("TreeView");
    treeView_->setHeaderHidden(true);
    connect(treeView_, &QTreeWidget::itemSelectionChanged, this, [this] { TreeViewSelectionChanged(); });

    instruction_ =
        new QLabel(tr("Click an image title in the list on the left to load the image here."), this);
    instruction_->setObjectName("Instruction");
    instruction_->setAlignment(Qt::AlignCenter);
    instruction_->setWordWrap(true);

    // picture_ gets no parent here; setWidget below hands it to the scroll area. Both picture_ and
    // the viewport are filtered, so wheel and drag work over the picture and over the margin
    // around it.
    picture_ = new TPictureWidget;
    picture_->setObjectName("Picture");
    picture_->installEventFilter(this);
    scrollArea_ = new QScrollArea(this);
    scrollArea_->setObjectName("PictureArea");
    scrollArea_->setWidget(picture_);
    // Without this, the scroll area would stretch picture_ to the viewport and undo the size
    // ApplyFitMode sets.
    scrollArea_->setWidgetResizable(false);
    scrollArea_->setAlignment(Qt::AlignCenter);
    // The viewport's filter also receives its Resize events, which refit the picture in fit mode.
    scrollArea_->viewport()->installEventFilter(this);
    scrollArea_->hide();

    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(instruction_);
    rightLayout->addWidget(scrollArea_);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(treeView_);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 500});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(splitter);

    popupMenu_ = new QMenu(this);
    auto* fit = popupMenu_->addAction(tr("Shrink Large Images to Fit Window"));
    fit->setObjectName("ActionShrinkToFit");
    fit->setCheckable(true);
    fit->setChecked(Properties().ImageShrinkToFit);
    // The check box state goes to SetFitMode, which stores it in the shared properties.
    connect(fit, &QAction::triggered, this, [this](bool on) { SetFitMode(on); });
    auto* copy = popupMenu_->addAction(tr("Copy Image to Clipboard"));
    copy->setObjectName("ActionCopyImage");
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(copy, &QAction::triggered, this, &TImageViewForm::CopyImage);
    auto* send = popupMenu_->addAction(tr("Send Image Link to Editor"));
    send->setObjectName("ActionSendLink");
    connect(send, &QAction::triggered, this, &TImageViewForm::SendLinkToEditor);
    // The window takes the menu's actions too, so their shortcuts work while the menu is closed.
    addActions(popupMenu_->actions()); // Ctrl+C works without the menu
    // EditorAcceptsLinks can change without the viewer knowing, so the enabled states are
    // refreshed just before the menu opens.
    connect(popupMenu_, &QMenu::aboutToShow, this, &TImageViewForm::UpdateActions);
    scrollArea_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(scrollArea_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenu_->popup(scrollArea_->mapToGlobal(at)); });
    UpdateActions();

    resize(700, 500);
    RestorePlacement(this, Properties().StateImageView, mainWindow);
}

// Looks up the actions by the object names given in the constructor; UpdateActions uses the result
// without a null check, so the names must match.
QAction* TImageViewForm::Action(const QString& name) const {
    return popupMenu_->findChild<QAction*>(name);
}

// An empty std::function counts as false, so sending stays disabled until the callback is set and
// returns true.
void TImageViewForm::UpdateActions() {
    Action("ActionShrinkToFit")->setChecked(FitMode());
    Action("ActionCopyImage")->setEnabled(PictureShown());
    Action("ActionSendLink")->setEnabled(PictureShown() && EditorAcceptsLinks && EditorAcceptsLinks());
}

void TImageViewForm::SetImagesMenu(QMenu* menu) {
    imagesMenu_ = menu;
}

// Recurses depth first in the node's child order and records every item in items_ for
// ShowFolderInTree and ShowImageByName. A null parent puts the item at the top level; the tree's
// depth limit bounds the recursion.
QTreeWidgetItem* TImageViewForm::AddNode(QTreeWidgetItem* parent, const TImageNode* node) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(treeView_);
    item->setText(0, FromFileName(node->title));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
    items_.insert(node, item);
    for (const TImageNode* child : node->children)
        AddNode(item, child);
    return item;
}

// The old actions, items and widget rows hold addresses of the old nodes, so they are removed
// before tree_.Load frees those nodes. ShowNode(nullptr) puts the view back to its empty state.
void TImageViewForm::LoadImageFolder(const QString& folder) {
    // Deleting a QAction also removes it from the menu it was added to.
    for (QAction* item : folderItems_)
        delete item;
    folderItems_.clear();
    items_.clear();
    treeView_->clear();
    ShowNode(nullptr);

    tree_.Load(folder.toLocal8Bit().toStdString());
    // The count is reported even when the folder gave no tree.
    emit StatusTextRequested(tr("%1 images.").arg(tree_.PictureCount()));
    if (!tree_.Top()) return;
    AddNode(nullptr, tree_.Top())->setExpanded(true);
    if (!imagesMenu_) return;
    // Each lambda keeps a node address; it stays valid because the next load deletes these actions
    // before freeing the nodes.
    for (const TImageNode* folderNode : tree_.MenuFolders()) {
        QString caption = FromFileName(folderNode->title);
        // '&' is doubled so that a name such as "Maps & Plans" shows its ampersand instead of
        // marking a shortcut letter.
        auto* item = imagesMenu_->addAction(caption.replace('&', "&&"));
        connect(item, &QAction::triggered, this, [this, folderNode] { ShowFolderInTree(folderNode); });
        item->setEnabled(tree_.PictureCount() > 0); // without pictures the whole menu is off
        folderItems_.append(item);
    }
}

// Collapses the tree, opens every ancestor, selects the folder and opens all of it. Selecting a
// folder makes ShowNode show the instruction text. A node without an item does nothing.
void TImageViewForm::ShowFolderInTree(const TImageNode* folder) {
    QTreeWidgetItem* item = items_.value(folder);
    if (!item) return;
    treeView_->collapseAll();
    for (QTreeWidgetItem* above = item->parent(); above; above = above->parent())
        above->setExpanded(true);
    treeView_->setCurrentItem(item);
    treeView_->expandRecursively(treeView_->indexFromItem(item));
    BringUp();
}

// FindPicture gives null for an unknown name, and items_ has no entry for null, so that case
// returns false. Setting the current item fires the selection change that shows the picture.
bool TImageViewForm::ShowImageByName(const QString& name) {
    const TImageNode* node = tree_.FindPicture(name.toLocal8Bit().toStdString());
    QTreeWidgetItem* item = items_.value(node);
    if (!item) return false;
    treeView_->setCurrentItem(item);
    BringUp();
    return true;
}

void TImageViewForm::BringUp() {
    show();
    raise();
    activateWindow();
}

// Only the first selected item counts; an empty selection clears the view.
void TImageViewForm::TreeViewSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = treeView_->selectedItems();
    ShowNode(selected.isEmpty() ? nullptr : NodeOf(selected.first()));
}

void TImageViewForm::ShowNode(const TImageNode* node) {
    // A picture is decoded beside the window, which meanwhile paints, closes and takes
    // another choice: only the last choice is shown.
    const int request = ++showRequest_;
    // The picture is cleared first, so PictureShown is false and Copy and Send stay off while a
    // new picture decodes.
    problem_.clear();
    picture_->SetImage({});
    // A folder or no choice shows the instruction text and forgets the link.
    if (!node || !node->IsPicture()) {
        currentLink_.clear();
        currentTitle_.clear();
        scrollArea_->hide();
        instruction_->setText(tr("Click an image title in the list on the left to load the image here."));
        instruction_->show();
        setWindowTitle(NoImageCaption());
        UpdateActions();
        return;
    }
    const QString title = FromFileName(node->title);
    setWindowTitle(title + tr(" - Quillmere Image Viewer"));
    const QString path = FromFileName(node->filePath);
    const QString link = "qmimage:" + FromFileName(node->linkName); // the tree may be rebuilt meanwhile
    const std::chrono::milliseconds budget = decodeBudget_;
    QImage image;
    QString problem;
    // The window can be destroyed while the event loop runs beside the decode; the guard tells the
    // code afterwards.
    QPointer<TImageViewForm> self(this);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++decoding_;
    RunBesideEventLoop([&] { image = ReadViewerPicture(path, title, &problem, budget); });
    QApplication::restoreOverrideCursor();
    // After destruction no member may be touched, so decoding_ is left as it is.
    if (!self) return;
    --decoding_;
    // A newer choice made during the wait owns the view. For example, choosing A and then B before
    // A is decoded makes A's call see request 1 against 2 and return.
    if (request != showRequest_) return;
    problem_ = problem;
    if (image.isNull()) {
        // The reason stands where the picture would.
        currentLink_.clear();
        currentTitle_.clear();
        scrollArea_->hide();
        instruction_->setText(problem_);
        instruction_->show();
        UpdateActions();
        return;
    }
    // The link and title are set only when a picture is shown, because CurrentLink and Send depend
    // on them.
    currentLink_ = link;
    currentTitle_ = title;
    instruction_->hide();
    picture_->SetImage(image);
    scrollArea_->show();
    ApplyFitMode();
    // A new picture always starts at its top-left corner.
    scrollArea_->horizontalScrollBar()->setValue(0);
    scrollArea_->verticalScrollBar()->setValue(0);
    UpdateActions();
}

bool TImageViewForm::FitMode() const {
    return Properties().ImageShrinkToFit;
}

// Turning fit mode off resets zoom to 100, so the picture first shows at its own size.
void TImageViewForm::SetFitMode(bool on) {
    Properties().ImageShrinkToFit = on;
    if (!on) zoom_ = 100;
    ApplyFitMode();
    UpdateActions();
}

// With zoom 100, two notches give 110, and -30 notches give -50, which is clamped to 1.
// ApplyFitMode ignores zoom_ while fit mode is on, but the value still changes.
void TImageViewForm::StepZoom(int steps) {
    zoom_ = std::clamp(zoom_ + steps * kZoomStep, kZoomMinimum, kZoomMaximum);
    ApplyFitMode();
}

// In fit mode a 2000 × 1000 picture in an 800 × 600 view shrinks to 800 × 400, and a 600 × 300 one
// keeps its size. Otherwise zoom 55 turns 640 × 480 into 352 × 264. Both sizes are kept at least 1
// × 1, so a zero-sized viewport cannot scale to nothing.
void TImageViewForm::ApplyFitMode() {
    const QImage& image = picture_->Image();
    if (image.isNull()) return;
    QSize size = image.size();
    if (FitMode()) {
        // Only a picture larger than the view is shrunk, keeping its proportions.
        const QSize view = scrollArea_->viewport()->size();
        if (size.width() > view.width() || size.height() > view.height())
            size = size.scaled(view.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio);
    } else {
        size = QSize(int(std::lround(size.width() * zoom_ / 100.0)),
                     int(std::lround(size.height() * zoom_ / 100.0)));
    }
    picture_->resize(size.expandedTo(QSize(1, 1)));
    // The move cursor appears only when dragging can scroll.
    picture_->setCursor(PictureLargerThanView() ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

bool TImageViewForm::PictureLargerThanView() const {
    const QSize view = scrollArea_->viewport()->size();
    return picture_->width() > view.width() || picture_->height() > view.height();
}

// A viewport resize refits in fit mode and then goes on to the switch. A wheel notch is 120 units,
// so a delta of 240 zooms two steps. Smaller deltas round to zero, but the event is still
// consumed, so the scroll area never scrolls by wheel.
bool TImageViewForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scrollArea_->viewport() && event->type() == QEvent::Resize && FitMode()) ApplyFitMode();
    if (watched == picture_ || watched == scrollArea_->viewport()) {
        switch (event->type()) {
        case QEvent::Wheel: {
            const int steps = static_cast<QWheelEvent*>(event)->angleDelta().y() / 120;
            if (steps != 0) StepZoom(steps);
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            // A drag starts only from the left button on a picture larger than the view; otherwise
            // dragStart_ stays at -1.
            if (mouse->button() == Qt::LeftButton && PictureShown() && PictureLargerThanView())
                dragStart_ = mouse->globalPosition().toPoint();
            break;
        }
        case QEvent::MouseMove: {
            if (dragStart_.x() < 0) break;
            // Each move scrolls by the distance from the last position; the scroll bars keep
            // the positions within their ranges.
            const QPoint now = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            const QPoint moved = now - dragStart_;
            dragStart_ = now;
            QScrollBar* across = scrollArea_->horizontalScrollBar();
            QScrollBar* down = scrollArea_->verticalScrollBar();
            across->setValue(across->value() - moved.x());
            down->setValue(down->value() - moved.y());
            return true;
        }
        case QEvent::MouseButtonRelease:
            // Release ends any drag. Press and release are not consumed, so they still reach the
            // widgets.
            dragStart_ = QPoint(-1, -1);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the full decoded image, not the scaled view.
void TImageViewForm::CopyImage() {
    if (PictureShown()) QApplication::clipboard()->setImage(picture_->Image());
}

void TImageViewForm::SendLinkToEditor() {
    // The conditions from UpdateActions are checked again, because the method is public and can be
    // called directly.
    if (!PictureShown() || !EditorAcceptsLinks || !EditorAcceptsLinks()) return;
    // Both parts are HTML-escaped, so a title "A&B" is inserted as "A&amp;B".
    emit EditorInsertRequested(
        QString("<a href=\"%1\">%2</a>").arg(currentLink_.toHtmlEscaped(), currentTitle_.toHtmlEscaped()));
}

// Closing hides the window; its place is kept for the next time.
void TImageViewForm::hideEvent(QHideEvent* event) {
    // Saved on every hide, including a close, so that the next RestorePlacement finds it.
    Properties().StateImageView = CurrentPlacement(this);
    QWidget::hideEvent(event);
}
