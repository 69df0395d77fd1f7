#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;

// The indexed words of one Bible, from which the user picks one to add to a search. Typing
// in the line above the list moves to the first word that begins with the typed letters.
class TDlgWordList : public QDialog {
    Q_OBJECT
public:
    explicit TDlgWordList(QWidget* parent = nullptr);

    // The list of one Bible: its caption and words, and the abbreviation that owns them.
    void FillWords(const QString& owner, const QString& caption, const QStringList& words);
    // Abbreviation of the Bible whose words the list holds; empty before the first fill.
    const QString& WordListOwner() const { return owner_; }
    // The selected word; empty when none is selected.
    const QString& ChosenWord() const { return chosenWord_; }

    QLineEdit* Edit() const { return edit_; }
    QListWidget* List() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FindTyped(const QString& typed);

    QLineEdit* edit_ = nullptr;
    QListWidget* list_ = nullptr;
    QString owner_;
    QString chosenWord_;
};
