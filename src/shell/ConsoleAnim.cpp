// The film the console's "anim" command plays, ten frames a second; when it
// ends or is stopped the program goes back to where the command found it
// (a menu page, the level being flown, the title sequence).
#include <exception>

#include "console/Console.h"
#include "shell/GameData.h"
#include "shell/Main.h"

void TForm1::StartConsoleAnim(const char* entry) {
    try {
        consoleAnim = std::make_unique<ANMFile>(archive.get(), entry, &art);
    } catch (const std::exception& e) {
        ConsolePrintf("%s", e.what());
        return;
    }
    animReturn = Here();
    introStarted = 0;
    mode = ModeAnim;
    ConsoleToggleNow();
}

void TForm1::StopConsoleAnim() {
    consoleAnim.reset();
    GoBackTo(animReturn);
}

void TForm1::AnimFrame() {
    if (!introStarted) {
        introStarted = 1;
        phaseTime = Now();
    }
    while (Now() - phaseTime > 100) {
        phaseTime += 100;
        if (!consoleAnim->NextFrame()) {
            StopConsoleAnim();
            return;
        }
    }
    Render* r = activeRender;
    r->Begin2D();
    r->DrawImage(0, 0, kNeutralColour, 200, 320, consoleAnim->texture.get());
    r->End2D();
    DrawConsole();
}
