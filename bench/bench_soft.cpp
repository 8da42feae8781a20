// The software renderer on fixed views (every demo level's start view, the
// stress map's, the bench maps': a long view down a corridor of 1,000
// sectors, a room of sprites, and one-room views of star, comb and spiral
// outlines, of more sizes with --rooms), all in one run:
//   raster   frames drawn without a window, one thread and N row bands
//            taking turns of a few frames, and the bands' speed-up against one
//            thread;
//   shown    frames as the program shows them: one thread drawing into a
//            real window's DirectDraw stand-in, the drawing and the
//            presentation timed apart, through the path the stand-in
//            chooses and through SDL's OpenGL renderer, and presentation
//            against drawing.
//
//   paced    (--paced FPS SECONDS) frames of each view drawn at most FPS a
//            second, sleeping between them as the frame loop does, by one
//            thread and by the bands in turn: the processor time the
//            process used (getrusage) against the time that passed.
//
//   bench_soft [--grp FILE] [--frames N] [--sizes WxH,...] [--maps a.map,...] [--rooms N,...] [--bands N]
//              [--no-window] [--paced FPS SECONDS]
//   bench_soft [--rooms N,...] --list   (the views' names, one a line)
//   bench_soft --count MAP WxH FRAMES   (one thread, frames drawn in CountedFrame, for
//       valgrind --tool=callgrind --toggle-collect='*CountedFrame*')
#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchUtil.h"
#include "common/MessageError.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"
#include "kit/LevelParts.h"
#include "map/Map.h"
#include "render/MapStart.h"
#include "render/Render.h"
#include "render/dx/DirectDraw.h"
#include "render/soft/SoftRender.h"
#include "shell/GameData.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// The demo maps, the bench maps, and star, comb and spiral rooms of each
// outline size in `rooms` (named star-N.map and so on).
std::vector<KitEntry> Views(const std::vector<int>& rooms = {}) {
    std::vector<KitEntry> maps = BuildDemoMaps();
    for (const BenchMap& m : BuildBenchMaps()) maps.push_back({m.name, WriteMap(m.map)});
    for (int points : rooms) {
        const std::string n = std::to_string(points) + ".map";
        maps.push_back({"star-" + n, WriteMap(BuildStarRoom(points))});
        maps.push_back({"comb-" + n, WriteMap(BuildCombRoom(points))});
        maps.push_back({"spiral-" + n, WriteMap(BuildSpiralRoom(points))});
    }
    return maps;
}

double CpuSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_utime.tv_sec + use.ru_stime.tv_sec + (use.ru_utime.tv_usec + use.ru_stime.tv_usec) * 1e-6;
}

// The art and map of one view, loaded for the renderer in activeRender.
struct Scene {
    std::unique_ptr<Art> art = std::make_unique<Art>();
    std::unique_ptr<Map> map;
    Scene(GroupFile& archive, const KitEntry& entry, Render& render) {
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
        map = std::make_unique<Map>(entry.bytes.data(), entry.bytes.size(), entry.name.c_str(), art.get());
        PlaceAtMapStart(render, *map);
    }
};

__attribute__((noinline)) void CountedFrame(SoftRender& render, Map& map) {
    render.BeginFrame();
    render.DrawScene(&map, map.startSector);
    render.EndFrame();
}

struct Times {
    double draw = 0, present = 0;
};

// One frame of the start view, the drawing and the presentation timed apart.
Times TimeFrame(SoftRender& render, Map& map) {
    Render* before = activeRender;
    activeRender = &render;
    auto t0 = Clock::now();
    render.BeginFrame();
    render.DrawScene(&map, map.startSector);
    render.EndScene();  // the bands finish here, not inside the presentation
    auto t1 = Clock::now();
    render.EndFrame();
    auto t2 = Clock::now();
    activeRender = before;
    return {Ms(t0, t1), Ms(t1, t2)};
}

// Median times of `frames` frames (one more first, untimed).
Times TimeFrames(SoftRender& render, Map& map, int frames) {
    std::vector<double> draw, present;
    for (int i = -1; i < frames; ++i) {
        Times t = TimeFrame(render, map);
        if (i < 0) continue;
        draw.push_back(t.draw);
        present.push_back(t.present);
    }
    return {Median(draw), Median(present)};
}

// One thread's renderer and one of `bands` row bands, each with the view
// loaded for it, windowless.
struct Pair {
    std::unique_ptr<SoftRender> renders[2];
    std::unique_ptr<Scene> scenes[2];
    Pair(GroupFile& archive, const KitEntry& entry, int w, int h, int bands) {
        const int counts[2] = {1, bands};
        for (int k = 0; k < 2; ++k) {
            renders[k] = std::make_unique<SoftRender>(nullptr, nullptr, w, h, 0);
            renders[k]->SetRasterThreads(counts[k]);
            activeRender = renders[k].get();
            scenes[k] = std::make_unique<Scene>(archive, entry, *renders[k]);
            activeRender = nullptr;
        }
    }
    ~Pair() {
        for (int k = 0; k < 2; ++k) {
            activeRender = renders[k].get();
            scenes[k].reset();
            renders[k].reset();
            activeRender = nullptr;
        }
    }
};

// Median drawing times of one thread and of `bands` row bands. They take
// turns in short runs of frames, so that both meet the same load on a
// shared machine, while each run still goes frame after frame as the
// program does (its first frame, which finds the caches and the workers
// cold from the other's run, untimed).
std::pair<double, double> TimeRaster(GroupFile& archive, const KitEntry& entry, int w, int h, int bands, int frames) {
    constexpr int kRun = 4;  // timed frames a turn
    Pair pair(archive, entry, w, h, bands);
    std::vector<double> draw[2];
    while (static_cast<int>(draw[0].size()) < frames)
        for (int k = 0; k < 2; ++k)
            for (int i = -1; i < kRun; ++i) {
                double ms = TimeFrame(*pair.renders[k], *pair.scenes[k]->map).draw;
                if (i >= 0) draw[k].push_back(ms);
            }
    return {Median(draw[0]), Median(draw[1])};
}

// The processor time (in cores) of frames of one thread and of `bands`
// row bands drawn at most `fps` a second, sleeping until each frame is due
// as the frame loop does: medians of five turns each, taken in turn.
std::pair<double, double> TimePaced(GroupFile& archive, const KitEntry& entry, int w, int h, int bands, int fps,
                                    double seconds) {
    constexpr int kTurns = 5;
    Pair pair(archive, entry, w, h, bands);
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
    const int framesPerTurn = std::max(1, static_cast<int>(seconds * fps / kTurns));
    std::vector<double> cores[2];
    for (int turn = 0; turn < kTurns; ++turn)
        for (int k = 0; k < 2; ++k) {
            const double cpu0 = CpuSeconds();
            const auto t0 = Clock::now();
            auto due = t0;
            for (int i = 0; i < framesPerTurn; ++i) {
                TimeFrame(*pair.renders[k], *pair.scenes[k]->map);
                due += period;
                std::this_thread::sleep_until(due);
            }
            cores[k].push_back((CpuSeconds() - cpu0) / std::chrono::duration<double>(Clock::now() - t0).count());
        }
    return {Median(cores[0]), Median(cores[1])};
}

struct Window {
    SDL_Window* window = nullptr;
    Window(int w, int h) {
        window = SDL_CreateWindow("bench_soft", 0, 0, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    }
    ~Window() {
        if (window) SDL_DestroyWindow(window);
    }
};

int Count(GroupFile& archive, const std::string& mapName, int w, int h, int frames) {
    for (const KitEntry& entry : Views()) {
        if (entry.name != mapName) continue;
        SoftRender render(nullptr, nullptr, w, h, 0);
        render.SetRasterThreads(1);
        activeRender = &render;
        Scene scene(archive, entry, render);
        for (int i = 0; i < frames; ++i) CountedFrame(render, *scene.map);
        int32_t stats[3];
        render.GetStats(stats);
        std::printf("%s %dx%d: %d frames, %d polygons a frame\n", mapName.c_str(), w, h, frames, stats[0]);
        activeRender = nullptr;
        return 0;
    }
    std::fprintf(stderr, "bench_soft: no view %s\n", mapName.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string grp = std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp";
    int frames = 30, bands = 8;
    bool windowed = true;
    std::vector<std::string> onlyMaps;
    std::vector<int> rooms;
    int pacedFps = 0;
    bool listOnly = false;
    double pacedSeconds = 0;
    std::vector<std::pair<int, int>> sizes = {{640, 480}, {1280, 1024}};
    auto parseSizes = [&](const std::string& list) {
        sizes.clear();
        for (const std::string& s : Split(list, ',')) {
            int w = 0, h = 0;
            if (std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) sizes.push_back({w, h});
        }
    };
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--grp" && more) grp = argv[++i];
        else if (a == "--frames" && more) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--bands" && more) bands = std::max(2, std::atoi(argv[++i]));
        else if (a == "--maps" && more) onlyMaps = Split(argv[++i], ',');
        else if (a == "--sizes" && more) parseSizes(argv[++i]);
        else if (a == "--no-window") windowed = false;
        else if (a == "--list") listOnly = true;
        else if (a == "--rooms" && more) {
            for (const std::string& n : Split(argv[++i], ','))
                if (int points = std::atoi(n.c_str()); points >= 8) rooms.push_back(points);
        } else if (a == "--paced" && i + 2 < argc) {
            pacedFps = std::max(1, std::atoi(argv[++i]));
            pacedSeconds = std::max(0.1, std::atof(argv[++i]));
            windowed = false;
        }
        else if (a == "--count" && i + 3 < argc) {
            GroupFile archive;
            if (!archive.Open(grp.c_str())) return 1;
            std::string map = argv[i + 1];
            parseSizes(argv[i + 2]);
            if (sizes.empty()) return 2;
            return Count(archive, map, sizes[0].first, sizes[0].second, std::max(1, std::atoi(argv[i + 3])));
        } else {
            std::fprintf(stderr,
                         "usage: bench_soft [--grp FILE] [--frames N] [--sizes WxH,...] [--maps a.map,...] "
                         "[--rooms N,...] [--bands N] [--no-window] [--paced FPS SECONDS] | --count MAP WxH FRAMES |\n"
                         "       bench_soft [--rooms N,...] --list\n");
            return 2;
        }
    }
    const std::vector<KitEntry> views = Views(rooms);
    if (listOnly) {
        for (const KitEntry& entry : views) std::printf("%s\n", entry.name.c_str());
        return 0;
    }
    GroupFile archive;
    if (!archive.Open(grp.c_str())) {
        std::fprintf(stderr, "bench_soft: cannot open %s\n", grp.c_str());
        return 1;
    }
    if (windowed && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "bench_soft: no display (%s): shown frames left out\n", SDL_GetError());
        windowed = false;
    }
    const char* callerDriver = std::getenv("SDL_RENDER_DRIVER");
    if (windowed && callerDriver) std::printf("(SDL_RENDER_DRIVER=%s: both shown paths use it)\n", callerDriver);

    for (const std::string& name : onlyMaps)
        if (std::none_of(views.begin(), views.end(), [&](const KitEntry& e) { return e.name == name; })) {
            std::fprintf(stderr, "bench_soft: no view %s\n", name.c_str());
            return 2;
        }
    if (pacedFps > 0) {
        std::printf("%-15s %-10s %9s %9s %6s   (processor time / time passed, %d frames a second)\n", "view", "size",
                    "soft", "bands", "load", pacedFps);
        for (const KitEntry& entry : views) {
            if (!onlyMaps.empty() && std::find(onlyMaps.begin(), onlyMaps.end(), entry.name) == onlyMaps.end()) continue;
            for (auto [w, h] : sizes) {
                try {
                    auto [single, banded] = TimePaced(archive, entry, w, h, bands, pacedFps, pacedSeconds);
                    std::printf("%-15s %-10s %8.3fc %8.3fc %6s\n", entry.name.c_str(),
                                (std::to_string(w) + "x" + std::to_string(h)).c_str(), single, banded,
                                LoadAverage().c_str());
                } catch (const MessageError& e) {
                    std::fprintf(stderr, "bench_soft: %s: %s", entry.name.c_str(), e.what());
                }
                activeRender = nullptr;
                std::fflush(stdout);
            }
        }
        std::printf("\nsoft: one thread; bands: %d row bands; c: cores (medians of 5 turns each, in turn).\n", bands);
        return 0;
    }
    PrintMachine();
    std::printf("%-15s %-10s %9s %9s %7s %9s %9s %7s %9s %9s %7s\n", "view", "size", "soft ms", "bands ms", "speedup",
                "draw ms", "present", "p/draw", "draw gl", "pres gl", "p/draw");
    for (const KitEntry& entry : views) {
        if (!onlyMaps.empty() && std::find(onlyMaps.begin(), onlyMaps.end(), entry.name) == onlyMaps.end()) continue;
        for (auto [w, h] : sizes) {
            try {
                auto [single, banded] = TimeRaster(archive, entry, w, h, bands, frames);
                const double raster[2] = {single, banded};
                std::printf("%-15s %-10s %9.3f %9.3f %6.2fx", entry.name.c_str(),
                            (std::to_string(w) + "x" + std::to_string(h)).c_str(), raster[0], raster[1],
                            raster[1] > 0 ? raster[0] / raster[1] : 0.0);
                // Shown: the chosen path, then SDL's OpenGL renderer.
                for (int path = 0; windowed && path < 2; ++path) {
                    if (path == 1 && !callerDriver) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
                    Window window(w, h);
                    Times t;
                    bool software = false;
                    if (window.window) {
                        SoftRender render(nullptr, window.window, w, h, 0);
                        render.SetRasterThreads(1);
                        software = render.directDraw && render.directDraw->PresentsInSoftware();
                        activeRender = &render;
                        Scene scene(archive, entry, render);
                        t = TimeFrames(render, *scene.map, frames);
                        activeRender = nullptr;
                    }
                    if (path == 1 && !callerDriver) SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
                    std::printf(" %8.3f%s %9.3f %6.2fx", t.draw, path == 0 ? (software ? "s" : "g") : " ", t.present,
                                t.draw > 0 ? t.present / t.draw : 0.0);
                }
                std::printf(" load=%s\n", LoadAverage().c_str());
            } catch (const MessageError& e) {
                std::fprintf(stderr, "bench_soft: %s: %s", entry.name.c_str(), e.what());
            }
            activeRender = nullptr;
            std::fflush(stdout);
        }
    }
    std::printf("\nsoft: one thread, no window; bands: %d row bands; speedup = soft / bands (medians of\n"
                "every frame, one thread and the bands taking turns of four frames).\n"
                "draw/present: one thread in a real window, through the chosen path (s: straight into the\n"
                "window's images, g: SDL's OpenGL renderer), then through SDL's OpenGL renderer;\n"
                "p/draw = present / draw; load: the 1-minute load average when the row was done.\n",
                bands);
    if (windowed) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return 0;
}
