// What zandrel-tool says and its exit code when a command cannot be done
// (1) or the command line is wrong (2), and that a command that works says
// no error: one table over the commands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
int CountOf(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}
}  // namespace

TEST(ToolMessages, EachRefusalSaysWhyWithItsExitCode) {
    TempDir dir;
    const std::string grp = std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp";
    const std::string text = dir.Write("notes.txt", "root:x:0:0:root:/root:/bin/bash\n");
    struct Case {
        std::vector<std::string> args;  // after --grp GRP unless they start with a dash
        int code;
        std::string said;     // on standard error ("" for none expected)
        std::string printed;  // at the start of standard output
    };
    const std::vector<Case> cases = {
        {{"art", "tile", "99999", dir.File("t.png")}, 2,
         "zandrel-tool: TILE must be a tile number from 0 to 32767: 99999\n", ""},
        {{"art", "sheet", "15", "0", dir.File("t.png")}, 2,
         "zandrel-tool: LAST must be from FIRST to FIRST + 1023 (15 to 1038): 0\n", ""},
        {{"art", "sheet", "0", "x", dir.File("t.png")}, 2, "zandrel-tool: LAST must be a tile number from 0 to 32767: x\n", ""},
        {{"sound", "e1l1.map", dir.File("t.wav")}, 1, "zandrel-tool: e1l1.map is a map, not a sound (Creative Voice data)\n", ""},
        {{"sound", "logo.anm", dir.File("t.wav")}, 1, "zandrel-tool: logo.anm is an animation, not a sound (Creative Voice data)\n", ""},
        {{"grp", "list", text}, 1, "zandrel-tool: " + text + " is not a group archive\n", ""},
        {{"grp", "list", dir.Path()}, 1, "zandrel-tool: " + dir.Path() + " is a folder, not a group archive\n", ""},
        {{"map", "export", "e1l1.map", dir.File("missing/t.obj")}, 1,
         "zandrel-tool: the folder " + dir.File("missing") + " does not exist\n", ""},
        {{"map", "export", "e1l1.map", dir.File("missing/t.gltf")}, 1,
         "zandrel-tool: the folder " + dir.File("missing") + " does not exist\n", ""},
        {{"map", "export", "e1l1.map", text + "/t.glb"}, 1, "zandrel-tool: " + text + " is not a folder\n", ""},
        {{"map", "locate", "e1l1.map", "1", "2"}, 2, "zandrel-tool: usage:\n", ""},
        {{"render", "e1l1.map", dir.File("t.png"), "--size"}, 2, "zandrel-tool: usage: render MAP OUT.png", ""},
        {{"frobnicate"}, 2, "zandrel-tool: unknown command 'frobnicate' (see --help)\n", ""},
        {{"--bogus", "grp", "list"}, 2, "zandrel-tool: unknown option '--bogus' (see --help)\n", ""},
        {{"--grp"}, 2, "zandrel-tool: option --grp needs a FILE (see --help)\n", ""},
        {{"--grp", grp}, 2, "usage: zandrel-tool [--grp FILE] COMMAND ARGS...\n", ""},
        {{"--version"}, 0, "", "zandrel-tool " ZANDREL_VERSION "\n"},  // zandrel's version
        // Success says no error: the software renderer made without a
        // window does not report the DirectDraw it has no use for.
        {{"render", "e1l1.map", dir.File("ok.png"), "--size", "64x48"}, 0, "", dir.File("ok.png") + ": 64x48, soft"},
        {{"sound", "bell.voc", dir.File("ok.wav")}, 0, "", dir.File("ok.wav") + ": "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> argv = {ZANDREL_TOOL_PATH};
        if (c.args[0][0] != '-') argv.insert(argv.end(), {"--grp", grp});
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::string shown;
        for (size_t i = 1; i < argv.size(); ++i) shown += argv[i] + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(RunProgram(argv, dir.File("out.txt"), dir.File("err.txt")), c.code);
        const std::string err = dir.Read("err.txt"), out = dir.Read("out.txt");
        if (c.said.empty()) {
            EXPECT_EQ(CountOf(err, "zandrel-tool:"), 0) << err;
            EXPECT_EQ(CountOf(err, "error"), 0) << err;
            EXPECT_EQ(CountOf(err, "failed"), 0) << err;
        } else {
            EXPECT_NE(err.find(c.said), std::string::npos) << err;
            EXPECT_EQ(CountOf(err, "zandrel-tool:"), c.said.rfind("zandrel-tool:", 0) == 0 ? 1 : 0) << err;
        }
        EXPECT_EQ(out.rfind(c.printed, 0), 0u) << out;
        if (c.code != 0) {
            EXPECT_EQ(out, "");
        }
    }
    // Nothing was written by a refused command.
    EXPECT_EQ(ReadFileBytes(dir.File("t.png")).size() + ReadFileBytes(dir.File("t.wav")).size(), 0u);
    EXPECT_FALSE(ReadFileBytes(dir.File("ok.png")).empty());
}
