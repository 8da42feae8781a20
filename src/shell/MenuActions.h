// The actions of the menu items: functions without arguments that act on
// the main form, and on its menuItem, the item being chosen.
#pragma once

void DoNothing();
void OpenEpisodePage();
void OpenMultiplayerPage();
void OpenOptionsPage();
void OpenConnectPage();
void OpenStartServerPage();
void ChooseEpisode1();
void ChooseEpisode2();
void ChooseEpisode3();
void StartSkill1();
void StartSkill2();
void StartSkill3();
void StartSkill4();
void CloseProgram();
void BackToTitle();
void FlipValue();
void WindowSwitch();
void ApplyMode();
void DepthSwitch();
void RendererSwitch();
void SoundSwitch();
void MusicSwitch();
