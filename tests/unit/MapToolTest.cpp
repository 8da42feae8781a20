#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "platform/Png.h"
#include "support/MapFixtures.h"
#include "support/TempDir.h"

namespace {
struct Result {
    int status;
    std::string out;
};

// Standard output and error together, or standard output alone.
Result Tool(const std::string& args, bool withErrors = true) {
    const std::string command = std::string(ZANDREL_TOOL_PATH) + " " + args + (withErrors ? " 2>&1" : " 2>/dev/null");
    FILE* p = popen(command.c_str(), "r");
    Result r{-1, {}};
    if (!p) return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) r.out += buffer;
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Two rooms in a row, the first with a masked, translucent wall to the
// second and a sprite; a damaged map; a map with a loop that does not close.
struct MapFixture {
    TempDir dir;
    std::string grp;
    MapFixture() {
        KitMap rooms = RoomRow(2);
        for (Wall& w : rooms.walls) w.tile = 20;
        rooms.walls[1].flags = WallFlag::Masked | WallFlag::Translucent;
        rooms.walls[1].maskTile = 21;
        rooms.sectors[0].floorTile = 20;
        rooms.sectors[1].ceilingFlags = MapFlag::Sky;
        rooms.sprites.push_back(MakeSprite(512, 512, 0, 21, 0));
        rooms.startX = 512;
        rooms.startY = 512;
        KitMap damaged = rooms;
        damaged.walls[5].otherSector = 9;
        KitMap open = rooms;
        open.walls[3].nextInLoop = 1;

        std::vector<uint8_t> palette(768);
        for (int i = 0; i < 256; ++i) palette[3 * i] = palette[3 * i + 1] = palette[3 * i + 2] = static_cast<uint8_t>(i / 4);
        ArtTile wall{4, 4, std::vector<uint8_t>(16, 200)};
        ArtTile sprite{2, 2, {255, 100, 100, 255}};
        grp = dir.Write("maps.grp", Text(WriteGrp({{"PALETTE.DAT", palette},
                                                     {"TILES000.ART", WriteArtFile(20, {wall, sprite})},
                                                     {"ROOMS.MAP", WriteMap(rooms)},
                                                     {"DAMAGED.MAP", WriteMap(damaged)},
                                                     {"OPEN.MAP", WriteMap(open)}})));
    }
    Result Run(const std::string& args, bool withErrors = true) const {
        return Tool("--grp " + grp + " map " + args, withErrors);
    }
};
}  // namespace

TEST(MapTool, InfoCountsAndWarnings) {
    MapFixture f;
    Result r = f.Run("info rooms.map");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("rooms.map: 2 sectors, 8 walls, 1 sprites"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("bounds: x 0 to 2048, y 0 to 1024, z -8192 (highest ceiling) to 0 (lowest floor)"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("start: x 512, y 512, z 0, angle 0, sector 0"), std::string::npos) << r.out;
    // Walls 3 + 3 one-sided, floors 2, one ceiling (the other is sky); wall 1's middle part.
    EXPECT_NE(r.out.find("polygons: 9 solid, 1 masked, 1 sprite"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("warnings: 0"), std::string::npos) << r.out;

    r = f.Run("info open.map");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("warnings: 1\n  sector 0: the wall loop from wall 0 does not close"), std::string::npos) << r.out;
}

TEST(MapTool, RefusedMapsExitWithTheLoadersMessage) {
    MapFixture f;
    struct Case {
        std::string args, message;
    };
    for (const Case& c : {Case{"info damaged.map", "Map damaged.map: wall 5 faces sector 9, which does not exist\n"
                                                   "zandrel-tool: damaged.map: Map file is damaged\n"},
                          Case{"locate damaged.map 1 1 1", "zandrel-tool: damaged.map: Map file is damaged\n"},
                          Case{"export damaged.map " + f.dir.File("x.obj"), "damaged.map: Map file is damaged\n"},
                          Case{"info nowhere.map", "zandrel-tool: nowhere.map: Map does not exist\n"}}) {
        Result r = f.Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    }
    EXPECT_FALSE(std::ifstream(f.dir.File("x.obj")).good());
}

TEST(MapTool, LocateFindsTheFirstSectorHoldingThePoint) {
    MapFixture f;
    struct Case {
        const char* xyz;
        const char* sector;
    };
    for (Case c : {Case{"512 512 -100", "0\n"}, {"1500 10 -100", "1\n"}, {"1024 10 -100", "1\n"},
                   {"5000 10 -100", "-1\n"}, {"512 512 100", "-1\n"}}) {
        Result r = f.Run(std::string("locate rooms.map ") + c.xyz, false);
        EXPECT_EQ(r.status, 0) << c.xyz;
        EXPECT_EQ(r.out, c.sector) << c.xyz;
    }
    EXPECT_EQ(f.Run("locate rooms.map 1 x 2").status, 2);  // a usage error
}

TEST(MapTool, ExportWritesObjMtlAndTextures) {
    MapFixture f;
    const std::string obj = f.dir.File("rooms.obj");
    Result r = f.Run("export rooms.map " + obj);
    ASSERT_EQ(r.status, 0) << r.out;

    std::ifstream in(obj);
    std::string line, mtllib;
    int vertices = 0, texcoords = 0, faces = 0;
    std::set<std::string> used;
    bool facesInRange = true;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            float x, y, z, red, green, blue;
            ASSERT_TRUE(static_cast<bool>(words >> x >> y >> z >> red >> green >> blue)) << line;
            EXPECT_TRUE(red >= 0 && red <= 1) << line;
            ++vertices;
        } else if (kind == "vt") {
            ++texcoords;
        } else if (kind == "f") {
            ++faces;
            for (std::string ref; words >> ref;) {
                const int v = std::stoi(ref.substr(0, ref.find('/')));
                facesInRange &= v >= 1 && v <= vertices;
            }
        } else if (kind == "usemtl") {
            std::string name;
            words >> name;
            used.insert(name);
        } else if (kind == "mtllib") {
            words >> mtllib;
        }
    }
    // 9 solid + 1 masked + 1 sprite polygons, all quads: two triangles each.
    EXPECT_EQ(vertices, 44);
    EXPECT_EQ(texcoords, 44);
    EXPECT_EQ(faces, 22);
    EXPECT_TRUE(facesInRange);
    EXPECT_EQ(used, (std::set<std::string>{"tile20", "tile21", "tile21_translucent", "untextured"}));
    EXPECT_NE(r.out.find("11 polygons as 22 triangles, 2 textures"), std::string::npos) << r.out;

    ASSERT_EQ(mtllib, "rooms.mtl");
    const std::string mtl = f.dir.Read("rooms.mtl");
    for (const std::string& name : used) EXPECT_NE(mtl.find("newmtl " + name + "\n"), std::string::npos) << name;
    EXPECT_NE(mtl.find("newmtl tile21_translucent\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nillum 1\nd 0.5\nmap_Kd rooms_tile21.png"),
              std::string::npos) << mtl;
    // The textures are the tiles' palette-0 images, holes transparent.
    PngImage wall, sprite;
    ASSERT_TRUE(ReadPng(f.dir.File("rooms_tile20.png"), &wall));
    ASSERT_TRUE(ReadPng(f.dir.File("rooms_tile21.png"), &sprite));
    EXPECT_EQ(wall.width, 4);
    ASSERT_EQ(sprite.channels, 4);
    EXPECT_EQ(sprite.pixels[3], 0);    // index 255 at (0, 0)
    EXPECT_EQ(sprite.pixels[7], 255);  // index 100 at (1, 0)
    EXPECT_EQ(wall.pixels[0], static_cast<uint8_t>(wall.pixels[1]));  // grey
    EXPECT_GT(wall.pixels[0], 150);
}
