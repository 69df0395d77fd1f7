#include "settings/HistoryComboBox.h"

#include <QLineEdit>
#include <QSettings>

#include "settings/SettingsStorage.h"

namespace {

QString HistoryKey(const QString& name) {
    return QString::fromLatin1(kHistorySection.data(), qsizetype(kHistorySection.size())) + '/' + name;
}

} // namespace

THistoryComboBox::THistoryComboBox(const QString& historyName, QWidget* parent, int limit)
    : QComboBox(parent), historyName_(historyName), limit_(limit) {
    setEditable(true);
    // The history changes only when a query is used, not whenever Enter is pressed.
    setInsertPolicy(QComboBox::NoInsert);
    setMaxCount(limit);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    LoadHistory();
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

void THistoryComboBox::SaveHistory() const {
    const auto store = OpenSettingsStore();
    store->setValue(HistoryKey(historyName_), History());
}
