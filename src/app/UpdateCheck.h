#pragma once
#include <QDialog>
#include <QString>
#include <QUrl>

#include "settings/QMProperties.h"

class QPushButton;

// The program downloads nothing itself: it opens the user's browser on the web site's
// update-check page, which compares the version it is given with the newest one.

// The program's version as four numbers "major.minor.release.build", missing parts 0.
QString ProgramFileVersion(const QString& applicationVersion);

// The update-check page of `host` with the version in its query; an invalid address when
// the host setting is not a host name.
QUrl UpdateCheckUrl(const QString& fileVersion, const QString& host);

// Whether the start-up reminder is due on day `today` (days since 1899-12-30): on, and at
// least the interval's days since it was last shown.
bool UpdateReminderDue(const TQMProperties& settings, double today);

// The start-up reminder: three answers, one under the other, and no way to close it but them.
class TFormCheckUpdateReminder : public QDialog {
    Q_OBJECT
public:
    enum Answer { CheckNow, RemindLater, NeverRemind };

    explicit TFormCheckUpdateReminder(QWidget* parent = nullptr);

    // Ready to be shown: the middle answer names the reminder interval, nothing is chosen.
    void Prepare(int days);
    Answer Chosen() const { return chosen_; }

    QPushButton* Button(Answer answer) const { return buttons_[answer]; }

protected:
    // Centred on the main window, and kept there until it is answered: it comes at the
    // first idle moment, when the window manager may not have placed the main window yet.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CenterOnOwner();

    QPushButton* buttons_[3] = {};
    Answer chosen_ = RemindLater;
};
