/*
 * Runs the map tool's info, locate and export commands on small fixture maps and checks the exit
 * status and the text it prints. Each test builds its own MapFixture and passes a whole command
 * line to Run, which hands back status and output together. Status 0 means the command worked, 1
 * that the map was refused and 2 that the command line was wrong. The export test goes further and
 * reads the written model, materials and images back from the fixture's directory.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/Png.h"
#include "support/MapToolFixture.h"

using Result = ToolResult;

TEST(MapTool, InfoCountsAndWarnings) {
    MapFixture f;
    Result r = f.Run("info rooms.map");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("rooms.map: 2 sectors, 8 walls, 1 sprites"), std::string::npos) << r.out;
    // Z grows downward, so the highest ceiling has the smallest value.
    EXPECT_NE(r.out.find("bounds: x 0 to 2048, y 0 to 1024, z -8192 (highest ceiling) to 0 (lowest floor)"),
              std::string::npos) << r.out;
    EXPECT_NE(r.out.find("start: x 512, y 512, z 0, angle 0, sector 0"), std::string::npos) << r.out;
    // Walls 3 + 3 one-sided, floors 2, one ceiling (the other is sky); wall 1's middle part.
    EXPECT_NE(r.out.find("polygons: 9 solid, 1 masked, 1 sprite"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("warnings: 0"), std::string::npos) << r.out;

    r = f.Run("info open.map");
    EXPECT_EQ(r.status, 0) << r.out;
    // A warning leaves the status at 0. The match runs across the line break, so the warning's
    // text must directly follow the count.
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
                          Case{"export damaged.map " + f.dir.File("x.glb"), "damaged.map: Map file is damaged\n"},
                          Case{"info nowhere.map", "zandrel-tool: nowhere.map: Map does not exist\n"}}) {
        Result r = f.Run(c.args);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << ": " << r.out;
    }
    // A refused export must leave no output file behind, in either format.
    EXPECT_FALSE(std::ifstream(f.dir.File("x.obj")).good());
    EXPECT_FALSE(std::ifstream(f.dir.File("x.glb")).good());
}

TEST(MapTool, LocateFindsTheFirstSectorHoldingThePoint) {
    MapFixture f;
    struct Case {
        const char* xyz;
        const char* sector;
    };
    // The points at x 512 and 1500 fall in sectors 0 and 1, and x 1024 between them must go to
    // sector 1. The last two miss: x 5000 is past the map's bound of 2048, and z 100 is below the
    // floor at 0.
    for (Case c : {Case{"512 512 -100", "0\n"}, {"1500 10 -100", "1\n"}, {"1024 10 -100", "1\n"},
                   {"5000 10 -100", "-1\n"}, {"512 512 100", "-1\n"}}) {
        Result r = f.Run(std::string("locate rooms.map ") + c.xyz, false);
        EXPECT_EQ(r.status, 0) << c.xyz;
        // The whole output is compared, so anything printed besides the number and its newline
        // fails.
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
                // OBJ indices start at 1 and are held against the vertices read so far, so a face
                // must come after its corners. With four vertices read, 1 to 4 pass while 0 and 5
                // fail.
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
    // 11 quads with four corners each make 44, so no corner is shared between polygons.
    EXPECT_EQ(texcoords, 44);
    EXPECT_EQ(faces, 22);
    EXPECT_TRUE(facesInRange);
    // The translucent use of tile 21 is a material of its own but shares the image, hence four
    // materials and only two textures.
    EXPECT_EQ(used, (std::set<std::string>{"tile20", "tile21", "tile21_translucent", "untextured"}));
    EXPECT_NE(r.out.find("11 polygons as 22 triangles, 2 textures"), std::string::npos) << r.out;

    ASSERT_EQ(mtllib, "rooms.mtl");
    const std::string mtl = f.dir.Read("rooms.mtl");
    // The newline ends the name, so tile21 cannot match on the entry for tile21_translucent.
    for (const std::string& name : used) EXPECT_NE(mtl.find("newmtl " + name + "\n"), std::string::npos) << name;
    EXPECT_NE(mtl.find("newmtl tile21_translucent\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nillum 1\nd 0.5\nmap_Kd rooms_tile21.png"),
              std::string::npos) << mtl;
    // The textures are the tiles' palette-0 images, holes transparent.
    PngImage wall, sprite;
    ASSERT_TRUE(ReadPng(f.dir.File("rooms_tile20.png"), &wall));
    ASSERT_TRUE(ReadPng(f.dir.File("rooms_tile21.png"), &sprite));
    EXPECT_EQ(wall.width, 4);
    // The alpha checks below rely on four bytes per pixel: byte 3 belongs to the first pixel and
    // byte 7 to the second.
    ASSERT_EQ(sprite.channels, 4);
    EXPECT_EQ(sprite.pixels[3], 0);    // index 255 at (0, 0)
    EXPECT_EQ(sprite.pixels[7], 255);  // index 100 at (1, 0)
    EXPECT_EQ(wall.pixels[0], static_cast<uint8_t>(wall.pixels[1]));  // grey
    EXPECT_GT(wall.pixels[0], 150);
}
