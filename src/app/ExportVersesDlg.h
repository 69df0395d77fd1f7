#pragma once
#include <QDialog>
#include <functional>
#include <vector>

#include "core/VerseTypes.h"

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class THistoryComboBox;
class TQMBibleModule;
using TQMBibleModuleArray = std::vector<TQMBibleModule*>;

// The verse dialog of Copy, Export, Print and Display Verse(s): the references with their
// history, the Bible to read them from and the way to the format dialog. One dialog serves
// the four commands; each sets its caption and help topic before it opens it.
class TDLGExportVerses : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCopyHelpTopic = 240;
    static constexpr int kExportHelpTopic = 260;
    static constexpr int kPrintHelpTopic = 270;

    explicit TDLGExportVerses(QWidget* parent = nullptr);

    // The Bibles of the list, and the one whose book names the references are read with.
    void SetBibles(const TQMBibleModuleArray& bibles, const TQMBibleModule* referenceBible);
    // The Bible pane's Bible, preselected each time the dialog opens.
    void SetActiveBibleSource(std::function<const TQMBibleModule*()> activeBible);
    // The command the dialog asks for (help topic 0: none).
    void SetCommand(const QString& caption, int helpTopic);
    // Help, the formatting button and the Bible list with its label; Display Verse(s) needs
    // none of them.
    void SetOutputControlsVisible(bool visible);

    // The ranges the user named when the dialog was last accepted; empty otherwise.
    const TVerseRangeList& Result() const { return result_; }
    const TQMBibleModule* SelectedBible() const;

    THistoryComboBox* ReferenceBox() const { return references_; }
    QComboBox* BibleBox() const { return comboBible_; }
    QPushButton* FormatButton() const { return buttonFormat_; }
    QPushButton* HelpButton() const { return buttonHelp_; }
    // The reference box's context menu with its history item, as a right click opens it.
    QMenu* CreateReferenceMenu();

    // OK: the references are read; without any the user is told and the dialog stays.
    void accept() override;

signals:
    void HelpRequested(int topic);
    void FormatRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TQMBibleModuleArray bibles_;
    const TQMBibleModule* referenceBible_ = nullptr;
    std::function<const TQMBibleModule*()> activeBible_;
    TVerseRangeList result_;
    int helpTopic_ = 0;

    THistoryComboBox* references_ = nullptr;
    QLabel* labelBible_ = nullptr;
    QComboBox* comboBible_ = nullptr;
    QPushButton* buttonFormat_ = nullptr;
    QPushButton* buttonHelp_ = nullptr;
};
