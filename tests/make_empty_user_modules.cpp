// Creates the empty user commentary FOLDER/MYN.qmc ("My Notes") and the user book
// FOLDER/MYB.qmk ("My Book") with the entries named on the command line, whose texts the
// tests then save as the entry editor does (qmtool edit-save).
#include <iostream>
#include <string>

#include "modules/TQMCommentary.h"
#include "modules/TQMDictionary.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: make_empty_user_modules FOLDER [BOOK-ENTRY-TITLE...]\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::string error;
    if (!TQMCommentaryModule::CreateUserCommentary("My Notes", "MYN", folder, &error) ||
        !TQMDictionaryModule::CreateUserBook("My Book", "MYB", folder, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    TQMDictionaryModule book(folder + "/MYB.qmk");
    for (int i = 2; i < argc; ++i)
        if (!book.AddEntry(argv[i], &error)) {
            std::cerr << error << "\n";
            return 1;
        }
    return 0;
}
