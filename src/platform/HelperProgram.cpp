/*
 * Starts a child program with posix_spawnp, collects what it prints if asked to, and waits for it
 * to end. File actions decide where the child's standard output goes and spawn attributes reset
 * its signals; both are set up before the spawn and destroyed right after it. The pipe is read to
 * its end before waitpid, because a helper that prints more than the pipe holds would otherwise
 * never finish. Failures before the helper runs return the default HelperRun, with started false.
 */
#include "platform/HelperProgram.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/Forms.h"

extern char** environ;

namespace {
// This program's environment with the entries of `set` put over it.
std::vector<std::string> EnvironmentWith(const std::vector<std::string>& set) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        // name ends with its '=', so a set entry HOME=/x replaces HOME=/y but leaves HOMEPAGE=/z
        // alone.
        for (const std::string& s : set) replaced = replaced || s.compare(0, name.size(), name) == 0;
        if (!replaced) entries.push_back(entry);
    }
    entries.insert(entries.end(), set.begin(), set.end());
    return entries;
}
}  // namespace

HelperRun RunHelperProgram(const std::vector<std::string>& args, bool captureOutput,
                           const std::vector<std::string>& environment) {
    HelperRun run;
    if (args.empty()) return run;
    int pipeFds[2] = {-1, -1};
    if (captureOutput && pipe(pipeFds) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
    } else {
        // Nothing it prints may land in the console's output.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    std::vector<char*> argv;
    // argv only borrows the strings of args, which must stay unchanged until the spawn is done.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The helper gets the default signal handling the program itself changed.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Without this flag the signal set above is not used. Handlers end with exec by themselves,
    // but an ignored signal would stay ignored in the helper.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t child = 0;
    std::vector<std::string> envText;
    std::vector<char*> envp;
    if (!environment.empty()) {
        envText = EnvironmentWith(environment);
        // envText is declared outside this block because envp points into it until the spawn.
        for (std::string& e : envText) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    int failed = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(),
                              environment.empty() ? environ : envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // The child has its own copy; while this one stayed open, read would never report the end of
    // the output.
    if (captureOutput) close(pipeFds[1]);
    if (failed != 0) {
        if (captureOutput) close(pipeFds[0]);
        return run;
    }
    if (captureOutput) {
        char buffer[1024];
        for (;;) {
            ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                run.output.append(buffer, static_cast<size_t>(n));
                continue;
            }
            // A signal only restarts the read, unless it asks to quit: then the loop below sends
            // SIGTERM instead of waiting for more output.
            if (n < 0 && errno == EINTR && !QuitSignalPending()) continue;
            break;
        }
        close(pipeFds[0]);
    }
    int status = 0;
    bool stopped = false;
    for (;;) {
        if (QuitSignalPending() && !stopped) {
            kill(child, SIGTERM);
            stopped = true;
        }
        if (waitpid(child, &status, 0) >= 0) break;
        if (errno != EINTR) return run;
    }
    // A helper that could not run its program exits with 127.
    run.started = !(WIFEXITED(status) && WEXITSTATUS(status) == 127);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
