#pragma once
#include <QByteArray>
#include <QString>
#include <filesystem>
#include <string>

// The built default library that QUILLMERE_LIBRARY names, or "" with `whyNot` saying what
// is missing; the tests on it skip themselves then.
inline std::string BuiltLibraryFolder(QString& whyNot) {
    const std::string folder = qgetenv("QUILLMERE_LIBRARY").toStdString();
    if (folder.empty())
        whyNot = "QUILLMERE_LIBRARY is not set; run scripts/build-library and point it at the folder";
    else if (!std::filesystem::exists(folder + "/Bibles/KJV.qmb"))
        whyNot = "no built library there; run scripts/build-library first";
    else
        return folder;
    return {};
}
