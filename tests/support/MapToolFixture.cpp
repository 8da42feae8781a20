/*
 * Builds an archive in a temporary folder and runs the command-line tool on it through the shell.
 * The constructor derives three maps from one two-room map, writes them with a palette and two
 * tiles, and keeps the archive's path in grp, which Run puts before its arguments.
 */
#include "support/MapToolFixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <vector>

#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "support/MapFixtures.h"

namespace {
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
}  // namespace

ToolResult RunTool(const std::string& args, bool withErrors) {
    // args reaches the shell as it stands, so spaces and quotes in it have their shell meaning.
    const std::string command = std::string(ZANDREL_TOOL_PATH) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(command.c_str(), "r");
    ToolResult r{-1, {}};
    if (!p) return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) r.out += buffer;
    const int status = pclose(p);
    // -1 marks a command that did not start or did not exit normally; it cannot be confused with
    // an exit code, which is 0 to 255.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

MapFixture::MapFixture() {
    KitMap rooms = RoomRow(2);
    for (Wall& w : rooms.walls) w.tile = 20;
    // Wall 1 is the first room's side of the shared wall; walls 4 to 7 belong to the second room.
    rooms.walls[1].flags = WallFlag::Masked | WallFlag::Translucent;
    rooms.walls[1].maskTile = 21;
    rooms.sectors[0].floorTile = 20;
    rooms.sectors[1].ceilingFlags = MapFlag::Sky;
    rooms.walls[4].shade = -8;  // brighter than normal
    rooms.sectors[1].floorShade = 16;
    rooms.sprites.push_back(MakeSprite(512, 512, 0, 21, 0));
    rooms.startX = 512;
    rooms.startY = 512;
    // Copied once the rooms are complete, so each bad map differs from them in one field. Here a
    // wall names sector 9 where only 0 and 1 exist.
    KitMap damaged = rooms;
    damaged.walls[5].otherSector = 9;
    KitMap open = rooms;
    // Wall 3 would lead back to wall 0; now the walk goes 0, 1, 2, 3, 1 and does not return to its
    // start.
    open.walls[3].nextInLoop = 1;

    std::vector<uint8_t> palette(768);
    // A grey ramp from 0 to 63: entry 200 gets 50 in all three channels.
    for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i / 4);
    ArtTile wall{4, 4, std::vector<uint8_t>(16, 200)};
    ArtTile sprite{2, 2, {255, 100, 100, 255}};
    grp = dir.Write("maps.grp", Text(WriteGrp({{"PALETTE.DAT", palette},
                                                 {"TILES000.ART", WriteArtFile(20, {wall, sprite})},
                                                 {"ROOMS.MAP", WriteMap(rooms)},
                                                 {"DAMAGED.MAP", WriteMap(damaged)},
                                                 {"OPEN.MAP", WriteMap(open)}})));
}

ToolResult MapFixture::Run(const std::string& args, bool withErrors) const {
    return RunTool("--grp " + grp + " map " + args, withErrors);
}
