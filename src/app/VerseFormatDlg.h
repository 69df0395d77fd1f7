#pragma once
#include <QDialog>

#include "render/VerseFormat.h"

class QButtonGroup;
class QCheckBox;
class QPlainTextEdit;
class TQMBibleModule;
class TQMStrongsDataModule;

// "Verse Export Formatting": the style and the three switches of the copy/export format,
// with an example that follows every change. The dialog works on a copy; the caller takes
// Format() into the settings when the dialog is accepted.
class TDLGVerseFormat : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 230;
    // The example: John 1:1-13.
    static constexpr int kExampleFirstVerse = 26046;
    static constexpr int kExampleLastVerse = 26058;

    explicit TDLGVerseFormat(QWidget* parent = nullptr);

    // The Bible the example is read from, with the Strong's data its numbers need.
    void SetExampleBible(const TQMBibleModule* bible, const TQMStrongsDataModule* strongsData);
    // The working copy.
    const TVerseExportFormat& Format() const { return format_; }

    QButtonGroup* StyleGroup() const { return styles_; }
    QCheckBox* BracketsBox() const { return checkBrackets_; }
    QCheckBox* FootnotesBox() const { return checkFootnotes_; }
    QCheckBox* VersionTagBox() const { return checkVersionTag_; }
    QPlainTextEdit* Example() const { return example_; }

signals:
    void HelpRequested(int topic);

protected:
    // Each showing starts from the format in the settings.
    void showEvent(QShowEvent* event) override;

private:
    void ControlsChanged();
    void RefreshExample();

    const TQMBibleModule* exampleBible_ = nullptr;
    const TQMStrongsDataModule* strongsData_ = nullptr;
    TVerseExportFormat format_;

    QButtonGroup* styles_ = nullptr;
    QCheckBox* checkBrackets_ = nullptr;
    QCheckBox* checkFootnotes_ = nullptr;
    QCheckBox* checkVersionTag_ = nullptr;
    QPlainTextEdit* example_ = nullptr;
};
