/*
 * Builds a one-track MIDI file in memory, its notes laid end to end.
 */
#include "support/MusicFixtures.h"

#include "kit/MidiWriter.h"

std::vector<uint8_t> ShortPiece(int notes, int firstKey) {
    const int quarter = 480;
    MidiTrack track;
    track.name = "test";
    track.Tempo(0, 500000);
    track.Program(0, 0, 0);
    for (int i = 0; i < notes; ++i)
        track.Note(static_cast<uint32_t>(i * quarter), quarter, 0, firstKey + (i * 4) % 12, 110);
    track.endTick = static_cast<uint32_t>(notes * quarter);
    return WriteMidi({track}, quarter);
}
