// The open-file dialog: zenity or kdialog when one is installed and a
// display exists, else a prompt on the terminal, else cancelled. The helper
// programs are started with a fixed argument list, never through a shell.
#pragma once

#include <string>

struct OpenDialogRequest {
    std::string title;        // "Locate ... in your ... directory"
    std::string initialName;  // file name offered first
    std::string filterLabel;  // "Zandrel Data File"
    std::string filterName;   // the one file name the filter lets through
};

// True with the chosen file's full path when the user picked an existing
// file; false when cancelled (or no way to ask exists).
bool RunOpenFileDialog(const OpenDialogRequest& request, std::string& chosen);
