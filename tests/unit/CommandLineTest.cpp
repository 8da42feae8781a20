/*
 * Runs argument lists through ParseCommandLine and checks how it splits them into platform options
 * and a remainder. The first test passes that remainder straight on to WantsConsoleInWindow, so
 * the two functions are checked as a chain. The second looks at the option fields, and at the
 * error text when a value is absent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/CommandLine.h"

TEST(CommandLine, OnlyExactlyDashGKeepsTheConsoleInTheWindow) {
    struct Case {
        std::vector<std::string> args;
        bool inWindow;
        // What must be left once the platform options are gone, joined by single spaces: "x" and
        // "-g" give "x -g".
        std::string rest;
    };
    const std::vector<Case> cases = {
        {{"-g"}, true, "-g"},
        {{"-G"}, false, "-G"},
        {{"-g "}, false, "-g "},
        {{}, false, ""},
        {{"-g", "-g"}, false, "-g -g"},
        {{"x", "-g"}, false, "x -g"},
        // This platform's options are taken away first.
        {{"--data", "/games/z", "-g"}, true, "-g"},
        {{"-g", "--config=/tmp/z.ini"}, true, "-g"},
        {{"--config", "a.ini", "--data=/d", "-g", "--help"}, true, "-g"},
    };
    for (const Case& c : cases) {
        CommandLine line = ParseCommandLine(c.args);
        EXPECT_TRUE(line.error.empty()) << line.error;
        EXPECT_EQ(line.rest, c.rest);
        EXPECT_EQ(WantsConsoleInWindow(line.rest), c.inWindow) << line.rest;
    }
}

TEST(CommandLine, PlatformOptions) {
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
    // In each list an option has no value, either because it comes last or because nothing follows
    // its equals sign.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{{"--data"}, {"-g", "--config"}, {"--data="}, {"--map"}})
        EXPECT_FALSE(ParseCommandLine(bad).error.empty()) << bad.back();
}
