// What choosing a menu item does.
#include "shell/MenuActions.h"

#include "audio/Music.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"

void DoNothing() {}

void OpenEpisodePage() { Form1->OpenMenuPage(episodeMenu); }
void OpenMultiplayerPage() { Form1->OpenMenuPage(multiplayerMenu); }
void OpenOptionsPage() { Form1->OpenMenuPage(optionsMenu); }
void OpenConnectPage() { Form1->OpenMenuPage(connectMenu); }
void OpenStartServerPage() { Form1->OpenMenuPage(startServerMenu); }

namespace {
// The skill page opens on its second skill.
void ChooseEpisode(int episode) {
    Form1->OpenMenuPage(skillMenu, 1);
    Form1->episode = episode;
}

void FlipItem(MenuItem& item) { item.itemValue = item.itemValue == 0 ? 1 : 0; }
}  // namespace

void ChooseEpisode1() { ChooseEpisode(1); }
void ChooseEpisode2() { ChooseEpisode(2); }
void ChooseEpisode3() { ChooseEpisode(3); }

void StartSkill1() { Form1->StartNewGame(1); }
void StartSkill2() { Form1->StartNewGame(2); }
void StartSkill3() { Form1->StartNewGame(3); }
void StartSkill4() { Form1->StartNewGame(4); }

void CloseProgram() { Form1->Close(); }

void BackToTitle() { Form1->BackToTitle(); }

void FlipValue() { FlipItem(*Form1->menuItem); }

void WindowSwitch() {
    MenuItem& windowed = WindowedItem();
    FlipItem(windowed);
    BitDepthItem().itemKind = windowed.itemValue == 1 ? kMenuDisabled : kMenuBitDepth;
    Form1->VideoSettingsFromOptions();
    Form1->VideoRestart();
}

void ApplyMode() {
    Form1->VideoSettingsFromOptions();
    Form1->VideoRestart();
}

void DepthSwitch() {
    MenuItem& depth = BitDepthItem();
    if (depth.itemKind == kMenuDisabled) return;
    depth.itemValue = 1 - depth.itemValue;
    Form1->VideoSettingsFromOptions();
    Form1->VideoRestart();
}

void RendererSwitch() { Form1->SwitchRenderer(); }

void SoundSwitch() {
    MenuItem& item = SoundItem();
    FlipItem(item);
    Form1->SoundSwitched();
}

void MusicSwitch() {
    MenuItem& item = MusicItem();
    FlipItem(item);
    Form1->MusicSwitched();
}

void TForm1::VideoSettingsFromOptions() {
    const int mode = ResolutionItem().itemValue;
    if (mode >= 0 && mode < videoModeCount) {
        vidWidth = videoModes[mode][0];
        vidHeight = videoModes[mode][1];
    }
    if (WindowedItem().itemValue != 0)
        vidDepth = 0;
    else
        vidDepth = BitDepthItem().itemValue != 0 ? 32 : 16;
}

// The intro plays again from its first frame; the loaded map stays.
void TForm1::BackToTitle() {
    StopFormMusic();
    mode = ModeIntro;
    phase = PhaseIntroFilm;
    SeekIntroFrame(0);
}

void TForm1::SoundSwitched() {
    if (sound) sound->SetMuted(SoundItem().itemValue == 0 ? 1 : 0);
}

void TForm1::MusicSwitched() { SetMusicMuted(MusicItem().itemValue == 0 ? 1 : 0); }
