// A message box with an OK button: zenity, kdialog or xmessage when one is
// installed and a display exists, else a line on standard error.
#pragma once

void ShowMessageBox(const char* text, const char* caption);
