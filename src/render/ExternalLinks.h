#pragma once
#include <string>
#include <string_view>

// Entries come from other people, so their web, mail and file addresses are checked before
// the desktop gets them: web pages and mail open, but no file is handed over unasked and no
// program is started.
struct ExternalLinkDecision {
    enum class Kind {
        Ignore,        // not a web, mail or file address
        Open,          // hand `address` to the desktop at once
        AskToOpenFile, // ask the user, naming `file`; on yes hand the file to the desktop
        RefuseRemote,  // a file address naming another computer (`host`)
        RefuseProgram, // `file` is a program, script or desktop entry
        RefuseNoFile,  // no file or folder to open at `file`
    };
    Kind kind = Kind::Ignore;
    std::string address; // Open: what the desktop gets
    std::string file;    // the local path a file address names
    std::string host;    // RefuseRemote: the computer named
};

// The decision for an address as written in an entry (UTF-8); file addresses are looked up.
ExternalLinkDecision DecideExternalLink(std::string_view address);

// A "mailto:" address with only its recipients, subject and body: other fields (attachments,
// copies, headers) are left out.
std::string ReduceMailAddress(std::string_view address);
