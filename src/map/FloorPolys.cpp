/*
 * Builds a sector's textured floor and ceiling polygons from its walls. BuildSurfaces drives the
 * work: TraceLoops gives the wall indices of each loop, LoopOutline their points, CutLoop the
 * pieces to draw as fans, and BuildSurface gives each piece heights and texture coordinates and
 * appends it to solidPolys. Cutting happens in the plane, before heights are known, which is why
 * one cut serves both surfaces.
 */
#include "map/FloorPolys.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include "map/Map.h"
#include "map/MapFlags.h"
#include "map/Tessellate.h"
#include "map/TileTexture.h"

namespace {
// The floor or ceiling half of a sector record in one common form, so that BuildSurface needs to
// tell them apart only for the height and the source mark.
struct Surface {
    uint16_t flags;
    int16_t tile;
    int8_t shade;
    uint8_t panX, panY;
    bool ceiling;
};

Surface FloorOf(const Sector& s) { return {s.floorFlags, s.floorTile, s.floorShade, s.floorPanX, s.floorPanY, false}; }
Surface CeilingOf(const Sector& s) {
    return {s.ceilingFlags, s.ceilingTile, s.ceilingShade, s.ceilingPanX, s.ceilingPanY, true};
}

void BuildSurface(Map& map, int s, const Surface& surface, const std::vector<OutlineSet>& cut) {
    if (surface.flags & MapFlag::Sky) return;
    const uint32_t colour = ShadeColour(surface.shade);
    const ReferenceWall ref = map.ReferenceWallOf(s);
    const double dx = ref.dx, dy = ref.dy, len = ref.len;
    const double scale = (surface.flags & MapFlag::Scale8) ? 8.0 : 16.0;
    const TileTexture tex = LookUpTileTexture(map.art, surface.tile);
    // A first wall of no length gives no direction to align to.
    const bool align = (surface.flags & MapFlag::AlignFirstWall) && len > 0.0;

    auto vertexAt = [&](const OutlinePoint& p) {
        PolyVertex v;
        const float h = surface.ceiling ? map.CeilingZAt(s, p.x, p.y) : map.FloorZAt(s, p.x, p.y);
        // Map heights are 16 times finer than x and y and grow downwards, hence the larger divisor
        // and the minus sign: the point (640, 1280) at height 8192 becomes (10, -8, -20).
        v.x = p.x / 64.0f;
        v.y = -h / 1024.0f;
        v.z = -p.y / 64.0f;
        v.colour = colour;
        if (tex.texture) {
            double a = p.x, b = p.y;
            if (align) {
                const double rx = static_cast<double>(p.x) - ref.x0, ry = static_cast<double>(p.y) - ref.y0;
                // a is the distance along the first wall and b the signed distance across it. For
                // a wall from (0, 0) to (0, 100), the point (30, 40) gives a = 40 and b = -30.
                a = (rx * dx + ry * dy) / len;
                b = (-rx * dy + ry * dx) / len;
            }
            // Mirroring comes before the pan is added, so the pan shifts the texture by the same
            // amount either way.
            if (surface.flags & MapFlag::MirrorU) a = -a;
            if (surface.flags & MapFlag::MirrorV) b = -b;
            // With texW 64, u grows by 1 every 16 * 64 = 1024 map units, or every 512 with Scale8.
            // The pan counts 256ths of the texture, so 128 adds one half.
            double u = a / scale / tex.texW + surface.panX / 256.0;
            double vv = b / scale / tex.texH + surface.panY / 256.0;
            // The swap exchanges texel positions, not fractions, so each value is rescaled by the
            // two sides. With texW 64 and texH 128, u = 2 and vv = 0.25 become u = 0.5 and vv = 1.
            // swappedU holds the new u until the old one has been used for vv.
            if (surface.flags & MapFlag::SwapAxes) {
                const double swappedU = vv * tex.texH / tex.texW;
                vv = u * tex.texW / tex.texH;
                u = swappedU;
            }
            v.u = static_cast<float>(u);
            v.v = static_cast<float>(vv);
        }
        return v;
    };

    PolyList& list = map.solidPolys[s];
    for (const OutlineSet& set : cut) {
        for (const Outline& piece : set.pieces) {
            // A loop cut short by a broken chain can leave a point or a
            // segment, which encloses nothing.
            if (piece.Count() < 3) continue;
            Poly poly(piece.Count());
            for (const OutlinePoint& p : piece.points) poly.AddVertex(vertexAt(p));
            poly.texture = tex.texture;
            poly.flags = PolyTwoSided;
            poly.source = surface.ceiling ? -1 : -2;
            poly.sourceSector = s;
            Append(list, std::move(poly));
        }
    }
}
}  // namespace

// Each wall of the sector ends up in exactly one loop, and the visited marks guarantee an end even
// for damaged chains. With walls 10 to 13 a square and 14 to 16 a triangle, the first loop starts
// at 10; lowestFree then moves to 4 and the second starts at 14.
std::vector<std::vector<int32_t>> TraceLoops(const Map& map, int s, std::vector<std::string>* warnings) {
    std::vector<std::vector<int32_t>> loops;
    const Sector& sector = map.sectors[s];
    const int first = sector.firstWall, count = sector.numWalls;
    if (count <= 0) return loops;
    std::vector<char> visited(static_cast<size_t>(count), 0);
    int lowestFree = 0;  // every wall below first + lowestFree is taken
    int start = first;
    std::vector<int32_t> loop;
    for (;;) {
        int current = start;
        loop.clear();
        for (;;) {
            loop.push_back(current);
            visited[static_cast<size_t>(current - first)] = 1;
            const int next = map.walls[current].nextInLoop;
            // This test must precede the visited test: the start wall is already marked, so a loop
            // that closes properly would otherwise be reported as broken.
            if (next == start) break;
            // The range tests come first because next - first indexes visited.
            if (next < first || next >= first + count || visited[static_cast<size_t>(next - first)]) {
                if (warnings) {
                    char text[200];
                    snprintf(text, sizeof text,
                             "sector %d: the wall loop from wall %d does not close (wall %d continues to "
                             "wall %d); cut off there",
                             s, start, current, next);
                    warnings->push_back(text);
                }
                break;
            }
            current = next;
        }
        // A chain that was cut off is kept too, even with one or two walls; BuildSurface skips
        // pieces that small.
        loops.push_back(loop);
        while (lowestFree < count && visited[static_cast<size_t>(lowestFree)]) ++lowestFree;
        if (lowestFree == count) break;
        start = first + lowestFree;
    }
    return loops;
}

Outline LoopOutline(const Map& map, const std::vector<int32_t>& loop) {
    Outline outline;
    outline.points.reserve(loop.size());
    for (int32_t w : loop)
        outline.points.push_back({static_cast<float>(map.walls[w].x), static_cast<float>(map.walls[w].y)});
    return outline;
}

namespace {
// The area the pieces' fan triangles cover, each counted as positive.
double FanCover(const OutlineSet& set) {
    double cover = 0;
    for (const Outline& piece : set.pieces) {
        const std::vector<OutlinePoint>& p = piece.points;
        for (int i = 1; i + 1 < piece.Count(); ++i)
            cover += std::fabs((static_cast<double>(p[i].x) - p[0].x) * (static_cast<double>(p[i + 1].y) - p[0].y) -
                               (static_cast<double>(p[i + 1].x) - p[0].x) * (static_cast<double>(p[i].y) - p[0].y));
    }
    return cover / 2;
}
}  // namespace

OutlineSet CutLoop(const Outline& outline, int64_t* budget, bool* tooCostly) {
    OutlineSet set;
    set.pieces.push_back(outline);
    const CutResult result = DecomposeOutline(set, budget);
    const bool cutShort = result == CutResult::BudgetRanOut;
    if (tooCostly) *tooCostly = cutShort;
    // The fan cut stays wherever its pieces are sound.
    if (!cutShort && !PiecesFold(set, outline)) return set;
    // Mostly one piece folds, the rest the cut gave up on; triangulating it
    // alone keeps the other pieces' work. The pieces then tile the loop
    // exactly, unless the loop crosses itself or a cut went astray.
    const double area = SignedArea(outline);
    OutlineSet mended;
    for (size_t j = 0; j < set.pieces.size(); ++j) {
        // When the budget ran out, piece 0 is taken as the uncut rest and triangulated whether or
        // not it folds.
        if ((j == 0 && cutShort) || PieceFolds(set.pieces[j], area)) {
            for (Outline& triangle : TessellateOutline(set.pieces[j]).pieces) mended.pieces.push_back(std::move(triangle));
        } else {
            mended.pieces.push_back(std::move(set.pieces[j]));
        }
    }
    // The area test catches overlaps and gaps that leave no single piece folded. The tolerance is
    // relative: a loop of area 1,000,000 may differ by 0.001.
    if (!PiecesFold(mended, outline) && std::fabs(FanCover(mended) - std::fabs(area)) <= 1e-9 * std::fabs(area))
        return mended;
    return TessellateOutline(outline);
}

void BuildFloor(Map& map, int s, const std::vector<OutlineSet>& cut) {
    BuildSurface(map, s, FloorOf(map.sectors[s]), cut);
}

void BuildCeiling(Map& map, int s, const std::vector<OutlineSet>& cut) {
    BuildSurface(map, s, CeilingOf(map.sectors[s]), cut);
}

void BuildSurfaces(Map& map, int s, int64_t* budget, std::vector<std::string>* warnings) {
    // Tracing comes before the sky test, so broken loops are reported even for a sector that draws
    // neither surface; cutting comes after it, so such a sector spends no budget.
    const std::vector<std::vector<int32_t>> loops = TraceLoops(map, s, warnings);
    const Sector& sector = map.sectors[s];
    if ((sector.floorFlags & MapFlag::Sky) && (sector.ceilingFlags & MapFlag::Sky)) return;
    std::vector<OutlineSet> cut;
    cut.reserve(loops.size());
    for (const std::vector<int32_t>& loop : loops) {
        bool tooCostly = false;
        cut.push_back(CutLoop(LoopOutline(map, loop), budget, &tooCostly));
        if (tooCostly && warnings) {
            char text[160];
            snprintf(text, sizeof text,
                     "sector %d: the wall loop from wall %d (%zu points) is too costly to cut; triangulated instead",
                     s, loop.front(), loop.size());
            warnings->push_back(text);
        }
    }
    BuildFloor(map, s, cut);
    BuildCeiling(map, s, cut);
}
