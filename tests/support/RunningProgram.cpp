/*
 * Spawns a child with its output going to a file and, unless an input file is named, its input
 * coming from a pipe. Type writes to that pipe, while Output and WaitFor learn what the child
 * printed by reading the output file again. A positive pid_ marks a child not yet reaped: StopWith
 * clears it once the child has ended, and the destructor kills one that is left.
 */
#include "support/RunningProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

extern char** environ;

namespace {
// The '=' is kept so that PATH= matches only PATH and not a longer name starting the same way.
std::string NameOf(const std::string& assignment) { return assignment.substr(0, assignment.find('=') + 1); }
}  // namespace

std::string ShellOutput(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

RunningProgram::RunningProgram(const std::vector<std::string>& args, const std::string& stdoutPath,
                               const Options& options)
    : out_(stdoutPath) {
    std::vector<std::string> all = args;
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> added = options.environment;
    std::vector<char*> env;
    for (char** e = environ; *e; ++e) {
        bool replaced = false;
        for (const std::string& a : added) replaced = replaced || std::string(*e).rfind(NameOf(a), 0) == 0;
        if (!replaced) env.push_back(*e);
    }
    for (std::string& a : added) env.push_back(a.data());
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (options.stdinFile.empty()) {
        if (pipe(fds) == 0) {
            posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
            // Without this the child would hold the write end itself and never see end of input.
            posix_spawn_file_actions_addclose(&actions, fds[1]);
        }
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, options.stdinFile.c_str(), O_RDONLY, 0);
    }
    posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Actions run in order, so relative input and output paths are resolved in the test's
    // directory, but a relative program path in the new one.
    if (!options.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&actions);
    if (fds[0] >= 0) close(fds[0]);
    input_ = fds[1];
}

RunningProgram::~RunningProgram() {
    if (input_ >= 0) close(input_);
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

void RunningProgram::Type(const std::string& line) {
    const std::string l = line + "\n";
    if (input_ >= 0 && write(input_, l.data(), l.size()) != static_cast<ssize_t>(l.size())) perror("typing");
}

std::string RunningProgram::Output() const {
    std::string s;
    if (FILE* f = fopen(out_.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
        fclose(f);
    }
    return s;
}

bool RunningProgram::WaitFor(const std::string& text, size_t from) const {
    // Taking Output().size() before Type and passing it as from keeps older text from matching.
    for (int i = 0; i < 300; ++i) {
        const std::string out = Output();
        if (out.size() > from && out.find(text, from) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string RunningProgram::FindWindow(const std::string& title) const {
    for (int i = 0; i < 150 && pid_ > 0; ++i) {
        std::string id = ShellOutput("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) + " --name '^" +
                                     title + "$' 2>/dev/null");
        // Several matches come one id per line; the first is taken.
        if (!id.empty()) return id.substr(0, id.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return "";
}

int RunningProgram::StopWith(int signal) {
    if (pid_ <= 0) return -1;
    kill(pid_, signal);
    for (int i = 0; i < 150; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Clearing pid_ keeps the destructor from signalling a number the system may have
            // reused. After a timeout it stays set, so the destructor still kills the child.
            pid_ = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}
