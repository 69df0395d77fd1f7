/*
 * Decides what happens to a link that leads outside the program, before anything is opened.
 * DecideExternalLink chooses by scheme: http and https pass as written, and mailto is cut down to
 * recipients, subject and body. File links go through DecideFileLink, which refuses other hosts,
 * missing or special files and anything that looks like a program, and otherwise asks before
 * opening. Any other scheme gets the decision as default-constructed.
 */
#include "render/ExternalLinks.h"

#include <array>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

#include "core/Cp1252.h"
#include "core/RegularFile.h"

namespace {

// Everything before the first ":", lower-cased; empty without one.
std::string SchemeOf(std::string_view address) {
    const size_t colon = address.find(':');
    return colon == std::string_view::npos ? std::string() : cp1252::ToLower(address.substr(0, colon));
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string PercentDecoded(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only "%" followed by two hex digits is decoded, e.g. "%41" as 4 * 16 + 1 = 65, "A"; any
        // other "%" is kept.
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
            HexValue(text[i + 2]) >= 0) {
            out += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Names the desktop hands to an interpreter, a launcher or an installer.
bool HasProgramExtension(const std::filesystem::path& path) {
    static constexpr std::array<std::string_view, 27> kPrograms = {
        ".desktop", ".sh",  ".bash", ".csh", ".ksh", ".zsh",      ".fish", ".py",         ".pl",
        ".rb",      ".php", ".js",   ".jar", ".exe", ".com",      ".bat",  ".cmd",        ".msi",
        ".vbs",     ".ps1", ".run",  ".bin", ".deb", ".appimage", ".rpm",  ".flatpakref", ".snap"};
    // Only the last extension counts, compared without case, so "x.AppImage" matches ".appimage".
    const std::string extension = cp1252::ToLower(path.extension().string());
    for (std::string_view program : kPrograms)
        if (extension == program) return true;
    return false;
}

// Executable formats and scripts recognised by their first bytes, whatever their name.
bool StartsLikeAProgram(const std::string& path) {
    // Reads up to 16 bytes; a file that cannot be read counts as no program. Each rfind at 0 is a
    // prefix test.
    const auto head = ReadRegularFile(path, 16, true);
    if (!head) return false;
    const std::string& b = head->bytes;
    return b.rfind("#!", 0) == 0 ||
           b.rfind("\x7f"
                   "ELF",
                   0) == 0 ||
           b.rfind("MZ", 0) == 0 || b.rfind("[Desktop Entry]", 0) == 0;
}

ExternalLinkDecision DecideFileLink(std::string_view address) {
    ExternalLinkDecision decision;
    // Only reached for the file scheme, so a colon is present; the query and fragment are dropped.
    std::string_view rest = address.substr(address.find(':') + 1);
    rest = rest.substr(0, rest.find_first_of("?#"));
    // "file://host/path": only this computer ("" or "localhost") is a file on your computer.
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        const std::string host = PercentDecoded(rest.substr(0, slash));
        // The host is percent-decoded before the comparison, so an encoded "localhost" still means
        // this computer.
        if (!host.empty() && cp1252::ToLower(host) != "localhost") {
            decision.kind = ExternalLinkDecision::Kind::RefuseRemote;
            decision.host = host;
            return decision;
        }
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    }
    decision.file = PercentDecoded(rest);
    // A relative name means nothing here, and "//server/share" is another computer's.
    if (decision.file.empty() || decision.file[0] != '/' || decision.file.find('\0') != std::string::npos) {
        decision.kind = ExternalLinkDecision::Kind::RefuseNoFile;
        return decision;
    }
    if (decision.file.rfind("//", 0) == 0) {
        decision.kind = ExternalLinkDecision::Kind::RefuseRemote;
        // The host is the part between "//" and the next "/", or the rest when there is none.
        decision.host = decision.file.substr(2, decision.file.find('/', 2) - 2);
        return decision;
    }
    struct stat info {};
    // stat follows links. Only regular files and directories go on, and directories skip the
    // program checks.
    if (stat(decision.file.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
        decision.kind = ExternalLinkDecision::Kind::RefuseNoFile;
        return decision;
    }
    if (S_ISREG(info.st_mode)) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::canonical(decision.file, error);
        // Any execute bit, a program extension on the name or on its canonical target, or
        // program-like first bytes refuses the file; a target that cannot be resolved is not
        // checked.
        const bool program = (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0 ||
                             HasProgramExtension(decision.file) || (!error && HasProgramExtension(target)) ||
                             StartsLikeAProgram(decision.file);
        if (program) {
            decision.kind = ExternalLinkDecision::Kind::RefuseProgram;
            return decision;
        }
    }
    decision.kind = ExternalLinkDecision::Kind::AskToOpenFile;
    return decision;
}

} // namespace

std::string ReduceMailAddress(std::string_view address) {
    std::string_view rest = address.substr(address.find(':') + 1);
    rest = rest.substr(0, rest.find('#'));
    const size_t question = rest.find('?');
    // Recipients before "?" are kept. Only subject and body fields remain, matched without case
    // and kept as written: "mailto:someone?cc=x&Subject=Hi&body=Yo" becomes
    // "mailto:someone?Subject=Hi&body=Yo".
    std::string reduced = "mailto:" + std::string(rest.substr(0, question));
    if (question == std::string_view::npos) return reduced;
    std::string_view query = rest.substr(question + 1);
    char separator = '?';
    while (!query.empty()) {
        const size_t amp = query.find('&');
        const std::string_view field = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
        const std::string name = cp1252::ToLower(field.substr(0, field.find('=')));
        if (name != "subject" && name != "body") continue;
        // The first kept field follows "?", and each later one follows "&".
        reduced += separator;
        reduced += field;
        separator = '&';
    }
    return reduced;
}

ExternalLinkDecision DecideExternalLink(std::string_view address) {
    const std::string scheme = SchemeOf(address);
    ExternalLinkDecision decision;
    if (scheme == "http" || scheme == "https") {
        decision.kind = ExternalLinkDecision::Kind::Open;
        decision.address = std::string(address);
    } else if (scheme == "mailto") {
        decision.kind = ExternalLinkDecision::Kind::Open;
        decision.address = ReduceMailAddress(address);
    } else if (scheme == "file") {
        decision = DecideFileLink(address);
    }
    return decision;
}
