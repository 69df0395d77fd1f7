#pragma once
#include <QDialog>
#include <vector>

#include "usermodules/NotesExport.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class TFrameSelectVerseRange;

// "Export Notes": which user commentary or book, which verses of a commentary (all, or a
// range), the Bible that gives the verse text, the format and the file.
class TNotesExportDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNotesExportDlg(QWidget* parent = nullptr);

    // The user modules to offer, the Bibles for the verse text (the reference Bible chosen
    // first) and the Bible that names and reads verses.
    void SetModules(const std::vector<TQMCommentaryModule*>& commentaries,
                    const std::vector<TQMDictionaryModule*>& books,
                    const std::vector<TQMBibleModule*>& bibles, const TQMBibleModule* referenceBible);

    // What the user chose; valid after the dialog was accepted.
    NotesExportSource Source() const;
    NotesFormat Format() const;
    QString FilePath() const;

    QComboBox* ModuleBox() const { return moduleBox_; }
    QRadioButton* WholeButton() const { return wholeButton_; }
    QRadioButton* RangeButton() const { return rangeButton_; }
    TFrameSelectVerseRange* RangeFrame() const { return rangeFrame_; }
    QComboBox* BibleBox() const { return bibleBox_; }
    QComboBox* FormatBox() const { return formatBox_; }
    QLineEdit* FileEdit() const { return fileEdit_; }

public slots:
    // Asks for the file with the save dialog; true when one was chosen.
    bool Browse();
    void accept() override;

private:
    void ModuleChosen();
    void FormatChosen();

    std::vector<TQMCommentaryModule*> commentaries_;
    std::vector<TQMDictionaryModule*> books_;
    std::vector<TQMBibleModule*> bibles_;
    const TQMBibleModule* referenceBible_ = nullptr;

    QComboBox* moduleBox_ = nullptr;
    QRadioButton* wholeButton_ = nullptr;
    QRadioButton* rangeButton_ = nullptr;
    TFrameSelectVerseRange* rangeFrame_ = nullptr;
    QComboBox* bibleBox_ = nullptr;
    QComboBox* formatBox_ = nullptr;
    QLineEdit* fileEdit_ = nullptr;
};
