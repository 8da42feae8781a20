// The actions of the menu items: each acts on the form the item is chosen
// on, and on its menuItem, the item being chosen.
#pragma once

class TForm1;

void DoNothing(TForm1& form);
void OpenEpisodePage(TForm1& form);
void OpenMultiplayerPage(TForm1& form);
void OpenOptionsPage(TForm1& form);
void OpenConnectPage(TForm1& form);
void OpenStartServerPage(TForm1& form);
void ChooseEpisode1(TForm1& form);
void ChooseEpisode2(TForm1& form);
void ChooseEpisode3(TForm1& form);
void StartSkill1(TForm1& form);
void StartSkill2(TForm1& form);
void StartSkill3(TForm1& form);
void StartSkill4(TForm1& form);
void CloseProgram(TForm1& form);
void BackToTitle(TForm1& form);
void FlipValue(TForm1& form);
void WindowSwitch(TForm1& form);
void ApplyMode(TForm1& form);
void DepthSwitch(TForm1& form);
void RendererSwitch(TForm1& form);
void SoundSwitch(TForm1& form);
void MusicSwitch(TForm1& form);
