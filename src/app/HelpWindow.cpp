#include "app/HelpWindow.h"

#include <QAction>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

THelpWindow::THelpWindow(const QString& helpFolder, QWidget* parent)
    : QWidget(parent, Qt::Window), folder_(helpFolder) {
    setObjectName("HelpWindow");
    setWindowTitle(tr("Quillmere Help"));
    resize(640, 560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* tools = new QToolBar(this);
    layout->addWidget(tools);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("HelpBrowser");
    browser_->setOpenExternalLinks(true);
    browser_->setSearchPaths({folder_});
    layout->addWidget(browser_, 1);

    QAction* back =
        tools->addAction(QIcon::fromTheme("go-previous"), tr("Back"), browser_, &QTextBrowser::backward);
    QAction* forward =
        tools->addAction(QIcon::fromTheme("go-next"), tr("Forward"), browser_, &QTextBrowser::forward);
    tools->addAction(QIcon::fromTheme("go-home"), tr("Contents"), this, [this] { ShowTopic(1); });
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
}

QString THelpWindow::TopicFileName(int topic) {
    return QString("%1.html").arg(topic);
}

void THelpWindow::ShowTopic(int topic) {
    const QString path = folder_ + TopicFileName(topic);
    if (QFileInfo::exists(path)) {
        browser_->setSource(QUrl::fromLocalFile(path));
    } else {
        browser_->setHtml(
            tr("<h2>Help topic %1</h2><p>This help topic is not installed. The help pages belong in "
               "the folder <tt>%2</tt>.</p>")
                .arg(topic)
                .arg(folder_.toHtmlEscaped()));
    }
}
