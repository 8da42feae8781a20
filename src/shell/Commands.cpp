// The console's command interpreter.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "console/Console.h"
#include "shell/CommandNumber.h"
#include "shell/Main.h"
#include "shell/ViewerCommands.h"

namespace {
// ExecuteCommand also knows markcursect, wallcoord and tex_count, which have no line in this
// table.
const char* const kHelpLines[] = {
    "Valid commands:\n",
    "map name.map    - Change map\n",
    "vid_width n     - Set video mode width for next vid_restart\n",
    "vid_height n    - Set video mode height for next vid_restart\n",
    "vid_depth n     - Set video mode bit depth for next vid_restart (0=windowed)\n",
    "vid_restart     - Restart video system, changing resolution if needed\n",
    "music name.mid  - Change music (omit name to stop music)\n",
    "showfps 0/1     - Toggle FPS indicator\n",
    "showstats 0/1   - Toggle statistics\n",
    "anim name.anm   - Play animation\n",
    "exit            - Exit game\n",
};

// A numeric setting: set from the argument when there is one, then shown.
void NumberCommand(const char* name, int32_t& value, const char* argument) {
    // Without an argument the value is only shown. An argument with no digits, as in "showfps
    // abc", sets it to 0.
    if (argument) value = CommandNumber(argument);
    ConsolePrintf("%s = %d\n", name, value);
}
}  // namespace

int32_t CommandNumber(const char* argument) {
    // The argument must not be null; the callers here test it first. strtoll itself stops at the
    // long long limits, so a number of any length reaches the clamp with the right sign:
    // 99999999999 becomes 2147483647.
    const long long v = strtoll(argument, nullptr, 10);
    return static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
}

void TForm1::ExecuteCommand(char* command, const char* argument) {
    // The command is lowered in place, so it must be writable; the argument keeps its case. The
    // cast to unsigned char matters because tolower is undefined for negative values other than
    // EOF.
    for (char* c = command; *c; ++c) *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));

    if (!strcmp(command, "exit")) {
        Close();
    } else if (!strcmp(command, "map")) {
        if (!argument) {
            ConsolePrintf("Map name required\n");
            return;
        }
        // Nothing is loaded here: the command only records the mode and the name. previousMode has
        // to be saved before mode is overwritten.
        previousMode = mode;
        mode = ModeLoadMap;
        // mapName holds 255 characters: a longer name is cut.
        snprintf(mapName, sizeof mapName, "%s", argument);
    } else if (!strcmp(command, "music")) {
        if (!argument) {
            StopFormMusic();
            return;
        }
        // A failure in selecting or starting the music ends as a console line instead of leaving
        // the interpreter, and a failed selection skips the start. The "%s" keeps a percent sign
        // in the message from being read as a format.
        try {
            SelectFormMusic(argument);
            StartFormMusic();
        } catch (const std::exception& e) {
            ConsolePrintf("%s", e.what());
        }
    } else if (!strcmp(command, "showfps")) {
        NumberCommand("showfps", showFps, argument);
    } else if (!strcmp(command, "showstats")) {
        NumberCommand("showstats", showStats, argument);
    } else if (!strcmp(command, "vid_width")) {
        // Width, height and depth are only stored by their commands, so all three can be set
        // before one vid_restart calls VideoRestart.
        NumberCommand("vid_width", vidWidth, argument);
    } else if (!strcmp(command, "vid_height")) {
        NumberCommand("vid_height", vidHeight, argument);
    } else if (!strcmp(command, "vid_depth")) {
        NumberCommand("vid_depth", vidDepth, argument);
    } else if (!strcmp(command, "vid_restart")) {
        VideoRestart();
    } else if (!strcmp(command, "markcursect")) {
        // Without a map or a current sector only the value changes.
        if (markCurSect && currentSector != -1) RestoreSectorColours(currentSector);
        // The old mark came off under the old value, and the new value now decides whether to mark
        // again. Going from 1 to 0 restores the colours and marks nothing; with no argument and a
        // value of 1 the sector is restored and marked afresh.
        if (argument) markCurSect = CommandNumber(argument);
        if (markCurSect && currentSector != -1) MarkSector(currentSector);
        ConsolePrintf("markcursect = %d\n", markCurSect);
    } else if (!strcmp(command, "wallcoord")) {
        ConsolePrintf("Wall#  X      Y      Next\n");
        // The heading is already printed, so without a map or a valid sector the table is just
        // empty.
        if (!map || currentSector < 0 || currentSector >= map->sectorCount) return;
        const Sector& s = map->sectors[currentSector];
        // A sector's walls lie in one run: firstWall 10 and numWalls 4 list walls 10 to 13.
        for (int w = s.firstWall; w < s.firstWall + s.numWalls; ++w) {
            const Wall& wall = map->walls[w];
            ConsolePrintf("%-6d %-6d %-6d %-6d\n", w, wall.x, wall.y, wall.nextInLoop);
        }
    } else if (!strcmp(command, "tex_count")) {
        if (argument) {
            const int p = CommandNumber(argument);
            ConsolePrintf("%d textures loaded with palette %d\n", art.TextureCountForPalette(p), p);
        } else {
            ConsolePrintf("%d textures loaded\n", art.TextureCount());
        }
    } else if (!strcmp(command, "anim")) {
        // A running animation is stopped before the name is checked, so "anim" alone ends it and
        // then prints the message.
        if (mode == ModeAnim) StopConsoleAnim();
        if (!argument) {
            ConsolePrintf("Animation name required\n");
            return;
        }
        StartConsoleAnim(argument);
    } else if (!strcmp(command, "screenshot")) {
        TakeScreenshot();
    } else if (!strcmp(command, "pos")) {
        PosCommand(argument);
    } else if (!strcmp(command, "help")) {
        for (const char* line : kHelpLines) ConsolePrintf("%s", line);
        for (const char* line : kViewerHelpLines) ConsolePrintf("%s", line);
    } else if (!ExecuteViewerCommand(command, argument)) {
        // The viewer's commands are tried last, so they cannot replace a name handled above. The
        // name printed is the lowered one.
        ConsolePrintf("Unrecognized command %s\n", command);
    }
}
