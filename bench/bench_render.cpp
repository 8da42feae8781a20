// Frame times of a fixed fly-through: every demo level and the stress map at
// 640x480 and 1280x1024, through each renderer backend, median and FPS per
// run, and each backend's ratio against the single-threaded software
// renderer and the device renderer's against the OpenGL renderer, all
// measured in the same run.
//
//   bench_render [--grp FILE] [--frames N] [--maps a.map,b.map] [--sizes 640x480,...]
//                [--renderers soft,gl,d3d,...]
#include <GL/gl.h>
#include <SDL.h>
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

#include "console/MessageError.h"
#include "data/Art.h"
#include "data/Groupfile.h"
#include "kit/DemoMaps.h"
#include "map/Map.h"
#include "render/Render.h"
#include "platform/GLPixelFormat.h"
#include "render/d3d/D3DRender.h"
#include "render/gl/OpenGLRender.h"
#include "render/soft/SoftRender.h"
#include "shell/GameData.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A renderer backend: makes a renderer of the given size (null when it is
// not available here) and tidies up after it.
struct BenchBackend {
    std::string name;
    std::function<std::unique_ptr<Render>(int width, int height)> make;
    std::function<void()> finish = [] {};
};

std::vector<BenchBackend> SoftwareBackends() {
    std::vector<BenchBackend> list;
    // Windowless: the frame is drawn into the renderer's own bitmap, so the
    // figures are the rasteriser's, without presentation.
    list.push_back({"soft", [](int w, int h) {
                        auto soft = std::make_unique<SoftRender>(nullptr, nullptr, w, h, 0);
                        soft->SetRasterThreads(1);  // the single-threaded baseline
                        return std::unique_ptr<Render>(std::move(soft));
                    }});
    int bands = static_cast<int>(std::min(8u, std::max(2u, std::thread::hardware_concurrency())));
    list.push_back({"soft-bands" + std::to_string(bands), [bands](int w, int h) {
                        auto soft = std::make_unique<SoftRender>(nullptr, nullptr, w, h, 0);
                        soft->SetRasterThreads(bands);
                        return std::unique_ptr<Render>(std::move(soft));
                    }});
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

// OpenGL on a hidden window of the run's size. lpThreads, when given, is
// LP_NUM_THREADS for Mesa's llvmpipe, which reads it when it makes its screen:
// every run opens the video subsystem (and so its X connection and screen)
// afresh and closes it in finish. The caller's own setting, if any, is put
// back for the other run.
SDL_Window* glWindow = nullptr;
std::string callerLpThreads;
bool callerHasLpThreads = false;

// Mesa may still be rasterising when the swap returns; the timed frame
// ends when the frame is finished.
class FinishedGLRender : public OpenGLRender {
public:
    using OpenGLRender::OpenGLRender;
    void EndFrame() override {
        OpenGLRender::EndFrame();
        if (ready) glFinish();
    }
};

std::unique_ptr<Render> MakeGLRender(int w, int h, const char* lpThreads) {
    if (lpThreads)
        setenv("LP_NUM_THREADS", lpThreads, 1);
    else if (callerHasLpThreads)
        setenv("LP_NUM_THREADS", callerLpThreads.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
    int before = ThreadCount();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    RequestGLPixelFormat();
    glWindow = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    auto gl = glWindow ? std::make_unique<FinishedGLRender>(nullptr, glWindow, w, h, 32) : nullptr;
    if (!gl || !gl->IsReady()) {
        gl.reset();
        if (glWindow) SDL_DestroyWindow(glWindow);
        glWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    static bool told[2];
    if (!told[lpThreads != nullptr]) {
        told[lpThreads != nullptr] = true;
        std::printf("(gl%s: the context started %d threads; GL_RENDERER %s)\n", lpThreads ? "-lp1" : "",
                    ThreadCount() - before, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    }
    return gl;
}

// The device renderer on a hidden window of the run's size (windowed, so
// its back buffer has that size); its frames too are timed until finished.
class FinishedD3DRender : public D3DRender {
public:
    using D3DRender::D3DRender;
    void EndFrame() override {
        D3DRender::EndFrame();
        if (ready) glFinish();
    }
};

std::unique_ptr<Render> MakeD3DRender(int w, int h, const char* lpThreads) {
    if (lpThreads)
        setenv("LP_NUM_THREADS", lpThreads, 1);
    else if (callerHasLpThreads)
        setenv("LP_NUM_THREADS", callerLpThreads.c_str(), 1);
    else
        unsetenv("LP_NUM_THREADS");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
    RequestGLPixelFormat();
    glWindow = SDL_CreateWindow("bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h,
                                SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    auto d3d = glWindow ? std::make_unique<FinishedD3DRender>(nullptr, glWindow, w, h, 0) : nullptr;
    if (!d3d || !d3d->IsReady()) {
        d3d.reset();
        if (glWindow) SDL_DestroyWindow(glWindow);
        glWindow = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    return d3d;
}

void FinishGLRender() {
    if (glWindow) SDL_DestroyWindow(glWindow);
    glWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The device renderers join here (OpenGL on Mesa needs a hidden window and
// its context; each backend's frames must end in a presented or finished
// frame so that the time is the whole frame's).
void AddDeviceBackends(std::vector<BenchBackend>& list) {
    if (const char* v = std::getenv("LP_NUM_THREADS")) callerLpThreads = v, callerHasLpThreads = true;
    list.push_back({"gl", [](int w, int h) { return MakeGLRender(w, h, nullptr); }, FinishGLRender});
    list.push_back({"gl-lp1", [](int w, int h) { return MakeGLRender(w, h, "1"); }, FinishGLRender});
    list.push_back({"d3d", [](int w, int h) { return MakeD3DRender(w, h, nullptr); }, FinishGLRender});
    list.push_back({"d3d-lp1", [](int w, int h) { return MakeD3DRender(w, h, "1"); }, FinishGLRender});
}

struct Pose {
    float x, y, z, pitch, yaw;
};

// The fixed path: from the map's start, one full turn of the yaw with the
// pitch swinging up and down twice, drifting forward and back a little.
std::vector<Pose> FlyThrough(const Map& map, int frames) {
    std::vector<Pose> path;
    float world[3];
    MapToWorld(map.startX, map.startY, map.startZ, world);
    const float x = world[0], y = world[1], z = world[2];
    const float startYaw = YawOfMapAngle(map.startAngle);
    for (int i = 0; i < frames; ++i) {
        double t = static_cast<double>(i) / frames;
        float yaw = static_cast<float>(startYaw + 2 * kPi * t);
        float pitch = static_cast<float>(0.3 * std::sin(4 * kPi * t));
        float d = static_cast<float>(2.0 * std::sin(2 * kPi * t));
        path.push_back({x - d * std::sin(startYaw), y, z + d * std::cos(startYaw), pitch, yaw});
    }
    return path;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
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
    std::map<std::string, std::map<std::string, double>> medians;  // row -> backend -> ms
    std::vector<std::string> rows;
    std::printf("%-12s %-10s %-14s %10s %9s %8s\n", "map", "size", "renderer", "median ms", "fps", "polys");
    for (const KitEntry& entry : maps) {
        if (!onlyMaps.empty() && std::find(onlyMaps.begin(), onlyMaps.end(), entry.name) == onlyMaps.end()) continue;
        for (auto [w, h] : sizes) {
            std::string row = entry.name + " " + std::to_string(w) + "x" + std::to_string(h);
            rows.push_back(row);
            for (BenchBackend& backend : backends) {
                std::unique_ptr<Render> render = backend.make(w, h);
                if (!render || !render->IsReady()) continue;
                activeRender = render.get();
                auto art = std::make_unique<Art>();
                std::vector<double> times;
                int32_t stats[3] = {};
                try {
                    art->LoadPalette(0, &archive, kPaletteEntry);
                    art->LoadPalette(1, &archive, kPaletteEntry);
                    art->LoadAllArt(&archive);
                    Map map(entry.bytes.data(), entry.bytes.size(), entry.name.c_str(), art.get());
                    std::vector<Pose> path = FlyThrough(map, frames);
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
                        auto end = std::chrono::steady_clock::now();
                        if (i >= 0) times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
                    }
                } catch (const MessageError& e) {
                    std::fprintf(stderr, "bench_render: %s: %s", entry.name.c_str(), e.what());
                }
                art.reset();
                activeRender = nullptr;
                render.reset();
                backend.finish();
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
    // The device renderer against the OpenGL renderer on the same context
    // kind of machine: both through Mesa with its default threads.
    std::printf("\nd3d against gl (gl median / d3d median; above 1: the device renderer is faster)\n");
    for (const std::string& row : rows) {
        auto& m = medians[row];
        if (!m.count("gl") || !m.count("d3d") || m["d3d"] <= 0) continue;
        std::printf("%-24s gl %8.3f ms  d3d %8.3f ms  %6.2fx\n", row.c_str(), m["gl"], m["d3d"], m["gl"] / m["d3d"]);
    }
    std::printf("\nd3d-lp1 against gl-lp1 (both on one rasteriser thread: the work itself)\n");
    for (const std::string& row : rows) {
        auto& m = medians[row];
        if (!m.count("gl-lp1") || !m.count("d3d-lp1") || m["d3d-lp1"] <= 0) continue;
        std::printf("%-24s gl-lp1 %8.3f ms  d3d-lp1 %8.3f ms  %6.2fx\n", row.c_str(), m["gl-lp1"], m["d3d-lp1"],
                    m["gl-lp1"] / m["d3d-lp1"]);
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
