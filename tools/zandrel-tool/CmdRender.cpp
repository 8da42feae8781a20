// render MAP OUT.png: one still of a map through the real renderer classes,
// from the map's start or a given viewpoint. The software renderer needs no
// display.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "common/NumberList.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "map/Map.h"
#include "platform/Png.h"
#include "render/FrameCapture.h"
#include "render/MapStart.h"
#include "render/MapView.h"
#include "render/OffscreenRender.h"
#include "render/Render.h"
#include "render/RenderFactory.h"
#include "shell/GameData.h"
#include "zandrel-tool/Tool.h"
#include "zandrel-tool/ToolArt.h"

namespace {

// Leaves the drawing once the reason has been said.
struct ToolRefusal {};

// Checks every option first, then builds the renderer, the art and the map in that order, draws
// one frame and takes everything down in reverse. Once the renderer exists, failures set status
// instead of returning, so they all pass through the teardown at the end.
int RunRender(ToolContext& context, std::vector<std::string>& args) {
    const char* usage = "usage: render MAP OUT.png [--renderer soft|gl|d3d] [--size WxH] "
                        "[--pos X,Y,Z] [--angles PITCH,YAW,ROLL]";
    std::vector<std::string> plain;
    std::string kind = "soft";
    int size[2] = {640, 480};
    int pos[3] = {};
    double angles[3] = {};
    bool havePos = false, haveAngles = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        bool hasValue = i + 1 < args.size();
        if (a == "--renderer" && hasValue) {
            kind = args[++i];
        } else if (a == "--size" && hasValue) {
            // Wants exactly two numbers split by x, each within the limits: 800x600 fills size
            // with 800 and 600.
            if (!ParseIntegerList(args[++i], 'x', 2, 1, 8192, size))
                return ToolUsage("--size wants WxH, each 1 to 8192");
        } else if (a == "--pos" && hasValue) {
            if (!ParseIntegerList(args[++i], ',', 3, -kFarthestMapUnit, kFarthestMapUnit, pos)) return ToolUsage("--pos wants X,Y,Z in map units");
            havePos = true;
        } else if (a == "--angles" && hasValue) {
            if (!ParseDecimalList(args[++i], ',', 3, angles)) return ToolUsage("--angles wants PITCH,YAW,ROLL in degrees");
            // Position and angles are flagged separately, so either can be given alone and the
            // other stays as the map's start set it.
            haveAngles = true;
        } else if (a.rfind("--", 0) == 0) {
            return ToolUsage(usage);
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 2) return ToolUsage(usage);
    const int driver = RenderDriverOfName(kind);
    if (driver < 0) return ToolUsage("renderer '" + kind + "' is not one of soft, gl, d3d");
    GroupFile* archive = context.Archive();
    if (!archive) return 1;

    std::string error;
    std::unique_ptr<OffscreenRender> still = OffscreenRender::Create(driver, size[0], size[1], error);
    if (!still) return ToolFail(error);
    Render* render = still->Get();
    // The shared pointer is set before the palettes, art and map are loaded and stays set until
    // the art has been released.
    activeRender = render;
    auto art = std::make_unique<Art>();
    int status = 0;
    // The palettes and art as the program loads them at start-up; without a
    // palette every texel would come out black.
    const bool palette = LoadToolPalette(archive, *art, 0, kPaletteEntry) &&
                         LoadToolPalette(archive, *art, 1, kPaletteEntry);
    if (palette) LoadToolArt(archive, *art);
    try {
        // Thrown inside the try so that a missing palette takes the same way out as a damaged map:
        // art and renderer are released and the status is 1.
        if (!palette) throw ToolRefusal();
        // The map lives inside the try block, so it is gone before the art it points to is reset,
        // whether the drawing succeeds or throws.
        Map map(archive, plain[0].c_str(), art.get());
        // The start is applied first because the two options below replace only parts of that
        // view.
        PlaceAtMapStart(*render, map);
        if (havePos) MoveToMapPoint(*render, pos[0], pos[1], pos[2]);
        if (haveAngles) TurnToDegrees(*render, angles[0], angles[1], angles[2]);
        int sector = -1;
        if (!havePos) {
            // Without --pos the map's own start sector is used as stored, with no search.
            sector = map.startSector;
        } else {
            // Stops at the first sector holding the point, with the height passed second. A point
            // outside them all leaves -1, which goes to DrawScene and into the printed line.
            for (int s = 0; s < map.sectorCount && sector < 0; ++s)
                if (map.PointInSector(s, pos[0], pos[2], pos[1])) sector = s;
        }
        // Asked for before BeginFrame because it applies to the next frame; TakeCapturedFrame
        // follows EndFrame.
        still->Capture()->CaptureNextFrame();
        render->BeginFrame();
        int drawn = render->DrawScene(&map, sector);
        int32_t stats[3] = {};
        // Read after the scene is drawn and before the frame is closed; the first number is
        // printed as the polygon count.
        render->GetStats(stats);
        render->EndFrame();
        RgbFrame frame;
        // WritePng trusts the dimensions it is given, so a frame of another size must be refused
        // rather than written.
        if (!still->Capture()->TakeCapturedFrame(frame) || frame.width != size[0] || frame.height != size[1]) {
            status = ToolFail("could not read the frame back");
        } else if (!WritePng(plain[1], size[0], size[1], 3, frame.rgb.data(), &error)) {
            status = ToolFail(error);
        } else {
            printf("%s: %dx%d, %s renderer, start sector %d, sectors drawn %d of %d, polygons %d\n",
                   plain[1].c_str(), size[0], size[1], kind.c_str(), sector, drawn, map.sectorCount, stats[0]);
        }
    } catch (const MessageError& e) {
        // Trailing newlines are removed so the reason follows the map name as plain text.
        std::string text = e.what();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        status = ToolFail(plain[0] + ": " + text);
    } catch (const ToolRefusal&) {
        status = 1;  // already said why
    }
    // Textures go back to the renderer that made them, before it goes.
    art.reset();
    // Cleared before the renderer is destroyed, so the global never points at a dead object.
    activeRender = nullptr;
    still.reset();
    return status;
}

// The defaults named here repeat the starting values of kind and size in RunRender and must change
// with them.
ToolRegistration reg{{"render",
                      "  render MAP OUT.png [--renderer soft|gl|d3d] [--size WxH] [--pos X,Y,Z]\n"
                      "         [--angles PITCH,YAW,ROLL]\n"
                      "                             draw one still of a map (map units, degrees;\n"
                      "                             default: the map's start, 640x480, software)",
                      RunRender}};

}  // namespace
