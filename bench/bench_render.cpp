// Frame times of a fixed fly-through of each map at 640x480 and 1280x1024,
// through each renderer backend: each backend's ratio against the
// single-threaded software renderer and the device renderer's against the
// OpenGL renderer, all measured in the same run.
//
//   bench_render [--grp FILE] [--frames N] [--rounds R] [--maps a.map,b.map]
//                [--sizes 640x480,...] [--renderers soft,gl,d3d,...]
//
// The maps: with --grp, the archive's own map entries (its art draws them);
// without, the maps the demo kit builds (the demo levels, the stress map
// and the bench maps: corridor, sprites, star, comb, spiral), drawn with the
// art of the build's archive. A name in --maps or --renderers that is not
// there is an error.
//
// Every figure is the median of R interleaved rounds (5 by default): in
// each round every backend in turn draws every R-th pose of the N-pose path
// (each round a different offset, so the rounds together draw the whole
// path once) on a renderer made for that round, and the round's figure is
// its median frame. The "-lp1" backends draw in a process of their own
// started with LP_NUM_THREADS=1 each round: Mesa's llvmpipe reads it once a
// process and keeps the threads of its first screen.
#include <GL/gl.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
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
#include "map/Map.h"
#include "platform/HelperProgram.h"
#include "render/Camera.h"
#include "render/OffscreenRender.h"
#include "render/Render.h"
#include "render/RenderFactory.h"
#include "render/soft/SoftRender.h"
#include "shell/GameData.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A renderer backend: makes a renderer of the given size (null when it is
// not available here). finishFrames: the backend draws through GL, and Mesa
// may still be rasterising when the swap returns, so a timed frame ends
// when the frame is finished. childRenderer: when not empty, the backend is
// drawn by a child process running that renderer with LP_NUM_THREADS=1.
struct BenchBackend {
    std::string name;
    std::function<std::unique_ptr<OffscreenRender>(int width, int height)> make;
    bool finishFrames = false;
    std::string childRenderer;
};

std::unique_ptr<OffscreenRender> MakeSoftRender(int w, int h, int threads) {
    std::string error;
    auto soft = OffscreenRender::Create(kDriverSoftware, w, h, error);
    if (soft) dynamic_cast<SoftRender&>(*soft->Get()).SetRasterThreads(threads);
    return soft;
}

std::unique_ptr<OffscreenRender> MakeGLDrawnRender(int driver, int w, int h) {
    std::string error;
    return OffscreenRender::Create(driver, w, h, error);
}

std::vector<BenchBackend> AllBackends() {
    std::vector<BenchBackend> list;
    // Windowless: the frame is drawn into the renderer's own bitmap, so the
    // figures are the rasteriser's, without presentation.
    // "soft" is the single-threaded baseline.
    list.push_back({"soft", [](int w, int h) { return MakeSoftRender(w, h, 1); }, false, ""});
    int bands = static_cast<int>(std::min(8u, std::max(2u, std::thread::hardware_concurrency())));
    list.push_back({"soft-bands" + std::to_string(bands),
                    [bands](int w, int h) { return MakeSoftRender(w, h, bands); }, false, ""});
    // The renderers that draw through GL, with llvmpipe's thread count as
    // the caller's environment leaves it, and on one rasteriser thread.
    auto gl = [](int w, int h) { return MakeGLDrawnRender(kDriverOpenGL, w, h); };
    auto d3d = [](int w, int h) { return MakeGLDrawnRender(kDriverDirect3D, w, h); };
    list.push_back({"gl", gl, true, ""});
    list.push_back({"gl-lp1", gl, true, "gl"});
    list.push_back({"d3d", d3d, true, ""});
    list.push_back({"d3d-lp1", d3d, true, "d3d"});
    return list;
}

// Threads of this process: the rasteriser threads a Mesa context starts
// show up here.
int ThreadCount() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/task")) {
        while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
        closedir(d);
    }
    return n;
}

struct Pose {
    float x, y, z, pitch, yaw;
};

// The fixed path: from the map's start, one full turn of the yaw with the
// pitch swinging up and down twice, drifting forward and back a little.
// Without turns the yaw only sways by a tenth of a radian about the start
// angle, for a view along a corridor.
std::vector<Pose> FlyThrough(const Map& map, int frames, bool turns) {
    std::vector<Pose> path;
    float world[3];
    MapToWorld(map.startX, map.startY, map.startZ, world);
    const float x = world[0], y = world[1], z = world[2];
    const float startYaw = YawOfMapAngle(map.startAngle);
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / frames;
        float yaw = static_cast<float>(startYaw + (turns ? 2 * kPi * t : 0.1 * std::sin(2 * kPi * t)));
        float pitch = static_cast<float>(0.3 * std::sin(4 * kPi * t));
        float d = static_cast<float>(2.0 * std::sin(2 * kPi * t));
        path.push_back({x - d * std::sin(startYaw), y, z + d * std::cos(startYaw), pitch, yaw});
    }
    return path;
}

// A map to draw: its bytes and whether the fly-through turns.
struct BenchView {
    std::string name;
    std::vector<uint8_t> bytes;
    bool turns = true;
};

// The views of this run: the archive's maps when one was named, else the
// kit's; only those named in `only` (every one of which must be there).
// The bench maps' way of flying (the corridor is looked along) holds for a
// map of the same name in an archive too.
bool CollectViews(GroupFile* named, const std::vector<std::string>& only, std::vector<BenchView>& views) {
    std::vector<BenchMap> benchMaps = BuildBenchMaps();
    auto turnsOf = [&](const std::string& name) {
        for (const BenchMap& m : benchMaps)
            if (SameNameIgnoringCase(m.name, name)) return m.turns;
        return true;
    };
    std::vector<BenchView> all;
    if (named) {
        for (const std::string& name : ArchiveMapNames(*named)) {
            BenchView v{name, {}, turnsOf(name)};
            v.bytes.resize(static_cast<size_t>(std::max(named->EntrySize(name.c_str()), 0)));
            if (!v.bytes.empty() && !named->ReadWholeEntry(name.c_str(), v.bytes.data())) {
                std::fprintf(stderr, "bench_render: cannot read %s from the archive\n", name.c_str());
                return false;
            }
            all.push_back(std::move(v));
        }
    } else {
        for (KitEntry& e : BuildDemoMaps()) all.push_back({e.name, std::move(e.bytes), turnsOf(e.name)});
        for (const BenchMap& m : benchMaps) all.push_back({m.name, WriteMap(m.map), m.turns});
    }
    if (only.empty()) {
        views = std::move(all);
        return true;
    }
    for (const std::string& name : only) {
        auto it = std::find_if(all.begin(), all.end(), [&](const BenchView& v) { return SameNameIgnoringCase(v.name, name); });
        if (it == all.end()) {
            std::string known;
            for (const BenchView& v : all) known += " " + v.name;
            std::fprintf(stderr, "bench_render: no map %s %s; there are:%s\n", name.c_str(),
                         named ? "in the archive" : "among the kit's maps", known.c_str());
            return false;
        }
        views.push_back(*it);
    }
    return true;
}

// One backend's round on one view: its median frame time.
struct RoundResult {
    bool ok = false;
    double ms = 0;
    int polys = 0;
    int contextThreads = -1;  // threads the GL context started (GL backends)
    std::string glRenderer;
};

// Draws every `rounds`-th pose of the path from pose `round` on a renderer
// made for this round (one frame untimed first, so first-use costs stay out).
RoundResult DrawRound(const BenchBackend& backend, GroupFile& archive, const BenchView& view, int w, int h,
                      int frames, int rounds, int round) {
    RoundResult result;
    const int before = ThreadCount();
    std::unique_ptr<OffscreenRender> offscreen = backend.make(w, h);
    if (!offscreen) return result;
    if (backend.finishFrames) {
        result.contextThreads = ThreadCount() - before;
        if (const GLubyte* s = glGetString(GL_RENDERER)) result.glRenderer = reinterpret_cast<const char*>(s);
    }
    Render* render = offscreen->Get();
    activeRender = render;
    auto art = std::make_unique<Art>();
    std::vector<double> times;
    int32_t stats[3] = {};
    try {
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
        Map map(view.bytes.data(), view.bytes.size(), view.name.c_str(), art.get());
        std::vector<Pose> path = FlyThrough(map, frames, view.turns);
        std::vector<int> poses = {round % frames};  // the untimed frame
        for (int i = round; i < frames; i += rounds) poses.push_back(i);
        for (size_t k = 0; k < poses.size(); ++k) {
            const Pose& p = path[static_cast<size_t>(poses[k])];
            auto start = std::chrono::steady_clock::now();
            render->SetPosX(p.x), render->SetPosY(p.y), render->SetPosZ(p.z);
            render->SetPitch(p.pitch), render->SetYaw(p.yaw);
            render->BeginFrame();
            render->DrawScene(&map, map.startSector);
            render->GetStats(stats);
            render->EndFrame();
            if (backend.finishFrames) glFinish();
            auto end = std::chrono::steady_clock::now();
            if (k > 0) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
    } catch (const MessageError& e) {
        std::fprintf(stderr, "bench_render: %s: %s", view.name.c_str(), e.what());
    }
    art.reset();
    activeRender = nullptr;
    offscreen.reset();
    if (times.empty()) return result;
    result.ok = true;
    result.ms = Median(times);
    result.polys = stats[0];
    return result;
}

// What a child prints for its one round: "round <ms> <polys> <threads> <GL_RENDERER>".
void PrintChildResult(const RoundResult& r) {
    if (r.ok) std::printf("round %.6f %d %d %s\n", r.ms, r.polys, r.contextThreads, r.glRenderer.c_str());
}

// The round of an own-process backend: this program again, with
// LP_NUM_THREADS=1, drawing just this round of this view.
RoundResult ChildRound(const BenchBackend& backend, const std::string& grp, bool grpNamed, const BenchView& view,
                       int w, int h, int frames, int rounds, int round) {
    RoundResult result;
    std::vector<std::string> args = {"/proc/self/exe", "--child", "--maps", view.name, "--renderers",
                                     backend.childRenderer, "--sizes", std::to_string(w) + "x" + std::to_string(h),
                                     "--frames", std::to_string(frames), "--rounds", std::to_string(rounds),
                                     "--round", std::to_string(round)};
    if (grpNamed) args.insert(args.begin() + 1, {"--grp", grp});
    const HelperRun run = RunHelperProgram(args, true, {"LP_NUM_THREADS=1"});
    const std::string text = run.started && run.exitCode == 0 ? run.output : std::string();
    const size_t at = text.rfind("round ");
    if (at == std::string::npos) return result;
    char renderer[256] = {};
    if (std::sscanf(text.c_str() + at, "round %lf %d %d %255[^\n]", &result.ms, &result.polys, &result.contextThreads,
                    renderer) >= 3) {
        result.ok = true;
        result.glRenderer = renderer;
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    std::string grp = std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp";
    bool grpNamed = false, child = false;
    int frames = 120, rounds = 5, childRound = 0;
    std::vector<std::string> onlyMaps, onlyRenderers;
    std::vector<std::pair<int, int>> sizes = {{640, 480}, {1280, 1024}};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--grp" && more) grp = argv[++i], grpNamed = true;
        else if (a == "--frames" && more) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--rounds" && more) rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--maps" && more) onlyMaps = Split(argv[++i], ',');
        else if (a == "--renderers" && more) onlyRenderers = Split(argv[++i], ',');
        else if (a == "--child") child = true;
        else if (a == "--round" && more) childRound = std::max(0, std::atoi(argv[++i]));
        else if (a == "--sizes" && more) {
            sizes.clear();
            for (const std::string& s : Split(argv[++i], ',')) {
                int w = 0, h = 0;
                if (std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) sizes.push_back({w, h});
            }
        } else {
            std::fprintf(stderr, "usage: bench_render [--grp FILE] [--frames N] [--rounds R] [--maps a.map,...] "
                                 "[--sizes WxH,...] [--renderers a,b,...]\n");
            return 2;
        }
    }
    rounds = std::min(rounds, frames);
    GroupFile archive;
    if (!archive.Open(grp.c_str())) {
        std::fprintf(stderr, "bench_render: cannot open %s\n", grp.c_str());
        return 1;
    }
    std::vector<BenchView> views;
    if (!CollectViews(grpNamed ? &archive : nullptr, onlyMaps, views)) return 2;
    std::vector<BenchBackend> backends = AllBackends();
    for (const std::string& name : onlyRenderers)
        if (std::none_of(backends.begin(), backends.end(), [&](const BenchBackend& b) { return b.name == name; })) {
            std::fprintf(stderr, "bench_render: no renderer %s (soft, soft-bandsN, gl, gl-lp1, d3d, d3d-lp1)\n",
                         name.c_str());
            return 2;
        }
    if (!onlyRenderers.empty())
        std::erase_if(backends, [&](const BenchBackend& b) {
            return std::find(onlyRenderers.begin(), onlyRenderers.end(), b.name) == onlyRenderers.end();
        });

    if (child) {  // one round of one backend on one view, for the parent
        if (views.size() != 1 || backends.size() != 1 || sizes.size() != 1) return 2;
        PrintChildResult(DrawRound(backends[0], archive, views[0], sizes[0].first, sizes[0].second, frames, rounds,
                                   childRound % rounds));
        return 0;
    }

    PrintMachine();
    std::printf("maps: %s; %d poses a fly-through, median of %d interleaved rounds\n",
                grpNamed ? ("the map entries of " + grp).c_str() : "the demo kit's", frames, rounds);
    std::printf("%-12s %-10s %-14s %10s %9s %8s %17s %6s\n", "map", "size", "renderer", "median ms", "fps", "polys",
                "rounds' range ms", "load");
    std::map<std::string, std::map<std::string, double>> medians;  // row -> backend -> ms
    std::vector<std::string> rows;
    std::map<std::string, bool> told;  // backends whose GL context was described
    for (const BenchView& view : views) {
        for (auto [w, h] : sizes) {
            const std::string size = std::to_string(w) + "x" + std::to_string(h);
            const std::string row = view.name + " " + size;
            rows.push_back(row);
            std::vector<std::vector<double>> roundTimes(backends.size());
            std::vector<int> polys(backends.size(), 0);
            for (int r = 0; r < rounds; ++r) {
                for (size_t b = 0; b < backends.size(); ++b) {
                    const BenchBackend& backend = backends[b];
                    RoundResult result =
                        !backend.childRenderer.empty() ? ChildRound(backend, grp, grpNamed, view, w, h, frames, rounds, r)
                                           : DrawRound(backend, archive, view, w, h, frames, rounds, r);
                    if (!result.ok) continue;
                    roundTimes[b].push_back(result.ms);
                    polys[b] = result.polys;
                    if (result.contextThreads >= 0 && !told[backend.name]) {
                        told[backend.name] = true;
                        std::printf("%s: GL_RENDERER %s; the context started %d threads%s\n", backend.name.c_str(),
                                    result.glRenderer.c_str(), result.contextThreads,
                                    !backend.childRenderer.empty() ? " (own process, LP_NUM_THREADS=1)" : "");
                    }
                }
            }
            for (size_t b = 0; b < backends.size(); ++b) {
                const std::vector<double>& t = roundTimes[b];
                if (t.empty()) continue;
                const double ms = Median(t);
                medians[row][backends[b].name] = ms;
                const auto [lo, hi] = std::minmax_element(t.begin(), t.end());
                char range[48];
                std::snprintf(range, sizeof range, "%.3f-%.3f", *lo, *hi);
                std::printf("%-12s %-10s %-14s %10.3f %9.1f %8d %17s %6s\n", view.name.c_str(), size.c_str(),
                            backends[b].name.c_str(), ms, ms > 0 ? 1000.0 / ms : 0.0, polys[b], range,
                            LoadAverage().c_str());
            }
            std::fflush(stdout);
        }
    }
    // Each backend against the single-threaded software renderer, same run.
    std::printf("\nspeed against soft (soft median / backend median; above 1 is faster)\n");
    for (const std::string& row : rows) {
        auto& m = medians[row];
        if (!m.count("soft")) continue;
        for (auto& [name, ms] : m) {
            if (name == "soft" || ms <= 0) continue;
            std::printf("%-24s %-14s %6.2fx\n", row.c_str(), name.c_str(), m["soft"] / ms);
        }
    }
    // The device renderer against the OpenGL renderer, both with llvmpipe's
    // default threads and both on one rasteriser thread (the work itself).
    std::printf("\nd3d against gl (gl median / d3d median; above 1: the device renderer is faster)\n");
    for (const std::string& row : rows) {
        auto& m = medians[row];
        for (const char* lp : {"", "-lp1"}) {
            std::string gl = std::string("gl") + lp, d3d = std::string("d3d") + lp;
            if (!m.count(gl) || !m.count(d3d) || m[d3d] <= 0) continue;
            std::printf("%-24s %-6s %8.3f ms  %-7s %8.3f ms  %6.2fx\n", row.c_str(), gl.c_str(), m[gl], d3d.c_str(),
                        m[d3d], m[gl] / m[d3d]);
        }
    }
    // Mesa's threads: OpenGL with llvmpipe's default thread count against
    // the same fly-through on one rasteriser thread (LP_NUM_THREADS=1).
    std::printf("\ngl against gl-lp1 (gl-lp1 median / gl median; above 1: the threads help)\n");
    for (const std::string& row : rows) {
        auto& m = medians[row];
        if (!m.count("gl") || !m.count("gl-lp1") || m["gl"] <= 0) continue;
        std::printf("%-24s gl %8.3f ms  gl-lp1 %8.3f ms  %6.2fx\n", row.c_str(), m["gl"], m["gl-lp1"],
                    m["gl-lp1"] / m["gl"]);
    }
    std::printf("\nload average %s at the end\n", LoadAverage().c_str());
    return 0;
}
