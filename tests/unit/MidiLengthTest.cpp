// The length of a MIDI file, by which the sequencer ends a piece: the last
// end-of-track of any track, through the tempo map.
#include <gtest/gtest.h>

#include <vector>

#include "audio/MidiLength.h"
#include "kit/MidiWriter.h"
#include "support/MusicFixtures.h"

namespace {
double Seconds(const std::vector<uint8_t>& b) { return MidiSeconds(b.data(), b.size()); }
}  // namespace

TEST(MidiLength, FollowsTheTempoMapToTheLastTrackEnd) {
    EXPECT_DOUBLE_EQ(Seconds(ShortPiece(4)), 2.0);  // four quarters at 120

    // The conductor halves the tempo after two beats; the second track ends
    // later than the first. 2 beats at 0.5 s + 4 beats at 1 s.
    MidiTrack conductor, notes;
    conductor.Tempo(0, 500000);
    conductor.Tempo(960, 1000000);
    conductor.endTick = 960;
    notes.Note(0, 480, 0, 60, 100);
    notes.endTick = 480 * 6;
    EXPECT_DOUBLE_EQ(Seconds(WriteMidi({conductor, notes}, 480)), 5.0);

    // Hand-made: 25 frames a second of 40 ticks, running status, a sysex.
    const std::vector<uint8_t> smpte = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0xE7, 40,
        'M', 'T', 'r', 'k', 0, 0, 0, 17,
        0x00, 0x90, 60, 100,          // note on
        0x87, 0x68, 60, 0,            // 1000 ticks later, running status
        0x00, 0xF0, 0x02, 0x7E, 0xF7, // sysex
        0x00, 0xFF, 0x2F, 0x00};      // end of track
    EXPECT_DOUBLE_EQ(Seconds(smpte), 1.0);
}

// Hand-made tracks with no tempo event: 120 beats a minute throughout.
// Program change and channel pressure carry one data byte, the other
// channel messages two; a wrong count reads the next delta time as data.
TEST(MidiLength, DefaultTempoAndTheDataBytesOfEachMessage) {
    auto file = [](std::vector<uint8_t> events) {
        std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,  // 480 per quarter
                                  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(events.size() + 4)};
        b.insert(b.end(), events.begin(), events.end());
        b.insert(b.end(), {0x00, 0xFF, 0x2F, 0x00});
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> events;  // before the end of track
        double seconds;
    };
    const Case cases[] = {
        {"two quarters, no tempo", {0x00, 0x90, 60, 100, 0x87, 0x40, 0x80, 60, 0}, 1.0},
        {"program change", {0x00, 0xC3, 5, 0x87, 0x40, 0xC3, 6}, 1.0},
        {"channel pressure, then running status", {0x00, 0xD0, 0x40, 0x83, 0x60, 0x30, 0x83, 0x60, 0x20}, 1.0},
        {"key pressure, control change, pitch bend",
         {0x00, 0xA0, 60, 10, 0x00, 0xB0, 7, 100, 0x87, 0x40, 0xE0, 0, 0x40}, 1.0},
        {"a tempo after one quarter", {0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x83, 0x60, 0xD0, 0x10}, 1.5},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Seconds(file(c.events)), c.seconds) << c.what;
}

TEST(MidiLength, DamagedFilesHaveNoLength) {
    std::vector<uint8_t> good = ShortPiece(2);
    const std::vector<std::vector<uint8_t>> cases = {
        {},
        std::vector<uint8_t>(good.begin(), good.begin() + 10),  // header cut
        std::vector<uint8_t>(good.begin(), good.end() - 3),     // track cut
        {'R', 'I', 'F', 'F', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0},
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0},  // division 0
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 3, 0x00, 60, 100},  // data before any status
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 1, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 5, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // delta too long
    };
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Seconds(cases[i]), -1) << "case " << i;
}
