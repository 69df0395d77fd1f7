/*
 * Asks the user to confirm and, on Yes, deletes the per-user INI file that QSettings keeps for
 * "Quillmere 4".
 */
#include "settings-removal/SettingsRemoval.h"

#include <QFile>
#include <QMessageBox>
#include <QSettings>

void RunSettingsRemoval() {
    QMessageBox question(
        QMessageBox::NoIcon, QStringLiteral("Quillmere Settings Removal"),
        QStringLiteral("Do you wish to erase all existing Quillmere 4 program settings from the "
                       "registry, including font and color settings, bookmarks, etc?"),
        QMessageBox::Yes | QMessageBox::No);
    question.setDefaultButton(QMessageBox::Yes);
    // Any answer but Yes, including closing the dialog, leaves the store untouched.
    if (question.exec() != QMessageBox::Yes) return;

    // The program keeps all its settings, sections included, in this one per-user file.
    const QString store =
        QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quillmere 4")).fileName();
    if (QFile::exists(store)) QFile::remove(store);
}
