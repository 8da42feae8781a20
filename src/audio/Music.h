// Music: one MIDI entry of the group archive at a time, copied to the
// temporary file and played by the sequencer under the alias "brom".
// Selecting is two-step: SelectMusic marks an entry pending and the frame
// loop starts it with StartPendingMusic at the end of the next frame. The
// sequencer's end-of-play notification reaches the window procedure, which
// repeats the piece while music is active.
#pragma once

#include <cstdint>

#include "platform/Handles.h"

class GroupFile;

struct MusicState {
    int32_t pending = 0;   // selected, not yet started
    int32_t active = 0;    // from a start to the next stop; stays 1 while muted
    int32_t disabled = 0;  // music switched off
    GroupFile* archive = nullptr;
    char entryName[256] = {};
    WindowHandle notifyWindow = nullptr;
};

extern MusicState musicState;

// Throws MessageError("Music file does not exist\n"), changing nothing, when
// the archive has no such entry. Names longer than 255 characters are cut
// to 255 first.
void SelectMusic(GroupFile* archive, const char* entryName);
void StartPendingMusic(WindowHandle window);
void StopMusic();
int32_t IsMusicActive();
void SetMusicMuted(int32_t disabled);

// What the window procedure does with the sequencer's notification while
// music is active: asks the mode and, when the piece has stopped, plays it
// again from the start.
void RepeatMusicIfStopped(WindowHandle window);
