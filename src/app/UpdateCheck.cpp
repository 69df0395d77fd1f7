/*
 * Builds the browser address of the update check and runs the start-up reminder dialog.
 * UpdateCheckUrl normalises the version through ProgramFileVersion and puts each of its four
 * numbers, and the whole string, in the query. UpdateReminderDue decides from the settings whether
 * the reminder is shown. The dialog is prepared with the interval, shown, and read back through
 * Chosen once a button has accepted it; while visible it watches the owner's window to stay
 * centred.
 */
#include "app/UpdateCheck.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStringList>
#include <QUrlQuery>
#include <QVBoxLayout>

QString ProgramFileVersion(const QString& applicationVersion) {
    QStringList parts = applicationVersion.split('.');
    while (parts.size() < 4)
        parts.append("0");
    return parts.mid(0, 4).join('.');
}

QUrl UpdateCheckUrl(const QString& fileVersion, const QString& host) {
    const QString version = ProgramFileVersion(fileVersion);
    const QStringList parts = version.split('.');
    QUrlQuery query;
    // These indexes are in range: ProgramFileVersion joins exactly four parts that hold no dots,
    // so the split gives four back.
    query.addQueryItem("major", parts[0]);
    query.addQueryItem("minor", parts[1]);
    query.addQueryItem("release", parts[2]);
    query.addQueryItem("build", parts[3]);
    query.addQueryItem("cp", version);
    query.addQueryItem("site", "ProgramUpdateCheck");

    QUrl url;
    url.setScheme("https");
    // Strict: a host setting with a path, user name or port in it makes no address at all.
    url.setHost(host.trimmed(), QUrl::StrictMode);
    // An empty host, whether blank or rejected, returns an invalid QUrl rather than an address
    // with no host.
    if (url.host().isEmpty()) return QUrl();
    url.setPath("/updatecheck4.php");
    url.setQuery(query);
    return url;
}

bool UpdateReminderDue(const TQMProperties& settings, double today) {
    // Days may be fractional. With the last check at 45000 and a 30-day interval, the reminder is
    // due at 45030 but not at 45029.9; a turned-off reminder is never due.
    return settings.UpdateReminder && today - settings.LastUpdateCheckDate >= settings.UpdateReminderInterval;
}

TFormCheckUpdateReminder::TFormCheckUpdateReminder(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName("FormCheckUpdateReminder");
    setWindowTitle(tr("Quillmere: Check for Updates"));

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(8);
    layout->setContentsMargins(16, 16, 16, 12);
    auto* question =
        new QLabel(tr("Would you like to check for updates to Quillmere?\n\nIf you click Yes, your web "
                      "browser will open and access the Quillmere web site to see if a newer version "
                      "of Quillmere is available."),
                   this);
    question->setObjectName("LabelQuestion");
    question->setWordWrap(true);
    layout->addWidget(question);

    const QString captions[] = {tr("Yes, check for updates now."),
                                tr("No, remind me again in %1 days.").arg(30),
                                tr("No, never remind me to check for updates.")};
    // The enum values 0 to 2 index both captions and buttons_, so their order must match Answer.
    for (int answer : {CheckNow, RemindLater, NeverRemind}) {
        auto* button = new QPushButton(captions[answer], this);
        button->setObjectName(QString("ButtonAnswer%1").arg(answer));
        // Only CheckNow is the default; otherwise Enter would press whichever button has focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, answer] {
            chosen_ = Answer(answer);
            // Every answer accepts, so exec's result does not tell them apart; Chosen does.
            accept();
        });
        layout->addWidget(button);
        buttons_[answer] = button;
    }
    QFont bold = buttons_[CheckNow]->font();
    bold.setBold(true);
    buttons_[CheckNow]->setFont(bold);
    buttons_[CheckNow]->setDefault(true);

    auto* note =
        new QLabel(tr("You can adjust the reminder interval by selecting\nFile menu > Preferences > "
                      "Options.\n\nYou can check for updates any time by selecting\nHelp menu > Check "
                      "for Updates."),
                   this);
    note->setObjectName("LabelNote");
    layout->addWidget(note);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormCheckUpdateReminder::Prepare(int days) {
    chosen_ = RemindLater; // what closing it any other way means
    // Replaces the 30 the constructor put in the caption.
    buttons_[RemindLater]->setText(tr("No, remind me again in %1 days.").arg(days));
}

void TFormCheckUpdateReminder::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Installed on show and removed on hide, so the owner's moves stop recentring the dialog once
    // it is answered.
    if (QWidget* owner = parentWidget()) owner->window()->installEventFilter(this);
    CenterOnOwner();
}

void TFormCheckUpdateReminder::hideEvent(QHideEvent* event) {
    if (QWidget* owner = parentWidget()) owner->window()->removeEventFilter(this);
    QDialog::hideEvent(event);
}

bool TFormCheckUpdateReminder::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) CenterOnOwner();
    return QDialog::eventFilter(watched, event);
}

void TFormCheckUpdateReminder::CenterOnOwner() {
    if (const QWidget* owner = parentWidget()) {
        QRect frame = frameGeometry();
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
}
