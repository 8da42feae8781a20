// Map loading: every map entry of the demo archive (the levels and the
// stress map) read and converted into polygons, against merely reading the
// same entry's bytes, both measured in this run.
//
//   bench_map_load [--grp FILE] [--seconds S] [--only NAME]
//
// --only converts just the map of that name (an archive entry or one of the
// maps below), for a profiler; with --seconds 0 it loads an archive entry
// seven times and a map built here five times.
//
// For each map: walls, the best time of several batches for reading the
// bytes and for loading + converting (with the art store warm, as it is for
// every map after the first in the program), walls converted per second and
// the ratio load / read. Then the maps off the demo path (a corridor of
// 1,000 sectors, a room of 400 sprites, star, comb and spiral rooms of
// 4,000 points) and series against wall count, converted from bytes already
// in memory, so that the cost's growth shows: corridors of growing length
// (many small sectors), and rooms of one sector whose outline grows from
// 1,000 to 10,000 points, shaped as a star, a comb (long runs of parallel
// walls) and a spiral (a band wound round); for these the time per wall
// should stay about level.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "common/Paths.h"
#include "data/Art.h"
#include "data/Groupfile.h"
#include "kit/BenchMaps.h"
#include "kit/LevelParts.h"
#include "kit/MapBuilder.h"
#include "map/Map.h"
#include "shell/GameData.h"

namespace {
using Clock = std::chrono::steady_clock;

// Best seconds per call of f over `batches` batches of about `budget` seconds each.
template <typename F>
double BestPerCall(F&& f, double budget, int batches = 5) {
    int calls = 1;
    for (;;) {  // size one batch
        auto t0 = Clock::now();
        for (int i = 0; i < calls; ++i) f();
        double s = std::chrono::duration<double>(Clock::now() - t0).count();
        if (s >= budget / 4 || calls > (1 << 24)) break;
        calls *= 2;
    }
    double best = 1e30;
    for (int b = 0; b < batches; ++b) {
        auto t0 = Clock::now();
        for (int i = 0; i < calls; ++i) f();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / calls);
    }
    return best;
}
}  // namespace

int main(int argc, char** argv) {
    std::string grp, only;
    double seconds = 0.4;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--grp") && i + 1 < argc) grp = argv[++i];
        else if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = atof(argv[++i]);
        else if (!strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else {
            fprintf(stderr, "usage: bench_map_load [--grp FILE] [--seconds S] [--only NAME]\n");
            return 1;
        }
    }
    if (grp.empty()) grp = JoinPath(ZANDREL_BUILD_DATA_DIR, "zvelta.grp");
    GroupFile archive;
    if (!archive.Open(grp.c_str())) {
        fprintf(stderr, "bench_map_load: cannot open %s\n", grp.c_str());
        return 1;
    }
    auto art = std::make_unique<Art>();
    try {
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
    } catch (const MessageError& e) {
        fprintf(stderr, "bench_map_load: art: %s", e.what());
    }

    std::vector<char> records(static_cast<size_t>(archive.EntryCount()) * 13 + 1, '\0');
    const int listed = archive.ListEntries(records.data());
    std::vector<std::string> maps;
    for (int i = 0; i < listed; ++i) {
        std::string name(&records[static_cast<size_t>(i) * 13]);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".map") == 0) maps.push_back(name);
    }
    if (maps.empty()) {
        fprintf(stderr, "bench_map_load: no maps in %s\n", grp.c_str());
        return 1;
    }

    printf("%-14s %7s %9s %11s %11s %14s %8s\n", "map", "walls", "bytes", "read us", "load us", "walls/s",
           "load/read");
    double totalWalls = 0, totalLoad = 0, totalRead = 0;
    for (const std::string& name : maps) {
        if (!only.empty() && name != only) continue;
        const int32_t size = archive.EntrySize(name.c_str());
        std::vector<uint8_t> buffer(static_cast<size_t>(std::max(size, 1)));
        int walls = 0;
        try {
            Map warm(&archive, name.c_str(), art.get());  // makes the textures once
            walls = warm.wallCount;
        } catch (const MessageError& e) {
            printf("%-14s refused: %s", name.c_str(), e.what());
            continue;
        }
        const double read = BestPerCall([&] { archive.ReadWholeEntry(name.c_str(), buffer.data()); }, seconds);
        const double load = BestPerCall([&] { Map map(&archive, name.c_str(), art.get()); }, seconds);
        printf("%-14s %7d %9d %11.1f %11.1f %14.0f %8.1f\n", name.c_str(), walls, size, read * 1e6, load * 1e6,
               walls / load, load / read);
        totalWalls += walls;
        totalLoad += load;
        totalRead += read;
    }
    if (totalLoad > 0)
        printf("%-14s %7.0f %9s %11.1f %11.1f %14.0f %8.1f\n", "all", totalWalls, "", totalRead * 1e6, totalLoad * 1e6,
           totalWalls / totalLoad, totalLoad / totalRead);

    // Converted from bytes in memory: no reading to compare with.
    printf("\n%-14s %7s %9s %11s %14s %9s\n", "map", "walls", "bytes", "load us", "walls/s", "ns/wall");
    auto convert = [&](const std::string& name, const KitMap& kit) {
        if (!only.empty() && name != only) return;
        const std::vector<uint8_t> bytes = WriteMap(kit);
        try {
            Map warm(bytes.data(), bytes.size(), name.c_str(), art.get());  // makes the textures once
            const double load = BestPerCall([&] { Map map(bytes.data(), bytes.size(), name.c_str(), art.get()); },
                                            seconds, 3);
            printf("%-14s %7zu %9zu %11.1f %14.0f %9.1f\n", name.c_str(), kit.walls.size(), bytes.size(), load * 1e6,
                   kit.walls.size() / load, load * 1e9 / kit.walls.size());
            fflush(stdout);
        } catch (const MessageError& e) {
            printf("%-14s refused: %s", name.c_str(), e.what());
        }
    };
    for (const BenchMap& m : BuildBenchMaps()) convert(m.name, m.map);
    for (int sectors : {125, 250, 500, 1000, 2000, 4000})
        convert("corridor-" + std::to_string(sectors), BuildCorridorMap(sectors));
    const struct {
        const char* name;
        KitMap (*build)(int points);
    } rooms[] = {{"star", BuildStarRoom}, {"comb", BuildCombRoom}, {"spiral", BuildSpiralRoom}};
    for (const auto& room : rooms)
        for (int points : {1000, 2000, 4000, 6000, 8000, 10000})
            convert(std::string(room.name) + "-" + std::to_string(points), room.build(points));
    return 0;
}
