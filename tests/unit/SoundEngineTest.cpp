// The sound engine on real SDL audio (the disk driver): channel choice by
// group, what the mixed output holds for plain, looping and muted plays,
// and the set-up failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "audio/DirectSoundEngine.h"
#include "platform/Tick.h"
#include "support/ConsoleCapture.h"
#include "support/DiskAudio.h"

namespace {
// A 500 Hz tone at 8 kHz, unsigned 8-bit.
SoundSample Tone(double seconds) {
    SoundSample s;
    s.name = "tone";
    s.data.resize(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < s.data.size(); ++i)
        s.data[i] = static_cast<uint8_t>(128 + 100 * std::sin(2 * M_PI * 500 * static_cast<double>(i) / 8000));
    s.byteCount = static_cast<int32_t>(s.data.size());
    return s;
}

// The engine as the shell lays it out: channel 0 serves group 1, channel 1
// group 2, the rest group 0.
std::unique_ptr<DirectSoundEngine> ShellEngine() {
    auto engine = std::make_unique<DirectSoundEngine>(nullptr);
    engine->SetMuted(0);
    engine->SetChannelGroup(0, 1);
    engine->SetChannelGroup(1, 2);
    return engine;
}
}  // namespace

TEST(SoundEngine, ChannelChoiceFollowsTheGroups) {
    DiskAudio disk;
    ConsoleCapture console;
    auto engine = ShellEngine();
    ASSERT_EQ(engine->IsReady(), 1);
    EXPECT_TRUE(console.Contains("DirectSound initialization OK"));
    SoundSample tone = Tone(0.05);

    // Thirty plays in group 0 fill channels 2 to 31; the thirty-first cuts
    // off the earliest started, channel 2, though its sound has finished.
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(engine->PlaySound(&tone, 0, 0), 2 + i);
        if (i == 0) Sleep(100);  // channel 2 clearly started first
    }
    Sleep(60);
    console.Clear();

    struct Step {
        const char* what;
        int group;
        int expected;
    };
    const Step steps[] = {
        {"31st play in group 0 reuses channel 2", 0, 2},
        {"then channel 3, now the earliest", 0, 3},
        {"voice key on channel 0", 1, 0},
        {"next voice key cuts it off", 1, 0},
        {"group 2 has channel 1", 2, 1},
        {"no channel serves group 5", 5, -1},
        {"nor group -1", -1, -1},
    };
    for (const Step& s : steps) EXPECT_EQ(engine->PlaySound(&tone, s.group, 0), s.expected) << s.what;
    EXPECT_EQ(engine->PlaySound(nullptr, 0, 0), -1) << "no sample";
    EXPECT_EQ(console.Text(), "") << "refused plays print nothing";

    // An empty sample (from an entry of exactly 64 bytes) makes no buffer;
    // the channel it cut off stays free.
    SoundSample empty;
    EXPECT_EQ(engine->PlaySound(&empty, 0, 0), -1);
    EXPECT_EQ(console.Text(), "DirectSound error: Could not create buffer\n");
    EXPECT_EQ(engine->channels[4].buffer, nullptr);
    EXPECT_EQ(engine->PlaySound(&tone, 0, 0), 4);
    console.Clear();

    // Out of range stops are ignored; a stopped channel is free again.
    engine->StopChannel(-1);
    engine->StopChannel(32);
    engine->StopChannel(17);
    EXPECT_EQ(engine->channels[17].buffer, nullptr);
    EXPECT_EQ(engine->PlaySound(&tone, 0, 0), 17);

    engine->SetMuted(1);
    for (int c = 0; c < 32; ++c) EXPECT_EQ(engine->channels[c].buffer, nullptr) << "channel " << c;
    EXPECT_EQ(engine->PlaySound(&tone, 0, 0), -1);
    EXPECT_EQ(engine->PlaySound(&tone, 1, 0), -1);
    engine->SetMuted(0);
    EXPECT_EQ(engine->PlaySound(&tone, 0, 0), 2) << "every channel free after the mute";
    EXPECT_EQ(engine->PlaySound(&tone, 1, 0), 0);
    EXPECT_EQ(console.Text(), "");

    engine.reset();
    EXPECT_TRUE(console.Contains("DirectSound deinitialized"));
}

// Each case plays into its own device until 0.75 s are out and measures them.
TEST(SoundEngine, MixedOutputHoldsWhatWasPlayed) {
    struct Case {
        const char* what;
        double toneSeconds;
        int looping;
        int muted;
        bool earlyLoud, lateLoud;  // 0.02-0.12 s, 0.45-0.7 s
    };
    const Case cases[] = {
        {"one play sounds, then the channel falls silent", 0.2, 0, 0, true, false},
        {"a looping play keeps sounding past its length", 0.1, 1, 0, true, true},
        {"a muted engine plays nothing", 0.2, 0, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DiskAudio disk;
        ConsoleCapture console;
        SoundSample tone = Tone(c.toneSeconds);
        {
            auto engine = ShellEngine();
            ASSERT_EQ(engine->IsReady(), 1);
            engine->SetMuted(c.muted);
            EXPECT_EQ(engine->PlaySound(&tone, 0, c.looping), c.muted ? -1 : 2);
            ASSERT_TRUE(disk.WaitFor(0.75));
        }
        double early = disk.Rms(0.02, 0.12), late = disk.Rms(0.45, 0.7);
        // The tone's amplitude is 100/128 of full scale, about 18000 RMS.
        if (c.earlyLoud) EXPECT_GT(early, 5000); else EXPECT_EQ(early, 0);
        if (c.lateLoud) EXPECT_GT(late, 5000); else EXPECT_EQ(late, 0);
    }
}

TEST(SoundEngine, FailedSetUpLeavesAnEngineThatPlaysNothing) {
    SoundSample tone = Tone(0.05);
    struct Case {
        const char* driver;
        const char* file;
        const char* message;
    };
    const Case cases[] = {
        {"no-such-driver", "/dev/null", "DirectSound is not installed\n"},
        {"disk", "/nonexistent-folder/out.raw", "Could not initialize DirectSound\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        DiskAudio disk;
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("SDL_DISKAUDIOFILE", c.file, 1);
        ConsoleCapture console;
        {
            DirectSoundEngine engine(nullptr);
            EXPECT_EQ(engine.IsReady(), 0);
            EXPECT_EQ(console.Text(), c.message);
            EXPECT_EQ(engine.PlaySound(&tone, 0, 0), -1);
            engine.StopChannel(2);
            engine.SetMuted(1);
            EXPECT_EQ(engine.muted, 1);
        }
        EXPECT_EQ(console.Text(), c.message) << "an engine that never opened releases nothing";
    }
}
