// The temporary file the music sequencer plays: one fixed name inside a
// folder made for this process alone (mode 0700, under $XDG_RUNTIME_DIR or
// the system's temporary folder), so that no user file is clobbered and no
// planted link is followed. The folder goes when the process exits.
#pragma once

#include <cstddef>
#include <string>

constexpr const char* kTempMidiName = "tempmidi.~~~";

// The file's full path; "" when no private folder can be made.
const std::string& TempMidiPath();
// Creates or replaces the file with the bytes, never through a link.
// False, with no file left behind, when it cannot be written.
bool WriteTempMidi(const void* bytes, size_t size);
void DeleteTempMidi();
// Removes the private folders (and their music file) that runs killed
// before they could remove them left behind; those of running processes
// stay.
void RemoveLeftoverMusicFolders();
