/*
 * Works out how many seconds a standard MIDI file lasts. The header gives the time unit, each
 * track is walked for its end tick and its tempo changes, and the longest track's ticks are then
 * turned into seconds. Malformed input gives -1.
 */
#include "audio/MidiLength.h"

#include <algorithm>
#include <map>

namespace {
// Reads never pass end: a short read yields zeros and clears ok, which stays cleared, so callers
// can read several fields and test once.
struct Reader {
    const uint8_t* at;
    const uint8_t* end;
    bool ok = true;

    uint32_t Byte() {
        if (at >= end) {
            ok = false;
            return 0;
        }
        return *at++;
    }
    uint32_t Big(int bytes) {
        uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) v = v << 8 | Byte();
        return v;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    uint32_t Variable() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint32_t b = Byte();
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    void Skip(uint32_t n) {
        if (static_cast<size_t>(end - at) < n) {
            ok = false;
            at = end;
        } else {
            at += n;
        }
    }
};

// Walks one track: its tempo changes into tempos, returns its end tick.
bool ReadTrack(Reader r, std::map<uint64_t, uint32_t>& tempos, uint64_t& endTick) {
    uint64_t tick = 0;
    uint32_t status = 0;
    while (r.ok && r.at < r.end) {
        tick += r.Variable();
        uint32_t b = r.Byte();
        if (b == 0xFF) {
            uint32_t type = r.Byte(), length = r.Variable();
            if (type == 0x51 && length == 3) {
                // The tracks share this map, so at equal ticks the track read later wins.
                tempos[tick] = r.Big(3);
            } else {
                r.Skip(length);
                if (type == 0x2F) break;
            }
        } else if (b == 0xF0 || b == 0xF7) {
            r.Skip(r.Variable());
        } else {
            if (b & 0x80) {
                status = b;
            } else if (status) {
                --r.at;  // running status: b was the first data byte
            } else {
                return false;
            }
            uint32_t kind = status & 0xF0;
            // Program change and channel pressure carry one data byte, other channel messages two.
            r.Skip(kind == 0xC0 || kind == 0xD0 ? 1 : 2);
        }
    }
    endTick = tick;
    return r.ok;
}
}  // namespace

double MidiSeconds(const uint8_t* bytes, size_t size) {
    Reader r{bytes, bytes + size};
    if (r.Big(4) != 0x4D546864 || r.Big(4) != 6) return -1;  // "MThd"
    r.Big(2);  // format
    uint32_t tracks = r.Big(2), division = r.Big(2);
    if (!r.ok || division == 0) return -1;
    std::map<uint64_t, uint32_t> tempos;
    uint64_t last = 0;
    for (uint32_t t = 0; t < tracks; ++t) {
        uint32_t id = r.Big(4), length = r.Big(4);
        if (!r.ok || static_cast<size_t>(r.end - r.at) < length) return -1;
        // The track gets its own bounds, and r moves past it whatever the walk consumes, so the
        // next chunk header is found.
        Reader track{r.at, r.at + length};
        r.at += length;
        if (id != 0x4D54726B) continue;  // not "MTrk": skipped
        uint64_t endTick = 0;
        if (!ReadTrack(track, tempos, endTick)) return -1;
        last = std::max(last, endTick);
    }
    if (division & 0x8000) {  // frames per second and ticks per frame
        // The high byte is a negative frame rate: 0xE7 gives 256 - 231 = 25, and with 40 ticks per
        // frame 1000 ticks make a second.
        int fps = 256 - static_cast<int>(division >> 8);
        int perFrame = static_cast<int>(division & 0xFF);
        return fps > 0 && perFrame > 0 ? static_cast<double>(last) / (fps * perFrame) : -1;
    }
    // Ticks per quarter note, at 120 beats a minute until the first tempo.
    double seconds = 0, tempo = 500000;
    uint64_t tick = 0;
    // The map is ordered by tick, so each stretch is timed at the tempo set before it. With
    // division 480, a change to 250000 at tick 960 and an end at 1920 give 1 + 0.5 seconds.
    for (const auto& [at, microseconds] : tempos) {
        if (at >= last) break;
        seconds += static_cast<double>(at - tick) * tempo / (1e6 * division);
        tick = at;
        tempo = microseconds;
    }
    return seconds + static_cast<double>(last - tick) * tempo / (1e6 * division);
}
