#pragma once
#include <QWidget>
#include <string>

#include "core/VerseTypes.h"

class ModuleLibrary;
class QAction;
class QButtonGroup;
class QLabel;
class QPushButton;
class TFrameResourceView;
class THistoryComboBox;

// "English-Strong's Indexer": one KJV word in; out, on an entry page, every Strong's number
// it translates with the Hebrew or Greek word, its definition and the tagged phrases with
// their verses. One window serves the whole run and keeps its last page.
class TFormEnglishStrongs : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 450;

    TFormEnglishStrongs(const ModuleLibrary& library, QWidget* parent = nullptr);

    THistoryComboBox* WordBox() const { return wordBox_; }
    QButtonGroup* TestamentGroup() const { return testament_; }
    TFrameResourceView* ResultView() const { return resultView_; }
    QAction* LoadVersesAction() const { return actionLoadVerses_; }
    QAction* PrintAction() const { return actionPrint_; }
    const std::string& LastIndexedWord() const { return lastIndexedWord_; }

    // "Go": checks the word box and indexes its word.
    void Go();
    // Builds and shows the page for a lower-case single word.
    void RunIndexer(const std::string& word);
    // A word clicked in a pane: lower-cased into the word box and its history, then indexed.
    void IndexWord(const QString& word);

signals:
    void VerseListRequested(const TVerseList& verses, const QString& title);
    void HelpRequested(int topic);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void TestamentClicked(int setting);

    const ModuleLibrary& library_;
    std::string lastIndexedWord_;

    THistoryComboBox* wordBox_ = nullptr;
    QButtonGroup* testament_ = nullptr;
    TFrameResourceView* resultView_ = nullptr;
    QLabel* footer_ = nullptr;
    QAction* actionLoadVerses_ = nullptr;
    QAction* actionPrint_ = nullptr;
};
