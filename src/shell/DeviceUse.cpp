// The form's use of its devices: sounds, music, mouse, the intro film and
// the console panel. Each is safe to call while its device is missing.
#include "audio/Music.h"
#include "console/Console.h"
#include "shell/Main.h"

void TForm1::PlaySlot(int slot, int group) {
    if (sound) sound->PlaySound(sounds[slot], group, 0);
}

void TForm1::PlayVoice(int index, int group) {
    // No voice archive: Alt+F plays nothing.
    if (sound && voiceArchive) sound->PlaySound(voiceSounds[index], group, 0);
}

void TForm1::SelectFormMusic(const char* entry) { SelectMusic(archive.get(), entry); }

void TForm1::StartFormMusic() { StartPendingMusic(Handle()); }

void TForm1::StopFormMusic() { StopMusic(); }

void TForm1::ReadMouse(int32_t motion[4], int32_t buttons[8]) {
    if (mouse) {
        mouse->ReadMouse(1, motion, buttons);
        return;
    }
    for (int i = 0; i < 4; ++i) motion[i] = 0;
    for (int i = 0; i < 8; ++i) buttons[i] = 0;
}

void TForm1::AcquireMouse() {
    if (mouse) mouse->Acquire(1);
}

void TForm1::UnacquireMouse() {
    if (mouse) mouse->Unacquire(1);
}

int TForm1::NextIntroFrame() { return introAnim ? introAnim->NextFrame() : 0; }

int TForm1::IntroFrameNumber() const { return introAnim ? introAnim->currentFrame : 0; }

void TForm1::SeekIntroFrame(int frame) {
    if (introAnim) introAnim->SeekFrame(frame);
}

void TForm1::DrawIntroPicture(uint32_t colour) {
    if (introAnim) activeRender->DrawImage(0, 0, colour, 200, 320, introAnim->texture.get());
}

void TForm1::DrawConsole() {
    ConsoleSlide();
    ConsoleDraw();
}

void TForm1::FormWindowProc(const WindowMessage& message) {
    // The sequencer's end of a piece repeats it while music is on.
    if (message.kind == WindowMessage::Kind::Posted && message.message == MM_MCINOTIFY) {
        if (IsMusicActive()) {
            RepeatMusicIfStopped(Handle());
            return;
        }
    }
    // Sizes come in bursts while the window is dragged: the next frame
    // follows the last one.
    if (message.kind == WindowMessage::Kind::Resized) resizePending = true;
    DefaultWindowProc(message);
}
