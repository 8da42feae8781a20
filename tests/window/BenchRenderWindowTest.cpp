// bench_render's "-lp1" figures: drawn in a process of their own, whose
// llvmpipe was started with one rasteriser thread, even after the run's own
// GL context has started llvmpipe's full set.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "support/BenchRenderPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

const char* const kBench = kBenchRenderPath;

// Threads the named backend's first GL context started, from its line
// "<name>: GL_RENDERER ...; the context started N threads...", else -1.
int StartedThreads(const std::string& output, const std::string& backend) {
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(backend + ": GL_RENDERER", 0) != 0) continue;
        const size_t at = line.find("the context started ");
        int n = -1;
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "the context started %d", &n) == 1) return n;
    }
    return -1;
}

TEST(BenchRenderWindow, OneThreadFiguresComeFromAProcessOfTheirOwn) {
    if (!kBench) GTEST_SKIP() << "the benchmarks are not built";
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    if (const char* lp = getenv("LP_NUM_THREADS")) GTEST_SKIP() << "LP_NUM_THREADS=" << lp << " is set for the test";
    TempDir dir;
    // Every round: gl in this process, then gl-lp1 in its own.
    ASSERT_EQ(RunProgram({kBench, "--renderers", "gl,gl-lp1", "--maps", "e1l1.map", "--sizes", "64x48", "--frames",
                          "4", "--rounds", "2"},
                         dir.File("out"), dir.File("err")),
              0)
        << dir.Read("err");
    const std::string out = dir.Read("out");
    const int all = StartedThreads(out, "gl"), one = StartedThreads(out, "gl-lp1");
    // In this process the second context would start no threads at all.
    EXPECT_GT(one, 0) << out;
    EXPECT_LT(one, all) << out;
    EXPECT_NE(out.find("e1l1.map     64x48      gl-lp1"), std::string::npos) << out;
}

}  // namespace
