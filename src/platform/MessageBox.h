// A message box with an OK button; standard error when no display exists.
#pragma once

void ShowMessageBox(const char* text, const char* caption);
