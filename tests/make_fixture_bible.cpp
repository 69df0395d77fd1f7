// Writes a Bible with the full KJV verse table and placeholder verse texts, for trying
// the tools before a real library is built.
#include <iostream>

#include "support/TestSupport.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fixture_bible FILE.qmb\n";
        return 2;
    }
    std::string error;
    if (!WriteBibleModule(argv[1], KjvShapedSource(), &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    return 0;
}
