// Stand-ins for the dialog programs the platform layer runs: scripts on a
// PATH of their own that record their argument list and answer as a user
// would, with no terminal around them.
#pragma once

#include <string>

#include "support/TempDir.h"

// A helper `name` in dir that writes its arguments, one a line, to args.txt
// in dir, prints the answer and exits with the code.
void FakeHelper(const TempDir& dir, const std::string& name, const std::string& answer, int code);

// Standard input and standard error put on other files for a test, so that
// a run from a terminal does not stop at a prompt.
struct Redirect {
    int savedIn, savedErr;
    Redirect(int in, int err);
    ~Redirect();
    Redirect(const Redirect&) = delete;
    Redirect& operator=(const Redirect&) = delete;
};

// Only the given folder on the PATH, a display, and no terminal; standard
// error goes to errorFile ("" for /dev/null).
struct HelperEnvironment {
    std::string path, display;
    int null, error;
    Redirect noTerminal;
    explicit HelperEnvironment(const std::string& bin, const std::string& errorFile = "");
    ~HelperEnvironment();
    HelperEnvironment(const HelperEnvironment&) = delete;
    HelperEnvironment& operator=(const HelperEnvironment&) = delete;
};
