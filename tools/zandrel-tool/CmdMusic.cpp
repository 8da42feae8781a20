// music ENTRY OUT.wav [--seconds S]: a MIDI entry rendered through the
// program's own sequencer (SDL_mixer with FluidSynth) into a wave file.
// The audio device is SDL's disk driver without its real-time delay, so the
// piece renders as fast as the synthesiser runs; the mixed stream is taken
// after mixing, exactly as the device would get it.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "audio/Sequencer.h"
#include "audio/TempMidi.h"
#include "data/GroupFile.h"
#include "zandrel-tool/Tool.h"
#include "zandrel-tool/WavFile.h"

namespace {
struct Capture {
    std::mutex lock;
    bool recording = true;
    bool started = false;  // the piece was seen playing
    size_t limit = 0;
    std::vector<uint8_t> bytes;
};
Capture capture;

// Runs on the audio thread after each buffer is mixed. The capture starts
// with the first buffer that holds the piece and ends with the one in
// which it ended.
void TakeMix(void*, Uint8* stream, int length) {
    std::lock_guard<std::mutex> hold(capture.lock);
    if (!capture.recording) return;
    bool playing = Mix_PlayingMusic() != 0;
    if (!capture.started && !playing) return;
    capture.started = true;
    if (!playing) capture.recording = false;
    size_t room = capture.limit - capture.bytes.size();
    size_t take = std::min(room, static_cast<size_t>(length));
    capture.bytes.insert(capture.bytes.end(), stream, stream + take);
    if (capture.bytes.size() >= capture.limit) capture.recording = false;
}

bool Recording() {
    std::lock_guard<std::mutex> hold(capture.lock);
    return capture.recording;
}

int Send(const std::string& command, std::string* reply = nullptr) {
    char text[256];
    uint32_t error = SendSequencerCommand(command.c_str(), text, sizeof text, nullptr);
    if (reply) *reply = text;
    return static_cast<int>(error);
}

int RunMusic(ToolContext& context, std::vector<std::string>& args) {
    double seconds = 600;  // a whole piece, within reason
    if (args.size() == 4 && args[2] == "--seconds") {
        char* end = nullptr;
        seconds = strtod(args[3].c_str(), &end);
        if (args[3].empty() || *end || !(seconds > 0 && seconds <= 3600))
            return ToolUsage("--seconds must be more than 0 and at most 3600: " + args[3]);
        args.resize(2);
    }
    if (args.size() != 2) return ToolUsage("usage: music ENTRY OUT.wav [--seconds S]");
    GroupFile* archive = context.Archive();
    if (!archive) return 1;
    int32_t size = archive->EntrySize(args[0].c_str());
    if (size < 0) return ToolFail("no entry " + args[0]);
    std::vector<uint8_t> midi(static_cast<size_t>(size));
    if (size > 0 && !archive->ReadWholeEntry(args[0].c_str(), midi.data())) return ToolFail("cannot read " + args[0]);
    if (!WriteTempMidi(midi.data(), midi.size())) return ToolFail("cannot write the temporary MIDI file");

    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    // The disk driver announces itself as a critical message; here it is
    // expected.
    SDL_LogSetPriority(SDL_LOG_CATEGORY_AUDIO, SDL_NUM_LOG_PRIORITIES);
    // The status waits for the piece the open has the sequencer make.
    std::string mode;
    if (Send("open sequencer!" + TempMidiPath() + " alias render") != 0 || Send("status render mode", &mode) != 0) {
        DeleteTempMidi();
        return ToolFail("the sequencer cannot play " + args[0] + " (" + Mix_GetError() + ")");
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (format != AUDIO_S16SYS) {
        Send("close render");
        DeleteTempMidi();
        return ToolFail("the mixer runs in a format other than 16-bit");
    }
    size_t frame = static_cast<size_t>(channels) * 2;
    capture.limit = static_cast<size_t>(seconds * rate) * frame;
    Mix_SetPostMix(TakeMix, nullptr);
    if (Send("play render") != 0) {
        Mix_SetPostMix(nullptr, nullptr);
        Send("close render");
        DeleteTempMidi();
        return ToolFail("the sequencer cannot play " + args[0] + " (" + Mix_GetError() + ")");
    }
    while (Recording()) SDL_Delay(5);
    Mix_SetPostMix(nullptr, nullptr);
    Send("close render");
    DeleteTempMidi();
    std::vector<uint8_t> bytes;
    {
        std::lock_guard<std::mutex> hold(capture.lock);
        bytes.swap(capture.bytes);
    }
    bytes.resize(bytes.size() / frame * frame);
    if (!WriteWavFile(args[1], rate, channels, 16, bytes)) return ToolFail("cannot write " + args[1]);
    printf("%s: %.2f s at %d Hz, %d channels\n", args[1].c_str(), static_cast<double>(bytes.size() / frame) / rate, rate,
           channels);
    return 0;
}

ToolRegistration reg{{"music",
                      "  music ENTRY OUT.wav [--seconds S]\n"
                      "                             render a MIDI entry through the sequencer to a WAV\n"
                      "                             (the whole piece, or its first S seconds)",
                      RunMusic}};
}  // namespace
