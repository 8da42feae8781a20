/*
 * Synthesises the sound effects and voice clips and packs them as VOC data. Effects come from a
 * table of recipes, looked up by the names in the sound slot list; voice clips come from a table
 * of phoneme strings and go into one archive. Both paths build a signal by mixing parts at start
 * times in seconds, treat its edges, convert it to unsigned 8-bit samples and wrap it. Fixed seeds
 * make the random parts repeatable.
 */
#include "kit/DemoSounds.h"

#include <functional>
#include <set>
#include <string>

#include "kit/RtsWriter.h"
#include "kit/SoundSynth.h"
#include "kit/VocWriter.h"
#include "shell/GameData.h"

namespace {
const std::vector<Partial> kBell = {{1, 1, 2.2f}, {2.01f, 0.5f, 3}, {2.76f, 0.4f, 4}, {5.4f, 0.25f, 6}, {8.9f, 0.1f, 9}};

Signal Chime() {
    Signal s;
    MixInto(s, Partials(1318, kBell, 1.0f), 0.8f, 0);
    MixInto(s, Partials(1760, kBell, 0.9f), 0.6f, 0.12f);
    return s;
}

Signal Harp(KitRandom& rng) {
    Signal s;
    const float notes[] = {392, 494, 587, 784, 988};
    // Each string starts 0.07 seconds after the one before, while the earlier ones still ring.
    for (int i = 0; i < 5; ++i) MixInto(s, Pluck(notes[i], 1.0f, rng), 0.7f, 0.07f * i);
    return s;
}

Signal Rattle(KitRandom& rng) {
    Signal s = Silence(0.6f);
    // Loudness falls from 0.9 to 0.25 over the fourteen bursts, and a random delay of up to 0.01
    // seconds keeps them from sounding mechanical.
    for (int i = 0; i < 14; ++i) MixInto(s, Noise(0.03f, 0.9f, 0.5f, 0.002f, rng), 0.9f - 0.05f * i, 0.04f * i + 0.01f * rng.Uniform());
    return s;
}

Signal Chirp() {
    Signal s;
    for (int i = 0; i < 3; ++i) MixInto(s, Sweep(2200, 3400, 0.09f, 8), 1, 0.13f * i);
    return s;
}

Signal Thunk(KitRandom& rng) {
    Signal s = Sweep(160, 50, 0.3f, 14);
    MixInto(s, Noise(0.05f, 0.4f, 0.1f, 0.002f, rng), 0.5f, 0);
    return s;
}

Signal Swell() {
    Signal s;
    const float chord[] = {220, 277.2f, 329.6f, 440};
    for (float f : chord) MixInto(s, Partials(f, {{1, 1, 0}, {2, 0.3f, 0}, {3, 0.1f, 0}}, 1.6f), 0.3f, 0);
    for (size_t i = 0; i < s.size(); ++i) {
        float t = static_cast<float>(i) / s.size();
        // Rises to full level at 70 percent of the length, then falls to silence; at 35 and at 85
        // percent the level is one half. Both slopes meet at 1, so there is no jump.
        s[i] *= t < 0.7f ? t / 0.7f : (1 - t) / 0.3f;
    }
    return s;
}

Signal Shimmer(KitRandom& rng) {
    Signal s = Silence(1.2f);
    for (int i = 0; i < 18; ++i) {
        // Pitches are scattered between 1500 and 3700, with a new one starting each 0.045 seconds.
        float f = 1500 + 2200 * rng.Uniform();
        MixInto(s, Partials(f, {{1, 1, 9}, {1.5f, 0.3f, 12}}, 0.4f), 0.4f, 0.045f * i);
    }
    return s;
}

Signal Blip(float f0, float f1) {
    Signal s = Sweep(f0, f0, 0.06f, 25);
    MixInto(s, Sweep(f1, f1, 0.08f, 25), 1, 0.06f);
    return s;
}

using Maker = std::function<Signal(KitRandom&)>;
struct Recipe {
    const char* entry;
    Maker make;
};

// A recipe's position sets its random seed, so add new ones at the end: inserting one earlier
// changes the noise in those after it.
std::vector<Recipe> Recipes() {
    return {
        {"CHIME.VOC", [](KitRandom&) { return Chime(); }},
        {"BELL.VOC", [](KitRandom&) { return Partials(660, kBell, 1.5f); }},
        {"WHOOSH.VOC", [](KitRandom& r) { return Noise(0.8f, 0.05f, 0.5f, 0.45f, r); }},
        {"GONG.VOC", [](KitRandom&) { return Partials(110, {{1, 1, 1.2f}, {1.48f, 0.7f, 1.5f}, {2.3f, 0.5f, 2}, {3.1f, 0.3f, 2.5f}, {4.7f, 0.2f, 3}}, 2.2f); }},
        {"DRIP.VOC", [](KitRandom&) { return Sweep(700, 1900, 0.18f, 18); }},
        {"CHIRP.VOC", [](KitRandom&) { return Chirp(); }},
        {"THUNK.VOC", [](KitRandom& r) { return Thunk(r); }},
        {"HARP.VOC", [](KitRandom& r) { return Harp(r); }},
        {"RATTLE.VOC", [](KitRandom& r) { return Rattle(r); }},
        {"ZAP.VOC", [](KitRandom&) { return Square(1200, 150, 0.35f, 5); }},
        {"SWELL.VOC", [](KitRandom&) { return Swell(); }},
        {"SHIMMER.VOC", [](KitRandom& r) { return Shimmer(r); }},
        {"TICK.VOC", [](KitRandom& r) { return Noise(0.03f, 0.8f, 0.3f, 0.001f, r); }},
        {"SELECT.VOC", [](KitRandom&) { return Blip(880, 1320); }},
        {"BACK.VOC", [](KitRandom&) { return Blip(990, 660); }},
    };
}

// Invented words in an invented tongue, spoken by three voices.
struct Clip {
    const char* name;
    // Spelled for the synthesiser, so it may differ from the name: VENTISKO is spoken from
    // "fentisko".
    const char* phonemes;
    float pitch, rate;
};
const Clip kClips[] = {
    {"ALOMA", "alo-ma", 130, 1.0f},      {"VENTISKO", "fentisko", 120, 1.1f},
    {"MIRALUN", "miralun", 210, 1.0f},   {"OSKAPEL", "oskapel", 115, 0.95f},
    {"TULIMEN", "tulimen", 200, 1.05f},  {"RANOZA", "ranoza", 140, 1.0f},
    {"PELINKA", "pelinka", 220, 1.1f},   {"SULOMAR", "sulomar", 110, 0.9f},
    {"KELIRO", "keliro", 190, 1.0f},     {"NAMESTU", "namestu", 125, 1.0f},
    {"ZOLIVA", "zoliva", 205, 1.05f},    {"FARENTO", "farento", 135, 1.0f},
};
}  // namespace

std::vector<KitEntry> BuildDemoSounds() {
    std::vector<KitEntry> out;
    std::set<std::string> done;
    std::vector<Recipe> recipes = Recipes();
    for (const char* name : soundEntryNames) {
        // Several slots may share a name; the first one makes the entry and the rest are skipped.
        if (!done.insert(name).second) continue;
        for (size_t i = 0; i < recipes.size(); ++i) {
            // The string conversion makes this compare text; two plain char pointers would compare
            // addresses. A name without a recipe adds no entry.
            if (recipes[i].entry != std::string(name)) continue;
            KitRandom rng(1000 + i);
            Signal s = recipes[i].make(rng);
            Edges(s);
            out.push_back({name, WriteVoc(ToUnsigned8(s))});
        }
    }
    return out;
}

std::vector<uint8_t> BuildVoiceArchive() {
    std::vector<RtsEntry> entries;
    // One generator serves the clips in turn, so reordering them can alter how they sound as well
    // as their place in the archive.
    KitRandom rng(4242);
    for (const Clip& c : kClips) {
        Signal s = Silence(0.05f);
        MixInto(s, Voice(c.phonemes, c.pitch, c.rate, rng), 1, 0.05f);
        // Mixed in at zero gain where the signal ends, this changes no samples and just adds a 0.1
        // second tail.
        MixInto(s, Silence(0.1f), 0, static_cast<float>(s.size()) / kSoundRate);
        Edges(s);
        entries.push_back({c.name, WriteVoc(ToUnsigned8(s))});
    }
    return WriteRts(entries);
}
