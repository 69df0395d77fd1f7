#include "panes/PaneFrame.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

TPaneFrame::TPaneFrame(const QString& title, const QString& viewerName, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    titleStrip_ = new QLabel(title, this);
    titleStrip_->setObjectName("PaneTitle");
    titleStrip_->setContentsMargins(6, 3, 6, 3);
    titleStrip_->setAutoFillBackground(true);
    titleStrip_->setBackgroundRole(QPalette::Button);
    QFont bold = titleStrip_->font();
    bold.setBold(true);
    titleStrip_->setFont(bold);
    layout->addWidget(titleStrip_);

    viewer_ = new QTextBrowser(this);
    viewer_->setObjectName(viewerName);
    viewer_->setOpenLinks(false);
    viewer_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(viewer_, 1);
}

TPaneFrame::TPaneFrame(QTextBrowser* viewer, QWidget* parent) : QWidget(parent), viewer_(viewer) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    viewer_->setParent(this);
}

void TPaneFrame::SelectModule(int index) {
    currentModule_ = index;
}

void TPaneFrame::Redisplay(int fontSize) {
    // The new font lays the page out again at other heights, where the old scroll offset
    // would show other text: the text at the top stays at the top, and the pane's own
    // redisplay then finds its place (its top verse) where the reader left it.
    const int top = TopTextPosition(*viewer_);
    QFont font = viewer_->font();
    font.setPointSize(fontSize);
    viewer_->setFont(font);
    ScrollToTextPosition(*viewer_, top);
    ++redisplayCount_;
}

int TopTextPosition(const QTextBrowser& viewer) {
    if (viewer.verticalScrollBar()->value() <= 0) return -1;
    return viewer.cursorForPosition(QPoint(4, 4)).position();
}

void ScrollToTextPosition(QTextBrowser& viewer, int position) {
    QScrollBar* bar = viewer.verticalScrollBar();
    QTextDocument* document = viewer.document();
    if (position < 0 || position >= document->characterCount()) {
        bar->setValue(0);
        return;
    }
    // The layout grows bit by bit in the background, and the scroll range with it: all of it
    // first, so that the place and the range are final.
    document->documentLayout()->blockBoundingRect(document->lastBlock());
    QTextCursor cursor(document);
    cursor.setPosition(position);
    bar->setValue(bar->value() + viewer.cursorRect(cursor).top());
}
