// scripts/bench-report turns benchmark outputs into a Markdown table and
// PNG plots, whatever renderers the outputs name.
#include <gtest/gtest.h>

#include <string>

#include "platform/Png.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

// The two literals are joined at compile time, so the macro has to expand to a quoted string.
const char kReport[] = ZANDREL_SOURCE_DIR "/scripts/bench-report";

// Python exits with a status other than 0 when the import fails, so the status alone answers the
// question. The tests ask this first and skip themselves when the module is absent.
bool HaveMatplotlib() {
    return RunProgram({"/usr/bin/python3", "-c", "import matplotlib"}, "/dev/null") == 0;
}

// Writes benchmark outputs into a folder, runs the script on that folder, then reads back the
// report.md and the plots it leaves there. The figures are chosen so that each expected cell can
// be worked out by hand from the text below.
TEST(BenchReport, TablesAndPlotsForEveryRendererAndMap) {
    if (!HaveMatplotlib()) GTEST_SKIP() << "no matplotlib for /usr/bin/python3 (scripts/setup installs it)";
    TempDir dir;
    // Two benchmarks' frame rows (one with a renderer the other lacks) and
    // the map conversion figures, with their headers and summaries around.
    // Renderers are listed as first met, the files taken in name order.
    dir.Write("bench_render.txt",
              "map          size       renderer        median ms       fps    polys\n"
              "(gl: the context started 3 threads; GL_RENDERER llvmpipe)\n"
              "e1l1.map     640x480    soft                2.500     400.0      115\n"
              "e1l1.map     640x480    gl                  1.250     800.0      115\n"
              "corridor.map 1280x1024  soft               12.000      83.3     4500\n"
              "corridor.map 1280x1024  gl                  6.000     166.7     4500\n"
              "\nspeed against soft (soft median / backend median; above 1 is faster)\n"
              "e1l1.map 640x480         gl              2.00x\n");
    // Sorts before bench_render.txt, so device becomes the first renderer column although its file
    // is written second. It has no corridor.map row, which leaves a gap for the report to fill.
    dir.Write("bench_other.txt", "e1l1.map     640x480    device              0.750    1333.3      115\n");
    // The presented figures are sums: 1.300 + 0.700 = 2.00 and 1.300 + 2.600 = 3.90. The s behind
    // the first 1.300 is no part of the number and must not stop it being read.
    dir.Write("bench_soft.txt",
              "view          size         soft ms  bands ms speedup   draw ms   present  p/draw   draw gl   pres gl\n"
              "e1l1.map      640x480        1.200     0.500   2.40x    1.300s     0.700   0.54x    1.300      2.600   2.00x\n"
              "\nsoft: one thread, no window; bands: 8 row bands; speedup = soft / bands.\n");
    // Two tables with different columns in one file, and both must be read. Times are in
    // microseconds here and in milliseconds in the report: 56.2 becomes 0.056 and 3533.9 becomes
    // 3.534.
    dir.Write("bench_map_load.txt",
              "map              walls     bytes     read us     load us        walls/s load/read\n"
              "e1l1.map            69      4486         2.3        56.2        1227462     24.8\n"
              "all                 69      4486         2.3        56.2        1227462     24.8\n"
              "\nmap              walls     bytes     load us        walls/s\n"
              "star-500            500     16066      1483.3         337083\n"
              "star-1000          1000     32066      3533.9         282974\n");
    ASSERT_EQ(RunProgram({kReport, dir.Path()}, dir.File("stdout"), dir.File("stderr")), 0) << dir.Read("stderr");

    const std::string md = dir.Read("report.md");
    EXPECT_NE(md.find("| view | size | device | soft | gl |"), std::string::npos) << md;
    // Bold marks the lowest time in the row, here 0.75 against 2.50 and 1.25.
    EXPECT_NE(md.find("| e1l1.map | 640x480 | **0.75** | 2.50 | 1.25 |"), std::string::npos) << md;
    // A renderer without a figure for this map gets a dash, and the bold goes to the lowest of
    // those that have one.
    EXPECT_NE(md.find("| corridor.map | 1280x1024 | – | 12.00 | **6.00** |"), std::string::npos) << md;
    EXPECT_NE(md.find("| e1l1.map | 69 | 0.056 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| star-1000 | 1000 | 3.534 |"), std::string::npos) << md;
    EXPECT_EQ(md.find("| all |"), std::string::npos) << "the summary row is no map";
    // Drawn alone, then drawn and presented (draw + present).
    EXPECT_NE(md.find("| e1l1.map | 640x480 | 1.20 | **0.50** | 2.00 | 3.90 |"), std::string::npos) << md;
    // One frame plot for each size, one for the presented frames and one for the conversion. Each
    // must be linked from the report and also decode as a PNG of a reasonable size, so an empty or
    // broken file fails.
    for (const char* png : {"frames-640x480.png", "frames-1280x1024.png", "shown-640x480.png", "conversion.png"}) {
        EXPECT_NE(md.find(std::string("](") + png + ")"), std::string::npos) << png;
        PngImage image;
        ASSERT_TRUE(ReadPng(dir.File(png), &image)) << png;
        EXPECT_GT(image.width, 400) << png;
        EXPECT_GT(image.height, 300) << png;
    }
}

// The machine each benchmark ran on, and each speed goal with the figure
// that stands, its verdict and the load it was measured at.
TEST(BenchReport, MachineAndTheGoalsWithTheFiguresThatStand) {
    if (!HaveMatplotlib()) GTEST_SKIP() << "no matplotlib for /usr/bin/python3 (scripts/setup installs it)";
    TempDir dir;
    // The goals compare rows of the same map and size. Against soft, gl-lp1 gives 4 / 1 = 4.00 and
    // 30 / 10 = 3.00. Against d3d, gl gives 40 / 10 = 4.00 on the stress map but 2 / 4 = 0.50 on
    // e1l1, so one goal is met and the other is not. The load shown spans both rows compared, such
    // as 1.50 to 1.60 for e1l1.
    dir.Write("bench_render.txt",
              "machine: 15 cores, load average 1.50 1.20 1.00 at the start\n"
              "gl: GL_RENDERER llvmpipe (LLVM 15.0.6, 256 bits); the context started 31 threads\n"
              "gl-lp1: GL_RENDERER llvmpipe (LLVM 15.0.6, 256 bits); the context started 3 threads (own process, "
              "LP_NUM_THREADS=1)\n"
              "map          size       renderer        median ms       fps    polys  rounds' range ms   load\n"
              "e1l1.map     640x480    soft                1.000    1000.0      115       0.900-1.100   1.50\n"
              "e1l1.map     640x480    gl                  2.000     500.0      115       1.900-2.100   1.50\n"
              "e1l1.map     640x480    gl-lp1              4.000     250.0      115       3.900-4.100   1.60\n"
              "e1l1.map     640x480    d3d                 4.000     250.0      115       3.900-4.100   1.60\n"
              "stress.map   1280x1024  soft               10.000     100.0    39546     9.000-11.000   2.00\n"
              "stress.map   1280x1024  gl                 40.000      25.0    39546    39.000-41.000   2.00\n"
              "stress.map   1280x1024  gl-lp1             30.000      33.3    39546    29.000-31.000   2.00\n"
              "stress.map   1280x1024  d3d                10.000     100.0    39546     9.000-11.000   2.25\n");
    // Soft divided by bands gives 2.00, 0.50, 6.00 and 3.33. The goal for any size takes all four
    // and fails on the star map's 0.50. The two goals at 1280x1024 take one row each: 6.00 passes
    // 5.6 for the demo level, 3.33 misses 4 for the stress map.
    dir.Write("bench_soft.txt",
              "machine: 15 cores, load average 3.00 2.00 1.00 at the start\n"
              "view          size         soft ms  bands ms speedup   draw ms   present  p/draw   draw gl   pres gl\n"
              "e1l1.map      640x480        1.000     0.500   2.00x    1.000s     0.100   0.10x    1.000      2.000   "
              "2.00x load=3.00\n"
              "star.map      640x480        1.000     2.000   0.50x    1.000s     0.100   0.10x    1.000      2.000   "
              "2.00x load=3.50\n"
              "e1l1.map      1280x1024      6.000     1.000   6.00x    6.000s     0.100   0.02x    6.000      2.000   "
              "0.33x load=4.00\n"
              "stress.map    1280x1024     10.000     3.000   3.33x   10.000s     0.100   0.01x   10.000      2.000   "
              "0.20x load=4.50\n"
              "\nsoft: one thread, no window; bands: 8 row bands; speedup = soft / bands.\n");
    // The growth goals compare the time per wall at two sizes. The star goes from 1000 / 1000 =
    // 1.00 to 80000 / 8000 = 10.00, ten times as much, and is not met; the spiral goes from 1.50
    // to 2.00, about 1.3 times, and is met. The 4000-wall star takes 4500 microseconds, which is
    // 4.50 ms and under its limit of 5.
    dir.Write("bench_map_load.txt",
              "map              walls     bytes     read us     load us        walls/s load/read   load\n"
              "stress.map       31104   1430810        33.1      6220.8        5000000    187.9   5.00\n"
              "\nmap              walls     bytes     load us        walls/s   load\n"
              "star-500            500     16066       400.0        1250000   5.00\n"
              "star-1000          1000     32066      1000.0        1000000   5.00\n"
              "star-4000          4000    128066      4500.0         888889   5.00\n"
              "star-8000          8000    256066     80000.0         100000   5.50\n"
              "spiral-1000        1000     32066      1500.0         666667   5.00\n"
              "spiral-8000        8000    256066     16000.0         500000   5.00\n");
    // Call order means the cached column: 40 / 16 = 2.50 and 3 / 2 = 1.50. Taking the every column
    // instead would give 2.56 and 1.55. The corridor's 1.50 is below 2, so the whole goal is not
    // met although the stress map passes.
    dir.Write("bench_gl_state.txt",
              "map            size        polys     binds binds grp  groups   every ms  cached ms grouped ms  grp/cch   "
              "load\n"
              "stress.map     1280x1024   39546     17863      2839    8533     41.000     40.000     16.000    2.50x   "
              "5.00\n"
              "corridor.map   1280x1024    6000      3000       744    2942      3.100      3.000      2.000    1.50x   "
              "6.00\n");
    // Two renderers' launches, the second well within the goal.
    dir.Write("startup.txt",
              "startup-time: 11 launches, renderer 0, 15 cores, display :1\n"
              "launch  1: first-picture 271.0 ms  (load 7.00)\n"
              "\nmedian ms from launch (of 11 launches; load average 7.00-9.00, median 8.00):\n"
              "  main               10.0  (+10.0)\n"
              "  first-picture     270.5  (+260.5)\n"
              "startup-time: 11 launches, renderer 2, 15 cores, display :1\n"
              "\nmedian ms from launch (of 11 launches; load average 6.50-7.00, median 6.75):\n"
              "  first-picture      83.0  (+83.0)\n");
    // Two frames of 1280x1024 are 2621440 pixels, and 68157440 / 2621440 = 26.0, just over the
    // goal of 25. The stress map's 38.0 gets its own table row but stays out of the goal's range.
    // These lines carry no load, so the goal shows a dash there.
    dir.Write("instructions.txt",
              "instructions e1l1.map      1280x1024 2 frames     40278919   15.4 a pixel\n"
              "instructions e2l1.map      1280x1024 2 frames     68157440   26.0 a pixel\n"
              "instructions stress.map    1280x1024 2 frames     99614720   38.0 a pixel\n");
    ASSERT_EQ(RunProgram({kReport, dir.Path()}, dir.File("stdout"), dir.File("stderr")), 0) << dir.Read("stderr");
    const std::string md = dir.Read("report.md");
    // Each text runs to the end of its line, so the verdict and the load are checked along with
    // the figure. The two on time per wall begin partway through their row and leave the goal's
    // wording open. For the launches the median of 270.5 has to be used, not the single launch of
    // 271.0, and the load range comes from the same heading; renderer 0 is reported as the device
    // layer and renderer 2 as software.
    for (const char* line : {
             "- bench_render: 15 cores, load average 1.50 1.20 1.00 (1, 5, 15 minutes) at its start\n",
             "- bench_soft: 15 cores, load average 3.00 2.00 1.00 (1, 5, 15 minutes) at its start\n",
             "- gl-lp1: GL_RENDERER llvmpipe (LLVM 15.0.6, 256 bits); its context started 3 threads (own process, "
             "LP_NUM_THREADS=1)\n",
             // The demo levels only: the stress map's count is no demo level's.
             "| software ≤ 25 instructions a pixel at 1280x1024, every demo level | 15.4–26.0 a pixel; highest 26.0 "
             "(e2l1 1280x1024) | **not met** | – |\n",
             "| software on one thread faster than llvmpipe on one thread (gl-lp1) | gl-lp1 ms ÷ soft ms = "
             "3.00–4.00x; lowest 3.00x (stress 1280x1024) | met | 1.50–2.00 |\n",
             "| map conversion ≥ 2 M walls a second (stress map) | 5.00 M walls/s | met | 5.00 |\n",
             // Every size; the demo levels and the stress map against their own goals.
             "| 8 bands never slower than one thread, at any size | 0.50–6.00x; lowest 0.50x (star 640x480) | "
             "**not met** | 3.00–4.50 |\n",
             "| 8 bands ≥ 5.6x one thread at 1280x1024, every demo level | 6.00x; lowest 6.00x (e1l1 1280x1024) | met "
             "| 4.00 |\n",
             "| 8 bands ≥ 4x one thread at 1280x1024, the stress map | 3.33x; lowest 3.33x (stress 1280x1024) | "
             "**not met** | 4.50 |\n",
             "| OpenGL grouped by texture ≥ 2x call order, stress map and corridor | call-order ms ÷ grouped ms = "
             "1.50–2.50x; lowest 1.50x (corridor 1280x1024) | **not met** | 5.00–6.00 |\n",
             "| device renderer ≥ 3x OpenGL on the stress map at 1280x1024 | gl ms ÷ d3d ms = 4.00x; lowest 4.00x "
             "(stress 1280x1024) | met | 2.00–2.25 |\n",
             "| device renderer at least as fast as OpenGL on every demo level | gl ms ÷ d3d ms = 0.50x; lowest 0.50x "
             "(e1l1 640x480) | **not met** | 1.50–1.60 |\n",
             "| the 4,000-point star room loads in under 5 ms | 4.50 ms | met | 5.00 |\n",
             "| launch to the first intro picture under 250 ms (device layer) | 270.5 ms, median | **not met** | "
             "7.00–9.00 |\n",
             "| launch to the first intro picture under 250 ms (software) | 83.0 ms, median | met | 6.50–7.00 |\n",
             "1.00 µs a wall at 1000 walls, 10.00 at 8000: 10.0x | **not met** | 5.00–5.50 |\n",
             "1.50 µs a wall at 1000 walls, 2.00 at 8000: 1.3x | met | 5.00 |\n",
             "| stress.map | 1280x1024 | 38.0 |\n",
         })
        EXPECT_NE(md.find(line), std::string::npos) << line << "\nnot in\n" << md;
    // No d3d-lp1 figures: no goal row made up for them.
    EXPECT_EQ(md.find("(d3d-lp1)"), std::string::npos) << md;
}

// The folder holds a text file, but none with figures, and the script must then end with a status
// other than 0. The matplotlib check matters here too: a failed import could otherwise pass for
// the refusal.
TEST(BenchReport, RefusesAFolderWithoutFigures) {
    if (!HaveMatplotlib()) GTEST_SKIP() << "no matplotlib for /usr/bin/python3";
    TempDir dir;
    dir.Write("notes.txt", "nothing measured here\n");
    EXPECT_NE(RunProgram({kReport, dir.Path()}, dir.File("stdout"), dir.File("stderr")), 0);
}

}  // namespace
