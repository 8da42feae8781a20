// Frame times of a fixed fly-through: every demo level and the stress map at
// 640x480 and 1280x1024, through each renderer backend, median and FPS per
// run, each backend's ratio against the single-threaded software renderer
// and the device renderer's against the OpenGL renderer, all measured in
// the same run.
//
//   bench_render [--grp FILE] [--frames N] [--maps a.map,b.map] [--sizes 640x480,...]
//                [--renderers soft,gl,d3d,...]
#include <GL/gl.h>
#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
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
#include "data/Groupfile.h"
#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"
#include "map/Map.h"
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
// when the frame is finished.
struct BenchBackend {
    std::string name;
    std::function<std::unique_ptr<OffscreenRender>(int width, int height)> make;
    bool finishFrames = false;
};

std::unique_ptr<OffscreenRender> MakeSoftRender(int w, int h, int threads) {
    std::string error;
    auto soft = OffscreenRender::Create(kDriverSoftware, w, h, error);
    if (soft) dynamic_cast<SoftRender&>(*soft->Get()).SetRasterThreads(threads);
    return soft;
}

std::vector<BenchBackend> SoftwareBackends() {
    std::vector<BenchBackend> list;
    // Windowless: the frame is drawn into the renderer's own bitmap, so the
    // figures are the rasteriser's, without presentation.
    // "soft" is the single-threaded baseline.
    list.push_back({"soft", [](int w, int h) { return MakeSoftRender(w, h, 1); }});
    int bands = static_cast<int>(std::min(8u, std::max(2u, std::thread::hardware_concurrency())));
    list.push_back({"soft-bands" + std::to_string(bands),
                    [bands](int w, int h) { return MakeSoftRender(w, h, bands); }});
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

// A GL-drawn renderer on a hidden window of the run's size. lpThreads, when
// given, is LP_NUM_THREADS for Mesa's llvmpipe, which reads it when it makes
// its screen: every run opens the video subsystem (and so its X connection
// and screen) afresh and closes it when the renderer goes. The caller's own
// setting, if any, is put back for the other run.
std::string callerLpThreads;
bool callerHasLpThreads = false;

std::unique_ptr<OffscreenRender> MakeGLDrawnRender(int driver, int w, int h, const char* lpThreads) {
    if (lpThreads)
        setenv("LP_NUM_THREADS", lpThreads, 1);
    else if (callerHasLpThreads)
        setenv("LP_NUM_THREADS", callerLpThreads.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
    int before = ThreadCount();
    std::string error;
    auto render = OffscreenRender::Create(driver, w, h, error);
    if (!render) return nullptr;
    static bool told[3][2];
    if (!told[driver][lpThreads != nullptr]) {
        told[driver][lpThreads != nullptr] = true;
        std::printf("(%s%s: the context started %d threads; GL_RENDERER %s)\n", RenderDriverName(driver),
                    lpThreads ? "-lp1" : "", ThreadCount() - before,
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    return render;
}

// The renderers that draw through GL, each with llvmpipe's default thread
// count and on one rasteriser thread.
void AddDeviceBackends(std::vector<BenchBackend>& list) {
    if (const char* v = std::getenv("LP_NUM_THREADS")) callerLpThreads = v, callerHasLpThreads = true;
    list.push_back({"gl", [](int w, int h) { return MakeGLDrawnRender(kDriverOpenGL, w, h, nullptr); }, true});
    list.push_back({"gl-lp1", [](int w, int h) { return MakeGLDrawnRender(kDriverOpenGL, w, h, "1"); }, true});
    list.push_back({"d3d", [](int w, int h) { return MakeGLDrawnRender(kDriverDirect3D, w, h, nullptr); }, true});
    list.push_back({"d3d-lp1", [](int w, int h) { return MakeGLDrawnRender(kDriverDirect3D, w, h, "1"); }, true});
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

}  // namespace

int main(int argc, char** argv) {
    std::string grp = std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp";
    int frames = 120;
    std::vector<std::string> onlyMaps, onlyRenderers;
    std::vector<std::pair<int, int>> sizes = {{640, 480}, {1280, 1024}};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        bool more = i + 1 < argc;
        if (a == "--grp" && more) grp = argv[++i];
        else if (a == "--frames" && more) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--maps" && more) onlyMaps = Split(argv[++i], ',');
        else if (a == "--renderers" && more) onlyRenderers = Split(argv[++i], ',');
        else if (a == "--sizes" && more) {
            sizes.clear();
            for (const std::string& s : Split(argv[++i], ',')) {
                int w = 0, h = 0;
                if (std::sscanf(s.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0) sizes.push_back({w, h});
            }
        } else {
            std::fprintf(stderr, "usage: bench_render [--grp FILE] [--frames N] [--maps a.map,...] [--sizes WxH,...] [--renderers a,b,...]\n");
            return 2;
        }
    }
    GroupFile archive;
    if (!archive.Open(grp.c_str())) {
        std::fprintf(stderr, "bench_render: cannot open %s\n", grp.c_str());
        return 1;
    }
    std::vector<BenchBackend> backends = SoftwareBackends();
    AddDeviceBackends(backends);
    if (!onlyRenderers.empty())
        std::erase_if(backends, [&](const BenchBackend& b) {
            return std::find(onlyRenderers.begin(), onlyRenderers.end(), b.name) == onlyRenderers.end();
        });

    // The maps come straight from the demo kit, so the stress map is there
    // even when the archive was packed without it.
    std::vector<KitEntry> maps = BuildDemoMaps();
    // Then the views off the demo path; the corridor is looked along.
    std::vector<std::string> lookAlong;
    for (const BenchMap& m : BuildBenchMaps()) {
        maps.push_back({m.name, WriteMap(m.map)});
        if (!m.turns) lookAlong.push_back(m.name);
    }
    std::map<std::string, std::map<std::string, double>> medians;  // row -> backend -> ms
    std::vector<std::string> rows;
    std::printf("%-12s %-10s %-14s %10s %9s %8s\n", "map", "size", "renderer", "median ms", "fps", "polys");
    for (const KitEntry& entry : maps) {
        if (!onlyMaps.empty() && std::find(onlyMaps.begin(), onlyMaps.end(), entry.name) == onlyMaps.end()) continue;
        for (auto [w, h] : sizes) {
            std::string row = entry.name + " " + std::to_string(w) + "x" + std::to_string(h);
            rows.push_back(row);
            for (BenchBackend& backend : backends) {
                std::unique_ptr<OffscreenRender> offscreen = backend.make(w, h);
                if (!offscreen) continue;
                Render* render = offscreen->Get();
                activeRender = render;
                auto art = std::make_unique<Art>();
                std::vector<double> times;
                int32_t stats[3] = {};
                try {
                    art->LoadPalette(0, &archive, kPaletteEntry);
                    art->LoadPalette(1, &archive, kPaletteEntry);
                    art->LoadAllArt(&archive);
                    Map map(entry.bytes.data(), entry.bytes.size(), entry.name.c_str(), art.get());
                    const bool turns = std::find(lookAlong.begin(), lookAlong.end(), entry.name) == lookAlong.end();
                    std::vector<Pose> path = FlyThrough(map, frames, turns);
                    // One frame untimed, so first-use costs stay out.
                    for (int i = -1; i < frames; ++i) {
                        const Pose& p = path[std::max(i, 0)];
                        auto start = std::chrono::steady_clock::now();
                        render->SetPosX(p.x), render->SetPosY(p.y), render->SetPosZ(p.z);
                        render->SetPitch(p.pitch), render->SetYaw(p.yaw);
                        render->BeginFrame();
                        render->DrawScene(&map, map.startSector);
                        render->GetStats(stats);
                        render->EndFrame();
                        if (backend.finishFrames) glFinish();
                        auto end = std::chrono::steady_clock::now();
                        if (i >= 0) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                    }
                } catch (const MessageError& e) {
                    std::fprintf(stderr, "bench_render: %s: %s", entry.name.c_str(), e.what());
                }
                art.reset();
                activeRender = nullptr;
                offscreen.reset();
                if (times.empty()) continue;
                double ms = Median(times);
                medians[row][backend.name] = ms;
                std::printf("%-12s %-10s %-14s %10.3f %9.1f %8d\n", entry.name.c_str(),
                            (std::to_string(w) + "x" + std::to_string(h)).c_str(), backend.name.c_str(), ms,
                            ms > 0 ? 1000.0 / ms : 0.0, stats[0]);
                std::fflush(stdout);
            }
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
    return 0;
}
