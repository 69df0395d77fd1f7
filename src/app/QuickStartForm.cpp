/*
 * Builds a modeless welcome dialog whose command-link buttons only emit signals. Each tutorial
 * link and the help link emit HelpTopicRequested twice: the tutorial index first, then their own
 * topic. The reading and import links forward their clicks as TodaysReadingRequested and
 * ImportWorksRequested. The start-up check box writes the ShowQuickStart setting the moment it is
 * toggled, so closing the dialog neither confirms nor undoes it.
 */
#include "app/QuickStartForm.h"

#include <QCheckBox>
#include <QCommandLinkButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/HelpWindow.h"
#include "settings/QMProperties.h"

namespace {

// Help topic numbers emitted by the five tutorial links; they also name each link's object.
constexpr int kHelpSearchingTheBible = 460;
constexpr int kHelpGoingToAVerse = 470;
constexpr int kHelpSearchingForReferences = 480;
constexpr int kHelpMarginLinks = 490;
constexpr int kHelpLoadingAList = 500;

} // namespace

TFormQuickStart::TFormQuickStart(QWidget* parent) : QDialog(parent) {
    setObjectName("FormQuickStart");
    setWindowTitle(tr("Quick Start"));
    // Modeless, so the main window stays usable alongside it.
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(
        tr("<b>Welcome to Quillmere.</b> Five short tutorials show the main ways of working:"), this);
    heading->setWordWrap(true);
    layout->addWidget(heading);

    const struct {
        const char* caption;
        int topic;
    } tutorials[] = {
        {"Searching the Bible", kHelpSearchingTheBible},
        {"Going to a Bible Verse", kHelpGoingToAVerse},
        {"Searching for Verse References", kHelpSearchingForReferences},
        {"Using the Bible Margin Links", kHelpMarginLinks},
        {"Loading a List of Verses", kHelpLoadingAList},
    };
    for (const auto& tutorial : tutorials) {
        auto* link = new QCommandLinkButton(tr(tutorial.caption), this);
        // With topic 460 the object name is "Tutorial460".
        link->setObjectName(QString("Tutorial%1").arg(tutorial.topic));
        // The topic is copied because the lambda outlives the local tutorials array it would
        // otherwise refer to.
        const int topic = tutorial.topic;
        connect(link, &QCommandLinkButton::clicked, this, [this, topic] {
            emit HelpTopicRequested(kHelpTutorials);
            emit HelpTopicRequested(topic);
        });
        layout->addWidget(link);
    }

    auto* more = new QCommandLinkButton(tr("View Help File for More!"), this);
    more->setObjectName("MoreHelp");
    connect(more, &QCommandLinkButton::clicked, this, [this] {
        emit HelpTopicRequested(kHelpTutorials);
        emit HelpTopicRequested(THelpWindow::kHelpContents);
    });
    layout->addWidget(more);

    auto* reading = new QCommandLinkButton(tr("Today's Reading"), this);
    reading->setObjectName("TodaysReading");
    reading->setDescription(tr("The day's passage of your reading plan, in the verse list"));
    // Connected signal to signal: the click's checked argument is dropped.
    connect(reading, &QCommandLinkButton::clicked, this, &TFormQuickStart::TodaysReadingRequested);
    layout->addWidget(reading);
    auto* importWorks = new QCommandLinkButton(
        tr("Import Works..."), tr("Add Bibles, commentaries and books installed for SWORD."), this);
    importWorks->setObjectName("ImportWorks");
    connect(importWorks, &QCommandLinkButton::clicked, this, &TFormQuickStart::ImportWorksRequested);
    layout->addWidget(importWorks);

    auto* bottom = new QHBoxLayout;
    showAtStart_ = new QCheckBox(tr("Show this when Quillmere starts."), this);
    showAtStart_->setObjectName("ShowAtStart");
    showAtStart_->setChecked(Properties().ShowQuickStart);
    // Stored at once on each toggle; there is no OK to wait for.
    connect(showAtStart_, &QCheckBox::toggled, this, [](bool on) { Properties().ShowQuickStart = on; });
    bottom->addWidget(showAtStart_);
    bottom->addStretch(1);
    auto* close = new QPushButton(tr("Close"), this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    bottom->addWidget(close);
    layout->addLayout(bottom);
}
