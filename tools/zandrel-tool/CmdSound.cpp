// sound ENTRY OUT.wav, voice [--rts FILE] N OUT.wav: the sample the sound
// loaders build from an entry, as a wave file any player reads.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/RTSFile.h"
#include "audio/SoundLoading.h"
#include "common/ByteOrder.h"
#include "common/Numbers.h"
#include "data/GroupFile.h"
#include "shell/ArchiveSearch.h"
#include "shell/DataPaths.h"
#include "zandrel-tool/Tool.h"
#include "zandrel-tool/WavFile.h"

namespace {
// The loaders take any entry's window as samples; the tool writes one only
// from an entry that starts as Creative Voice data, and otherwise says what
// the entry holds, as far as its first bytes tell.
std::string NotASound(GroupFile* archive, const std::string& name) {
    // An empty result lets RunSound go on to the loader; any other text is the reason it refuses
    // with.
    const int32_t size = archive->EntrySize(name.c_str());
    if (size < 0) return "";  // absent: WriteSample says so
    uint8_t head[20] = {};
    // At most 20 bytes are read, fewer from a short entry: one of 6 bytes gives n = 6.
    const int32_t n = std::min<int32_t>(size, sizeof head);
    if (n > 0 && !archive->ReadEntry(name.c_str(), head, n, 0)) return "cannot read " + name;
    // The length is tested first, so an entry too short for a signature cannot match on the zeros
    // that fill the rest of head.
    auto starts = [&](const char* text, size_t length) { return size_t(n) >= length && memcmp(head, text, length) == 0; };
    // The text is 19 characters plus the byte 1A, 20 in all, which is why head has that size.
    if (starts("Creative Voice File\x1A", 20)) return "";
    // Text signatures are tried before numbers, and the first match wins. The last two go by the
    // leading little-endian integer: bytes 07 00 00 00 read as 7 and are reported as a map, while
    // 1 counts as tile art only when at least 16 bytes are there.
    const char* what = starts("MThd", 4)                    ? "MIDI music"
                       : starts("LPF ", 4)                  ? "an animation"
                       : starts("RIFF", 4)                  ? "a RIFF (WAV) file"
                       : n >= 4 && ReadLEInt32(head) == 7   ? "a map"
                       : n >= 16 && ReadLEInt32(head) == 1  ? "tile art"
                                                            : nullptr;
    if (what) return name + " is " + what + ", not a sound (Creative Voice data)";
    return name + " is not a sound: it does not start as Creative Voice data";
}

// Shared end of both commands. A null sample is the loaders' way of saying there is nothing to
// write; what names the entry or voice for that message. The sample is only read here, not freed.
int WriteSample(const SoundSample* sample, const std::string& what, const std::string& out) {
    if (!sample) return ToolFail(what + " is absent or too short to hold a sound");
    const WaveFormat& f = sample->format;
    // Rate, channels and sample width come from the sample's own format, so the header matches the
    // data whatever the loader produced.
    if (!WriteWavFile(out, static_cast<int>(f.samplesPerSecond), f.channels, f.bitsPerSample, sample->data))
        return ToolFail("cannot write " + out);
    printf("%s: %d bytes at %u Hz\n", out.c_str(), sample->byteCount, f.samplesPerSecond);
    return 0;
}

int RunSound(ToolContext& context, std::vector<std::string>& args) {
    if (args.size() != 2) return ToolUsage("usage: sound ENTRY OUT.wav");
    GroupFile* archive = context.Archive();
    if (!archive) return 1;
    if (std::string refusal = NotASound(archive, args[0]); !refusal.empty()) return ToolFail(refusal);
    return WriteSample(LoadSound(archive, args[0].c_str()), "entry " + args[0], args[1]);
}

// The voice archive next to the group archive the tool uses.
std::string DefaultVoiceArchive(ToolContext& context) {
    std::string grp = context.grpPath.empty() ? FindDefaultArchive() : context.grpPath;
    // Keeps the directory part: /games/demo/a.grp gives /games/demo, and a bare a.grp gives the
    // current directory.
    size_t slash = grp.rfind('/');
    return FindDataFile(slash == std::string::npos ? "." : grp.substr(0, slash), kVoiceArchiveName);
}

int RunVoice(ToolContext& context, std::vector<std::string>& args) {
    std::string rtsPath;
    // The option is recognised only in front and with exactly four arguments; any other
    // arrangement fails the count check below.
    if (args.size() == 4 && args[0] == "--rts") {
        rtsPath = args[1];
        // Drops the option and its file, already copied to rtsPath, so that N and OUT.wav are
        // args[0] and args[1] in both forms.
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2) return ToolUsage("usage: voice [--rts FILE] N OUT.wav");
    long long n = 0;
    // The upper limit also makes the later cast to int32_t lossless.
    if (!ParseInteger(args[0], 0, 99999, n)) return ToolUsage("voice number must be 0 to 99999: " + args[0]);
    if (rtsPath.empty()) rtsPath = DefaultVoiceArchive(context);
    RTSFile voices;
    // The empty path is tested first, so Open is not called without a name; the message then falls
    // back to the standard archive name.
    if (rtsPath.empty() || !voices.Open(rtsPath.c_str()))
        return ToolFail("cannot open voice archive " + (rtsPath.empty() ? std::string(kVoiceArchiveName) : rtsPath));
    return WriteSample(LoadVoice(&voices, static_cast<int32_t>(n)), "voice " + args[0], args[1]);
}

// Each command has its own registration object, since one object carries one name, help text and
// function.
ToolRegistration soundCommand{{"sound", "  sound ENTRY OUT.wav        write an entry's sound as an 8 kHz 8-bit WAV", RunSound}};
ToolRegistration voiceCommand{{"voice",
                               "  voice [--rts FILE] N OUT.wav\n"
                               "                             write voice archive entry N as an 8 kHz 8-bit WAV",
                               RunVoice}};
}  // namespace
