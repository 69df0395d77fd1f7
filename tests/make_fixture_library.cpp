// Writes a program folder with full-size fixture Bibles, for trying qmtool bench and
// qmtool search before the default library is built: the small program folder of the
// tests, with Bibles/KJV.qmb replaced by a synthetic Strong's-tagged KJV stand-in and
// Bibles/WEB.qmb (placeholder verse texts) added.
#include <filesystem>
#include <iostream>

#include "support/SyntheticBible.h"
#include "support/TestSupport.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fixture_library FOLDER\n";
        return 2;
    }
    try {
        WriteProgramFolder(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "cannot write the program folder " << argv[1] << ": " << e.what() << "\n";
        return 1;
    }
    const std::filesystem::path bibles = std::filesystem::path(argv[1]) / "Bibles";
    std::string message;
    if (!WriteBibleModule((bibles / "KJV.qmb").string(), SyntheticKjvSource(), &message) ||
        !WriteBibleModule((bibles / "WEB.qmb").string(), KjvShapedSource("WEB"), &message)) {
        std::cerr << message << "\n";
        return 1;
    }
    return 0;
}
