// zandrel-tool sound, voice and music, checked with ffmpeg: the sound WAVs
// hold exactly the loaders' window, and the music WAV holds the piece as
// FluidSynth renders it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "kit/GrpWriter.h"
#include "kit/RtsWriter.h"
#include "support/MusicFixtures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
// Built from the iterator range, so zero bytes in archive data survive instead of ending the
// string.
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::vector<uint8_t> Entry(size_t size, uint8_t seed) {
    std::vector<uint8_t> b(size);
    // The sum wraps modulo 256: seed 2 at i = 48 gives 2 + 624 + 1 = 627, stored as 115. The i >>
    // 5 term keeps the pattern from repeating every 256 bytes, so a window taken from the wrong
    // offset doesn't compare equal.
    for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(seed + i * 13 + (i >> 5));
    return b;
}

// The same, starting as Creative Voice data (the signature lies before the
// sample window).
std::vector<uint8_t> VocEntry(size_t size, uint8_t seed) {
    std::vector<uint8_t> b = Entry(size, seed);
    const char signature[] = "Creative Voice File\x1A";
    // The signature is 20 bytes without its terminating zero, which must not be copied; a shorter
    // entry gets only as much as fits.
    std::copy(signature, signature + std::min<size_t>(20, size), b.begin());
    return b;
}

// Standard error lands in tool.err, which the assertions read back to explain an unexpected exit
// code.
int Tool(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> argv = {ZANDREL_TOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(argv, dir.File("tool.out"), dir.File("tool.err"));
}

// Gives "key=value" lines for the callers to search. The exit code is not checked, since a failed
// probe lacks the expected lines and fails those searches.
std::string Probe(const std::string& file, const TempDir& dir) {
    RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels:stream=duration", "-of",
                "default=noprint_wrappers=1", file},
               dir.File("probe.txt"));
    return Text(ReadFileBytes(dir.File("probe.txt")));
}

// The file decoded by ffmpeg into raw samples of the given format.
std::vector<uint8_t> Decode(const std::string& file, const char* format, const TempDir& dir) {
    std::string raw = dir.File("decoded.raw");
    // Each call reuses decoded.raw, hence -y. A failed decode yields no bytes, so the callers'
    // comparisons fail rather than see an earlier result.
    if (RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", file, "-f", format, "-y", raw}, "/dev/null") != 0) return {};
    return ReadFileBytes(raw);
}
}  // namespace

TEST(SoundTool, SoundAndVoiceWavsHoldTheWindow) {
    TempDir dir;
    // With 48 bytes skipped in front and 16 behind, these leave 936 and 713 samples. TINY.VOC, at
    // 63 bytes, is one short of even the 64 that are cut away.
    const auto sound = VocEntry(1000, 1), voice = Entry(777, 2);
    std::string grp = dir.Write("s.grp", Text(WriteGrp({{"TONE.VOC", sound}, {"TINY.VOC", VocEntry(63, 3)}})));
    std::string rts = dir.Write("v.rts", Text(WriteRts({{"A", Entry(100, 4)}, {"B", voice}})));

    struct Case {
        std::vector<std::string> args;
        // Points at the locals above, which outlive the table.
        const std::vector<uint8_t>* entry;
    };
    const Case cases[] = {
        {{"--grp", grp, "sound", "TONE.VOC", dir.File("s.wav")}, &sound},
        {{"voice", "--rts", rts, "1", dir.File("v.wav")}, &voice},
    };
    for (const Case& c : cases) {
        // The output path has to stay the last argument of each case.
        const std::string& out = c.args.back();
        SCOPED_TRACE(out);
        ASSERT_EQ(Tool(c.args, dir), 0) << Text(ReadFileBytes(dir.File("tool.err")));
        std::string probe = Probe(out, dir);
        EXPECT_NE(probe.find("codec_name=pcm_u8"), std::string::npos) << probe;
        EXPECT_NE(probe.find("sample_rate=8000"), std::string::npos) << probe;
        EXPECT_NE(probe.find("channels=1"), std::string::npos) << probe;
        std::vector<uint8_t> window(c.entry->begin() + 48, c.entry->end() - 16);
        EXPECT_TRUE(Decode(out, "u8", dir) == window) << "decoded samples differ from the entry's window";
    }

    // No sample: an absent or too short entry, a voice past the directory.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--grp", grp, "sound", "TINY.VOC", dir.File("x.wav")},
          {"--grp", grp, "sound", "NONE.VOC", dir.File("x.wav")},
          {"voice", "--rts", rts, "2", dir.File("x.wav")},
          {"voice", "--rts", dir.File("none.rts"), "1", dir.File("x.wav")},
          {"voice", "--rts", rts, "one", dir.File("x.wav")}}) {
        // The argument before the output path names the sound or voice. Voice numbers count from
        // 0, so "2" is past A and B and exits with 1, while "one" is no number and counts as a
        // wrong command line, 2.
        EXPECT_EQ(Tool(args, dir), args[args.size() - 2] == "one" ? 2 : 1) << args[args.size() - 2];
        EXPECT_TRUE(ReadFileBytes(dir.File("x.wav")).empty());
    }
}

TEST(SoundTool, MusicRendersThroughTheSequencer) {
    TempDir dir;
    std::string grp = dir.Write("m.grp", Text(WriteGrp({{"SONG.MID", ShortPiece(4)}})));
    ASSERT_EQ(Tool({"--grp", grp, "music", "SONG.MID", dir.File("m.wav"), "--seconds", "1.5"}, dir), 0)
        << Text(ReadFileBytes(dir.File("tool.err")));
    std::string probe = Probe(dir.File("m.wav"), dir);
    EXPECT_NE(probe.find("codec_name=pcm_s16le"), std::string::npos) << probe;
    EXPECT_NE(probe.find("duration=1.500000"), std::string::npos) << probe;

    std::vector<uint8_t> pcm = Decode(dir.File("m.wav"), "s16le", dir);
    ASSERT_FALSE(pcm.empty());
    double sum = 0;
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
        // Joins two little-endian bytes and restores the sign: 0x38, 0xFF becomes 0xFF38, which is
        // -200.
        double v = static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8);
        sum += v * v;
    }
    // The root mean square over both channels together; silence would give 0.
    EXPECT_GT(std::sqrt(sum / static_cast<double>(pcm.size() / 2)), 300) << "the piano was not heard";

    // The whole piece: its two seconds and the notes dying away, no more.
    ASSERT_EQ(Tool({"--grp", grp, "music", "SONG.MID", dir.File("w.wav")}, dir), 0);
    // 44100 frames a second of two 16-bit channels, so 352800 bytes are 2 seconds. A failed decode
    // counts as 0 and fails the lower bound.
    double seconds = static_cast<double>(Decode(dir.File("w.wav"), "s16le", dir).size()) / (44100 * 4);
    EXPECT_GT(seconds, 2.0);
    EXPECT_LT(seconds, 10.0);

    EXPECT_EQ(Tool({"--grp", grp, "music", "NONE.MID", dir.File("x.wav")}, dir), 1);
    // SONG.MID exists, so the 2 comes from the zero length, unlike the 1 for a missing piece.
    EXPECT_EQ(Tool({"--grp", grp, "music", "SONG.MID", dir.File("x.wav"), "--seconds", "0"}, dir), 2);
}
