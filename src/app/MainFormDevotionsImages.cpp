// The main window's two reading aids: the devotional readings of the day, and the image
// viewer with its "Images" menu and the "qmimage:" links that open it.
#include <QAction>
#include <QDate>
#include <QMenu>
#include <QTextBrowser>

#include "app/MainForm.h"
#include "app/SplashScreen.h"
#include "core/Cp1252.h"
#include "core/DevotionDays.h"
#include "panes/CommentView.h"
#include "render/ResourceView.h"
#include "tools/DevotionPickDlg.h"
#include "tools/ImageViewForm.h"
#include "usermodules/EditorForm.h"

namespace {

// The abbreviation of the commentary that holds the devotional readings.
constexpr const char* kDevotionalCommentary = "SME";

} // namespace

// Any earlier viewer is deleted first, so this can be called again. The new one gets the Images
// menu and the editor hooks, then loads the program's Images folder. The update scheduled at the
// end lets the Image Viewer action follow the picture count. splash may be null.
void TMain::CreateImageViewer(TFormSplashScreen* splash) {
    if (splash) splash->Status(tr("Initializing Images"));
    delete imageView_;
    imageView_ = new TImageViewForm(this);
    imageView_->SetImagesMenu(Menu("MenuImages"));
    // Images can be sent to the editor only while it is editing an entry.
    imageView_->EditorAcceptsLinks = [this] { return editor_ && editor_->Editing(); };
    connect(imageView_, &TImageViewForm::EditorInsertRequested, this, [this](const QString& html) {
        if (editor_ && editor_->Editing()) editor_->InsertAtSelection(html);
    });
    connect(imageView_, &TImageViewForm::StatusTextRequested, this, &TMain::SetStatusText);
    imageView_->LoadImageFolder(ProgramFolder + "Images/");
    ScheduleUpdateActions();
}

TImageViewForm* TMain::ImageViewer() const {
    return imageView_;
}

bool TMain::ShowImage(const QString& name) {
    // Returns false both when the viewer is not yet created and when no image has that name.
    return imageView_ && imageView_->ShowImageByName(name);
}

bool TMain::DevotionsAvailable() const {
    // Both the day list and a commentary with the devotional abbreviation are required.
    return !Library.DevotionDays.empty() && Library.CommentaryAbbreviations.Contains(kDevotionalCommentary);
}

// With no reading for the date, nothing happens. Otherwise the Bible pane jumps to the reading's
// verse, and the first shown commentary whose abbreviation matches without regard to case opens at
// verse minus one. With no such commentary, only the Bible pane moves.
void TMain::RunDevotion(int month, int day, bool evening) {
    const std::optional<DevotionReading> reading = FindDevotion(Library.DevotionDays, month, day, evening);
    if (!reading) return;
    GoToVerse(reading->verse, true);
    const TQMCommentaryModuleArray& commentaries = commentaryPane_->Commentaries();
    for (size_t index = 0; index < commentaries.size(); ++index) {
        if (!cp1252::SameText(commentaries[index]->GetAbbreviation(), kDevotionalCommentary)) continue;
        commentaryPane_->ShowCommentaryAt(int(index), reading->verse - 1);
        // The verse's entry may hold several readings: the day's heading is selected. It is
        // the heading of the reading found, which for a day the list lacks is the next one's.
        QTextBrowser* view = commentaryPane_->ResourceView();
        // find searches forward from the cursor, so the cursor goes to the start first to reach
        // the first heading in the entry.
        view->moveCursor(QTextCursor::Start);
        view->find(QString::fromStdString(reading->key));
        return;
    }
}

TDlgDevotionPick* TMain::DevotionPickDialog() {
    // Created on first use and kept; the day list is given to it only at creation.
    if (!devotionPick_) {
        devotionPick_ = new TDlgDevotionPick(Library.DevotionDays, this);
        connect(devotionPick_, &TDlgDevotionPick::HelpRequested, this, &TMain::ShowHelpTopic);
    }
    return devotionPick_;
}

void TMain::ConnectDevotionAndImageActions() {
    // Uses today's month and day from the local clock.
    const auto today = [this](bool evening) {
        const QDate date = QDate::currentDate();
        RunDevotion(date.month(), date.day(), evening);
    };
    BindAction("ActionMornDevotion", [today] { today(false); });
    BindAction("ActionEveDevotion", [today] { today(true); });
    BindAction("ActionPickDevotion", [this] {
        TDlgDevotionPick* dialog = DevotionPickDialog();
        if (dialog->exec() == QDialog::Accepted)
            RunDevotion(dialog->Month(), dialog->Day(), dialog->Evening());
    });
    BindAction("ActionImageViewer", [this] {
        if (imageView_) ShowInFront(imageView_);
    });
    // Called after binding so the actions start with the right enabled state.
    UpdateDevotionAndImageActions();
}

void TMain::UpdateDevotionAndImageActions() {
    const bool devotions = DevotionsAvailable();
    for (const char* name : {"ActionMornDevotion", "ActionEveDevotion", "ActionPickDevotion"})
        Action(name)->setEnabled(devotions);
    // Enabled only when a viewer exists and holds at least one picture.
    Action("ActionImageViewer")->setEnabled(imageView_ && imageView_->PictureCount() > 0);
}
