// Another program run for the user (a dialog), with a fixed argument list
// and never through a shell. It is started with posix_spawn, which runs no
// code of this process in the child: safe while other threads hold locks,
// where a fork's child could wait forever on one of them.
#pragma once

#include <string>
#include <vector>

struct HelperRun {
    bool started = false;  // false: not installed, or it could not be run
    int exitCode = -1;     // -1 when it ended by a signal
    std::string output;    // its standard output, when captured
};

// Runs args[0] (looked up on the PATH) and waits for it to end. Its standard
// output is captured when `captureOutput`, else discarded. It gets this
// program's environment with the "NAME=VALUE" entries of `environment` set
// over it. A quit signal arriving meanwhile ends the helper too.
HelperRun RunHelperProgram(const std::vector<std::string>& args, bool captureOutput,
                           const std::vector<std::string>& environment = {});
