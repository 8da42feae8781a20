// Standard MIDI files (format 1): a header chunk and one chunk per track.
// Events carry absolute ticks; the writer sorts them (note-offs first at
// equal ticks) and writes the deltas.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MidiTrack {
    struct Event {
        uint32_t tick;
        int order;  // at one tick: 0 before 1
        std::vector<uint8_t> data;
    };
    std::string name;
    uint32_t endTick = 0;  // the end-of-track event; at least the last event
    std::vector<Event> events;

    void Note(uint32_t tick, uint32_t length, int channel, int key, int velocity);
    void Program(uint32_t tick, int channel, int program);
    void Control(uint32_t tick, int channel, int controller, int value);
    void Tempo(uint32_t tick, uint32_t microsecondsPerQuarter);
    void TimeSignature(uint32_t tick, int numerator, int denominatorPower);
};

std::vector<uint8_t> WriteMidi(const std::vector<MidiTrack>& tracks, int ticksPerQuarter);
