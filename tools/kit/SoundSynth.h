// Small synthesiser for the demo sounds: float signals at 8000 samples per
// second, mixed and shaped, then quantised to unsigned 8-bit.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/KitRandom.h"

using Signal = std::vector<float>;

Signal Silence(float seconds);
// Sum of sine partials (frequency ratio, level, decay per second) over a
// base frequency; bells and chimes.
struct Partial {
    float ratio, level, decay;
};
Signal Partials(float base, const std::vector<Partial>& partials, float seconds);
// A sine whose frequency slides exponentially from f0 to f1.
Signal Sweep(float f0, float f1, float seconds, float decay);
// Plucked string (delay line with averaging).
Signal Pluck(float frequency, float seconds, KitRandom& rng);
// White noise through a one-pole low-pass whose cut-off moves from c0 to c1
// (0..1 of the band), with an envelope rising for attack seconds, then
// falling.
Signal Noise(float seconds, float c0, float c1, float attack, KitRandom& rng);
// Square wave, sliding frequency.
Signal Square(float f0, float f1, float seconds, float decay);

// Speech-like voice: a pulse train through formant resonators, following a
// text of phonemes: vowels a e i o u, nasals m n, fricatives s f z,
// stops k t p, and '-' for a short pause.
Signal Voice(const char* phonemes, float pitch, float rate, KitRandom& rng);

void MixInto(Signal& target, const Signal& source, float gain, float at);
// Fade-in and fade-out of a few milliseconds so nothing clicks.
void Edges(Signal& s);
std::vector<uint8_t> ToUnsigned8(const Signal& s, float peak = 0.85f);
