// The OpenGL renderer's state traffic: the same frames drawn with the state
// cache (only changes reach the driver) and with every polygon sending all
// its state, median frame time of each and their ratio, in this run.
//
//   bench_gl_state [--grp FILE] [--maps a.map,...] [--frames N] [--size WxH] [--mode cached|every]
//
// For instruction counts run one mode under callgrind and collect only the
// drawing: valgrind --tool=callgrind --collect-atstart=no
// --toggle-collect='*CountedFrames*' bench_gl_state --mode cached --maps stress.map
// (LP_NUM_THREADS=0 keeps Mesa's rasterising on the counted thread).
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchUtil.h"
#include "common/MessageError.h"
#include "data/Art.h"
#include "data/Groupfile.h"
#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"
#include "map/Map.h"
#include "render/MapStart.h"
#include "render/OffscreenRender.h"
#include "render/RenderFactory.h"
#include "render/gl/OpenGLRender.h"
#include "shell/GameData.h"

namespace {
// Frames turning a full circle from the map's start; the frame times in ms.
__attribute__((noinline)) std::vector<double> DrawFrames(OpenGLRender& gl, Map& map, int frames) {
    std::vector<double> times;
    PlaceAtMapStart(gl, map);
    for (int i = 0; i < frames; ++i) {
        auto start = std::chrono::steady_clock::now();
        gl.TurnYaw(6.2831853f / frames);
        gl.BeginFrame();
        gl.DrawScene(&map, map.startSector);
        gl.EndFrame();
        glFinish();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return times;
}

// The frames that count; callgrind collects inside this function only.
__attribute__((noinline)) std::vector<double> CountedFrames(OpenGLRender& gl, Map& map, int frames) {
    return DrawFrames(gl, map, frames);
}

}  // namespace

int main(int argc, char** argv) {
    std::string grp = std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp";
    std::string onlyMaps = "stress.map,corridor.map", mode;
    int frames = 60, w = 640, h = 480;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!strcmp(argv[i], "--grp")) grp = argv[i + 1];
        else if (!strcmp(argv[i], "--maps")) onlyMaps = argv[i + 1];
        else if (!strcmp(argv[i], "--frames")) frames = std::max(1, atoi(argv[i + 1]));
        else if (!strcmp(argv[i], "--size")) sscanf(argv[i + 1], "%dx%d", &w, &h);
        else if (!strcmp(argv[i], "--mode")) mode = argv[i + 1];
        else {
            fprintf(stderr, "usage: bench_gl_state [--grp FILE] [--maps a.map,...] [--frames N] [--size WxH] "
                            "[--mode cached|every]\n");
            return 2;
        }
    }
    GroupFile archive;
    if (!archive.Open(grp.c_str())) {
        fprintf(stderr, "bench_gl_state: cannot open %s\n", grp.c_str());
        return 1;
    }
    std::string error;
    auto out = OffscreenRender::Create(kDriverOpenGL, w, h, error);
    if (!out) {
        fprintf(stderr, "bench_gl_state: %s\n", error.c_str());
        return 1;
    }
    auto& gl = dynamic_cast<OpenGLRender&>(*out->Get());
    activeRender = &gl;
    auto art = std::make_unique<Art>();
    art->LoadPalette(0, &archive, kPaletteEntry);
    art->LoadPalette(1, &archive, kPaletteEntry);
    art->LoadAllArt(&archive);

    std::vector<std::pair<std::string, KitMap>> maps;
    for (DemoMap& m : BuildDemoMapList()) maps.push_back({m.name, std::move(m.map)});
    for (BenchMap& m : BuildBenchMaps()) maps.push_back({m.name, std::move(m.map)});
    printf("%-14s %-9s %8s %12s %12s %8s\n", "map", "size", "polys", "every ms", "cached ms", "speed");
    for (auto& [name, kit] : maps) {
        if (("," + onlyMaps + ",").find("," + name + ",") == std::string::npos) continue;
        try {
            std::vector<uint8_t> bytes = WriteMap(kit);
            Map map(bytes.data(), bytes.size(), name.c_str(), art.get());
            DrawFrames(gl, map, 1);  // first use of every texture, untimed
            double ms[2] = {0, 0};
            for (int cached = 0; cached < 2; ++cached) {
                if (!mode.empty() && mode != (cached ? "cached" : "every")) continue;
                gl.glState.skipUnchanged = cached;
                ms[cached] = Median(CountedFrames(gl, map, frames));
            }
            int32_t stats[3];
            gl.GetStats(stats);
            printf("%-14s %4dx%-4d %8d %12.3f %12.3f %7.2fx\n", name.c_str(), w, h, stats[0], ms[0], ms[1],
                   ms[0] > 0 && ms[1] > 0 ? ms[0] / ms[1] : 0.0);
            fflush(stdout);
        } catch (const MessageError& e) {
            fprintf(stderr, "bench_gl_state: %s: %s", name.c_str(), e.what());
        }
    }
    art.reset();
    activeRender = nullptr;
    return 0;
}
