#include "audio/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace {
// Main thread only. SDL_mixer counts its own opens too, but a second open
// that asks for another format than the device gave the first one closes
// and reopens the device under the first user; so the first open's result
// is shared here instead.
int openCount = 0;
}  // namespace

MixerOpenResult OpenMixer() {
    if (openCount > 0) {
        ++openCount;
        return MixerOpenResult::Opened;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return MixerOpenResult::NoAudio;
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MixerOpenResult::NoDevice;
    }
    Mix_AllocateChannels(kMixerChannels);
    openCount = 1;
    return MixerOpenResult::Opened;
}

void CloseMixer() {
    if (openCount == 0 || --openCount > 0) return;
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}
