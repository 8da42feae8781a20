/*
 * Composes each piece from a table row and a seeded generator and turns it into MIDI bytes. Two
 * four-bar melody phrases are drawn first, then a loop over the bars picks a chord and writes pad,
 * bass, melody and drums to separate tracks. Melody steps are stored as offsets from a chord root,
 * so one phrase fits whatever chord its bar has. Random draws happen in a fixed order, so adding
 * or removing one changes the notes drawn after it.
 */
#include "kit/DemoMusic.h"

#include <set>
#include <string>

#include "kit/KitRandom.h"
#include "kit/MidiWriter.h"
#include "shell/GameData.h"

namespace {
constexpr int kTicks = 240;  // per quarter note

struct Piece {
    const char* entry;
    uint64_t seed;
    int bpm;
    int root;                 // MIDI key of the tonic
    bool minor;
    std::vector<int> chords;  // scale degrees 0..6, one per bar, repeated
    int bars;
    int lead, pad, bass;      // General MIDI programs
    int drums;                // 0 none, 1 soft, 2 driving
};

const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
const int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

int ScaleKey(const Piece& p, int degree) {
    const int* s = p.minor ? kMinor : kMajor;
    // Rounds down for negative degrees too, which keeps d in 0..6. Degree -2 gives octave -1 and d
    // = 5, which in major is root - 12 + 9, three semitones below the tonic.
    int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
    int d = degree - octave * 7;
    return p.root + 12 * octave + s[d];
}

std::vector<uint8_t> Compose(const Piece& p) {
    KitRandom rng(p.seed);
    const uint32_t bar = 4 * kTicks, beat = kTicks, eighth = kTicks / 2;
    const uint32_t end = static_cast<uint32_t>(p.bars) * bar;

    MidiTrack conductor;
    conductor.name = p.entry;
    // MIDI tempo is microseconds per quarter note: 120 bpm becomes 500000.
    conductor.Tempo(0, 60000000u / static_cast<uint32_t>(p.bpm));
    // MIDI stores the lower number of the time signature as a power of two, so 4 and 2 mean 4/4.
    conductor.TimeSignature(0, 4, 2);
    conductor.endTick = end;

    MidiTrack lead, pad, bass, drums;
    lead.name = "lead";
    pad.name = "pad";
    bass.name = "bass";
    drums.name = "drums";
    lead.Program(0, 0, p.lead);
    // Controller 7 is channel volume and 91 is reverb depth; channel 9, counted from zero, is the
    // General MIDI drum channel.
    lead.Control(0, 0, 7, 100);
    lead.Control(0, 0, 91, 50);
    pad.Program(0, 1, p.pad);
    pad.Control(0, 1, 7, 70);
    pad.Control(0, 1, 91, 80);
    bass.Program(0, 2, p.bass);
    bass.Control(0, 2, 7, 95);
    drums.Control(0, 9, 7, 80);

    // Two four-bar phrases of melody rhythm and contour, reused as A A B A.
    struct Step {
        uint32_t at, length;
        int offset;  // scale steps from the chord root, upper octave
    };
    auto phrase = [&](int variety) {
        std::vector<Step> steps;
        for (int b = 0; b < 4; ++b) {
            uint32_t t = 0;
            int pos = rng.Range(0, 4);
            while (t < bar) {
                // A higher variety makes eighth notes likelier: the roll must be below 3 for
                // phrase A but below 6 for phrase B, so B is busier.
                uint32_t len = (rng.Range(0, 9) < 3 + variety) ? eighth : (rng.Range(0, 3) == 0 ? 2 * beat : beat);
                // Cutting at the bar line matters because the chord may change there, and a step
                // is pitched by the bar it starts in.
                if (t + len > bar) len = bar - t;
                bool strong = t % (2 * beat) == 0;
                if (strong) pos = 2 * rng.Range(0, 2);  // a chord tone
                else pos += rng.Range(-2, 2);
                if (pos < -2) pos = -2;
                if (pos > 7) pos = 7;
                // A weak step that rolls 0 becomes a rest; time still advances below, so the
                // rhythm keeps its place.
                if (rng.Range(0, 9) > 0 || strong) steps.push_back({b * bar + t, len, pos});
                t += len;
            }
        }
        return steps;
    };
    std::vector<Step> a = phrase(0), b = phrase(3);

    for (int barIndex = 0; barIndex < p.bars; ++barIndex) {
        uint32_t t0 = static_cast<uint32_t>(barIndex) * bar;
        int degree = p.chords[static_cast<size_t>(barIndex) % p.chords.size()];
        // The pad stops 10 ticks early so that a key repeated in the next bar is released before
        // it is struck again.
        if (barIndex == p.bars - 1) degree = 0;  // come home before the loop
        // Pad: the triad held over the bar.
        for (int k = 0; k < 3; ++k) pad.Note(t0, bar - 10, 1, ScaleKey(p, degree + 2 * k) + 12 * (k == 0 ? 0 : 0), 58);
        // Bass: root on the beats, fifth on the off-beats of the last beat.
        int root = ScaleKey(p, degree) - 24;
        for (int q = 0; q < 4; ++q) {
            int key = (q == 3 && rng.Range(0, 1)) ? ScaleKey(p, degree + 4) - 24 : root;
            bass.Note(t0 + q * beat, beat - 20, 2, key, q == 0 ? 96 : 80);
        }
        // Melody: phrases A A B A over every sixteen bars.
        int section = (barIndex / 4) % 4;
        const std::vector<Step>& m = section == 2 ? b : a;
        uint32_t phraseStart = static_cast<uint32_t>(barIndex / 4 * 4) * bar;
        for (const Step& s : m) {
            uint32_t at = phraseStart + s.at;
            // The phrase spans four bars, so each pass takes just the steps inside the current bar
            // and pitches them on its chord.
            if (at < t0 || at >= t0 + bar) continue;
            int key = ScaleKey(p, degree + s.offset) + 12;
            // A note that lasts to the very end is moved to the tonic, so the melody resolves
            // before the loop.
            if (barIndex == p.bars - 1 && at + s.length >= end) key = ScaleKey(p, 7) + 12;
            uint32_t len = s.length - 15;
            if (at + len > end - 5) len = end - 5 - at;
            lead.Note(at, len, 0, key, s.at % beat == 0 ? 92 : 76);
        }
        // Drums.
        if (p.drums > 0) {
            for (int e = 0; e < 8; ++e) {
                uint32_t at = t0 + e * eighth;
                drums.Note(at, 60, 9, 42, e % 2 == 0 ? 60 : 40);  // closed hi-hat
                if (e == 0 || (p.drums == 2 && e == 5)) drums.Note(at, 60, 9, 36, 96);  // kick
                // The driving style uses the snare (38), the soft style the side stick (37);
                // driving also adds a hit at eighth 6 in odd-numbered bars.
                if (e == 4 || (p.drums == 2 && e == 6 && barIndex % 2)) drums.Note(at, 60, 9, p.drums == 2 ? 38 : 37, 80);
            }
            if (barIndex % 8 == 7) drums.Note(t0 + 7 * eighth, 60, 9, 49, 70);  // crash into the next phrase
        }
    }
    // Ending the tracks on the same bar line, rather than at their last notes, keeps the loop in
    // time.
    for (MidiTrack* t : {&lead, &pad, &bass, &drums}) t->endTick = end;
    return WriteMidi({conductor, lead, pad, bass, drums}, kTicks);
}

// Chords are degrees of the piece's own scale: in the first row, 0, 5, 3, 4 from A minor give A
// minor, F major, D minor and E minor.
std::vector<Piece> Pieces() {
    // clang-format off
    return {
        {kTitleMusic,    11, 84, 57, true,  {0, 5, 3, 4},           16, 73, 89, 33, 1},  // flute over warm pad
        {"HARBOUR.MID",  21, 100, 62, false, {0, 3, 4, 0, 5, 3, 1, 4}, 16, 22, 48, 32, 1},
        {"TIDES.MID",    31, 76, 55, true,  {0, 6, 5, 4},           12, 71, 91, 35, 0},
        {"MEADOW.MID",   41, 112, 65, false, {0, 4, 5, 3},          20, 75, 49, 33, 1},
        {"HILLTOP.MID",  51, 92, 60, false, {0, 5, 1, 4},           16, 24, 50, 32, 0},
        {"PRISM.MID",    61, 104, 64, true, {0, 3, 6, 4},           16, 11, 88, 38, 1},
        {"GEARS.MID",    71, 120, 58, true, {0, 0, 5, 6},           20, 7, 90, 38, 2},
        {"EMBERS.MID",   81, 88, 52, true,  {0, 5, 6, 4},           16, 19, 94, 34, 2},
        {"FORGE.MID",    91, 126, 50, true, {0, 1, 0, 6},           20, 30, 95, 33, 2},
    };
    // clang-format on
}
}  // namespace

std::vector<KitEntry> BuildDemoMusic() {
    std::vector<KitEntry> out;
    for (const Piece& p : Pieces()) out.push_back({p.entry, Compose(p)});
    return out;
}
