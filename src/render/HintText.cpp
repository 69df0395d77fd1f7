#include "render/HintText.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QTextLayout>
#include <QToolTip>
#include <QWidget>

QString HintToolTipText(const QString& hint, const QFont& font) {
    qsizetype end = hint.size();
    while (end > 0 && hint[end - 1].isSpace())
        --end;
    if (end == 0) return {};
    QStringList lines;
    for (const QString& paragraph : hint.left(end).split('\n')) {
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        const qsizetype first = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(kHintWrapWidth);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace())
                piece.chop(1);
            lines.append(piece.toHtmlEscaped());
        }
        layout.endLayout();
        if (lines.size() == first) lines.append(QString()); // an empty line of the hint
    }
    // Rich text, so that a hint that looks like markup is still shown as written; the lines
    // are already wrapped, so the label must not wrap them again.
    return "<p style=\"white-space:pre\">" + lines.join("<br>") + "</p>";
}

bool THintFilter::eventFilter(QObject* watched, QEvent* event) {
    // A menu opening over a hint would be covered by it (a link's hint stays up while the
    // pointer rests on the link).
    if (event->type() == QEvent::Show && qobject_cast<QMenu*>(watched)) {
        QToolTip::hideText();
        return false;
    }
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    const QString hint = widget->toolTip();
    if (hint.isEmpty() || Qt::mightBeRichText(hint)) return false;
    const QString text = HintToolTipText(hint, QToolTip::font());
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text, widget);
    return true;
}
