#pragma once
#include <QString>

// Where the program finds its module library and help pages, and where the user's own
// commentaries and books go, for a program run from its build folder as for an installed one
// (executable in PREFIX/bin, library and help in PREFIX/share/quillmere).
struct TProgramFolders {
    // The program folder, with a trailing slash: QUILLMERE_PROGRAM_FOLDER; else the
    // executable's folder when it holds a library; else the user's own library in
    // $XDG_DATA_HOME/quillmere; else the installed PREFIX/share/quillmere; else the
    // executable's folder, whose missing files the start-up then names.
    QString program;
    // The installed share folder: never written, whoever runs the program.
    bool installed = false;
    // $XDG_DATA_HOME/quillmere/User/: the user's commentaries and books when the program
    // folder cannot be written.
    QString userData;
    // $XDG_DATA_HOME/quillmere/: its Bibles/, Commentaries/ and Books/ hold works imported
    // from SWORD when the program folder cannot be written; the start-up reads them too.
    QString importedWorks;
};

// Where imported works go: the program folder when it can be written, else
// `importedWorks`.
QString ImportDestination(const TProgramFolders& folders);

// The folders for an executable in `executableFolder`.
TProgramFolders FindProgramFolders(const QString& executableFolder);

// The help pages, with a trailing slash: "help/" beside the executable, or the installed
// PREFIX/share/quillmere/help/.
QString FindHelpFolder(const QString& executableFolder);
