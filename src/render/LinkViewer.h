#pragma once
#include <QTextBrowser>
#include <QTimer>
#include <cstdint>
#include <string>
#include <string_view>

// An HTML viewer whose links are commands of the program: addresses are read raw under the
// pointer, a tooltip appears after a pause and stays while the pointer rests on the link,
// and a click (or Enter on a focused link) goes to HotSpotClick.
class TLinkViewer : public QTextBrowser {
    Q_OBJECT
public:
    static constexpr int kHintHidePause = 99999;

    TLinkViewer(int hintPause, QWidget* parent);

    // True while the pointer rests on a link of any viewer: the status bar then leaves
    // the hints of the controls alone.
    static bool PointerOnLink();

    // The tooltip text of the link the pointer last entered; empty off links.
    const QString& Hint() const { return hint_; }

    // The pointer entered a link (`address` raw) or left one (empty).
    void HotSpotCovered(const QString& address);
    // A click on a link.
    virtual void HotSpotClick(const QString& address) = 0;

    // Shows a generated page (Windows-1252), laid out so that no page keeps the window busy.
    void ShowPage(std::string_view page);

protected:
    // Font and colours from a pane's display settings (empty font or size 0: keep the
    // current one; system colours follow the desktop palette). Returns the palette so that
    // a frame can add its own colours before setting it.
    QPalette DisplayPalette(const std::string& mainFont, int mainSize, std::uint32_t background,
                            std::uint32_t text);

    // The tooltip of a link; empty for none.
    virtual QString LinkHint(const QString& address) const = 0;

    // Pages show module text from other people: the pictures and style sheets it names come
    // only from the pictures folder, everything else is a placeholder.
    QVariant loadResource(int type, const QUrl& name) override;

    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    // A hidden viewer has no link under the pointer, whether or not the pointer left it.
    void hideEvent(QHideEvent* event) override;

private:
    void ShowHint();
    QString FocusedLinkAddress() const;

    QString coveredAddress_;
    QString pressedAddress_;
    QString hint_;
    QTimer hintTimer_;
};
