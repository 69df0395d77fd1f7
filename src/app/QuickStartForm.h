#pragma once
#include <QDialog>

class QCheckBox;

// Five short tutorials as help topics, a way into the whole help, and the switch that
// decides whether this window comes up after start-up.
class TFormQuickStart : public QDialog {
    Q_OBJECT
public:
    explicit TFormQuickStart(QWidget* parent = nullptr);

    static constexpr int kHelpTutorials = 510;

signals:
    // Each tutorial first opens the tutorial index and then its own page, so that Back
    // in the help window leads to the list of tutorials.
    void HelpTopicRequested(int topic);
    // The reading plan's reading of the day, in the verse list.
    void TodaysReadingRequested();
    // "Import Works...": bring in Bibles, commentaries and books installed for SWORD.
    void ImportWorksRequested();

private:
    QCheckBox* showAtStart_ = nullptr;
};
