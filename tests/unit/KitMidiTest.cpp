// The kit's music: SDL_mixer loads every piece, and each is a standard MIDI
// file of at least 20 seconds whose tracks all end together on a bar line
// with no note left sounding, so that restarting it loops cleanly.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/GroupFile.h"
#include "shell/GameData.h"
#include "support/TempDir.h"

namespace {
// A set, so a piece used by several levels is checked only once.
std::set<std::string> MusicEntries() {
    std::set<std::string> names = {kTitleMusic};
    for (int i = 0; i < kLevelCount; ++i) names.insert(levelTable[i].music);
    return names;
}

std::vector<uint8_t> Entry(GroupFile& g, const std::string& name) {
    // The size of a missing entry is -1. It is raised to 0 here, and Read answers the empty vector
    // with ok false.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max(0, g.EntrySize(name.c_str()))));
    if (!bytes.empty()) g.ReadWholeEntry(name.c_str(), bytes.data());
    return bytes;
}

// The other fields mean something only when ok is true, so a test checks that first; Read sets it
// in its last step.
struct MidiSummary {
    bool ok = false;
    int division = 0;
    std::vector<uint32_t> trackEnds;  // tick of each end-of-track event
    double seconds = 0;               // to the last end of track
    int notesLeftOn = 0;              // note-ons without a note-off by the end
    int notes = 0;
};

// A reader of just what the checks need (tempo changes, notes, track ends).
MidiSummary Read(const std::vector<uint8_t>& b) {
    MidiSummary s;
    // MIDI files store numbers with the most significant byte first: 00 00 00 06 is 6.
    auto be32 = [&](size_t at) { return static_cast<uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]); };
    if (b.size() < 14 || memcmp(b.data(), "MThd", 4) != 0) return s;
    int tracks = b[10] << 8 | b[11];
    s.division = b[12] << 8 | b[13];
    // 500000 microseconds per quarter note, the MIDI default, holds until a file sets a tempo. An
    // event at tick 0 replaces this entry.
    std::map<uint32_t, uint32_t> tempos = {{0, 500000}};
    // The header states its own length, usually 6, which puts the first track at byte 14.
    size_t at = 8 + be32(4);
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > b.size() || memcmp(&b[at], "MTrk", 4) != 0) return s;
        size_t end = at + 8 + be32(at + 4), p = at + 8;
        uint32_t tick = 0;
        uint8_t status = 0;
        // Notes sounding per key. The map is new for each track, so a note must be ended in the
        // track that began it.
        std::map<int, int> on;
        // Reads a variable-length number, seven bits per byte, the high bit meaning that more
        // follow: 81 48 is 1 * 128 + 72 = 200. It moves p past what it read.
        auto varlen = [&] {
            uint32_t v = 0;
            while (p < end) {
                uint8_t c = b[p++];
                v = v << 7 | (c & 0x7F);
                if (!(c & 0x80)) break;
            }
            return v;
        };
        bool ended = false;
        while (p < end && !ended) {
            tick += varlen();
            // Running status: a byte without its high bit is already data, so p stays and the last
            // status applies again.
            if (b[p] & 0x80) status = b[p++];
            if (status == 0xFF) {
                uint8_t type = b[p++];
                uint32_t len = varlen();
                // Three bytes, so 07 A1 20 is 500000. Tempos of all tracks go into one map by
                // absolute tick, since a change applies to every track.
                if (type == 0x51) tempos[tick] = static_cast<uint32_t>(b[p] << 16 | b[p + 1] << 8 | b[p + 2]);
                if (type == 0x2F) {
                    s.trackEnds.push_back(tick);
                    ended = true;
                }
                p += len;
            } else if (status == 0xF0 || status == 0xF7) {
                // varlen moves p itself. In C++17 the right side is evaluated first, so the length
                // is added to the moved p.
                p += varlen();
            } else {
                // Channel and note in one key: channel 2, note 60 is 2 * 256 + 60 = 572.
                int kind = status & 0xF0, key = (status & 15) << 8 | b[p];
                // Program change and channel pressure carry one data byte, the other channel
                // messages two.
                int data = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                // A note-on with velocity 0 counts as a note-off and falls to the branch below.
                if (kind == 0x90 && b[p + 1] > 0) {
                    ++on[key];
                    ++s.notes;
                } else if (kind == 0x80 || kind == 0x90) {
                    --on[key];
                }
                p += data;
            }
        }
        // A surplus note-off leaves a negative count, which must not cancel out a note still
        // sounding on another key.
        for (auto& [key, count] : on) s.notesLeftOn += count > 0 ? count : 0;
        // The next track is found by the chunk's stated length, not by where reading stopped.
        at = end;
    }
    uint32_t last = 0;
    for (uint32_t e : s.trackEnds) last = std::max(last, e);
    uint32_t prevTick = 0, us = 500000;
    // Each stretch is timed with the tempo in force before the change: 960 ticks at division 480
    // and 500000 last 1 second. Changes at or after the last track end add nothing, and the rest
    // is added below the loop.
    for (auto& [tick, tempo] : tempos) {
        if (tick >= last) break;
        s.seconds += static_cast<double>(tick - prevTick) * us / s.division / 1e6;
        prevTick = tick;
        us = tempo;
    }
    s.seconds += static_cast<double>(last - prevTick) * us / s.division / 1e6;
    // A track without an end event leaves the list short of the header's count.
    s.ok = static_cast<int>(s.trackEnds.size()) == tracks;
    return s;
}
// Starts the piece and tells whether it is still playing after ms.
bool PlaysFor(Mix_Music* music, int ms) {
    // Without looping, a piece shorter than ms has stopped by the time it is asked about and gives
    // false.
    if (Mix_PlayMusic(music, 0) != 0) return false;
    SDL_Delay(static_cast<Uint32>(ms));
    bool playing = Mix_PlayingMusic() != 0;
    Mix_HaltMusic();
    return playing;
}
}  // namespace

TEST(KitMidi, EveryPieceLastsAndLoopsCleanly) {
    GroupFile g;
    ASSERT_TRUE(g.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    std::set<std::string> names = MusicEntries();
    EXPECT_GE(names.size(), 4u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        MidiSummary s = Read(Entry(g, name));
        ASSERT_TRUE(s.ok);
        EXPECT_GE(s.seconds, 20.0);
        EXPECT_GT(s.notes, 100);
        EXPECT_EQ(s.notesLeftOn, 0);
        for (uint32_t end : s.trackEnds) {
            EXPECT_EQ(end, s.trackEnds[0]) << "all tracks end together";
            // A bar here is four quarter notes: at division 480, a multiple of 1920 ticks.
            EXPECT_EQ(end % (4u * s.division), 0u) << "on a bar line";
        }
    }
}

TEST(KitMidi, SdlMixerLoadsEveryPiece) {
    // SDL picks its audio driver during SDL_Init, so this must come first. The dummy driver needs
    // no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    Mix_Init(MIX_INIT_MID);
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    GroupFile g;
    ASSERT_TRUE(g.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    TempDir dir;
    for (const std::string& name : MusicEntries()) {
        std::vector<uint8_t> bytes = Entry(g, name);
        std::string path = dir.Write(name, std::string(bytes.begin(), bytes.end()));
        Mix_Music* music = Mix_LoadMUS(path.c_str());
        EXPECT_NE(music, nullptr) << name << ": " << Mix_GetError();
        if (music) {
            // Makes sure the mixer took the file for MIDI and not for some other format.
            EXPECT_EQ(Mix_GetMusicType(music), MUS_MID) << name;
            EXPECT_TRUE(PlaysFor(music, 300)) << name;
            Mix_FreeMusic(music);
        }
    }
    // A damaged file does not get that far (the loader may still hand out a
    // handle, but nothing plays), so the checks above mean something.
    std::string bad = dir.Write("bad.mid", std::string("MThd\0\0\0\6garbage", 15));
    Mix_Music* music = Mix_LoadMUS(bad.c_str());
    if (music) {
        EXPECT_FALSE(PlaysFor(music, 300));
        Mix_FreeMusic(music);
    }
    // Shuts down in the reverse order of the start, after every piece has been freed.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
}
