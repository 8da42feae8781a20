#include "platform/MessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/HelperProgram.h"

void ShowMessageBox(const char* text, const char* caption) {
    // The box is a dialog program of its own. A box drawn by a forked copy
    // of this process (as the windowing library does) can hang for good once
    // other threads run: the copy may need a lock one of them held.
    const std::string t = text ? text : "", c = caption ? caption : "";
    if (getenv("DISPLAY") || getenv("WAYLAND_DISPLAY")) {
        const std::vector<std::vector<std::string>> dialogs = {
            {"zenity", "--error", "--no-markup", "--title=" + c, "--text=" + t},
            {"kdialog", "--title", c, "--error", t},
            {"xmessage", "-title", c, "-center", "-buttons", "OK:0", "-default", "OK", t},
        };
        for (const std::vector<std::string>& args : dialogs) {
            HelperRun run = RunHelperProgram(args, false);
            if (!run.started) continue;
            // A box closed some other way than OK may never have been seen
            // (no display it could open): the text goes to standard error too.
            if (run.exitCode == 0) return;
            break;
        }
    }
    fprintf(stderr, "%s: %s\n", c.c_str(), t.c_str());
}
