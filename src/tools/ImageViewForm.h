#pragma once
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>

#include "render/PictureDecoding.h"
#include "tools/ImageTree.h"

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QTreeWidget;
class QTreeWidgetItem;

// The shown picture, drawn at the size it is given: scaling happens while painting, so a
// large zoom never makes a scaled copy of a large picture.
class TPictureWidget : public QWidget {
public:
    using QWidget::QWidget;
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

// The limits of a picture the viewer decodes: pictures may come with modules from other
// people, and a damaged, enormous or slow one must not take the program's memory or time.
constexpr qint64 kViewerPictureMaxBytes = 64ll << 20;
constexpr qint64 kViewerPictureMaxPixels = kMaxPicturePixels;

// The picture of the PNG or JPEG file at `path`; a null image with `problem` saying why
// when the file cannot be read, is damaged, is of another kind, is too large or takes
// longer than `budget` to decode.
QImage ReadViewerPicture(const QString& path, const QString& title, QString* problem,
                         std::chrono::milliseconds budget = kPictureDecodeBudget);

// The image viewer: the pictures below the program's "Images" folder as a tree of folders
// and pictures, the picture chosen in it with zoom, fitting and panning, copying, and a
// link to it for the entry editor. "qmimage:" links of entries open pictures in it. One
// window serves the whole run; closing hides it.
class TImageViewForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kZoomStep = 5;
    static constexpr int kZoomMaximum = 200;
    static constexpr int kZoomMinimum = 1;

    // `mainWindow` places the window the first time; the viewer is a window of its own
    // with its own task bar button, so it has no parent.
    explicit TImageViewForm(QWidget* mainWindow = nullptr);

    // The main window's "Images" menu, which gets one item per picture folder below its
    // last separator.
    void SetImagesMenu(QMenu* menu);
    // Builds the tree of `folder`, the folder items of the "Images" menu and the count.
    void LoadImageFolder(const QString& folder);
    int PictureCount() const { return tree_.PictureCount(); }
    // Selects the picture a "qmimage:" link names (letter case ignored, a backslash read
    // as "/"), shows the window and returns true; false when there is no such picture.
    bool ShowImageByName(const QString& name);

    // The shown picture's "qmimage:" link and title; empty when none is shown.
    QString CurrentLink() const { return currentLink_; }
    QString CurrentTitle() const { return currentTitle_; }
    // Why the chosen picture is not shown; empty when it is.
    QString PictureProblem() const { return problem_; }
    // A picture is being decoded (the window goes on meanwhile).
    bool Decoding() const { return decoding_ > 0; }
    // What decoding one picture may take.
    void SetDecodeBudget(std::chrono::milliseconds budget) { decodeBudget_ = budget; }
    bool PictureShown() const { return !picture_->Image().isNull(); }
    int Zoom() const { return zoom_; }
    bool FitMode() const;
    void SetFitMode(bool on);
    // Mouse wheel steps: up zooms in, down zooms out, within kZoomMinimum..kZoomMaximum.
    void StepZoom(int steps);

    // The entry editor is open and takes links.
    std::function<bool()> EditorAcceptsLinks;
    void CopyImage();
    void SendLinkToEditor();

    QTreeWidget* TreeView() const { return treeView_; }
    QLabel* Instruction() const { return instruction_; }
    QScrollArea* PictureArea() const { return scrollArea_; }
    TPictureWidget* Picture() const { return picture_; }
    QMenu* PopupMenu() const { return popupMenu_; }
    QAction* Action(const QString& name) const;
    QList<QAction*> FolderMenuItems() const { return folderItems_; }
    // Refreshes the enabled and checked states of the pop-up menu's commands.
    void UpdateActions();

signals:
    void EditorInsertRequested(const QString& html);
    void StatusTextRequested(const QString& text);

protected:
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void TreeViewSelectionChanged();
    void ShowNode(const TImageNode* node);
    void ShowFolderInTree(const TImageNode* folder);
    void ApplyFitMode();
    bool PictureLargerThanView() const;
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const TImageNode* node);
    void BringUp();

    TImageTree tree_;
    QHash<const TImageNode*, QTreeWidgetItem*> items_;
    QMenu* imagesMenu_ = nullptr;
    QList<QAction*> folderItems_;
    QString currentLink_;
    QString currentTitle_;
    QString problem_;
    int showRequest_ = 0; // the choices shown so far; a decode of an older one is dropped
    int decoding_ = 0;
    std::chrono::milliseconds decodeBudget_ = kPictureDecodeBudget;
    int zoom_ = 100;
    QPoint dragStart_{-1, -1}; // the last cursor position of a drag; -1 when none is going on

    QTreeWidget* treeView_ = nullptr;
    QLabel* instruction_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    TPictureWidget* picture_ = nullptr;
    QMenu* popupMenu_ = nullptr;
};
