// Replacing the running renderer by the one the DRIVER item names.
#include "shell/Main.h"

void TForm1::SwitchRenderer() {}
