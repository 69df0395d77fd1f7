#pragma once
#include <QDialog>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

#include "builder/SwordImport.h"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTemporaryDir;
class QTreeWidget;

// "Importing Works": which work of how many is being imported, its stage, and Cancel.
class TFormImportWorksProgress : public QDialog {
    Q_OBJECT
public:
    explicit TFormImportWorksProgress(QWidget* parent = nullptr);

    // Work `index` (from 0) of `count` begins.
    void StartWork(int index, int count, const QString& name);
    // The import's stage ("Converting Scofield"); stages count up to kStagesPerWork.
    void ShowStage(const QString& stage);
    static constexpr int kStagesPerWork = 3;

    bool CancelRequested() const { return cancelRequested_; }
    void ClearCancel() { cancelRequested_ = false; }
    // Cancel pressed, or the window closed.
    void RequestCancel();

    QLabel* WorkLabel() const { return work_; }
    QLabel* StageLabel() const { return stage_; }
    QProgressBar* WorkBar() const { return workBar_; }
    QProgressBar* OverallBar() const { return overallBar_; }
    QPushButton* CancelButton() const { return cancel_; }

signals:
    // A stage is on show; the import goes on once it is, so Cancel pressed on seeing it
    // stops that stage.
    void StageShown(const QString& stage);

protected:
    void reject() override;

private:
    QLabel* work_ = nullptr;
    QLabel* stage_ = nullptr;
    QProgressBar* workBar_ = nullptr;
    QProgressBar* overallBar_ = nullptr;
    QPushButton* cancel_ = nullptr;
    std::atomic<bool> cancelRequested_ = false;
};

// "Import Works": the SWORD works of this computer and of the .zip files the user adds,
// imported into the library on a thread of their own, each with its report.
class TFormImportWorks : public QDialog {
    Q_OBJECT
public:
    // `destination` receives the imports; a work is "imported" when its file is in any of
    // `libraryFolders` (the program folder and the imported works' own folder).
    TFormImportWorks(const QString& destination, const QStringList& libraryFolders,
                     QWidget* parent = nullptr);
    ~TFormImportWorks() override;

    // Lists the works of the SWORD libraries in SWORD_PATH, ~/.sword and /usr/share/sword
    // again, with the .zip works added so far.
    void Refresh();
    // Adds the works of a repository's .zip to the list; false (after telling) when the
    // archive holds none that can be read.
    bool AddZip(const QString& path);
    // Imports the checked works; false when none is checked.
    bool ImportChecked();

    QTreeWidget* WorkList() const { return list_; }
    QPlainTextEdit* Report() const { return report_; }
    TFormImportWorksProgress* ProgressWindow() const { return progress_; }
    // What the next import hands the exporter (tests use a stand-in that hangs).
    SwordImportOptions ImportOptions;

    enum Column { Name, Description, Kind, Language, Versification, Strongs, Imported, ColumnCount };

signals:
    // Works were placed in `destination`: the library takes them in.
    void WorksImported(const QString& destination);

private:
    SwordImportResult ImportOffThread(const SwordWork& work);
    bool IsImported(const SwordWork& work) const;
    static QString ResultText(const SwordImportResult& result);

    QString destination_;
    QStringList libraryFolders_;
    QTreeWidget* list_ = nullptr;
    QPlainTextEdit* report_ = nullptr;
    QPushButton* import_ = nullptr;
    QPushButton* addZip_ = nullptr;
    TFormImportWorksProgress* progress_ = nullptr;
    std::vector<SwordWork> works_;                           // row k of the list is works_[k]
    std::vector<SwordWork> zipWorks_;                        // the works of added .zip files
    std::vector<std::unique_ptr<QTemporaryDir>> zipFolders_; // where those were unpacked
};
