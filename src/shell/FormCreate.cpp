// The main form's creation handler: from open archives to a running loop.
#include "console/Console.h"
#include "platform/Terminal.h"
#include "shell/Main.h"

void TForm1::FormCreate() {
    SetClientWidth(vidWidth);
    SetClientHeight(vidHeight);
    // Full screen always uses the console inside the game window; the
    // terminal is handed back rather than left showing a console that no
    // longer changes.
    if (vidDepth != 0 && !consoleInWindow) {
        ConsoleEndOutputLine();
        TerminalClose();
        consoleInWindow = 1;
    }

    // The renderer named by the DRIVER value is created here, on Handle(),
    // falling back to the software renderer when it is not ready; then the
    // video mode list is built from it.

    ConsoleSetup(archive.get(), ClientWidth(), ClientHeight(), &art);

    // The sound engine, the preloaded sounds, the palettes and tile art, the
    // intro animation and the common textures follow here, each once its
    // part exists.

    Application->OnIdle = [this](bool& done) { IdleFrame(done); };
    Application->OnMinimize = [this] { minimized = 1; };
    Application->OnRestore = [this] { minimized = 0; };
}
