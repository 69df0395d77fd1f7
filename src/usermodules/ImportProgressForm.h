#pragma once
#include <QWidget>

#include "usermodules/NoteSetImport.h"

class QLabel;
class QProgressBar;
class QPushButton;

// "Importing Note Set...": the stage and progress of a note-set import, with Abort.
class TFormImportProgress : public QWidget {
    Q_OBJECT
public:
    explicit TFormImportProgress(QWidget* parent = nullptr);

    // Shows the status, lets waiting window messages run and tells whether to go on.
    bool Report(const TImportStatus& status);
    void ClearAbort() { abortRequested_ = false; }
    bool AbortRequested() const { return abortRequested_; }

    QLabel* StageLabel() const { return stage_; }
    QLabel* DetailLabel() const { return detail_; }
    QProgressBar* ProgressBar() const { return bar_; }
    QPushButton* AbortButton() const { return abort_; }

private:
    QLabel* stage_ = nullptr;
    QLabel* detail_ = nullptr;
    QProgressBar* bar_ = nullptr;
    QPushButton* abort_ = nullptr;
    bool abortRequested_ = false;
};
