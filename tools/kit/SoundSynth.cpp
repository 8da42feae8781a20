/*
 * Generates sounds as float sample vectors and turns them into bytes at the end. The generators
 * return independent signals sized from a length in seconds; MixInto layers them at a time offset,
 * Edges tapers the ends, and ToUnsigned8 scales the result by its own peak, so levels before that
 * step matter only relative to one another. Pluck, Noise and Voice draw from the caller's random
 * generator, so the order in which they are called affects their output.
 */
#include "kit/SoundSynth.h"

#include <algorithm>
#include <cmath>

#include "kit/VocWriter.h"

namespace {
constexpr float kRate = static_cast<float>(kSoundRate);
constexpr float kTau = 6.28318530718f;
// The fraction is dropped, so a length under one sample gives an empty signal.
size_t Samples(float seconds) { return static_cast<size_t>(seconds * kRate); }

// Two-pole resonator for the formants, with unit gain at 0 Hz so that a
// cascade of them keeps its level.
struct Resonator {
    // y1 and y2 hold the last two outputs. Set leaves them alone, so the filter can be retuned on
    // every sample without a break in the sound.
    float a1 = 0, a2 = 0, gain = 0, y1 = 0, y2 = 0;
    void Set(float frequency, float bandwidth) {
        // r is the pole radius. A positive bandwidth keeps it below 1, so the ringing dies away; a
        // wider band makes it smaller and the decay faster.
        float r = std::exp(-3.14159265f * bandwidth / kRate);
        a1 = 2 * r * std::cos(kTau * frequency / kRate);
        a2 = -r * r;
        // For a constant input the output settles where y = gain * x + (a1 + a2) * y, which gives
        // y = x with this gain.
        gain = 1 - a1 - a2;
    }
    float Run(float x) {
        float y = gain * x + a1 * y1 + a2 * y2;
        y2 = y1;
        y1 = y;
        return y;
    }
};

struct Phoneme {
    char symbol;
    float f1, f2, f3;  // formants (0 for none)
    float voiced;      // level of the pulse source
    float noise;       // level of the noise source
    float length;      // seconds at rate 1
};

const Phoneme kPhonemes[] = {
    {'a', 760, 1250, 2500, 1, 0, 0.16f},  {'e', 520, 1850, 2550, 1, 0, 0.14f},
    {'i', 300, 2250, 2950, 1, 0, 0.13f},  {'o', 520, 880, 2400, 1, 0, 0.16f},
    {'u', 330, 800, 2250, 1, 0, 0.15f},   {'m', 260, 1100, 2200, 0.5f, 0, 0.08f},
    {'n', 280, 1500, 2500, 0.5f, 0, 0.08f}, {'s', 0, 0, 0, 0, 0.5f, 0.11f},
    {'f', 0, 0, 0, 0, 0.25f, 0.09f},      {'z', 0, 0, 0, 0.35f, 0.35f, 0.10f},
    {'k', 0, 0, 0, 0, 0.6f, 0.05f},       {'t', 0, 0, 0, 0, 0.7f, 0.04f},
    {'p', 0, 0, 0, 0, 0.45f, 0.04f},      {'l', 380, 1000, 2600, 0.8f, 0, 0.07f},
    {'r', 420, 1300, 1700, 0.8f, 0, 0.07f}, {'-', 0, 0, 0, 0, 0, 0.08f},
};

const Phoneme* Find(char c) {
    for (const Phoneme& p : kPhonemes)
        if (p.symbol == c) return &p;
    // Voice skips unknown symbols in both of its passes, so they add neither sound nor time.
    return nullptr;
}
}  // namespace

Signal Silence(float seconds) { return Signal(Samples(seconds), 0.0f); }

Signal Partials(float base, const std::vector<Partial>& partials, float seconds) {
    Signal s(Samples(seconds), 0.0f);
    for (const Partial& p : partials) {
        float f = base * p.ratio;
        // A partial at or above half the sample rate would fold back as a false lower tone, so it
        // is left out.
        if (f >= kRate / 2) continue;
        for (size_t i = 0; i < s.size(); ++i) {
            float t = static_cast<float>(i) / kRate;
            s[i] += p.level * std::exp(-p.decay * t) * std::sin(kTau * f * t);
        }
    }
    return s;
}

namespace {
// One oscillator whose frequency slides from f0 to f1, exponentially or in
// a straight line, fading by decay per second; wave maps the phase (0..1).
template <class Wave>
Signal Slide(float f0, float f1, float seconds, float decay, bool exponential, Wave wave) {
    Signal s(Samples(seconds));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The exponential slide needs f0 and f1 above zero. From 400 to 100 it passes 200 halfway,
        // where the straight line passes 250.
        float f = exponential ? f0 * std::pow(f1 / f0, t / seconds) : f0 + (f1 - f0) * t / seconds;
        // Adding up phase steps keeps the wave continuous while f changes; computing it from f * t
        // would bend the pitch wrongly.
        phase = std::fmod(phase + f / kRate, 1.0f);
        s[i] = std::exp(-decay * t) * wave(phase);
    }
    return s;
}
}  // namespace

Signal Sweep(float f0, float f1, float seconds, float decay) {
    return Slide(f0, f1, seconds, decay, true, [](float p) { return std::sin(kTau * p); });
}

Signal Pluck(float frequency, float seconds, KitRandom& rng) {
    // The delay line holds one cycle: 440 Hz at 8000 samples per second gives 18 samples. At least
    // two are needed so that a sample has a neighbour to average with.
    size_t period = std::max<size_t>(2, static_cast<size_t>(kRate / frequency));
    Signal line(period);
    for (float& v : line) v = rng.Uniform() * 2 - 1;
    Signal s(Samples(seconds));
    for (size_t i = 0; i < s.size(); ++i) {
        size_t k = i % period;
        float next = line[(k + 1) % period];
        s[i] = line[k];
        // Averaging neighbours dulls the high harmonics first. The two factors of 0.497 sum to
        // 0.994, so even the lowest tones lose a little on each pass and the string fades.
        line[k] = 0.497f * (line[k] + next);
    }
    return s;
}

Signal Noise(float seconds, float c0, float c1, float attack, KitRandom& rng) {
    Signal s(Samples(seconds));
    float y = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float c = c0 + (c1 - c0) * t / seconds;
        // y moves by the fraction c towards a new random value: 1 passes the noise unchanged, and
        // small values leave a low rumble.
        y += c * ((rng.Uniform() * 2 - 1) - y);
        // The envelope reaches 1 at attack and 0 at the end. With attack 0 the first branch is not
        // taken, so nothing is divided by zero.
        float env = t < attack ? t / attack : std::max(0.0f, 1 - (t - attack) / (seconds - attack));
        s[i] = y * env * 2.5f;
    }
    return s;
}

Signal Square(float f0, float f1, float seconds, float decay) {
    return Slide(f0, f1, seconds, decay, false, [](float p) { return p < 0.5f ? 0.6f : -0.6f; });
}

Signal Voice(const char* text, float pitch, float rate, KitRandom& rng) {
    Signal s;
    Resonator r1, r2, r3;
    float phase = 0;
    float f1 = 500, f2 = 1500, f3 = 2500;
    float noiseLow = 0;
    size_t total = 0;
    // The length is summed beforehand so that progress can run from 0 to 1 across the whole text.
    // It must round per phoneme just as the loop below does.
    for (const char* c = text; *c; ++c)
        if (const Phoneme* p = Find(*c)) total += Samples(p->length / rate);
    size_t done = 0;
    for (const char* c = text; *c; ++c) {
        const Phoneme* p = Find(*c);
        if (!p) continue;
        size_t n = Samples(p->length / rate);
        for (size_t i = 0; i < n; ++i, ++done) {
            float local = static_cast<float>(i) / static_cast<float>(n);
            // Formants glide towards the target; the pitch falls over the
            // word like a statement, with a little vibrato.
            if (p->f1 > 0) {
                // A step of 0.004 per sample covers about 63% of the distance in 250 samples,
                // roughly 31 ms. Phonemes without formants leave the values where they were, so
                // the next vowel glides on from there.
                f1 += (p->f1 - f1) * 0.004f;
                f2 += (p->f2 - f2) * 0.004f;
                f3 += (p->f3 - f3) * 0.004f;
            }
            r1.Set(f1, 90);
            r2.Set(f2, 120);
            r3.Set(f3, 160);
            float progress = static_cast<float>(done) / static_cast<float>(total);
            float f0 = pitch * (1.15f - 0.3f * progress) *
                       (1 + 0.015f * std::sin(kTau * 5.5f * static_cast<float>(done) / kRate));
            phase += f0 / kRate;
            if (phase >= 1) phase -= 1;
            float pulse = 1 - 2 * phase;  // a falling saw: harmonics fall 6 dB per octave
            float white = rng.Uniform() * 2 - 1;
            noiseLow += 0.3f * (white - noiseLow);
            // Taking the smoothed noise away from the white noise leaves its high part.
            float hiss = white - noiseLow;  // high-pass noise for s and z
            // The level rises over the first eighth of the phoneme and falls over the last: local
            // 0.0625 gives 0.5.
            float env = std::min(1.0f, std::min(local, 1 - local) * 8);
            float out = r3.Run(r2.Run(r1.Run(p->voiced * pulse)));  // the vocal tract as a cascade
            float noise = p->noise * (*c == 's' || *c == 'z' ? hiss : white) * 0.35f;
            if ((*c == 'k' || *c == 't' || *c == 'p') && local > 0.5f) noise = 0;  // a burst, then closure
            // Purely voiced phonemes stay at full level so that vowels and nasals run together.
            // Those with noise follow env, and the pause is multiplied by 0 although the
            // resonators keep running.
            s.push_back((out + noise) * (p->f1 > 0 || p->noise > 0 ? (p->voiced > 0 && p->noise == 0 ? 1.0f : env) : 0.0f));
        }
    }
    return s;
}

void MixInto(Signal& target, const Signal& source, float gain, float at) {
    size_t start = Samples(at);
    // The target grows to hold the source but is never shortened, and the new part starts silent
    // so that adding works.
    if (target.size() < start + source.size()) target.resize(start + source.size(), 0.0f);
    for (size_t i = 0; i < source.size(); ++i) target[start + i] += gain * source[i];
}

void Edges(Signal& s) {
    // 40 samples are 5 ms. Half the length is the limit, so the two ramps cannot overlap in a
    // short signal.
    size_t n = std::min<size_t>(s.size() / 2, 40);
    for (size_t i = 0; i < n; ++i) {
        float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

std::vector<uint8_t> ToUnsigned8(const Signal& s, float peak) {
    // The small floor avoids dividing by zero: a silent signal comes out as 128, the midpoint.
    // With peak 0.85 the loudest sample lands at 236 or 20.
    float top = 1e-6f;
    for (float v : s) top = std::max(top, std::fabs(v));
    std::vector<uint8_t> out(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        out[i] = static_cast<uint8_t>(std::clamp(std::lround(128 + 127 * peak * s[i] / top), 0l, 255l));
    return out;
}
