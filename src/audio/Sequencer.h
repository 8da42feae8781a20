// The music sequencer: text commands on one named device that plays a
// standard MIDI file through SDL_mixer (FluidSynth with the General MIDI
// sound font installed on the system):
//   "open sequencer!FILE alias NAME"   load FILE under NAME
//   "play NAME [from 0] [notify]"      play from the start; with notify the
//                                      end of the piece (its last event, not
//                                      the last notes' decay) posts MM_MCINOTIFY
//   "status NAME mode"                 reply "playing" or "stopped"
//   "close NAME"                       stop and unload, no notification
// Main thread only; the notification comes back through the event pump.
// "open" checks the file and returns; the synthesiser for the piece (with
// its sound font) is made on a worker meanwhile. A play asked for before
// it is ready starts when SequencerPoll finds it ready; "status" and
// "close" wait for it.

#pragma once

#include <cstdint>

#include "platform/Handles.h"

enum SequencerError : uint32_t {
    kSequencerOk = 0,
    kSequencerUnknownCommand = 1,
    kSequencerNoSuchAlias = 2,   // no device open under the name
    kSequencerCannotOpen = 3,    // no output, or the file is no whole standard MIDI file
    kSequencerAliasInUse = 4,    // a device is already open
    kSequencerCannotPlay = 5,
};

// The reply ("" unless the command has one) goes into reply, cut to fit
// replyLength with its NUL. The end-of-play notification goes to the main
// form's window procedure, whatever window is given.
uint32_t SendSequencerCommand(const char* command, char* reply, uint32_t replyLength, WindowHandle callback);

// The sound font FluidSynth loads: $SDL_SOUNDFONTS when set, else the first
// General MIDI font installed in the usual places ("" when none).
const char* SequencerSoundFonts();

// Called by the frame loop: takes over a piece the worker has finished and
// starts the play asked for; returns at once while it is still being made.
void SequencerPoll();

// Tests: called where the piece is made, before it is.
void SetSequencerLoadHook(void (*hook)());
