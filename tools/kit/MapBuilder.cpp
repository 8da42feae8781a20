/*
 * Collects sectors, walls and sprites as editable drafts and flattens them into one KitMap.
 * AddSector stores each loop as its own wall list, which callers can restyle through WallAt or
 * FindWall, while AddSprite and SetStart supply the rest. Build leaves the drafts as they are: it
 * cuts walls at the points of neighbouring sectors, numbers the results, then pairs segments that
 * run in opposite directions. The containment and height queries read the drafts too, so they work
 * before Build and see uncut walls.
 */
#include "kit/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <unordered_map>

namespace {
constexpr int32_t kCell = 1024;  // grid cell of the split search, in map units

// The inner casts to uint32_t stop a negative b from sign-extending over the half that holds a.
uint64_t Key(int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

// Floor keeps cells equally wide on both sides of zero: -1 falls in cell -1, where integer
// division would put it in cell 0.
int32_t CellOf(int32_t v) { return static_cast<int32_t>(std::floor(static_cast<double>(v) / kCell)); }

// A directed segment: a to b and b to a are different keys, which the reverse lookup in Build
// relies on.
struct SegmentKey {
    int32_t ax, ay, bx, by;
    friend bool operator==(const SegmentKey&, const SegmentKey&) = default;
};
struct SegmentHash {
    size_t operator()(const SegmentKey& k) const {
        // Multiplying only the first end point breaks the symmetry of XOR; otherwise a segment and
        // its reverse, both common here, would hash alike.
        return std::hash<uint64_t>()(Key(k.ax, k.ay) * 0x9E3779B97F4A7C15ull ^ Key(k.bx, k.by));
    }
};

// The owner is kept so that Build can ignore points of the sector whose wall it is cutting.
struct OwnedPoint {
    MapPoint p;
    int sector;
};
}  // namespace

MapLoop RectLoop(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

// Stepping along +y first makes LoopArea negative: a 256 by 256 pillar gives -65536.
MapLoop PillarLoop(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}; }

MapLoop CircleLoop(int32_t cx, int32_t cy, int32_t radius, int n, int phase) {
    MapLoop loop;
    for (int i = 0; i < n; ++i) {
        // The double 2048.0 keeps the step exact when n does not divide 2048. With n = 4 and phase
        // 0 the steps are 512, a quarter turn each, so the points run +x, +y, -x, -y.
        double a = (phase + 2048.0 * i / n) * std::numbers::pi / 1024.0;
        loop.push_back({cx + static_cast<int32_t>(std::lround(radius * std::cos(a))),
                        cy + static_cast<int32_t>(std::lround(radius * std::sin(a)))});
    }
    return loop;
}

MapLoop Reversed(MapLoop loop) {
    std::reverse(loop.begin(), loop.end());
    return loop;
}

// Sums the cross products of successive points, closing the loop with the modulo. Working in
// double avoids 32-bit overflow of the products.
double LoopArea(const MapLoop& loop) {
    double sum = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const MapPoint& a = loop[i];
        const MapPoint& b = loop[(i + 1) % loop.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum / 2;
}

int MapBuilder::AddSector(const std::vector<MapLoop>& loops, const SurfaceLook& floor, const SurfaceLook& ceiling,
                          const WallLook& look) {
    // Both checks throw before the draft is stored, so a rejected call leaves the builder
    // unchanged and uses up no index.
    if (loops.empty()) throw std::invalid_argument("a sector needs at least one loop");
    Draft d;
    Sector& s = d.sector;
    s.ceilingZ = ceiling.z;
    s.floorZ = floor.z;
    s.ceilingFlags = ceiling.flags;
    s.floorFlags = floor.flags;
    s.ceilingTile = ceiling.tile;
    s.ceilingSlope = ceiling.slope;
    s.ceilingShade = ceiling.shade;
    s.ceilingPanX = ceiling.panX;
    s.ceilingPanY = ceiling.panY;
    s.floorTile = floor.tile;
    s.floorSlope = floor.slope;
    s.floorShade = floor.shade;
    s.floorPanX = floor.panX;
    s.floorPanY = floor.panY;
    for (const MapLoop& loop : loops) {
        if (loop.size() < 3) throw std::invalid_argument("a wall loop needs at least 3 points");
        std::vector<Wall> walls;
        for (const MapPoint& p : loop) {
            Wall w{};
            w.x = p.x;
            w.y = p.y;
            // -1 means no neighbour. The linking pass in Build takes it as "still free", and walls
            // that find no partner keep it.
            w.otherWall = -1;
            w.otherSector = -1;
            w.flags = look.flags;
            w.tile = look.tile;
            w.maskTile = look.maskTile;
            w.shade = look.shade;
            w.repeatX = look.repeatX;
            w.repeatY = look.repeatY;
            w.panX = look.panX;
            w.panY = look.panY;
            walls.push_back(w);
        }
        d.loops.push_back(std::move(walls));
    }
    // A deque grows at its end without moving elements, so references from SectorAt, WallAt and
    // FindWall survive later AddSector calls.
    drafts_.push_back(std::move(d));
    return static_cast<int>(drafts_.size()) - 1;
}

Sector& MapBuilder::SectorAt(int sector) { return drafts_.at(sector).sector; }

Wall& MapBuilder::WallAt(int sector, int loop, int index) { return drafts_.at(sector).loops.at(loop).at(index); }

int MapBuilder::LoopSize(int sector, int loop) const {
    return static_cast<int>(drafts_.at(sector).loops.at(loop).size());
}

// Compares exact end points in the loop's own direction, on uncut walls: a wall from (0, 0) to
// (8192, 0) is found whole even if Build will cut it at a doorway.
Wall* MapBuilder::FindWall(int sector, MapPoint a, MapPoint b) {
    for (auto& loop : drafts_.at(sector).loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            const Wall& next = loop[(i + 1) % loop.size()];
            if (loop[i].x == a.x && loop[i].y == a.y && next.x == b.x && next.y == b.y) return &loop[i];
        }
    return nullptr;
}

bool PointInLoop(const MapLoop& loop, int32_t x, int32_t y) {
    bool inside = false;
    for (size_t j = 0; j < loop.size(); ++j) {
        const MapPoint& pj = loop[j];
        const MapPoint& pi = loop[(j + loop.size() - 1) % loop.size()];
        // Casts a ray towards +x and flips on each edge crossed. The half-open y range counts a
        // vertex shared by two edges once and skips horizontal edges, so the division below never
        // meets a zero divisor.
        if ((pj.y <= y && y < pi.y) || (pi.y <= y && y < pj.y)) {
            int64_t c = static_cast<int64_t>(pi.x - pj.x) * (y - pj.y) / (pi.y - pj.y) + pj.x;
            if (x < c) inside = !inside;
        }
    }
    return inside;
}

namespace {
bool InLoop(const std::vector<Wall>& walls, int32_t x, int32_t y) {
    MapLoop loop;
    for (const Wall& w : walls) loop.push_back({w.x, w.y});
    return PointInLoop(loop, x, y);
}
}  // namespace

int MapBuilder::SectorContaining(int32_t x, int32_t y) const {
    for (size_t s = 0; s < drafts_.size(); ++s) {
        const auto& loops = drafts_[s].loops;
        if (!InLoop(loops[0], x, y)) continue;
        // A point in a hole does not end the search, so a later sector that fills the hole can
        // still claim it.
        bool inHole = false;
        for (size_t i = 1; i < loops.size() && !inHole; ++i) inHole = InLoop(loops[i], x, y);
        if (!inHole) return static_cast<int>(s);
    }
    return -1;
}

double MapBuilder::SurfaceAt(int sector, int32_t z, int16_t slope, uint16_t flags, double x, double y) const {
    if (!(flags & MapFlag::Sloped) || slope == 0) return z;
    const auto& outer = drafts_.at(sector).loops.at(0);
    // The first outer wall is the slope's hinge, so its two end points must differ or len becomes
    // zero.
    const Wall& w0 = outer[0];
    const Wall& w1 = outer[1];
    double dx = w1.x - w0.x, dy = w1.y - w0.y;
    double len = std::sqrt(dx * dx + dy * dy);
    // Signed distance from the hinge line, positive inside. For a hinge from (0, 0) to (1024, 0)
    // and the point (512, 256), d is 256; slope 4096 then adds 4096 to z, which is 16 z units per
    // map unit.
    double d = (-dy * (x - w0.x) + dx * (y - w0.y)) / len;
    return z + slope * d / 256.0;
}

double MapBuilder::FloorAt(int sector, double x, double y) const {
    const Sector& s = drafts_.at(sector).sector;
    return SurfaceAt(sector, s.floorZ, s.floorSlope, s.floorFlags, x, y);
}

double MapBuilder::CeilingAt(int sector, double x, double y) const {
    const Sector& s = drafts_.at(sector).sector;
    return SurfaceAt(sector, s.ceilingZ, s.ceilingSlope, s.ceilingFlags, x, y);
}

Sprite& MapBuilder::AddSprite(int sector, int32_t x, int32_t y, int32_t z, int16_t tile) {
    sprites_.push_back(NewSprite(x, y, z, tile, static_cast<int16_t>(sector)));
    return sprites_.back();
}

void MapBuilder::SetStart(int32_t x, int32_t y, int32_t z, int16_t angle, int16_t sector) {
    startX_ = x;
    startY_ = y;
    startZ_ = z;
    startAngle_ = angle;
    startSector_ = sector;
}

KitMap MapBuilder::Build() const {
    // Every loop point, filed by grid cell, for the split search.
    std::unordered_map<uint64_t, std::vector<OwnedPoint>> grid;
    for (size_t s = 0; s < drafts_.size(); ++s)
        for (const auto& loop : drafts_[s].loops)
            for (const Wall& w : loop) {
                auto& cell = grid[Key(CellOf(w.x), CellOf(w.y))];
                OwnedPoint op{{w.x, w.y}, static_cast<int>(s)};
                // A point shared by several sectors is filed once for each owner; only repeats
                // within one sector are dropped.
                bool seen = std::any_of(cell.begin(), cell.end(), [&](const OwnedPoint& o) {
                    return o.p == op.p && o.sector == op.sector;
                });
                if (!seen) cell.push_back(op);
            }

    KitMap map;
    map.startX = startX_;
    map.startY = startY_;
    map.startZ = startZ_;
    map.startAngle = startAngle_;
    map.startSector = startSector_;
    std::vector<int16_t> wallSector;
    for (size_t s = 0; s < drafts_.size(); ++s) {
        Sector sec = drafts_[s].sector;
        // A sector's walls are stored in one run, loop after loop, so the current wall count is
        // its first index.
        sec.firstWall = static_cast<int16_t>(map.walls.size());
        for (const auto& loop : drafts_[s].loops) {
            size_t loopStart = map.walls.size();
            for (size_t i = 0; i < loop.size(); ++i) {
                const Wall& a = loop[i];
                const Wall& b = loop[(i + 1) % loop.size()];
                // Points of other sectors strictly inside a..b, ordered along it.
                std::vector<std::pair<int64_t, MapPoint>> cuts;
                int64_t ex = static_cast<int64_t>(b.x) - a.x, ey = static_cast<int64_t>(b.y) - a.y;
                int64_t len2 = ex * ex + ey * ey;
                // Points on the wall must lie in its bounding box, so scanning the cells of that
                // box misses none.
                int32_t cx0 = CellOf(std::min(a.x, b.x)), cx1 = CellOf(std::max(a.x, b.x));
                int32_t cy0 = CellOf(std::min(a.y, b.y)), cy1 = CellOf(std::max(a.y, b.y));
                for (int32_t cy = cy0; cy <= cy1; ++cy)
                    for (int32_t cx = cx0; cx <= cx1; ++cx) {
                        auto it = grid.find(Key(cx, cy));
                        if (it == grid.end()) continue;
                        for (const OwnedPoint& op : it->second) {
                            if (op.sector == static_cast<int>(s)) continue;
                            int64_t px = static_cast<int64_t>(op.p.x) - a.x, py = static_cast<int64_t>(op.p.y) - a.y;
                            // An exact integer test without tolerance: a point one unit off the
                            // line does not cut the wall.
                            if (ex * py - ey * px != 0) continue;
                            int64_t t = ex * px + ey * py;
                            // t is the distance along the wall times its length, so 0 and len2 are
                            // the end points. On a wall from (0, 0) to (8192, 0), the point (3584,
                            // 0) gives 29360128 against 67108864 and makes a cut.
                            if (t <= 0 || t >= len2) continue;
                            // Two neighbours may own the same point; cutting there twice would
                            // create a wall of zero length.
                            if (std::none_of(cuts.begin(), cuts.end(), [&](auto& c) { return c.second == op.p; }))
                                cuts.push_back({t, op.p});
                        }
                    }
                // Cells are visited in grid order, which need not follow the wall's direction.
                std::sort(cuts.begin(), cuts.end(), [](auto& l, auto& r) { return l.first < r.first; });
                map.walls.push_back(a);
                for (auto& c : cuts) {
                    // Only the start point changes. A fixed repeatX is copied as it is, while 0
                    // stays 0 until the length pass below.
                    Wall half = a;
                    half.x = c.second.x;
                    half.y = c.second.y;
                    map.walls.push_back(half);
                }
            }
            size_t loopEnd = map.walls.size();
            // The last wall points back to the start of its own loop, so outer and inner loops
            // form separate rings.
            for (size_t w = loopStart; w < loopEnd; ++w)
                map.walls[w].nextInLoop = static_cast<int16_t>(w + 1 < loopEnd ? w + 1 : loopStart);
        }
        sec.numWalls = static_cast<int16_t>(map.walls.size() - sec.firstWall);
        // Resizing fills just the newly added entries, recording s as the owner of this sector's
        // walls.
        wallSector.resize(map.walls.size(), static_cast<int16_t>(s));
        map.sectors.push_back(sec);
        // Wall indices are 16-bit. Checking after each sector means the next firstWall cannot
        // wrap.
        if (map.walls.size() > 32767) throw std::length_error("more than 32767 walls");
    }
    if (map.sectors.size() > 32767) throw std::length_error("more than 32767 sectors");
    if (sprites_.size() > 32767) throw std::length_error("more than 32767 sprites");

    std::unordered_map<SegmentKey, std::vector<int>, SegmentHash> bySegment;
    for (size_t w = 0; w < map.walls.size(); ++w) {
        const Wall& a = map.walls[w];
        Wall& wall = map.walls[w];
        const Wall& b = map.walls[a.nextInLoop];
        // Runs after cutting, so each part is measured by itself: 1024 units give 8, and the clamp
        // keeps very short walls at 1 and very long ones at 255.
        if (wall.repeatX == 0) {
            double len = std::hypot(static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y);
            wall.repeatX = static_cast<uint8_t>(std::clamp<long>(std::lround(len / 128.0), 1, 255));
        }
        bySegment[{a.x, a.y, b.x, b.y}].push_back(static_cast<int>(w));
    }
    for (size_t w = 0; w < map.walls.size(); ++w) {
        Wall& wall = map.walls[w];
        // Already linked as the partner of an earlier wall.
        if (wall.otherWall != -1) continue;
        const Wall& b = map.walls[wall.nextInLoop];
        // Looks up the same segment reversed: a doorway side from (4608, 0) to (3584, 0) meets the
        // part of the quay wall cut from (3584, 0) to (4608, 0).
        auto it = bySegment.find({b.x, b.y, wall.x, wall.y});
        if (it == bySegment.end()) continue;
        for (int t : it->second) {
            // A sector never links to itself and a wall takes one partner; among several
            // candidates the lowest free index wins.
            if (wallSector[t] == wallSector[w] || map.walls[t].otherWall != -1) continue;
            wall.otherWall = static_cast<int16_t>(t);
            wall.otherSector = wallSector[t];
            map.walls[t].otherWall = static_cast<int16_t>(w);
            map.walls[t].otherSector = wallSector[w];
            break;
        }
    }
    map.sprites.assign(sprites_.begin(), sprites_.end());
    return map;
}
