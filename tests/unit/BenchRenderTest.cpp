// bench_render draws the maps it is given: an archive's own maps when one is
// named, the kit's otherwise, and a name it does not have is an error.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "kit/BenchMaps.h"
#include "kit/Kit.h"
#include "support/BenchRenderPath.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

const char* const kBench = kBenchRenderPath;

// The map names of the frame rows ("<map> <W>x<H> <renderer> <ms> ...").
std::vector<std::string> DrawnMaps(const std::string& output) {
    std::vector<std::string> maps;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string map, size, renderer;
        double ms = 0;
        if (words >> map >> size >> renderer >> ms && size.find('x') != std::string::npos) maps.push_back(map);
    }
    return maps;
}

// The demo archive with its maps replaced by one of our own.
std::string ArchiveWithOwnMap(const TempDir& dir) {
    std::vector<KitEntry> entries;
    for (KitEntry& e : BuildKit().grpEntries)
        if (e.name.size() < 4 || e.name.substr(e.name.size() - 4) != ".map") entries.push_back(std::move(e));
    entries.push_back({"mine.map", WriteMap(BuildStarRoom(40))});
    const std::vector<uint8_t> bytes = WriteGrp(entries);
    return dir.Write("own.grp", std::string(bytes.begin(), bytes.end()));
}

const std::vector<std::string> kTiny = {"--renderers", "soft", "--sizes", "64x48", "--frames", "2", "--rounds", "2"};

std::vector<std::string> Command(std::vector<std::string> args) {
    args.insert(args.begin(), kBench);
    args.insert(args.end(), kTiny.begin(), kTiny.end());
    return args;
}

TEST(BenchRender, DrawsTheNamedArchivesMapsOrElseTheKits) {
    if (!kBench) GTEST_SKIP() << "the benchmarks are not built";
    TempDir dir;
    const std::string grp = ArchiveWithOwnMap(dir);
    ASSERT_EQ(RunProgram(Command({"--grp", grp}), dir.File("own.txt"), dir.File("err")), 0) << dir.Read("err");
    EXPECT_EQ(DrawnMaps(dir.Read("own.txt")), (std::vector<std::string>{"mine.map"})) << dir.Read("own.txt");

    // Without an archive: the kit's maps, the bench maps among them.
    ASSERT_EQ(RunProgram(Command({"--maps", "e1l1.map,comb.map"}), dir.File("kit.txt"), dir.File("err")), 0)
        << dir.Read("err");
    EXPECT_EQ(DrawnMaps(dir.Read("kit.txt")), (std::vector<std::string>{"e1l1.map", "comb.map"}))
        << dir.Read("kit.txt");
}

TEST(BenchRender, AnUnknownMapOrRendererIsAnError) {
    if (!kBench) GTEST_SKIP() << "the benchmarks are not built";
    TempDir dir;
    const std::string grp = ArchiveWithOwnMap(dir);
    struct Case {
        const char* what;
        std::vector<std::string> args;
        const char* named;  // in the message
    };
    const std::vector<Case> cases = {
        {"a kit map the archive lacks", {"--grp", grp, "--maps", "mine.map,e1l1.map"}, "e1l1.map"},
        {"a typo among the kit's maps", {"--maps", "e1l1.map,e1l9.map"}, "e1l9.map"},
        {"an archive map without the archive", {"--maps", "mine.map"}, "mine.map"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunProgram(Command(c.args), dir.File("out"), dir.File("err")), 2);
        EXPECT_NE(dir.Read("err").find(c.named), std::string::npos) << dir.Read("err");
        EXPECT_TRUE(DrawnMaps(dir.Read("out")).empty()) << dir.Read("out");
    }
    std::vector<std::string> typo = {kBench, "--renderers", "sfot", "--maps", "e1l1.map"};
    EXPECT_EQ(RunProgram(typo, dir.File("out"), dir.File("err")), 2);
    EXPECT_NE(dir.Read("err").find("sfot"), std::string::npos) << dir.Read("err");
}

}  // namespace
