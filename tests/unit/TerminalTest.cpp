// The separate console on a real pseudo-terminal: which mode each terminal
// type gets, and that the console key raises the terminal. Each case runs in
// a child process whose standard input and output are the terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/Console.h"
#include "platform/Terminal.h"

namespace {
struct Outcome {
    int mode = -1;       // TerminalMode as an int, -1 when the child died
    std::string output;  // everything written to the terminal
};

// Opens the console's terminal under TERM=term (unset when null), presses
// the console key, and closes it again.
Outcome OpenOnTerminal(const char* term) {
    Outcome outcome;
    int master = -1, slave = -1;
    winsize size = {25, 80, 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return outcome;
    int result[2];
    if (pipe(result) != 0) return outcome;
    pid_t child = fork();
    if (child == 0) {
        dup2(slave, STDIN_FILENO);
        dup2(slave, STDOUT_FILENO);
        close(master);
        if (term) setenv("TERM", term, 1);
        else unsetenv("TERM");
        TerminalOpen("Zandrel Console", 80, 25);
        char mode = static_cast<char>(TerminalCurrentMode());
        consoleInWindow = 0;
        ConsoleToggle();
        TerminalClose();
        fflush(stdout);
        if (write(result[1], &mode, 1) != 1) _exit(2);
        _exit(0);
    }
    close(slave);
    close(result[1]);
    // Read the terminal until the child is done with it.
    for (;;) {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, 5000) <= 0) break;
        char buffer[4096];
        ssize_t n = read(master, buffer, sizeof buffer);
        if (n <= 0) break;
        outcome.output.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    waitpid(child, &status, 0);
    char mode;
    if (read(result[0], &mode, 1) == 1 && WIFEXITED(status) && WEXITSTATUS(status) == 0) outcome.mode = mode;
    close(result[0]);
    close(master);
    return outcome;
}
}  // namespace

TEST(Terminal, ScreenModeOnlyForATerminalThatCanPlaceTheCursor) {
    struct Case {
        const char* term;
        TerminalMode mode;
    };
    for (const Case& c : {Case{"xterm", TerminalMode::Screen}, Case{"no-such-terminal-type", TerminalMode::Lines},
                          Case{"dumb", TerminalMode::Lines}, Case{nullptr, TerminalMode::Lines}}) {
        SCOPED_TRACE(c.term ? c.term : "TERM unset");
        Outcome o = OpenOnTerminal(c.term);
        ASSERT_NE(o.mode, -1) << "the program ended instead of falling back:\n" << o.output;
        EXPECT_EQ(o.mode, static_cast<int>(c.mode));
        bool screen = c.mode == TerminalMode::Screen;
        // The title, and the console key's raise sequence, go only to a
        // terminal in the screen mode.
        EXPECT_EQ(o.output.find("\033]0;Zandrel Console\007") != std::string::npos, screen) << o.output;
        EXPECT_EQ(o.output.find("\033[5t") != std::string::npos, screen) << o.output;
        EXPECT_EQ(o.output.find("Error opening terminal"), std::string::npos);
    }
}
