#pragma once
#include <QDialog>
#include <vector>

#include "usermodules/UserModuleNames.h"

class QLabel;
class QLineEdit;

// The name dialog of creating, renaming and importing user modules: a title and an
// abbreviation, checked against every other loaded module before it closes with OK.
class TImportNameDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImportNameDlg(QWidget* parent = nullptr);

    // Caption, help topic, the line of text at the top, the proposed names, and the names
    // of the loaded modules to check against (without the module being renamed).
    void Prepare(const QString& caption, int helpTopic, const QString& topLine, const QString& title,
                 const QString& abbreviation, std::vector<TModuleName> others);
    // The trimmed names in the modules' code page.
    std::string Title() const;
    std::string Abbreviation() const;

    QLineEdit* TitleEdit() const { return editTitle_; }
    QLineEdit* AbbreviationEdit() const { return editAbbreviation_; }
    QLabel* TopLine() const { return labelTop_; }

signals:
    void HelpRequested(int topic);

public slots:
    // Trims the names and keeps the dialog open with the messages while they are not good.
    void accept() override;

private:
    QLabel* labelTop_ = nullptr;
    QLineEdit* editTitle_ = nullptr;
    QLineEdit* editAbbreviation_ = nullptr;
    int helpTopic_ = 0;
    std::vector<TModuleName> others_;
};
