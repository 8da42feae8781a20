// What choosing a menu item does.
#include "shell/MenuActions.h"

#include "audio/Music.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"

// Carries out menu choices through small functions that fit MenuItem's action pointer: they turn
// pages, start a game, or flip an item's value and have the form put it into effect. The values
// live in the shared menu tables, so a switch changes its item first and the form's method then
// reads it back from there. Video choices also need their two calls in order: the options become
// vidWidth, vidHeight and vidDepth, and only then does the restart apply them.
void DoNothing(TForm1&) {}

void OpenEpisodePage(TForm1& form) { form.OpenMenuPage(episodeMenu); }
void OpenMultiplayerPage(TForm1& form) { form.OpenMenuPage(multiplayerMenu); }
void OpenOptionsPage(TForm1& form) { form.OpenMenuPage(optionsMenu); }
void OpenConnectPage(TForm1& form) { form.OpenMenuPage(connectMenu); }
void OpenStartServerPage(TForm1& form) { form.OpenMenuPage(startServerMenu); }

namespace {
// The skill page opens on its second skill.
void ChooseEpisode(TForm1& form, int episode) {
    form.OpenMenuPage(skillMenu, 1);
    // StartNewGame builds the map name from this later: episode 3 gives E3L1.MAP.
    form.episode = episode;
}

// Any non-zero value counts as on and becomes 0, so the result is always 0 or 1.
void FlipItem(MenuItem& item) { item.itemValue = item.itemValue == 0 ? 1 : 0; }
}  // namespace

void ChooseEpisode1(TForm1& form) { ChooseEpisode(form, 1); }
void ChooseEpisode2(TForm1& form) { ChooseEpisode(form, 2); }
void ChooseEpisode3(TForm1& form) { ChooseEpisode(form, 3); }

void StartSkill1(TForm1& form) { form.StartNewGame(1); }
void StartSkill2(TForm1& form) { form.StartNewGame(2); }
void StartSkill3(TForm1& form) { form.StartNewGame(3); }
void StartSkill4(TForm1& form) { form.StartNewGame(4); }

void CloseProgram(TForm1& form) { form.Close(); }

void BackToTitle(TForm1& form) { form.BackToTitle(); }

void FlipValue(TForm1& form) { FlipItem(*form.menuItem); }

void WindowSwitch(TForm1& form) {
    MenuItem& windowed = WindowedItem();
    FlipItem(windowed);
    // The disabled kind makes DepthSwitch return early and hides the value, which is itself kept
    // for the return to full screen.
    BitDepthItem().itemKind = windowed.itemValue == 1 ? kMenuDisabled : kMenuBitDepth;
    form.VideoSettingsFromOptions();
    form.VideoRestart();
}

void ApplyMode(TForm1& form) {
    form.VideoSettingsFromOptions();
    form.VideoRestart();
}

void DepthSwitch(TForm1& form) {
    MenuItem& depth = BitDepthItem();
    if (depth.itemKind == kMenuDisabled) return;
    depth.itemValue = 1 - depth.itemValue;
    form.VideoSettingsFromOptions();
    form.VideoRestart();
}

void RendererSwitch(TForm1& form) { form.SwitchRenderer(); }

void SoundSwitch(TForm1& form) {
    MenuItem& item = SoundItem();
    FlipItem(item);
    form.SoundSwitched();
}

void MusicSwitch(TForm1& form) {
    MenuItem& item = MusicItem();
    FlipItem(item);
    form.MusicSwitched();
}

void TForm1::VideoSettingsFromOptions() {
    const int mode = ResolutionItem().itemValue;
    // An index outside the mode table leaves the previous width and height in place.
    if (mode >= 0 && mode < videoModeCount) {
        vidWidth = videoModes[mode][0];
        vidHeight = videoModes[mode][1];
    }
    // Depth 0 stands for windowed, so this item overrides BIT DEPTH.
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
    // The item says on, the call says muted, hence the inversion: value 1 passes 0.
    if (sound) sound->SetMuted(SoundItem().itemValue == 0 ? 1 : 0);
}

void TForm1::MusicSwitched() { SetMusicMuted(MusicItem().itemValue == 0 ? 1 : 0); }
