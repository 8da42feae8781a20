/*
 * Builds MIDI messages as raw bytes and serialises tracks into one file. The MidiTrack methods
 * append events with absolute ticks in whatever order they are called. WriteMidi sorts a copy of
 * each track's events, turns ticks into deltas and assembles the body first, because the chunk
 * header needs its length.
 */
#include "kit/MidiWriter.h"

#include <algorithm>

#include "kit/ByteWriter.h"

void MidiTrack::Note(uint32_t tick, uint32_t length, int channel, int key, int velocity) {
    uint8_t ch = static_cast<uint8_t>(channel & 15);
    uint8_t k = static_cast<uint8_t>(std::clamp(key, 0, 127));
    // Velocity stops at 1 because a note-on with velocity 0 counts as a note-off.
    events.push_back({tick, 1, {static_cast<uint8_t>(0x90 | ch), k, static_cast<uint8_t>(std::clamp(velocity, 1, 127))}});
    events.push_back({tick + length, 0, {static_cast<uint8_t>(0x80 | ch), k, 0}});
}

void MidiTrack::Program(uint32_t tick, int channel, int program) {
    events.push_back({tick, 1, {static_cast<uint8_t>(0xC0 | (channel & 15)), static_cast<uint8_t>(program & 127)}});
}

void MidiTrack::Control(uint32_t tick, int channel, int controller, int value) {
    events.push_back({tick, 1,
                      {static_cast<uint8_t>(0xB0 | (channel & 15)), static_cast<uint8_t>(controller & 127),
                       static_cast<uint8_t>(value & 127)}});
}

// The tempo takes three bytes, highest first: 500000 becomes 07 A1 20, and bits above the 24th are
// dropped.
void MidiTrack::Tempo(uint32_t tick, uint32_t us) {
    events.push_back({tick, 1,
                      {0xFF, 0x51, 3, static_cast<uint8_t>(us >> 16), static_cast<uint8_t>(us >> 8),
                       static_cast<uint8_t>(us)}});
}

// The denominator is passed as a power of two, so 6/8 is 6 and 3.
void MidiTrack::TimeSignature(uint32_t tick, int numerator, int denominatorPower) {
    events.push_back({tick, 1,
                      {0xFF, 0x58, 4, static_cast<uint8_t>(numerator), static_cast<uint8_t>(denominatorPower), 24, 8}});
}

namespace {
// Collects seven-bit groups from the lowest up, then writes them in reverse with the high bit set
// on all but the last: 200 becomes 81 48. Five bytes are enough for 32 bits.
void VarLen(ByteWriter& w, uint32_t v) {
    uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7) buf[n++] = static_cast<uint8_t>(0x80 | (v & 0x7F));
    while (n--) w.U8(buf[n]);
}
}  // namespace

std::vector<uint8_t> WriteMidi(const std::vector<MidiTrack>& tracks, int ticksPerQuarter) {
    ByteWriter w;
    w.Raw("MThd", 4);
    w.U32BE(6);
    w.U16BE(1);
    w.U16BE(static_cast<uint32_t>(tracks.size()));
    w.U16BE(static_cast<uint32_t>(ticksPerQuarter));
    for (const MidiTrack& t : tracks) {
        std::vector<MidiTrack::Event> events = t.events;
        // Stability keeps call order among events with equal tick and order, so a program change
        // added before a note stays ahead of it.
        std::stable_sort(events.begin(), events.end(), [](const auto& a, const auto& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        ByteWriter body;
        uint32_t now = 0;
        if (!t.name.empty()) {
            VarLen(body, 0);
            body.U8(0xFF);
            body.U8(0x03);
            VarLen(body, static_cast<uint32_t>(t.name.size()));
            body.Raw(t.name.data(), t.name.size());
        }
        for (const auto& e : events) {
            VarLen(body, e.tick - now);
            now = e.tick;
            body.Raw(e.data);
        }
        // An endTick earlier than the last event yields delta 0 instead of wrapping round.
        VarLen(body, t.endTick > now ? t.endTick - now : 0);
        body.U8(0xFF);
        body.U8(0x2F);
        body.U8(0);
        w.Raw("MTrk", 4);
        w.U32BE(static_cast<uint32_t>(body.Size()));
        w.Raw(body.bytes);
    }
    return w.bytes;
}
