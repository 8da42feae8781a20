/*
 * Puts shell scripts in place of real programs, and swaps the process's standard input, standard
 * error, PATH and DISPLAY for the life of an object. The destructors put the saved values back, so
 * nested objects must end in reverse order of creation.
 */
#include "support/FakeHelpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

void FakeHelper(const TempDir& dir, const std::string& name, const std::string& answer, int code) {
    std::string path = dir.Write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + dir.File("args.txt") +
                                           "\nprintf '%s\\n' '" + answer + "'\nexit " + std::to_string(code) + "\n");
    chmod(path.c_str(), 0755);
}

// dup keeps the original files open under new numbers, which the destructor copies back and then
// closes.
Redirect::Redirect(int in, int err) : savedIn(dup(STDIN_FILENO)), savedErr(dup(STDERR_FILENO)) {
    dup2(in, STDIN_FILENO);
    dup2(err, STDERR_FILENO);
    clearerr(stdin);  // an end of input seen before is not this file's
}

Redirect::~Redirect() {
    dup2(savedIn, STDIN_FILENO);
    dup2(savedErr, STDERR_FILENO);
    close(savedIn);
    close(savedErr);
    clearerr(stdin);
}

namespace {
std::string Variable(const char* name) { return getenv(name) ? getenv(name) : ""; }

int OpenError(const std::string& file) {
    return file.empty() ? open("/dev/null", O_WRONLY) : open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
}
}  // namespace

// Members are built in the order of their declaration: null and error must be open before
// noTerminal redirects to them.
HelperEnvironment::HelperEnvironment(const std::string& bin, const std::string& errorFile)
    : path(Variable("PATH")),
      display(Variable("DISPLAY")),
      null(open("/dev/null", O_RDWR)),
      error(OpenError(errorFile)),
      noTerminal(null, error) {
    setenv("PATH", bin.c_str(), 1);
    setenv("DISPLAY", ":99", 1);
}

HelperEnvironment::~HelperEnvironment() {
    setenv("PATH", path.c_str(), 1);
    setenv("DISPLAY", display.c_str(), 1);
    // Descriptors 0 and 2 are duplicates and stay open here; noTerminal puts the old ones back
    // after this body.
    close(null);
    close(error);
}
