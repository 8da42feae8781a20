// scripts/bench-report turns benchmark outputs into a Markdown table and
// PNG plots, whatever renderers the outputs name.
#include <gtest/gtest.h>

#include <string>

#include "platform/Png.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

const char kReport[] = ZANDREL_SOURCE_DIR "/scripts/bench-report";

// Asks the same interpreter that the skip messages name, since a module installed for another
// Python would not count. The import's exit status is the answer.
bool HaveMatplotlib() {
    return RunProgram({"/usr/bin/python3", "-c", "import matplotlib"}, "/dev/null") == 0;
}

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
    // This file has a bare row with no header, so rows must be recognised by their own shape. Its
    // name sorts before bench_render.txt, which is why device becomes the first renderer column.
    dir.Write("bench_other.txt", "e1l1.map     640x480    device              0.750    1333.3      115\n");
    // The "s" behind 1.300 must not spoil the number. The report adds drawing and presenting:
    // 1.300 + 0.700 = 2.00 for soft and 1.300 + 2.600 = 3.90 for gl.
    dir.Write("bench_soft.txt",
              "view          size         soft ms  bands ms speedup   draw ms   present  p/draw   draw gl   pres gl\n"
              "e1l1.map      640x480        1.200     0.500   2.40x    1.300s     0.700   0.54x    1.300      2.600   2.00x\n"
              "\nsoft: one thread, no window; bands: 8 row bands; speedup = soft / bands.\n");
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
    // Times are rounded to two decimals and the lowest in a row is bold.
    EXPECT_NE(md.find("| e1l1.map | 640x480 | **0.75** | 2.50 | 1.25 |"), std::string::npos) << md;
    // The device renderer has no figure for this map, so its cell holds a dash and takes no part
    // in the choice of the fastest.
    EXPECT_NE(md.find("| corridor.map | 1280x1024 | – | 12.00 | **6.00** |"), std::string::npos) << md;
    // Load times are given in microseconds and reported in milliseconds: 56.2 becomes 0.056 and,
    // from the second table with its different columns, 3533.9 becomes 3.534.
    EXPECT_NE(md.find("| e1l1.map | 69 | 0.056 |"), std::string::npos) << md;
    EXPECT_NE(md.find("| star-1000 | 1000 | 3.534 |"), std::string::npos) << md;
    EXPECT_EQ(md.find("| all |"), std::string::npos) << "the summary row is no map";
    // Drawn alone, then drawn and presented (draw + present).
    EXPECT_NE(md.find("| e1l1.map | 640x480 | 1.20 | **0.50** | 2.00 | 3.90 |"), std::string::npos) << md;
    // There is one frame plot for each size measured, but a single "shown" plot, because
    // bench_soft.txt has only 640x480. The search text is the end of a Markdown image link, so a
    // plot must be linked as well as written.
    for (const char* png : {"frames-640x480.png", "frames-1280x1024.png", "shown-640x480.png", "conversion.png"}) {
        EXPECT_NE(md.find(std::string("](") + png + ")"), std::string::npos) << png;
        PngImage image;
        ASSERT_TRUE(ReadPng(dir.File(png), &image)) << png;
        // The size limits only rule out an empty or tiny picture; the plot's contents are not
        // compared.
        EXPECT_GT(image.width, 400) << png;
        EXPECT_GT(image.height, 300) << png;
    }
}

TEST(BenchReport, RefusesAFolderWithoutFigures) {
    if (!HaveMatplotlib()) GTEST_SKIP() << "no matplotlib for /usr/bin/python3";
    TempDir dir;
    dir.Write("notes.txt", "nothing measured here\n");
    // A text file without any figures must give a failing exit status rather than an empty report.
    EXPECT_NE(RunProgram({kReport, dir.Path()}, dir.File("stdout"), dir.File("stderr")), 0);
}

}  // namespace
