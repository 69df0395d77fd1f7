/*
 * Supplies the argument parsing, text conversion and output helpers that the qmtool subcommands
 * share, and runs a subcommand so that its errors become exit statuses. ParseArguments splits argv
 * into positional arguments and flags. It folds a valued flag and the argument after it into one
 * "--name=value" string, so Has and Value only ever look at single strings. Module text reaches
 * the terminal through PrintText, and command-line text reaches modules through ArgumentText.
 * RunCommand calls a subcommand, catches what it throws, and turns it into a message on stderr and
 * a status of 2 or 1.
 */
#include "cli/CliCommon.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/Cp1252.h"
#include "modules/ModuleLibrary.h"

namespace cli {

bool Arguments::Has(std::string_view flag) const {
    // A flag matches bare or with "=value", but not as a prefix: Has("--raw") is true for "--raw"
    // and "--raw=1" and false for "--rawest".
    return std::any_of(flags.begin(), flags.end(), [&](const std::string& f) {
        return f == flag || (f.size() > flag.size() && f.compare(0, flag.size(), flag) == 0 && f[flag.size()] == '=');
    });
}

std::string Arguments::Value(std::string_view flag, const std::string& fallback) const {
    // Only the "=value" form is searched, so a bare flag yields the fallback; when a flag is
    // repeated, its first occurrence wins.
    for (const std::string& f : flags)
        if (f.size() > flag.size() && f.compare(0, flag.size(), flag) == 0 && f[flag.size()] == '=')
            return f.substr(flag.size() + 1);
    return fallback;
}

Arguments ParseArguments(int argc, char** argv, int first, const std::vector<std::string>& valued) {
    Arguments args;
    bool options = true;
    for (int i = first; i < argc; ++i) {
        std::string a = argv[i];
        if (options && a == "--") {
            options = false; // what follows is text, even when it starts with "-"
        } else if (options && a.size() > 2 && a.compare(0, 2, "--") == 0) {
            if (a.find('=') == std::string::npos &&
                std::find(valued.begin(), valued.end(), a) != valued.end()) {
                if (i + 1 >= argc) throw UsageError(a + " needs a value");
                // The next argument is taken whatever it looks like, so "--title --x" gives
                // "--title=--x"; a flag already given as "--title=Foo" is kept as it is.
                a += "=" + std::string(argv[++i]);
            }
            args.flags.push_back(a);
        } else {
            args.positional.push_back(a);
        }
    }
    return args;
}

void PrintText(std::string_view text) { std::cout << cp1252::ToUtf8(text); }

std::string ArgumentText(std::string_view utf8) { return cp1252::FromUtf8(utf8); }

void PrintField(const char* key, const std::string& value) {
    std::cout << key << '\t';
    PrintText(value);
    std::cout << '\n';
}

void PrintField(const char* key, long value) { std::cout << key << '\t' << value << '\n'; }

std::string EscapeControlBytes(const std::string& text) {
    std::string out;
    for (char ch : text) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Bytes 0 to 31 become four characters each, so byte 2 becomes "\x02"; bytes from 128 up
        // are kept, because the test uses the unsigned value.
        if (c < 32) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02X", c);
            out += buffer;
        } else {
            out += ch;
        }
    }
    return out;
}

int ParseIndex(const std::string& text) {
    char* rest = nullptr;
    const long index = std::strtol(text.c_str(), &rest, 10);
    // Rejects empty text, trailing characters ("12a"), negative numbers and values above the int
    // range, so the cast below cannot overflow.
    if (text.empty() || *rest != '\0' || index < 0 || index > 0x7FFFFFFF)
        throw UsageError("INDEX must be a number from 0");
    return static_cast<int>(index);
}

std::string Extension(const std::string& path) {
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder name, so "notes.d/file" has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string ext = path.substr(dot + 1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

void LoadProgramFolder(ModuleLibrary& library, const std::string& folder, const LibraryLoadOptions& options) {
    // Any result other than Loaded throws, carrying the library's own message.
    if (library.Load(folder, options) != LibraryLoadResult::Loaded) throw CliError(library.LoadMessage);
}

void LoadProgramFolder(ModuleLibrary& library, const std::string& folder) { LoadProgramFolder(library, folder, {}); }

int RunCommand(const Command& command, int argc, char** argv) {
    try {
        const int rc = command.run(argc, argv);
        // Standard output is flushed before anything goes to stderr, so the records printed before
        // a failure are not left behind the error message.
        std::cout.flush();
        return rc;
    } catch (const UsageError& e) {
        std::cout.flush();
        std::cerr << "qmtool " << command.name << ": " << e.what() << "\nusage: qmtool " << command.usage << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cout.flush();
        std::cerr << "qmtool " << command.name << ": " << e.what() << "\n";
        // Exceptions that do not derive from std::exception are not caught here.
        return 1;
    }
}

} // namespace cli
