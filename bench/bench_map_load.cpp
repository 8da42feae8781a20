// Map loading: every map entry of the demo archive (the levels and the
// stress map) read and converted into polygons, against merely reading the
// same entry's bytes, both measured in this run.
//
//   bench_map_load [--grp FILE] [--seconds S] [--rounds R] [--only NAME]
//
// --only converts just the map of that name (an archive entry or one of the
// maps below), for a profiler; with --seconds 0 it loads that map in each
// of the rounds once.
//
// For each map: walls, the time of reading the bytes and of loading +
// converting (with the art store warm, as it is for every map after the
// first in the program), walls converted per second and the ratio load /
// read. Then the maps off the demo path (the bench maps: a corridor of
// 1,000 sectors, a room of 400 sprites, star, comb and spiral outlines of
// 4,000 points) and series against wall count, converted from bytes already
// in memory, so that the cost's growth shows: corridors of growing length
// (many small sectors), and rooms of one sector whose outline grows from
// 1,000 to 10,000 points, shaped as a star, a comb (long runs of parallel
// walls) and a spiral (a band wound round); for these the time per wall
// should stay about level.
//
// Every time is the median of R rounds (5 by default) that take every map
// in turn, each round one batch of calls of about S / 4 seconds per map
// (at least one call), so that all maps meet the same load.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "common/MessageError.h"
#include "common/Paths.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/BenchMaps.h"
#include "kit/LevelParts.h"
#include "kit/MapBuilder.h"
#include "map/Map.h"
#include "shell/GameData.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// One thing to time: calls per batch sized once, then one batch a round.
struct Timed {
    std::function<void()> call;
    int calls = 1;
    std::vector<double> perCall;  // seconds, one a round

    void Size(double budget) {
        for (;;) {
            auto t0 = Clock::now();
            for (int i = 0; i < calls; ++i) call();
            if (Seconds(t0) >= budget / 4 || calls > (1 << 24)) break;
            calls *= 2;
        }
    }
    void Round() {
        auto t0 = Clock::now();
        for (int i = 0; i < calls; ++i) call();
        perCall.push_back(Seconds(t0) / calls);
    }
    double Median() const { return ::Median(perCall); }
};

// A map of the run: an archive entry (read and load timed) or bytes built
// here (load timed).
struct MapCase {
    std::string name;
    int walls = 0;
    size_t bytes = 0;
    bool fromArchive = false;
    std::vector<uint8_t> data;  // built here
    Timed read, load;
    std::string loadAverage;  // when its last round was done
};
}  // namespace

int main(int argc, char** argv) {
    std::string grp, only;
    double seconds = 0.4;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (!strcmp(argv[i], "--grp") && i + 1 < argc) grp = argv[++i];
        else if (!strcmp(argv[i], "--seconds") && i + 1 < argc) seconds = atof(argv[++i]);
        else if (!strcmp(argv[i], "--rounds") && i + 1 < argc) rounds = std::max(1, atoi(argv[++i]));
        else if (!strcmp(argv[i], "--only") && i + 1 < argc) only = argv[++i];
        else {
            fprintf(stderr, "usage: bench_map_load [--grp FILE] [--seconds S] [--rounds R] [--only NAME]\n");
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
    const std::vector<std::string> archiveMaps = ArchiveMapNames(archive);
    if (archiveMaps.empty()) {
        fprintf(stderr, "bench_map_load: no maps in %s\n", grp.c_str());
        return 1;
    }

    std::vector<std::unique_ptr<MapCase>> cases;
    std::vector<uint8_t> buffer;
    for (const std::string& name : archiveMaps) {
        auto c = std::make_unique<MapCase>();
        c->name = name;
        c->fromArchive = true;
        c->bytes = static_cast<size_t>(std::max(archive.EntrySize(name.c_str()), 0));
        buffer.resize(std::max(buffer.size(), std::max<size_t>(c->bytes, 1)));
        c->read.call = [&archive, &buffer, name] { archive.ReadWholeEntry(name.c_str(), buffer.data()); };
        c->load.call = [&archive, &art, name] { Map map(&archive, name.c_str(), art.get()); };
        cases.push_back(std::move(c));
    }
    auto built = [&](const std::string& name, const KitMap& kit) {
        auto c = std::make_unique<MapCase>();
        c->name = name;
        c->walls = static_cast<int>(kit.walls.size());
        c->data = WriteMap(kit);
        c->bytes = c->data.size();
        MapCase* p = c.get();
        c->load.call = [p, &art] { Map map(p->data.data(), p->data.size(), p->name.c_str(), art.get()); };
        cases.push_back(std::move(c));
    };
    for (const BenchMap& m : BuildBenchMaps()) built(m.name, m.map);
    for (int sectors : {125, 250, 500, 1000, 2000, 4000})
        built("corridor-" + std::to_string(sectors), BuildCorridorMap(sectors));
    const std::vector<int> outlines = {1000, 2000, 4000, 5000, 6000, 7000, 8000, 10000};
    for (int points : outlines) built("star-" + std::to_string(points), BuildStarRoom(points));
    for (int points : outlines) built("spiral-" + std::to_string(points), BuildSpiralRoom(points));
    for (int points : outlines) built("comb-" + std::to_string(points), BuildCombRoom(points));
    if (!only.empty()) {
        std::erase_if(cases, [&](const std::unique_ptr<MapCase>& c) { return c->name != only; });
        if (cases.empty()) {
            fprintf(stderr, "bench_map_load: no map %s\n", only.c_str());
            return 2;
        }
    }

    // A first load of each makes its textures once, finds its wall count and
    // sizes its batches; a map that is refused leaves the run.
    std::erase_if(cases, [&](const std::unique_ptr<MapCase>& c) {
        try {
            std::unique_ptr<Map> warm =
                c->fromArchive ? std::make_unique<Map>(&archive, c->name.c_str(), art.get())
                               : std::make_unique<Map>(c->data.data(), c->data.size(), c->name.c_str(), art.get());
            c->walls = warm->wallCount;
        } catch (const MessageError& e) {
            printf("%-14s refused: %s", c->name.c_str(), e.what());
            return true;
        }
        if (seconds > 0) {
            if (c->fromArchive) c->read.Size(seconds);
            c->load.Size(seconds);
        }
        return false;
    });
    PrintMachine();
    for (int r = 0; r < rounds; ++r)
        for (auto& c : cases) {
            if (c->fromArchive) c->read.Round();
            c->load.Round();
            if (r == rounds - 1) c->loadAverage = LoadAverage();
        }

    printf("%-14s %7s %9s %11s %11s %14s %8s %6s\n", "map", "walls", "bytes", "read us", "load us", "walls/s",
           "load/read", "load");
    double totalWalls = 0, totalLoad = 0, totalRead = 0;
    for (auto& c : cases) {
        if (!c->fromArchive) continue;
        const double read = c->read.Median(), load = c->load.Median();
        printf("%-14s %7d %9zu %11.1f %11.1f %14.0f %8.1f %6s\n", c->name.c_str(), c->walls, c->bytes, read * 1e6,
               load * 1e6, c->walls / load, load / read, c->loadAverage.c_str());
        totalWalls += c->walls;
        totalLoad += load;
        totalRead += read;
    }
    if (totalLoad > 0)
        printf("%-14s %7.0f %9s %11.1f %11.1f %14.0f %8.1f\n", "all", totalWalls, "", totalRead * 1e6, totalLoad * 1e6,
               totalWalls / totalLoad, totalLoad / totalRead);

    // Converted from bytes in memory: no reading to compare with.
    printf("\n%-14s %7s %9s %11s %14s %6s\n", "map", "walls", "bytes", "load us", "walls/s", "load");
    for (auto& c : cases) {
        if (c->fromArchive) continue;
        const double load = c->load.Median();
        printf("%-14s %7d %9zu %11.1f %14.0f %6s\n", c->name.c_str(), c->walls, c->bytes, load * 1e6, c->walls / load,
               c->loadAverage.c_str());
    }
    printf("\nmedian of %d rounds; load: the 1-minute load average at each map's last round\n", rounds);
    return 0;
}
