/*
 * Checks how a command line is split into platform options, a start map, a start view and the
 * remaining words, which are kept for the console. ParseCommandLine does the splitting and reports
 * a refusal through its error string, empty when the line was accepted; WantsConsoleInWindow then
 * looks only at the remaining words. The tests are mostly tables whose rows are parsed from
 * scratch, so no row depends on an earlier one. One test runs the built program instead, to see
 * that a refusal reaches standard error and the exit code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

// The remaining words are compared as one whole string, so a trailing space, a repeated -g or a
// second console word turns the answer to false.
TEST(CommandLine, OnlyExactlyDashGKeepsTheConsoleInTheWindow) {
    struct Case {
        std::vector<std::string> args;
        bool inWindow;
        std::string rest;
    };
    const std::vector<Case> cases = {
        {{"-g"}, true, "-g"},
        {{"-G"}, false, "-G"},
        {{"-g "}, false, "-g "},
        {{}, false, ""},
        {{"-g", "-g"}, false, "-g -g"},
        {{"-x", "-g"}, false, "-x -g"},
        // A word without a dash is the map to start in, not the console's.
        {{"x.map", "-g"}, true, "-g"},
        {{"-g", "levels/x.map"}, true, "-g"},
        // This platform's options are taken away first.
        {{"--data", "/games/z", "-g"}, true, "-g"},
        {{"-g", "--config=/tmp/z.ini"}, true, "-g"},
        {{"--config", "a.ini", "--data=/d", "-g", "--help"}, true, "-g"},
    };
    for (const Case& c : cases) {
        CommandLine line = ParseCommandLine(c.args);
        EXPECT_TRUE(line.error.empty()) << line.error;
        // The remaining words keep their order and are joined by one space: {"-x", "-g"} gives "-x
        // -g". Options, their values and the map leave no gap behind.
        EXPECT_EQ(line.rest, c.rest);
        EXPECT_EQ(WantsConsoleInWindow(line.rest), c.inWindow) << line.rest;
    }
}

TEST(CommandLine, PlatformOptions) {
    // A value may be the next argument or follow an equals sign; this line uses the first form and
    // the second parse below mostly the other.
    CommandLine a = ParseCommandLine({"--data", "/games/z", "--config", "x.ini", "--version"});
    EXPECT_EQ(a.dataDirectory, "/games/z");
    EXPECT_EQ(a.configPath, "x.ini");
    EXPECT_TRUE(a.version);
    EXPECT_FALSE(a.help);
    CommandLine b = ParseCommandLine({"--data=/d", "--config=c.ini", "--map", "E1L2.MAP", "-g", "--help"});
    EXPECT_EQ(b.startMap, "E1L2.MAP");
    EXPECT_EQ(b.rest, "-g");
    EXPECT_EQ(b.dataDirectory, "/d");
    EXPECT_EQ(b.configPath, "c.ini");
    EXPECT_TRUE(b.help);
    // A value is missing both when the arguments run out and when nothing follows the equals sign.
    // The faulty option is last in each row, so bad.back() names it on failure.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--data"}, {"-g", "--config"}, {"--data="}, {"--map"}})
        EXPECT_FALSE(ParseCommandLine(bad).error.empty()) << bad.back();
}

// A word without a dash names the map as --map does, a path or an entry;
// two maps are a usage error.
TEST(CommandLine, APositionalMapIsTheStartMap) {
    struct Case {
        std::vector<std::string> args;
        std::string startMap, error;
    };
    // With two positional maps the error names the second. When --map is mixed with a positional
    // one it names the positional one, whichever came first.
    const std::vector<Case> cases = {
        {{"levels/mine.map"}, "levels/mine.map", ""},
        {{"-g", "E1L2.MAP", "--data", "/d"}, "E1L2.MAP", ""},
        {{"--data", "/d", "e1l3.map"}, "e1l3.map", ""},  // /d is --data's
        {{"a.map", "b.map"}, "", "one map only, as MAP or --map ('b.map' is another)"},
        {{"a.map", "--map", "b.map"}, "", "one map only, as MAP or --map ('a.map' is another)"},
        {{"--map=b.map", "a.map"}, "", "one map only, as MAP or --map ('a.map' is another)"},
        {{"--map", "b.map"}, "b.map", ""},
    };
    for (const Case& c : cases) {
        CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.error, c.error) << c.args.back();
        // Refused rows hold an empty startMap only as filler, so it is compared for accepted rows
        // alone.
        if (c.error.empty()) {
            EXPECT_EQ(line.startMap, c.startMap) << c.args.back();
        }
    }
}

// A long option that is not ours, or one without its value, is a usage
// error naming it; words with one dash stay the console's command line.
TEST(CommandLine, UsageErrorsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        std::string error;  // empty: accepted
    };
    // Names are case-sensitive, and an unknown word is quoted whole, value included. --version
    // takes no value, so --version=2 counts as unknown. The first fault wins: "--data=" is
    // reported ahead of the "--bogus" after it.
    const std::vector<Case> cases = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-g", "--data", "/d", "--bogus=1"}, "unknown option '--bogus=1'"},
        {{"--Help"}, "unknown option '--Help'"},
        {{"--version=2"}, "unknown option '--version=2'"},
        {{"--"}, "unknown option '--'"},
        {{"--map"}, "option --map needs an argument"},
        {{"--config="}, "option --config needs a non-empty argument"},
        {{"--data=", "--bogus"}, "option --data needs a non-empty argument"},
        {{"-x"}, ""},
        {{"-G", "x"}, ""},
        {{"--map", "--bogus"}, ""},  // the value of --map
    };
    for (const Case& c : cases) {
        CommandLine line = ParseCommandLine(c.args);
        EXPECT_EQ(line.error, c.error) << c.args.back();
    }
}

// The program refuses them before it looks for a display: one line on
// standard error, nothing on standard output, exit code 2. Without a
// display a command line it took would end with code 1 instead.
TEST(CommandLine, TheProgramRefusesUsageErrorsWithCodeTwo) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    for (const Case& c : std::vector<Case>{
             {{"--bogus"}, "zandrel: unknown option '--bogus' (see zandrel --help)\n"},
             {{"-g", "--config", dir.File("z.ini"), "--frobnicate"}, "zandrel: unknown option '--frobnicate' (see zandrel --help)\n"},
             {{"--map"}, "zandrel: option --map needs an argument (see zandrel --help)\n"}}) {
        // env removes the display variables for the child only, and timeout stops a program that
        // hangs; its own exit code would then be 124, which fails the check for 2.
        std::vector<std::string> argv = {"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "SDL_VIDEODRIVER",
                                         "timeout", "20", ZANDREL_PROGRAM_PATH};
        // The case's arguments go after the program path, otherwise env or timeout would read them
        // as their own.
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(RunProgram(argv, dir.File("out.txt"), dir.File("err.txt")), 2) << c.said;
        EXPECT_EQ(dir.Read("err.txt"), c.said);
        EXPECT_EQ(dir.Read("out.txt"), "");
    }
    // The second case names this file as its configuration, so a refused start must not have
    // written settings to it.
    EXPECT_EQ(dir.Read("z.ini"), "");
}

// --pos and --angles: the tool's still's numbers, and only with a level to
// start in.
TEST(CommandLine, StartViewTakesTheStillsNumbers) {
    CommandLine a = ParseCommandLine({"--map", "e1l2.map", "--pos", "768,-600,-6144", "--angles=5.5,-90,1e1"});
    // The numbers below mean nothing if parsing failed, so the test stops here.
    ASSERT_EQ(a.error, "");
    EXPECT_TRUE(a.startView.hasPos);
    EXPECT_EQ((std::vector<int>(a.startView.pos, a.startView.pos + 3)), (std::vector<int>{768, -600, -6144}));
    EXPECT_TRUE(a.startView.hasAngles);
    // Angles take fractions and exponents, so 1e1 reads as 10, while --pos takes whole numbers
    // only.
    EXPECT_EQ((std::vector<double>(a.startView.angles, a.startView.angles + 3)), (std::vector<double>{5.5, -90, 10}));
    CommandLine b = ParseCommandLine({"--map=e1l1.map", "--angles", "0,45,0"});
    EXPECT_EQ(b.error, "");
    EXPECT_FALSE(b.startView.hasPos);
    EXPECT_TRUE(b.startView.hasAngles);

    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const std::string pos = "option --pos wants X,Y,Z in whole map units";
    const std::string angles = "option --angles wants PITCH,YAW,ROLL in degrees";
    const std::string noMap = "options --pos and --angles need a level to start in (--map or MAP)";
    // Exactly three numbers are needed, with no empty field or trailing text. Coordinates may
    // reach 100000000 either way, bounds included, so 100000001 is refused. A value may begin with
    // a dash. The last row gives its map after --pos, so the need for a level can only be judged
    // once all arguments are read.
    const std::vector<Case> cases = {
        {{"--map", "m", "--pos", "1,2"}, pos},
        {{"--map", "m", "--pos", "1,2,3,4"}, pos},
        {{"--map", "m", "--pos", "1,2,3.5"}, pos},
        {{"--map", "m", "--pos", "1,,3"}, pos},
        {{"--map", "m", "--pos", "1,2,100000001"}, pos},
        {{"--map", "m", "--angles", "1,2"}, angles},
        {{"--map", "m", "--angles", "1,nan,3"}, angles},
        {{"--map", "m", "--angles", "1,2,3x"}, angles},
        {{"--pos", "1,2,3"}, noMap},
        {{"--angles", "1,2,3", "-g"}, noMap},
        {{"--map", "m", "--pos"}, "option --pos needs an argument"},
        {{"--map", "m", "--pos", "-100000000,100000000,0"}, ""},
        {{"--pos", "1,2,3", "levels/mine.map"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseCommandLine(c.args).error, c.error) << c.args.back();
}
