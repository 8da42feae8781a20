/*
 * Asks the user for one existing file and hands back its path. RunOpenFileDialog tries a desktop
 * helper when a display variable is set, then a second helper, then a prompt on the terminal. The
 * Outcome steers that chain: only Unavailable moves on to the next way of asking, so a user who
 * cancels is not asked again. Each way blocks its caller until there is an answer, and a pending
 * quit signal makes a running helper end early.
 */
#include "platform/FileDialog.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/Text.h"
#include "platform/Forms.h"
#include "platform/Terminal.h"

extern char** environ;

namespace {
enum class Outcome { Chosen, Cancelled, Unavailable };

// stat follows symbolic links, so a link to a regular file passes; directories, devices and
// missing paths do not.
bool IsFile(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs a program with its standard output captured; Unavailable when it
// cannot be started.
Outcome RunHelper(const std::vector<std::string>& args, std::string& chosen) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return Outcome::Unavailable;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child performs these in order: the write end must become its standard output before both
    // original descriptors are closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    std::vector<char*> argv;
    // argv only borrows the characters of args, which therefore has to stay alive until the spawn
    // call returns.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The helper gets the default signal handling the program itself changed.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    // An ignored signal stays ignored across exec, and TApplication::Initialize ignores SIGPIPE,
    // so the helper would inherit that without this set.
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    int failed = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end must go before the read loop; while it is open, read
    // would never report end of file.
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        return Outcome::Unavailable;
    }
    std::string output;
    char buffer[1024];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
            continue;
        }
        // The quit handlers are installed without SA_RESTART, so a signal interrupts read. Other
        // interruptions resume reading; a quit signal leaves the loop and the helper is terminated
        // below.
        if (n < 0 && errno == EINTR && !QuitSignalPending()) continue;
        break;
    }
    close(pipeFds[0]);
    if (QuitSignalPending()) kill(child, SIGTERM);
    int status = 0;
    // Reaps the child even after SIGTERM, so that no zombie is left behind.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}
    // A helper that could not run its program exits with 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return Outcome::Unavailable;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return Outcome::Cancelled;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty() || !IsFile(output)) return Outcome::Cancelled;
    chosen = output;
    return Outcome::Chosen;
}

Outcome AskOnTerminal(const OpenDialogRequest& request, std::string& chosen) {
    // The prompt goes to stderr, so this way of asking still works when standard output is
    // redirected.
    if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) return Outcome::Unavailable;
    TerminalSuspend();
    Outcome outcome = Outcome::Cancelled;
    for (;;) {
        fprintf(stderr, "%s\nPath of %s (empty to cancel): ", request.title.c_str(), request.initialName.c_str());
        fflush(stderr);
        char line[4096];
        if (!fgets(line, sizeof line, stdin)) break;
        std::string path = line;
        while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
        if (path.empty()) break;
        if (IsFile(path)) {
            chosen = path;
            outcome = Outcome::Chosen;
            break;
        }
        fprintf(stderr, "No such file: %s\n", path.c_str());
    }
    // Every exit from the loop is a break, which keeps the suspend and resume calls paired.
    TerminalResume();
    return outcome;
}
}  // namespace

bool RunOpenFileDialog(const OpenDialogRequest& request, std::string& chosen) {
    bool display = getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
    // File names are case-sensitive here, so the filter lists both spellings: "Data.dat" gives
    // "DATA.DAT data.dat".
    std::string names = UpperCase(request.filterName) + " " + LowerCase(request.filterName);
    Outcome outcome = Outcome::Unavailable;
    if (display) {
        outcome = RunHelper({"zenity", "--file-selection", "--title=" + request.title,
                             "--filename=" + request.initialName,
                             "--file-filter=" + request.filterLabel + " | " + names},
                            chosen);
        if (outcome == Outcome::Unavailable)
            outcome = RunHelper({"kdialog", "--title", request.title, "--getopenfilename", request.initialName,
                                 names + "|" + request.filterLabel},
                                chosen);
    }
    if (outcome == Outcome::Unavailable) outcome = AskOnTerminal(request, chosen);
    return outcome == Outcome::Chosen;
}
