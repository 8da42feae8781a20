// map info | export | locate: what the loader makes of a map entry.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "shell/GameData.h"
#include "zandrel-tool/GltfExport.h"
#include "zandrel-tool/MapExport.h"
#include "zandrel-tool/Tool.h"
#include "zandrel-tool/ToolArt.h"

namespace {
// Loads one map entry through the Map constructor and prints what it holds, finds the sector
// around a point, or writes its polygons for other programs. RunMap matches the verb with its
// argument count, settles on an archive and hands both to Info, Locate or Export. Each of these
// loads through LoadOrSay, which reports a refusal itself, so they simply return 1 on null. Just
// the export sets up a palette and art first; the other two pass a null Art. This text is both the
// registered help and the body of the usage error.
const char* const kUsage =
    "  map info MAP               counts, bounds, start, polygons per list and warnings of a map\n"
    "  map export MAP OUT.obj     the converted polygons as OBJ + MTL with PNG textures beside it\n"
    "  map export MAP OUT.gltf    the same as glTF 2.0: OUT.gltf + OUT.bin + PNGs, or one OUT.glb\n"
    "  map locate MAP X Y Z       the sector holding a map-unit point as the frame loop finds it, or -1";

// Loads the map or says why not (a damaged map's fault is on the console
// already); null when refused.
std::unique_ptr<Map> LoadOrSay(GroupFile* archive, const std::string& name, Art* art) {
    try {
        return std::make_unique<Map>(archive, name.c_str(), art);
    } catch (const MessageError& e) {
        // The message may end in newlines, which are dropped before it is joined to the entry
        // name.
        std::string text = e.what();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        // The status ToolFail returns is dropped here: null tells the caller, which returns 1
        // itself.
        ToolFail(name + ": " + text);
    }
    return nullptr;
}

// Follows each list's chain from first through next; an empty list has a null first and adds
// nothing.
int CountPolys(const std::vector<PolyList>& lists) {
    int n = 0;
    for (const PolyList& list : lists)
        for (const PolyListElem* e = list.first.get(); e; e = e->next.get()) ++n;
    return n;
}

int Info(GroupFile* archive, const std::string& name) {
    auto map = LoadOrSay(archive, name, nullptr);
    if (!map) return 1;
    printf("%s: %d sectors, %d walls, %d sprites\n", name.c_str(), map->sectorCount, map->wallCount,
           map->spriteCount);
    // With no walls the loop below would leave the extremes at their starting values, so the
    // bounds line is left out altogether.
    if (map->wallCount > 0) {
        // The ranges start inside out so that the first wall sets both ends: a lone wall at x 512
        // gives x0 = x1 = 512.
        int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
        for (const Wall& w : map->walls) {
            x0 = std::min(x0, w.x), x1 = std::max(x1, w.x);
            y0 = std::min(y0, w.y), y1 = std::max(y1, w.y);
        }
        int32_t top = INT32_MAX, bottom = INT32_MIN;
        // Heights grow downwards, so the highest ceiling is the smallest ceilingZ and the lowest
        // floor the largest floorZ: ceilings at -8192 and -4096 give top = -8192.
        for (const Sector& s : map->sectors) {
            top = std::min(top, s.ceilingZ);
            bottom = std::max(bottom, s.floorZ);
        }
        printf("bounds: x %d to %d, y %d to %d, z %d (highest ceiling) to %d (lowest floor)\n", x0, x1, y0, y1,
               top, bottom);
    }
    printf("start: x %d, y %d, z %d, angle %d, sector %d\n", map->startX, map->startY, map->startZ,
           map->startAngle, map->startSector);
    printf("polygons: %d solid, %d masked, %d sprite\n", CountPolys(map->solidPolys), CountPolys(map->maskedPolys),
           CountPolys(map->spritePolys));
    printf("warnings: %zu\n", map->warnings.size());
    for (const std::string& w : map->warnings) printf("  %s\n", w.c_str());
    return 0;
}

// Leaves *value untouched on failure. The limits handed to ParseInteger are those of int32_t, so
// the cast cannot lose anything.
bool ParseInt(const std::string& text, int32_t* value) {
    long long v = 0;
    if (!ParseInteger(text, INT32_MIN, INT32_MAX, v)) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

int Locate(GroupFile* archive, const std::string& name, const std::vector<std::string>& coords) {
    int32_t x, y, z;
    // RunMap lets this verb through with exactly three coordinates, so the indexes hold. They are
    // parsed before the map is loaded, so a mistyped number is refused at once.
    if (!ParseInt(coords[0], &x) || !ParseInt(coords[1], &y) || !ParseInt(coords[2], &z))
        return ToolUsage("map locate wants whole map units: X Y Z");
    auto map = LoadOrSay(archive, name, nullptr);
    if (!map) return 1;
    // As the frame loop does with no current sector: the first that holds it.
    int sector = -1;
    // The test on sector ends the loop at the first hit, so where sectors overlap the lowest
    // number wins. PointInSector takes the height second: x, z, y.
    for (int s = 0; s < map->sectorCount && sector < 0; ++s)
        if (map->PointInSector(s, x, z, y)) sector = s;
    printf("%d\n", sector);
    // A point in no sector prints -1 and still counts as success; only bad arguments or a map that
    // will not load give another status.
    return 0;
}

int Export(GroupFile* archive, const std::string& name, const std::string& outPath) {
    // Declared before the map, which is given a raw pointer to it, so that it is destroyed after
    // the map.
    auto art = std::make_unique<Art>();
    // Textures are written in the game palette: without one they would all be black.
    if (!LoadToolPalette(archive, *art, 0, kPaletteEntry)) return 1;
    LoadToolArt(archive, *art);
    auto map = LoadOrSay(archive, name, art.get());
    if (!map) return 1;
    MapExportResult result;
    std::string error;
    // The format by the output's extension, any case; anything else is OBJ,
    // as before there was a choice.
    const std::string lower = LowerCase(outPath);
    // Only the comparison uses the lower-case copy: OUT.GLB selects the single-file form, while
    // the file is written under the path as typed.
    const bool glb = lower.ends_with(".glb");
    if (glb || lower.ends_with(".gltf")) {
        if (!ExportMapGltf(*map, art.get(), outPath, glb, &result, &error)) return ToolFail(error);
        printf("%s: %d polygons as %d triangles, %d textures, %d nodes\n", outPath.c_str(), result.polygons,
               result.triangles, result.textures, result.nodes);
        return 0;
    }
    if (!ExportMapObj(*map, art.get(), outPath, &result, &error)) return ToolFail(error);
    printf("%s: %d polygons as %d triangles, %d textures, materials in %s\n", outPath.c_str(), result.polygons,
           result.triangles, result.textures, result.mtlPath.c_str());
    return 0;
}

int RunMap(ToolContext& context, std::vector<std::string>& args) {
    if (args.empty()) return ToolUsage(std::string("usage:\n") + kUsage);
    const std::string& verb = args[0];
    // The counts include the verb itself, so export with MAP and OUT is 3. The fixed indexes into
    // args further down rely on this check.
    const bool fits = (verb == "info" && args.size() == 2) || (verb == "export" && args.size() == 3) ||
                      (verb == "locate" && args.size() == 5);
    if (!fits) return ToolUsage(std::string("usage:\n") + kUsage);
    GroupFile* archive = context.Archive();
    // Without an archive a map can still be a loose file.
    std::unique_ptr<GroupFile> none;
    if (!archive) {
        // An empty GroupFile stands in, so the code below has an archive pointer to pass on in
        // either case. It is owned by none, declared outside this block to last until the command
        // returns.
        none = std::make_unique<GroupFile>();
        archive = none.get();
    }
    if (verb == "info") return Info(archive, args[1]);
    if (verb == "export") return Export(archive, args[1], args[2]);
    return Locate(archive, args[1], {args[2], args[3], args[4]});
}

ToolRegistration reg{{"map", kUsage, RunMap}};
}  // namespace
