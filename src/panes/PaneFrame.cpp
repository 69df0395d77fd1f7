#include "panes/PaneFrame.h"

#include <QLabel>
#include <QTextBrowser>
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
    QFont font = viewer_->font();
    font.setPointSize(fontSize);
    viewer_->setFont(font);
    ++redisplayCount_;
}
