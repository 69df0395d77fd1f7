#pragma once
#include <QObject>
#include <QString>

class QFont;

// Tooltip hints are at most this many pixels wide; longer lines wrap.
constexpr int kHintWrapWidth = 350;

// A hint as its tooltip shows it: empty when only blanks are left once the trailing blanks
// are cut (such a hint is not shown); otherwise rich text with the hint's own line feeds,
// its lines wrapped at kHintWrapWidth pixels in `font`.
QString HintToolTipText(const QString& hint, const QFont& font);

// The application's hint filter: a widget's own tooltip is shown as HintToolTipText gives
// it. Tooltips a widget draws from elsewhere (a tab's, a link's) pass untouched. Every hint
// goes when a menu opens.
class THintFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
