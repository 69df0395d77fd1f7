#include "settings/HistoryComboBox.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>

#include "settings/SettingsStorage.h"

namespace {

QString HistoryKey(const QString& name) {
    return QString::fromLatin1(kHistorySection.data(), qsizetype(kHistorySection.size())) + '/' + name;
}

} // namespace

THistoryComboBox::THistoryComboBox(const QString& historyName, QWidget* parent, int limit,
                                   Completion completion)
    : QComboBox(parent), historyName_(historyName), limit_(limit) {
    setEditable(true);
    // The history changes only when a query is used, not whenever Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(limit);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    if (completion == Completion::ListOnly)
        setCompleter(nullptr);
    else
        // When the box loses the focus it swaps the text for an item that matches it in the
        // completer's way: case-insensitively, "grace" would become an earlier "GRACE" and a
        // case-sensitive search would run on a query the user did not type.
        completer()->setCaseSensitivity(Qt::CaseSensitive);
    LoadHistory();
    // Enter reaches the line edit directly, or through the box when the box has the focus.
    installEventFilter(this);
    lineEdit()->installEventFilter(this);
}

bool THistoryComboBox::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == this || watched == lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) DropStaleCompletion();
    }
    return QComboBox::eventFilter(watched, event);
}

// On Enter the line edit accepts its completer's current completion whenever the text ends in
// a selection. That completion belongs to the last text the user typed; text put in since
// (and selected whole when the dialog opens) would be replaced by it, and the Enter spent.
// Only a selection that is the completed tail of the typed prefix is left in place.
void THistoryComboBox::DropStaleCompletion() {
    QLineEdit* edit = lineEdit();
    if (!edit->hasSelectedText()) return;
    const QString prefix = completer() ? completer()->completionPrefix() : QString();
    const bool completing = !prefix.isEmpty() && edit->selectionStart() == prefix.size() &&
                            edit->text().startsWith(prefix, Qt::CaseInsensitive);
    if (!completing) edit->deselect();
}

QStringList THistoryComboBox::History() const {
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void THistoryComboBox::LoadHistory() {
    const QString typed = currentText();
    QStringList items = OpenSettingsStore()->value(HistoryKey(historyName_)).toStringList();
    items.removeAll(QString());
    items.removeDuplicates();
    clear();
    addItems(items.mid(0, limit_));
    setEditText(typed);
}

void THistoryComboBox::AddToHistory(const QString& text) {
    if (text.isEmpty()) return;
    QStringList items = History();
    items.removeAll(text);
    items.prepend(text);
    const QString typed = currentText();
    clear();
    addItems(items.mid(0, limit_));
    setEditText(typed);
    SaveHistory();
}

void THistoryComboBox::RemoveFromHistory(const QString& text) {
    QStringList items = History();
    if (!items.removeAll(text)) return;
    const QString typed = currentText();
    clear();
    addItems(items);
    setEditText(typed);
    SaveHistory();
}

void THistoryComboBox::SaveHistory() const {
    const auto store = OpenSettingsStore();
    store->setValue(HistoryKey(historyName_), History());
}
