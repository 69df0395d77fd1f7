/*
 * Runs an external program with posix_spawn, with standard input on /dev/null and stdout and
 * stderr on two pipes. A poll loop reads both pipes until each reaches end of file, and then the
 * child is reaped. Both the loop and the reaping check the caller's cancel callback and a
 * steady-clock deadline from ExporterLimits, and the loop also checks the output size. Any of
 * these kills the child's process group, reports that status and discards the output. Pipe owns
 * the descriptors, so every early return closes them. MergedEnvironment builds the child's
 * environment from this process's own environment plus the caller's overrides.
 */
#include "builder/ExporterProcess.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process's own environment list, which MergedEnvironment reads as the base for the child's.
extern char** environ;

namespace {

// Cap on the stderr bytes kept in ExporterRun::errors. Further error output is still read and
// thrown away, so the child does not block on a full pipe.
constexpr size_t kErrorsKept = 4096;

// fds[0] is the read end and fds[1] the write end; -1 marks a closed end, so the destructor closes
// only what is still open, on every return path.
struct Pipe {
    int fds[2] = {-1, -1};
    ~Pipe() {
        for (int fd : fds)
            if (fd >= 0) close(fd);
    }
    // Resetting the slot to -1 stops a second close in the destructor and takes that end out of
    // the read loop's poll set.
    void CloseEnd(int which) {
        if (fds[which] >= 0) close(fds[which]);
        fds[which] = -1;
    }
};

// An environ entry is dropped when it starts with a name from extra followed directly by '='; then
// every extra pair is appended. With "LANG=C" and "LANGUAGE=de" in environ and extra {LANG, en},
// "LANGUAGE=de" stays and "LANG=en" is added at the end. A name given twice in extra is appended
// twice.
std::vector<std::string> MergedEnvironment(const std::vector<std::pair<std::string, std::string>>& extra) {
    std::vector<std::string> merged;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        const std::string_view text = *entry;
        bool replaced = false;
        for (const auto& [name, value] : extra)
            if (text.size() > name.size() && text.compare(0, name.size(), name) == 0 &&
                text[name.size()] == '=')
                replaced = true;
        if (!replaced) merged.emplace_back(text);
    }
    for (const auto& [name, value] : extra)
        merged.push_back(name + "=" + value);
    return merged;
}

// Ends the exporter and everything it started (it leads its own process group).
void KillGroup(pid_t pid) {
    // The negative pid signals the whole process group the child leads, and the second call
    // reaches the child itself too. Errors from kill are ignored.
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
}

} // namespace

ExporterRun RunExporter(const std::string& program, const std::vector<std::string>& arguments,
                        const std::vector<std::pair<std::string, std::string>>& environment,
                        const ExporterLimits& limits, const std::function<bool()>& cancelled,
                        const std::function<void(size_t)>& received) {
    ExporterRun run;
    Pipe out, err;
    // O_CLOEXEC keeps all four ends out of anything exec'd. The dup2 actions below give the child
    // its own copies as descriptors 1 and 2, and those copies do not carry the flag.
    if (pipe2(out.fds, O_CLOEXEC) != 0 || pipe2(err.fds, O_CLOEXEC) != 0) {
        run.errors = std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // An exporter that reads its input sees end of file at once instead of waiting forever.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err.fds[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // Process group 0 makes the child lead a new group, which is what lets KillGroup reach
    // everything it starts. The empty mask unblocks all signals in the child.
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    // SIGPIPE and SIGXFSZ get their default action in the child, whatever disposition this process
    // has for them.
    sigaddset(&signals, SIGPIPE);
    sigaddset(&signals, SIGXFSZ);
    posix_spawnattr_setsigdefault(&attributes, &signals);

    // argv[0] is the program as given. argumentTexts and environmentTexts must outlive
    // posix_spawnp because argv and envp point into their strings.
    std::vector<std::string> argumentTexts{program};
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : argumentTexts)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environmentTexts = MergedEnvironment(environment);
    std::vector<char*> envp;
    for (std::string& entry : environmentTexts)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp searches PATH for a name without a slash and reports failure through its return
    // value rather than errno; ENOENT becomes NotFound.
    const int spawned = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) {
        run.status = spawned == ENOENT ? ExporterRun::NotFound : ExporterRun::Failed;
        run.errors = std::strerror(spawned);
        return run;
    }
    // The parent drops its write ends, so a read end reaches end of file once the child and every
    // descendant holding it have closed theirs.
    out.CloseEnd(1);
    err.CloseEnd(1);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.seconds);
    ExporterRun::Status stoppedAs = ExporterRun::Finished;
    char buffer[65536];
    // Limits are checked before each poll, so output can exceed outputBytes by up to the two 64
    // KiB reads of one pass before TooLarge stops it.
    while (out.fds[0] >= 0 || err.fds[0] >= 0) {
        if (cancelled && cancelled())
            stoppedAs = ExporterRun::Cancelled;
        else if (std::chrono::steady_clock::now() >= deadline)
            stoppedAs = ExporterRun::TimedOut;
        else if (run.output.size() > limits.outputBytes)
            stoppedAs = ExporterRun::TooLarge;
        if (stoppedAs != ExporterRun::Finished) {
            KillGroup(pid);
            break;
        }
        // poll ignores entries with a negative fd, so a finished pipe drops out. The 100 ms
        // timeout keeps cancelled() asked about ten times a second even when the child is silent.
        pollfd watched[2] = {{out.fds[0], POLLIN, 0}, {err.fds[0], POLLIN, 0}};
        if (poll(watched, 2, 100) < 0 && errno != EINTR) break;
        for (int k = 0; k < 2; ++k) {
            if (watched[k].fd < 0 || watched[k].revents == 0) continue;
            const ssize_t got = read(watched[k].fd, buffer, sizeof buffer);
            // A read of 0 is end of file and closes that pipe; an interrupted or would-block read
            // is simply tried again on a later pass.
            if (got <= 0) {
                if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
                (k == 0 ? out : err).CloseEnd(0);
                continue;
            }
            // Stdout is kept whole and reported after each chunk, while stderr stops at
            // kErrorsKept. With 4000 bytes kept and a read of 500, only 96 are appended.
            if (k == 0) {
                run.output.append(buffer, static_cast<size_t>(got));
                if (received) received(run.output.size());
            } else if (run.errors.size() < kErrorsKept) {
                run.errors.append(buffer,
                                  std::min(static_cast<size_t>(got), kErrorsKept - run.errors.size()));
            }
        }
    }
    // A child that closed its pipes but keeps running is still held to the deadline.
    int status = 0;
    // While the run is still Finished, waitpid does not block; it is retried every 50 ms under the
    // same cancel and deadline checks. Once a stop is decided and the group killed, the next call
    // blocks until the child is reaped.
    while (true) {
        const pid_t done = waitpid(pid, &status, stoppedAs == ExporterRun::Finished ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (done == 0) {
            if (cancelled && cancelled())
                stoppedAs = ExporterRun::Cancelled;
            else if (std::chrono::steady_clock::now() >= deadline)
                stoppedAs = ExporterRun::TimedOut;
            if (stoppedAs != ExporterRun::Finished)
                KillGroup(pid);
            else
                poll(nullptr, 0, 50);
        }
    }
    // A stopped run returns only its status: partial output is cleared and exitCode stays 0.
    if (stoppedAs != ExporterRun::Finished) {
        run.status = stoppedAs;
        run.output.clear();
        return run;
    }
    // A signal death is Crashed with that signal; exit code 0 is Finished and any other code
    // Failed.
    if (WIFSIGNALED(status)) {
        run.status = ExporterRun::Crashed;
        run.signal = WTERMSIG(status);
    } else {
        run.exitCode = WEXITSTATUS(status);
        run.status = run.exitCode == 0 ? ExporterRun::Finished : ExporterRun::Failed;
    }
    return run;
}
