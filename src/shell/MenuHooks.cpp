// The menu code's entry points until the menu pages and the status display
// are drawn: the frame loop and the keys already call them.
#include "shell/Main.h"

void TForm1::MenuFrame() {}

void TForm1::DrawMenu() {}

void TForm1::MenuKey(uint16_t) {}

void TForm1::MenuTypeChar(char) {}

void TForm1::DrawStatistics(int) {}

void TForm1::DrawStatusBar() {}

void TForm1::DrawFpsLine() {}

void TForm1::DrawBigTextCentred(int, int, uint32_t, const char*) {}

MenuItem* TForm1::MainMenuPage() { return nullptr; }

MenuItem* TForm1::InGameMenuPage() { return nullptr; }
