/*
 * Asks the user for an existing file by trying zenity, then kdialog, then a terminal prompt. Each
 * attempt reports an Outcome, and only Unavailable passes control to the next one; a choice or a
 * cancellation ends the search. The chosen path is written only after IsFile has accepted it, so
 * the caller's string is untouched otherwise.
 */
#include "platform/FileDialog.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "common/Text.h"
#include "platform/HelperProgram.h"
#include "platform/Terminal.h"

namespace {
enum class Outcome { Chosen, Cancelled, Unavailable };

bool IsFile(const std::string& path) {
    // stat follows symbolic links, so a link to a regular file passes while a directory does not.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs a dialog program and takes the file it printed; Unavailable when it
// cannot be started.
Outcome RunHelper(const std::vector<std::string>& args, std::string& chosen) {
    HelperRun run = RunHelperProgram(args, true);
    if (!run.started) return Outcome::Unavailable;
    // The program did run, so a failing exit code counts as the user's answer and opens no second
    // dialog.
    if (run.exitCode != 0) return Outcome::Cancelled;
    std::string output = run.output;
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    if (output.empty() || !IsFile(output)) return Outcome::Cancelled;
    chosen = output;
    return Outcome::Chosen;
}

Outcome AskOnTerminal(const OpenDialogRequest& request, std::string& chosen) {
    // The prompt goes to stderr and the answer comes from stdin, so both must be terminals; stdout
    // may be redirected.
    if (!isatty(STDIN_FILENO) || !isatty(STDERR_FILENO)) return Outcome::Unavailable;
    TerminalSuspend();
    Outcome outcome = Outcome::Cancelled;
    for (;;) {
        fprintf(stderr, "%s\nPath of %s (empty to cancel): ", request.title.c_str(), request.initialName.c_str());
        fflush(stderr);
        char line[4096];
        // End of input leaves the loop as a cancellation. Every way out is a break, so
        // TerminalResume always follows TerminalSuspend.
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
    TerminalResume();
    return outcome;
}
}  // namespace

bool RunOpenFileDialog(const OpenDialogRequest& request, std::string& chosen) {
    bool display = getenv("DISPLAY") || getenv("WAYLAND_DISPLAY");
    // Offers the name in both cases, since file names here are case-sensitive: "a.dat" gives
    // "A.DAT a.dat".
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
