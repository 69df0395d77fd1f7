// The commands that make documents with Qt run in qmtool-qt beside qmtool: qmtool itself links
// no Qt, so that the many short queries scripts make start fast.
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "cli/CliCommon.h"

namespace cli {

int RunInQtCompanion(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) throw CliError("cannot find qmtool's own folder: " + ec.message());
    const std::string companion = (self.parent_path() / "qmtool-qt").string();
    std::vector<char*> arguments(argv, argv + argc);
    arguments[0] = const_cast<char*>(companion.c_str());
    arguments.push_back(nullptr);
    std::cout.flush();
    execv(companion.c_str(), arguments.data());
    throw CliError(std::string(argv[1]) + " needs qmtool-qt, which comes with the Qt programs, at " +
                   companion + ": " + std::strerror(errno));
}

} // namespace cli
