// The form's use of its devices: sounds, music, mouse, films, the console
// panel and screenshots. Each is safe to call while its device is missing.
#include "console/Console.h"
#include "shell/Main.h"

void TForm1::PlaySlot(int, int) {}

void TForm1::PlayVoice(int, int) {}

void TForm1::SelectFormMusic(const char*) {}

void TForm1::StartFormMusic() {}

void TForm1::StopFormMusic() {}

void TForm1::ReadMouse(int32_t motion[4], int32_t buttons[8]) {
    for (int i = 0; i < 4; ++i) motion[i] = 0;
    for (int i = 0; i < 8; ++i) buttons[i] = 0;
}

void TForm1::AcquireMouse() {}

void TForm1::UnacquireMouse() {}

int TForm1::NextIntroFrame() { return 0; }

int TForm1::IntroFrameNumber() const { return 0; }

void TForm1::SeekIntroFrame(int) {}

void TForm1::DrawIntroPicture(uint32_t) {}

void TForm1::ToggleConsole() {}

bool TForm1::ConsolePanelOpen() const { return false; }

void TForm1::ConsoleStartClosingPanel() {}

void TForm1::DrawConsole() {}

void TForm1::FormWindowProc(const WindowMessage& message) { DefaultWindowProc(message); }
