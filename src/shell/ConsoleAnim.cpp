// The film the console's "anim" command plays, ten frames a second, before
// play goes on.
#include "console/Console.h"
#include "shell/Main.h"

void TForm1::StartConsoleAnim(const char*) {}

void TForm1::StopConsoleAnim() { mode = ModePlay; }

void TForm1::AnimFrame() { StopConsoleAnim(); }
