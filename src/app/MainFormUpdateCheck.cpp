// "Check for Updates" and the reminder that offers it at start-up.
#include <QApplication>
#include <QDesktopServices>

#include "app/MainForm.h"
#include "app/UpdateCheck.h"
#include "core/Cp1252.h"
#include "settings/QMProperties.h"

bool TMain::OpenInBrowser(const QUrl& address) {
    return QDesktopServices::openUrl(address);
}

void TMain::OpenUpdateCheckPage() {
    const QUrl address = UpdateCheckUrl(QApplication::applicationVersion(),
                                        QString::fromStdString(cp1252::ToUtf8(Properties().UpdateCheckHost)));
    // A browser that does not start is the desktop's business: nothing is waited for.
    if (address.isValid()) OpenExternalUrl(address);
}

TFormCheckUpdateReminder* TMain::UpdateReminderWindow() {
    if (!updateReminder_) updateReminder_ = new TFormCheckUpdateReminder(this);
    return updateReminder_;
}

void TMain::RunUpdateReminder() {
    TQMProperties& settings = Properties();
    const double today = CurrentDate();
    if (!UpdateReminderDue(settings, today)) return;
    TFormCheckUpdateReminder* reminder = UpdateReminderWindow();
    reminder->Prepare(settings.UpdateReminderInterval);
    // Moved whatever the answer, so that closing the program does not bring it back at once.
    settings.LastUpdateCheckDate = today;
    reminder->exec();
    switch (reminder->Chosen()) {
    case TFormCheckUpdateReminder::CheckNow:
        OpenUpdateCheckPage();
        break;
    case TFormCheckUpdateReminder::NeverRemind:
        settings.UpdateReminder = false;
        break;
    case TFormCheckUpdateReminder::RemindLater:
        break;
    }
}
