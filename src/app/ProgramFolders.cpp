#include "app/ProgramFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString WithSlash(const QString& folder) {
    return folder.endsWith('/') ? folder : folder + '/';
}

// The share folder of an installation whose executables are in `executableFolder`.
QString InstalledShareFolder(const QString& executableFolder) {
    return QDir::cleanPath(executableFolder + "/../share/quillmere") + '/';
}

// A folder holding a library: its paragraph map is the first file the start-up needs.
bool HoldsLibrary(const QString& folder) {
    return QFileInfo::exists(folder + "pmap.dat");
}

// A folder this user may write, whose permissions do not say it is read-only (an
// administrator may write any folder).
bool WritableFolder(const QFileInfo& folder) {
    constexpr auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return folder.isDir() && folder.isWritable() && (folder.permissions() & anyWrite) != 0;
}

} // namespace

TProgramFolders FindProgramFolders(const QString& executableFolder) {
    TProgramFolders folders;
    const QString dataHome =
        WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)) + "quillmere/";
    folders.userData = dataHome + "User/";
    folders.importedWorks = dataHome;

    const QString executable = WithSlash(executableFolder);
    const QString installed = InstalledShareFolder(executableFolder);
    const QString chosen = qEnvironmentVariable("QUILLMERE_PROGRAM_FOLDER");
    if (!chosen.isEmpty())
        folders.program = WithSlash(chosen);
    else if (HoldsLibrary(executable))
        folders.program = executable;
    else if (HoldsLibrary(dataHome))
        folders.program = dataHome;
    else if (QFileInfo(installed).isDir())
        folders.program = installed;
    else
        folders.program = executable;
    folders.installed = QDir(folders.program) == QDir(installed);
    return folders;
}

QString ImportDestination(const TProgramFolders& folders) {
    if (folders.installed) return folders.importedWorks;
    // Each module folder that exists must take files; one that is missing is made in the
    // program folder, which must then take it.
    for (const char* sub : {"", "Bibles", "Commentaries", "Books"}) {
        const QFileInfo folder(folders.program + sub);
        if (folder.exists() ? !WritableFolder(folder) : *sub == '\0') return folders.importedWorks;
    }
    return folders.program;
}

QString FindHelpFolder(const QString& executableFolder) {
    const QString beside = WithSlash(executableFolder) + "help/";
    const QString installed = InstalledShareFolder(executableFolder) + "help/";
    return QFileInfo(beside).isDir() || !QFileInfo(installed).isDir() ? beside : installed;
}
