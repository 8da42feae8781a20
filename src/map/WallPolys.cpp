/*
 * Turns a wall of a sector into up to three textured quads. The Build functions decide whether
 * their part exists, collect its corner heights, the height where the texture is anchored, a
 * colour and flags, and pass them to AddWallPart, which works out texture coordinates and appends
 * the quad. Heights beyond a two-sided wall are measured at the points from TwinPoints, while the
 * drawn corners lie on the wall's own points. The lists are only added to here, so emptying them
 * before a rebuild is up to the caller.
 */
#include "map/WallPolys.h"

#include <utility>

#include "map/Map.h"
#include "map/MapFlags.h"
#include "map/TileTexture.h"

namespace {
struct MapPoint {
    float x, y;
};

// Heights at the wall's two ends: the corners run bottom-start, top-start,
// top-end, bottom-end.
struct PartHeights {
    float bottomStart, topStart, topEnd, bottomEnd;
};

MapPoint StartOf(const Map& map, int w) {
    const Wall& wall = map.walls[w];
    return {static_cast<float>(wall.x), static_cast<float>(wall.y)};
}

// The end is the start of nextInLoop, so that link must be a valid wall index.
MapPoint EndOf(const Map& map, int w) { return StartOf(map, map.walls[w].nextInLoop); }

// The points of the twin wall that match w's start and end. The twin usually
// runs the other way; when it starts where w starts, it runs the same way.
// A two-sided wall without a twin is measured at its own points.
std::pair<MapPoint, MapPoint> TwinPoints(const Map& map, int w) {
    const Wall& wall = map.walls[w];
    const int twin = wall.otherWall;
    if (twin < 0) return {StartOf(map, w), EndOf(map, w)};
    const Wall& t = map.walls[twin];
    if (t.x == wall.x && t.y == wall.y) return {StartOf(map, twin), EndOf(map, twin)};
    return {EndOf(map, twin), StartOf(map, twin)};
}

void AddWallPart(Map& map, PolyList& list, int s, int w, int tile, const PartHeights& h, double zref,
                 uint32_t colour, uint32_t flags) {
    const Wall& wall = map.walls[w];
    const TileTexture tex = LookUpTileTexture(map.art, tile);
    double u0 = 0, u1 = 0;
    const double k = (wall.flags & WallFlag::MirrorV) ? -1.0 : 1.0;
    if (tex.texture) {
        // repeatX 8 spans 64 texels: with panX 16 and texW 128, u runs from 0.125 to (64 + 16) /
        // 128 = 0.625.
        u0 = static_cast<double>(wall.panX) / tex.texW;
        u1 = (8.0 * wall.repeatX + wall.panX) / tex.texW;
        if (wall.flags & WallFlag::MirrorU) std::swap(u0, u1);
    }
    // Texture coordinate of a height, measured from zref: with panY 64, repeatY 8 and texH 128, a
    // point 16384 below zref gives (32 + 64) / 128 = 0.75. MirrorV flips the height term but not
    // the pan.
    auto v = [&](float height) -> float {
        if (!tex.texture) return 0.0f;
        return static_cast<float>((wall.panY * static_cast<double>(tex.texH) / 256.0 +
                                   (height - zref) * wall.repeatY / 2048.0 * k) /
                                  tex.texH);
    };
    const MapPoint a = StartOf(map, w), b = EndOf(map, w);
    auto corner = [&](const MapPoint& p, float height, double u) {
        PolyVertex vertex;
        vertex.x = p.x / 64.0f;
        vertex.y = -height / 1024.0f;
        vertex.z = -p.y / 64.0f;
        vertex.colour = colour;
        vertex.u = static_cast<float>(u);
        vertex.v = v(height);
        return vertex;
    };

    Poly poly;
    poly.AddVertex(corner(a, h.bottomStart, u0));
    poly.AddVertex(corner(a, h.topStart, u0));
    poly.AddVertex(corner(b, h.topEnd, u1));
    poly.AddVertex(corner(b, h.bottomEnd, u1));
    poly.texture = tex.texture;
    poly.source = w;
    poly.sourceSector = s;
    poly.flags = flags;
    Append(list, std::move(poly));
}
}  // namespace

void BuildWallMiddle(Map& map, int s, int w) {
    const Wall& wall = map.walls[w];
    const Sector& sector = map.sectors[s];
    const bool twoSided = wall.otherSector != -1;
    // A two-sided wall with neither flag is open between its steps and has no middle.
    if (twoSided && !(wall.flags & (WallFlag::Masked | WallFlag::OneWay))) return;

    const MapPoint a = StartOf(map, w), b = EndOf(map, w);
    PartHeights h;
    if (twoSided) {
        const int o = wall.otherSector;
        const auto [ta, tb] = TwinPoints(map, w);
        h = {map.FloorZAt(o, ta.x, ta.y), map.CeilingZAt(o, ta.x, ta.y), map.CeilingZAt(o, tb.x, tb.y),
             map.FloorZAt(o, tb.x, tb.y)};
    } else {
        h = {map.FloorZAt(s, a.x, a.y), map.CeilingZAt(s, a.x, a.y), map.CeilingZAt(s, b.x, b.y),
             map.FloorZAt(s, b.x, b.y)};
    }
    // A one-way wall without a mask shows its ordinary tile.
    const int tile = (twoSided && (wall.flags & WallFlag::Masked)) ? wall.maskTile : wall.tile;
    const double zref = ((wall.flags & WallFlag::AlignBottom) && !twoSided) ? sector.floorZ : sector.ceilingZ;
    uint32_t colour = ShadeColour(wall.shade);
    // Opaque alpha 0xFF becomes 0x80; the grey is untouched.
    if (twoSided && (wall.flags & WallFlag::Translucent)) colour &= 0x80FFFFFFu;
    const uint32_t flags = (wall.flags & (WallFlag::Masked | WallFlag::OneWay)) ? 0u : PolyTwoSided;
    PolyList& list = twoSided ? map.maskedPolys[s] : map.solidPolys[s];
    AddWallPart(map, list, s, w, tile, h, zref, colour, flags);
}

void BuildWallLower(Map& map, int s, int w) {
    const Wall& wall = map.walls[w];
    if (wall.otherSector == -1) return;
    const int o = wall.otherSector;
    const Sector& sector = map.sectors[s];
    const Sector& other = map.sectors[o];
    // Stored heights decide, not heights on slopes.
    if (sector.floorZ <= other.floorZ) return;
    // A sky floor on either side is enough to drop the step, unlike the ceilings in
    // BuildWallUpper, where both must be sky.
    if ((sector.floorFlags & MapFlag::Sky) || (other.floorFlags & MapFlag::Sky)) return;

    const MapPoint a = StartOf(map, w), b = EndOf(map, w);
    const auto [ta, tb] = TwinPoints(map, w);
    // The step's lower edge is this floor and its upper edge the floor beyond; heights grow
    // downwards, so 8192 here and 4096 beyond leave a step of 4096.
    const PartHeights h = {map.FloorZAt(s, a.x, a.y), map.FloorZAt(o, ta.x, ta.y), map.FloorZAt(o, tb.x, tb.y),
                           map.FloorZAt(s, b.x, b.y)};
    const double zref = (wall.flags & WallFlag::AlignBottom) ? sector.ceilingZ : other.floorZ;
    AddWallPart(map, map.solidPolys[s], s, w, wall.tile, h, zref, ShadeColour(wall.shade), PolyTwoSided);
}

void BuildWallUpper(Map& map, int s, int w) {
    const Wall& wall = map.walls[w];
    if (wall.otherSector == -1) return;
    const int o = wall.otherSector;
    const Sector& sector = map.sectors[s];
    const Sector& other = map.sectors[o];
    // A smaller z is higher, so there is a step only when this ceiling lies above the one beyond,
    // as with -8192 here and -4096 there.
    if (sector.ceilingZ >= other.ceilingZ) return;
    // Only two sky ceilings together hide the step between them.
    if ((sector.ceilingFlags & MapFlag::Sky) && (other.ceilingFlags & MapFlag::Sky)) return;

    const MapPoint a = StartOf(map, w), b = EndOf(map, w);
    const auto [ta, tb] = TwinPoints(map, w);
    const PartHeights h = {map.CeilingZAt(o, ta.x, ta.y), map.CeilingZAt(s, a.x, a.y),
                           map.CeilingZAt(s, b.x, b.y), map.CeilingZAt(o, tb.x, tb.y)};
    // The default anchor is the stored ceiling beyond, at the step's lower edge; AlignBottom moves
    // it to this sector's ceiling.
    const double zref = (wall.flags & WallFlag::AlignBottom) ? sector.ceilingZ : other.ceilingZ;
    AddWallPart(map, map.solidPolys[s], s, w, wall.tile, h, zref, ShadeColour(wall.shade), PolyTwoSided);
}
