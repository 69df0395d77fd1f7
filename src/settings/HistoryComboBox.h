#pragma once
#include <QComboBox>
#include <QString>
#include <QStringList>

// An editable query box that remembers earlier queries, most recent first, in the settings
// store's "MRUs" section under its own name. A query box completes what the user types from
// that history, and never replaces text put into it otherwise (by a caller, or picked from the
// list). A reference box never completes: "John 3" completed into an earlier "John 3:16-17" is
// another passage, so its history is offered only as the drop-down list.
class THistoryComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kDefaultLimit = 25;
    enum class Completion { Inline, ListOnly };

    THistoryComboBox(const QString& historyName, QWidget* parent = nullptr, int limit = kDefaultLimit,
                     Completion completion = Completion::Inline);

    const QString& HistoryName() const { return historyName_; }
    QStringList History() const;
    // Replaces the list with the stored history; the text being typed stays.
    void LoadHistory();
    // Moves `text` to the top of the history (or inserts it there), keeps at most the limit
    // and saves the list. An empty text is not recorded.
    void AddToHistory(const QString& text);
    // Takes `text` out of the history and saves the list; the text being typed stays.
    void RemoveFromHistory(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SaveHistory() const;
    void DropStaleCompletion();

    QString historyName_;
    int limit_;
};
