// Writes the sample note set BASE.nmi / BASE.nmd for trying the note-set import.
#include <iostream>

#include "support/NoteSetFixture.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_fixture_noteset BASE\n";
        return 2;
    }
    try {
        WriteNoteSet(argv[1], SampleNotes());
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
