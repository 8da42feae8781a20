// A program started for a test and left running: standard output into a
// file, standard input from a file or from lines the test types, and the
// window it opens found through xdotool.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

class RunningProgram {
public:
    struct Options {
        std::string workingDirectory;          // "" keeps the test's
        std::string stdinFile;                 // "" gives a pipe that Type writes to
        std::vector<std::string> environment;  // NAME=VALUE, added or replacing
    };

    RunningProgram(const std::vector<std::string>& argv, const std::string& stdoutPath, const Options& options);
    // A program still running is killed.
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // Writes a line to the program's standard input (the pipe).
    void Type(const std::string& line);
    // Everything written to standard output so far.
    std::string Output() const;
    // Waits up to 15 s for text to appear in the output after position from.
    bool WaitFor(const std::string& text, size_t from = 0) const;
    // The id of the program's window titled `title` once it is mapped, ""
    // after 15 s.
    std::string FindWindow(const std::string& title = "Zandrel") const;
    // The exit status after the signal (128 + n for death by signal n), -1
    // when it did not end within 15 s.
    int StopWith(int signal);

private:
    std::string out_;
    pid_t pid_ = 0;
    int input_ = -1;
};

// Runs a shell command line and returns its standard output.
std::string ShellOutput(const std::string& command);
