#include "audio/Music.h"

#include <cstring>
#include <string>
#include <vector>

#include "audio/Sequencer.h"
#include "audio/TempMidi.h"
#include "console/Console.h"
#include "common/MessageError.h"
#include "data/GroupFile.h"

MusicState musicState;

namespace {
void Send(const std::string& command, WindowHandle callback = nullptr) {
    char reply[256];
    SendSequencerCommand(command.c_str(), reply, sizeof reply, callback);
}

void OpenAndPlay() {
    Send("open sequencer!" + TempMidiPath() + " alias brom");
    Send("play brom notify", musicState.notifyWindow);
}

// The entry's bytes into the temporary file; what cannot be read or written
// is reported, and the piece then stays silent.
void WriteEntry() {
    GroupFile* archive = musicState.archive;
    int32_t size = archive ? archive->EntrySize(musicState.entryName) : -1;
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || (size > 0 && !archive->ReadWholeEntry(musicState.entryName, bytes.data()))) {
        ConsolePrintf("Music file does not exist\n");
        bytes.clear();
    }
    if (!WriteTempMidi(bytes.data(), bytes.size()))
        ConsolePrintf("Could not write the temporary music file\n");
}
}  // namespace

void SelectMusic(GroupFile* archive, const char* entryName) {
    // The name is cut to what the state holds before the check, so that the
    // entry checked is the one later read.
    char name[sizeof musicState.entryName] = {};
    if (entryName) strncpy(name, entryName, sizeof name - 1);
    if (!archive || !entryName || archive->EntrySize(name) == -1) throw MessageError("Music file does not exist\n");
    // The sequencer plays standard MIDI files only; anything else is refused
    // before it replaces the piece chosen.
    char header[4] = {};
    if (archive->EntrySize(name) < 4 || !archive->ReadEntry(name, header, sizeof header, 0) ||
        memcmp(header, "MThd", 4) != 0)
        throw MessageError("Music file is not a MIDI file\n");
    musicState.archive = archive;
    memcpy(musicState.entryName, name, sizeof name);
    musicState.pending = 1;
}

void StartPendingMusic(WindowHandle window) {
    SequencerPoll();
    if (!musicState.pending) return;
    musicState.notifyWindow = window;
    musicState.pending = 0;
    if (musicState.active) StopMusic();
    WriteEntry();
    ConsolePrintf("Loaded music %s\n", musicState.entryName);
    if (!musicState.disabled) {
        OpenAndPlay();
        ConsolePrintf("Started music %s\n", musicState.entryName);
    }
    musicState.active = 1;
}

void StopMusic() {
    if (!musicState.active) return;
    musicState.active = 0;
    // While muted the device is already closed, so only the temporary file is left to remove.
    if (!musicState.disabled) {
        Send("close brom");
        ConsolePrintf("Music stopped\n");
    }
    DeleteTempMidi();
}

int32_t IsMusicActive() { return musicState.active; }

void SetMusicMuted(int32_t disabled) {
    musicState.disabled = disabled;
    if (!musicState.active) return;
    if (disabled) {
        Send("close brom");
        ConsolePrintf("Music stopped\n");
    } else {
        OpenAndPlay();
    }
}

void RepeatMusicIfStopped(WindowHandle window) {
    char mode[256];
    SendSequencerCommand("status brom mode", mode, sizeof mode, window);
    // With no piece open the status reply is empty, so nothing is played. A notification is posted
    // once per play, so the repeat asks for notify again.
    if (strcmp(mode, "stopped") == 0) SendSequencerCommand("play brom from 0 notify", mode, sizeof mode, window);
}
