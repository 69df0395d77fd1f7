// qmtool-qt: the qmtool commands that make documents with Qt (OpenDocument text, PDF). qmtool
// hands them over; they need no display.
#include <QGuiApplication>
#include <cstring>
#include <iostream>

#include "cli/CliCommon.h"
#include "core/SafeFileWriter.h"

namespace {

const cli::Command kCommands[] = {
    {"export-notes", cli::kExportNotesUsage, cli::ExportNotesCommand},
};

} // namespace

int main(int argc, char** argv) {
    IgnoreFileSizeLimitSignal();
    if (argc >= 2)
        for (const auto& c : kCommands) {
            if (std::strcmp(argv[1], c.name) != 0) continue;
            // Documents are laid out without a window; Qt is given none of the command's arguments.
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
            int qtArgc = 1;
            char* qtArgv[] = {argv[0], nullptr};
            QGuiApplication application(qtArgc, qtArgv);
            return cli::RunCommand(c, argc, argv);
        }
    std::cerr << "usage: qmtool COMMAND ...\n";
    for (const auto& c : kCommands)
        std::cerr << "  qmtool " << c.usage << "\n";
    return 2;
}
