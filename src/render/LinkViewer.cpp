#include "render/LinkViewer.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QToolTip>

#include "render/HintText.h"
#include "render/PageDecoding.h"
#include "render/PageResources.h"

TLinkViewer::TLinkViewer(int hintPause, QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false); // every link is a command of the program, never an address to follow
    setOpenExternalLinks(false);
    viewport()->setMouseTracking(true);
    FollowPagePictures(*this);

    hintTimer_.setSingleShot(true);
    hintTimer_.setInterval(hintPause);
    connect(&hintTimer_, &QTimer::timeout, this, [this] { ShowHint(); });
    // The raw address: for a click, the one read under the pointer when the button went
    // down; for Enter, the focused link's. The signal's own address is re-encoded and never
    // used.
    connect(this, &QTextBrowser::anchorClicked, this, [this] {
        const QString address = pressedAddress_.isEmpty() ? FocusedLinkAddress() : pressedAddress_;
        if (!address.isEmpty()) HotSpotClick(address);
    });
}

namespace {
// The viewer whose link is under the pointer, if any.
QPointer<TLinkViewer> viewerOnLink;
} // namespace

bool TLinkViewer::PointerOnLink() {
    return viewerOnLink;
}

void TLinkViewer::HotSpotCovered(const QString& address) {
    if (address == coveredAddress_) return;
    coveredAddress_ = address;
    if (!address.isEmpty())
        viewerOnLink = this;
    else if (viewerOnLink == this)
        viewerOnLink = nullptr;
    hintTimer_.stop();
    QToolTip::hideText();
    hint_.clear();
    if (address.isEmpty()) return;
    hint_ = LinkHint(address);
    if (!hint_.isEmpty()) hintTimer_.start();
}

void TLinkViewer::ShowHint() {
    const QString text = HintToolTipText(hint_, QToolTip::font());
    // Not over a menu that opened while the hint was waiting.
    if (text.isEmpty() || QApplication::activePopupWidget()) return;
    QToolTip::showText(QCursor::pos(), text, viewport(), QRect(), kHintHidePause);
}

void TLinkViewer::ShowPage(std::string_view page) {
    setWordWrapMode(DisplayWrapMode(page));
    setHtml(PageToDisplayHtml(page));
}

QVariant TLinkViewer::loadResource(int type, const QUrl& name) {
    return LoadPageResource(type, name);
}

void TLinkViewer::mouseMoveEvent(QMouseEvent* event) {
    QTextBrowser::mouseMoveEvent(event);
    HotSpotCovered(anchorAt(event->position().toPoint()));
    if (hint_.isEmpty() && QToolTip::isVisible()) QToolTip::hideText();
}

void TLinkViewer::mousePressEvent(QMouseEvent* event) {
    pressedAddress_ = anchorAt(event->position().toPoint());
    QTextBrowser::mousePressEvent(event);
}

void TLinkViewer::mouseReleaseEvent(QMouseEvent* event) {
    QTextBrowser::mouseReleaseEvent(event); // a click on a link is handled in here
    pressedAddress_.clear();                // so a later Enter finds the focused link
}

// The link that Tab focused, found as the viewer finds the one Enter activates: by the
// character after the start of the selection.
QString TLinkViewer::FocusedLinkAddress() const {
    QTextCursor cursor = textCursor();
    cursor.setPosition(cursor.selectionStart());
    cursor.movePosition(QTextCursor::NextCharacter);
    return cursor.charFormat().anchorHref();
}

void TLinkViewer::leaveEvent(QEvent* event) {
    HotSpotCovered(QString());
    QTextBrowser::leaveEvent(event);
}

void TLinkViewer::hideEvent(QHideEvent* event) {
    HotSpotCovered(QString());
    QTextBrowser::hideEvent(event);
}

QPalette TLinkViewer::DisplayPalette(const std::string& mainFont, int mainSize, std::uint32_t background,
                                     std::uint32_t text) {
    QFont font = this->font();
    if (!mainFont.empty()) font.setFamily(FromPageText(mainFont));
    if (mainSize > 0) font.setPointSize(mainSize);
    setFont(font);
    document()->setDefaultFont(font);
    QPalette colors = palette();
    const QPalette system = QApplication::palette(this);
    colors.setColor(QPalette::Base, DisplayColor(background, system.color(QPalette::Base)));
    colors.setColor(QPalette::Text, DisplayColor(text, system.color(QPalette::Text)));
    return colors;
}
