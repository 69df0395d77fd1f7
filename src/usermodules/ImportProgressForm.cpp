#include "usermodules/ImportProgressForm.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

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

bool TFormImportProgress::Report(const TImportStatus& status) {
    stage_->setText(QString::fromStdString(status.Stage));
    detail_->setText(QString::fromStdString(status.Detail));
    bar_->setMaximum(std::max(1, status.Maximum));
    bar_->setValue(status.Position);
    QApplication::processEvents();
    return !abortRequested_;
}
