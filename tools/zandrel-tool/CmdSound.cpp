// sound ENTRY OUT.wav, voice [--rts FILE] N OUT.wav: the sample the sound
// loaders build from an entry, as a wave file any player reads.
#include <cstdio>
#include <string>
#include <vector>

#include "audio/Rtsfile.h"
#include "audio/SoundLoading.h"
#include "common/Numbers.h"
#include "shell/ArchiveSearch.h"
#include "shell/DataPaths.h"
#include "zandrel-tool/Tool.h"
#include "zandrel-tool/WavFile.h"

namespace {
// Common end of both commands. It takes the loader's result unchecked, so a null sample becomes a
// message here, with what naming the source, as in "voice 12 is absent". The wave header is filled
// from the sample's own format.
int WriteSample(const SoundSample* sample, const std::string& what, const std::string& out) {
    if (!sample) return ToolFail(what + " is absent or too short to hold a sound");
    const WaveFormat& f = sample->format;
    if (!WriteWavFile(out, static_cast<int>(f.samplesPerSecond), f.channels, f.bitsPerSample, sample->data))
        return ToolFail("cannot write " + out);
    printf("%s: %d bytes at %u Hz\n", out.c_str(), sample->byteCount, f.samplesPerSecond);
    return 0;
}

int RunSound(ToolContext& context, std::vector<std::string>& args) {
    if (args.size() != 2) return ToolFail("usage: sound ENTRY OUT.wav");
    GroupFile* archive = context.Archive();
    if (!archive) return 1;
    return WriteSample(LoadSound(archive, args[0].c_str()), "entry " + args[0], args[1]);
}

// The voice archive next to the group archive the tool uses.
std::string DefaultVoiceArchive(ToolContext& context) {
    // The voice command never calls context.Archive(), so without --grp the path is still empty
    // and the search has to run here. "data/game.grp" gives the folder "data", and a bare
    // "game.grp" gives ".".
    std::string grp = context.grpPath.empty() ? FindDefaultArchive() : context.grpPath;
    size_t slash = grp.rfind('/');
    return FindDataFile(slash == std::string::npos ? "." : grp.substr(0, slash), kVoiceArchiveName);
}

int RunVoice(ToolContext& context, std::vector<std::string>& args) {
    std::string rtsPath;
    // Once the option and its file are erased, N and OUT.wav are args[0] and args[1] in both
    // forms. Any other count with --rts fails the size check below.
    if (args.size() == 4 && args[0] == "--rts") {
        rtsPath = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return ToolFail("usage: voice [--rts FILE] N OUT.wav");
    long long n = 0;
    // The upper bound also keeps the later cast to int32_t free of loss.
    if (!ParseInteger(args[0], 0, 99999, n)) return ToolFail("voice number must be 0 to 99999: " + args[0]);
    if (rtsPath.empty()) rtsPath = DefaultVoiceArchive(context);
    RTSFile voices;
    // The empty path is tested first, so Open is not tried without a name; the message then falls
    // back to the standard archive name.
    if (rtsPath.empty() || !voices.Open(rtsPath.c_str()))
        return ToolFail("cannot open voice archive " + (rtsPath.empty() ? std::string(kVoiceArchiveName) : rtsPath));
    return WriteSample(LoadVoice(&voices, static_cast<int32_t>(n)), "voice " + args[0], args[1]);
}

ToolRegistration soundCommand{{"sound", "  sound ENTRY OUT.wav        write an entry's sound as an 8 kHz 8-bit WAV", RunSound}};
ToolRegistration voiceCommand{{"voice",
                               "  voice [--rts FILE] N OUT.wav\n"
                               "                             write voice archive entry N as an 8 kHz 8-bit WAV",
                               RunVoice}};
}  // namespace
