#include "app/HelpWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QShortcut>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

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
    tools->addAction(QIcon::fromTheme("go-home"), tr("Contents"), this, [this] { ShowTopic(kHelpContents); });
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(browser_, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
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

// While a modal dialog runs, Qt blocks every window that is not the dialog's own, and the
// window manager keeps such a window behind the dialog: the help window then becomes the
// dialog's window. Waiting for the current event to be handled lets a dialog that comes
// back after a message box's Help button be the one that owns it.
void THelpWindow::PresentSoon() {
    QTimer::singleShot(0, this, [this] { Present(); });
}

void THelpWindow::Present() {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner) owner = QApplication::activeWindow();
    if (owner == this) owner = owner_;
    if (!owner) owner = parentWidget();
    if (owner) owner = owner->window();
    // The window manager reads the owner when the window appears.
    if (isVisible() && owner != owner_) hide();
    owner_ = owner;
    show();
    raise();
    activateWindow();
}

void THelpWindow::showEvent(QShowEvent* event) {
    // Qt makes the parent widget the owner on every show; put ours back before the window
    // reaches the screen.
    if (owner_ && owner_->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(owner_->windowHandle());
    QWidget::showEvent(event);
}

namespace {

// The window's enabled, visible button captioned "Help" (with or without an access key).
QAbstractButton* HelpButtonOf(QWidget* window) {
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (button->window() == window && button->isVisible() && button->isEnabled() &&
            button->text().remove('&') == QObject::tr("Help"))
            return button;
    return nullptr;
}

} // namespace

bool THelpKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier) return false;
    QAbstractButton* help = HelpButtonOf(static_cast<QWidget*>(watched)->window());
    if (!help) return false;
    help->click();
    return true;
}
