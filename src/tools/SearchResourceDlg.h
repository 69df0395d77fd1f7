#pragma once
#include <QDialog>

class QCheckBox;
class QPushButton;
class THistoryComboBox;

// "Search Resource": the query of Find in Active Book / Commentary. "Find First" and
// "Find Next" close it with their own results; the query and the check box stay for the
// next time.
class TDlgSearchResource : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 290;
    // The results of exec(), besides Rejected for Cancel.
    static constexpr int kFindFirst = 2;
    static constexpr int kFindNext = QDialog::Accepted;

    explicit TDlgSearchResource(QWidget* parent = nullptr);

    THistoryComboBox* QueryBox() const { return query_; }
    QCheckBox* CaseBox() const { return checkCase_; }
    QPushButton* FindFirstButton() const { return findFirst_; }
    QPushButton* FindNextButton() const { return findNext_; }

signals:
    void HelpRequested(int topic);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    THistoryComboBox* query_ = nullptr;
    QCheckBox* checkCase_ = nullptr;
    QPushButton* findFirst_ = nullptr;
    QPushButton* findNext_ = nullptr;
};
