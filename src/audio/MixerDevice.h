// The one audio output of the process, shared by the sound engine and the
// music sequencer. Opening counts: each successful OpenMixer is paired with
// one CloseMixer, and the device closes with the last of them.
#pragma once

enum class MixerOpenResult {
    Opened,
    NoAudio,   // the audio subsystem cannot start (no driver)
    NoDevice,  // the output device cannot be opened
};

// 32 mixer channels at the device's own rate and format.
constexpr int kMixerChannels = 32;

MixerOpenResult OpenMixer();
void CloseMixer();
