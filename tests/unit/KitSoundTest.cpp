// The kit's sounds as ordinary tools see them: ffmpeg reads every sound
// entry and every voice clip as Creative Voice, 8 kHz unsigned 8-bit mono,
// and what it decodes is exactly the window the sound loaders take (from
// byte 48 to 16 bytes before the end).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "common/ByteOrder.h"
#include "data/GroupFile.h"
#include "kit/VocWriter.h"
#include "shell/GameData.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
// Does no range check: the caller must have made sure that four bytes follow the given offset.
int32_t Int32At(const std::vector<uint8_t>& b, size_t at) { return ReadLEInt32(b.data() + at); }

std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Checks one file: stream format by ffprobe, samples by ffmpeg.
void ExpectDecodesAsWindow(const std::vector<uint8_t>& voc, const std::string& what) {
    SCOPED_TRACE(what);
    // An assertion in a helper leaves just the helper, so a bad sound ends its own check and the
    // calling loop goes on to the next. More than 64 bytes are needed here, or the window below
    // would have its end before its start.
    ASSERT_GT(voc.size(), static_cast<size_t>(kVocSampleOffset + kVocTrailer));
    TempDir dir;
    std::string in = dir.Write("sound.voc", Text(voc));
    ASSERT_EQ(RunProgram({"ffprobe", "-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels", "-of",
                          "default=noprint_wrappers=1", in},
                         dir.File("probe.txt")),
              0);
    std::string probe = Text(ReadFileBytes(dir.File("probe.txt")));
    EXPECT_NE(probe.find("codec_name=pcm_u8"), std::string::npos) << probe;
    EXPECT_NE(probe.find("sample_rate=8000"), std::string::npos) << probe;
    EXPECT_NE(probe.find("channels=1"), std::string::npos) << probe;
    // Raw u8 output has no header and is the input's own sample format, so the file can be
    // compared byte for byte with the window.
    ASSERT_EQ(RunProgram({"ffmpeg", "-nostdin", "-v", "error", "-i", in, "-f", "u8", "-y", dir.File("pcm.raw")}, "/dev/null"), 0);
    std::vector<uint8_t> window(voc.begin() + kVocSampleOffset, voc.end() - kVocTrailer);
    std::vector<uint8_t> decoded = ReadFileBytes(dir.File("pcm.raw"));
    EXPECT_EQ(decoded.size(), window.size());
    EXPECT_TRUE(decoded == window) << "decoded samples differ from the loaders' window";
}
}  // namespace

TEST(KitSound, WriterPutsTheSampleExactlyInTheLoadersWindow) {
    // The cases cover no samples, a single one, both extremes of a byte, and 70000, more than a
    // 16-bit length can count.
    const std::vector<std::vector<uint8_t>> cases = {{}, {0x80}, {1, 2, 3, 250, 255, 0}, std::vector<uint8_t>(70000, 7)};
    for (const auto& samples : cases) {
        std::vector<uint8_t> voc = WriteVoc(samples);
        ASSERT_EQ(voc.size(), samples.size() + kVocSampleOffset + kVocTrailer);
        EXPECT_TRUE(std::equal(samples.begin(), samples.end(), voc.begin() + kVocSampleOffset));
    }
    std::vector<uint8_t> ramp;
    // Steps of 3 wrap at 256 (index 85 gives 255, index 86 gives 2), and since 3 shares no factor
    // with 256 every byte value occurs.
    for (int i = 0; i < 4000; ++i) ramp.push_back(static_cast<uint8_t>(i * 3));
    ExpectDecodesAsWindow(WriteVoc(ramp), "fixture");
}

TEST(KitSound, FfmpegDecodesEverySoundEntry) {
    GroupFile g;
    ASSERT_TRUE(g.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    std::set<std::string> names(std::begin(soundEntryNames), std::end(soundEntryNames));
    EXPECT_EQ(names.size(), 15u);
    for (const std::string& name : names) {
        // A negative size becomes 0, so the next assertion reports the entry by name; cast
        // directly it would ask for a huge buffer.
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, g.EntrySize(name.c_str()))));
        ASSERT_FALSE(bytes.empty()) << name;
        ASSERT_TRUE(g.ReadWholeEntry(name.c_str(), bytes.data()));
        ExpectDecodesAsWindow(bytes, name);
        // A sound worth hearing: at least a tenth of a second, not silence.
        EXPECT_GE(bytes.size() - 64, 240u) << name;
        // Starting from opposite ends lets the first sample set both limits. A constant sound
        // gives a spread of 0.
        int low = 255, high = 0;
        for (size_t i = 48; i + 16 < bytes.size(); ++i) {
            low = std::min<int>(low, bytes[i]);
            high = std::max<int>(high, bytes[i]);
        }
        EXPECT_GT(high - low, 100) << name;
    }
}

TEST(KitSound, VoiceArchiveHoldsTheClipsTheShellLoads) {
    std::vector<uint8_t> rts = ReadFileBytes(std::string(ZANDREL_BUILD_DATA_DIR) + "/brom.rts");
    ASSERT_GE(rts.size(), 12u);
    const size_t directory = static_cast<size_t>(Int32At(rts, 8));
    // Entries 1 to 10 are loaded; entry 0 exists too.
    for (int n = 0; n <= kVoiceClipCount; ++n) {
        // Directory records are 16 bytes, with the clip's offset at byte 0 and its size at byte 4:
        // entry 3 starts 48 bytes into the directory.
        size_t record = directory + 16 * static_cast<size_t>(n);
        ASSERT_LE(record + 16, rts.size()) << "entry " << n;
        size_t offset = static_cast<size_t>(Int32At(rts, record)), size = static_cast<size_t>(Int32At(rts, record + 4));
        ASSERT_LE(offset + size, rts.size()) << "entry " << n;
        std::vector<uint8_t> clip(rts.begin() + offset, rts.begin() + offset + size);
        ExpectDecodesAsWindow(clip, "voice " + std::to_string(n));
        EXPECT_GE(size, 64u + 2400u) << "entry " << n << " should last more than 0.3 s";
        // Voiced like speech: the loudest tenth of a second repeats itself
        // at a pitch between 80 and 300 Hz.
        std::vector<float> s;
        // Centred on zero, since a constant offset would make any sound look like itself at every
        // lag.
        for (size_t i = 48; i + 16 < clip.size(); ++i) s.push_back(static_cast<float>(clip[i]) - 128);
        const size_t w = 800;
        ASSERT_GT(s.size(), w);
        size_t best = 0;
        double bestEnergy = -1;
        // Windows of 800 samples overlap, starting 100 apart. The energy to beat starts at -1, so
        // even a silent window is taken.
        for (size_t i = 0; i + w <= s.size(); i += 100) {
            double e = 0;
            for (size_t k = 0; k < w; ++k) e += s[i + k] * s[i + k];
            if (e > bestEnergy) bestEnergy = e, best = i;
        }
        double peak = 0;
        // The lags run from 26 to 100 samples, one period of each pitch limit at 8000 samples a
        // second.
        for (size_t lag = 8000 / 300; lag <= 8000 / 80; ++lag) {
            double sum = 0;
            for (size_t k = 0; k + lag < w; ++k) sum += s[best + k] * s[best + k + lag];
            // The sum has w - lag products but is divided by the energy of all w samples, so a
            // steady tone stays below 1: about 700/800, or 0.875, at lag 100.
            peak = std::max(peak, sum / bestEnergy);
        }
        EXPECT_GT(peak, 0.45) << "entry " << n << " has no steady pitch";
    }
}
