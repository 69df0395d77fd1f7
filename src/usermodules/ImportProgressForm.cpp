#include "usermodules/ImportProgressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <condition_variable>
#include <mutex>

#include "render/BackgroundWork.h"

TFormImportProgress::TFormImportProgress(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("FormImportProgress");
    setWindowTitle(tr("Importing Note Set..."));
    stage_ = new QLabel(this);
    stage_->setObjectName("LabelStage");
    detail_ = new QLabel(this);
    detail_->setObjectName("LabelDetail");
    bar_ = new QProgressBar(this);
    bar_->setMinimum(1);
    auto* wait = new QLabel(tr("Please Wait..."), this);
    abort_ = new QPushButton(tr("Abort"), this);
    connect(abort_, &QPushButton::clicked, this, [this] { abortRequested_ = true; });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(stage_);
    layout->addWidget(detail_);
    layout->addWidget(bar_);
    layout->addWidget(wait);
    layout->addWidget(abort_, 0, Qt::AlignHCenter);
    setMinimumWidth(360);
}

void TFormImportProgress::ShowStatus(const TImportStatus& status) {
    stage_->setText(QString::fromStdString(status.Stage));
    detail_->setText(QString::fromStdString(status.Detail));
    bar_->setMaximum(std::max(1, status.Maximum));
    bar_->setValue(status.Position);
    emit StatusShown(stage_->text(), status.Position);
}

namespace {

// What the import's thread and the window's thread share while a step runs.
struct SharedProgress {
    std::mutex mutex;
    std::condition_variable changed;
    int shown = 0;                       // statuses the window has put on show
    std::atomic<bool> abandoned = false; // the window no longer waits for the step
};

int Percent(const TImportStatus& status) {
    return status.Maximum > 0 ? int(int64_t(status.Position) * 100 / status.Maximum) : 0;
}

} // namespace

TImportResult TFormImportProgress::RunOffThread(const TImportStep& step) {
    auto shared = std::make_shared<SharedProgress>();
    TImportStatus last;
    bool anyShown = false;
    int handedOver = 0;
    // Called on the import's thread. A visible change waits until the window shows it, so
    // what the window shows is where the import is and Abort pressed on seeing it stops
    // the very next step.
    const TImportProgress report = [&, shared](const TImportStatus& status) {
        if (abortRequested_ || shared->abandoned) return false;
        const bool visible = !anyShown || status.Stage != last.Stage || Percent(status) != Percent(last);
        if (!visible) return true;
        anyShown = true;
        last = status;
        const int wanted = ++handedOver;
        QMetaObject::invokeMethod(
            this,
            [this, shared, status] {
                ShowStatus(status);
                const std::lock_guard lock(shared->mutex);
                ++shared->shown;
                shared->changed.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock lock(shared->mutex);
        shared->changed.wait(lock, [&] { return shared->shown >= wanted || shared->abandoned; });
        return !abortRequested_ && !shared->abandoned;
    };

    TImportResult result = TImportResult::Aborted;
    const auto stop = [&] {
        const std::lock_guard lock(shared->mutex);
        shared->abandoned = true;
        shared->changed.notify_all();
    };
    RunBesideEventLoop([&] { result = step(report); }, stop);
    return result;
}
