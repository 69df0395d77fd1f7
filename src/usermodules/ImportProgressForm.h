#pragma once
#include <QWidget>
#include <atomic>
#include <functional>

#include "usermodules/NoteSetImport.h"

class QLabel;
class QProgressBar;
class QPushButton;

// "Importing Note Set...": the stage and progress of a note-set import, with Abort.
class TFormImportProgress : public QWidget {
    Q_OBJECT
public:
    explicit TFormImportProgress(QWidget* parent = nullptr);

    // Runs one step of an import on a thread of its own while the program's windows go on
    // taking events; its progress is shown here at every change of stage and of percent,
    // and the step stops at its next progress call once Abort is pressed (or the program
    // ends meanwhile).
    using TImportStep = std::function<TImportResult(const TImportProgress&)>;
    TImportResult RunOffThread(const TImportStep& step);

    // Shows the status (on the window's thread).
    void ShowStatus(const TImportStatus& status);
    // Abort was pressed; read by the import's own thread.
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
    std::atomic<bool> abortRequested_ = false;

signals:
    // A status is on show: the import goes on once it is.
    void StatusShown(const QString& stage, int position);
};
