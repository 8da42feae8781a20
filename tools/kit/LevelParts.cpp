/*
 * Turns short level descriptions into sectors, outlines and sprites. Stairs and the sprite helpers
 * add straight to the caller's MapBuilder, while Star only returns points for a later AddSector.
 * Place and HangOnWall read the floor height at the sprite's own spot, so the sector must exist
 * first.
 */
#include "kit/LevelParts.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace Level {
std::vector<int> Stairs(MapBuilder& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool alongX, int steps,
                        int32_t z0, int32_t rise, const SurfaceLook& ceiling, const DemoTile::Size& tread,
                        WallLook walls) {
    std::vector<int> out;
    for (int i = 0; i < steps; ++i) {
        int32_t a0 = alongX ? x0 + (x1 - x0) * i / steps : y0 + (y1 - y0) * i / steps;
        // The same formula gives this step's end and the next one's start, so rounding leaves no
        // gap between them.
        int32_t a1 = alongX ? x0 + (x1 - x0) * (i + 1) / steps : y0 + (y1 - y0) * (i + 1) / steps;
        if (a0 > a1) std::swap(a0, a1);  // a flight may climb towards -x or -y
        MapLoop loop = alongX ? RectLoop(a0, y0, a1, y1) : RectLoop(x0, a0, x1, a1);
        // Risers line up with the step they belong to.
        WallLook w = walls;
        w.flags |= WallFlag::AlignBottom;
        out.push_back(b.AddSector({loop}, Floor(z0 + rise * i, tread, static_cast<int8_t>(walls.shade)), ceiling, w));
    }
    return out;
}

MapLoop Star(int32_t cx, int32_t cy, int32_t outer, int32_t inner, int points, int phase) {
    MapLoop loop;
    for (int i = 0; i < 2 * points; ++i) {
        // Corners are 1024 / points apart: with 6 points and phase -512 the first tip lies towards
        // -y, and the inner corner after it at about -341.
        double a = (i * 1024.0 / points + phase) * std::numbers::pi / 1024.0;
        int32_t r = i % 2 ? inner : outer;
        loop.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(a))),
                        cy + static_cast<int32_t>(std::lround(r * std::sin(a)))});
    }
    return loop;
}

Sprite& Place(MapBuilder& b, int sector, int32_t x, int32_t y, const DemoTile::Size& t, uint8_t repeat,
              int8_t shade) {
    Sprite& s = b.AddSprite(sector, x, y, static_cast<int32_t>(std::lround(b.FloorAt(sector, x, y))),
                            static_cast<int16_t>(t.tile));
    s.repeatX = s.repeatY = repeat;
    s.shade = shade;
    return s;
}

Sprite& FlickerLight(MapBuilder& b, int sector, int32_t x, int32_t y, int8_t shade) {
    Sprite& s = Place(b, sector, x, y, DemoTile::Marker, 64, shade);
    s.lowTag = 4;
    return s;
}

Sprite& HangOnWall(MapBuilder& b, int sector, MapPoint a, MapPoint e, double along, int32_t lift,
                   const DemoTile::Size& t, uint8_t repeat, int32_t gap) {
    double dx = e.x - a.x, dy = e.y - a.y, len = std::hypot(dx, dy);
    // The gap is measured along a-to-e turned a quarter turn, so swapping the ends changes sides;
    // the ends must differ, as len divides. From (2048, 0) to (2048, 4096), halfway with gap 4,
    // this gives (2044, 2048).
    double x = a.x + along * dx - gap * dy / len;
    double y = a.y + along * dy + gap * dx / len;
    int32_t ix = static_cast<int32_t>(std::lround(x)), iy = static_cast<int32_t>(std::lround(y));
    Sprite& s = b.AddSprite(sector, ix, iy, static_cast<int32_t>(std::lround(b.FloorAt(sector, ix, iy))) - lift,
                            static_cast<int16_t>(t.tile));
    s.repeatX = s.repeatY = repeat;
    int wallAngle = static_cast<int>(std::lround(std::atan2(dy, dx) * 1024 / std::numbers::pi));
    // Faces away from the wall, towards the gap's side. The sum can be negative, so it is wrapped
    // into 0 to 2047: a wall angle of -768 gives -256, then 1792.
    s.angle = static_cast<int16_t>(((wallAngle + 512) % 2048 + 2048) % 2048);
    s.flags = SpriteFlag::WallAligned;
    return s;
}
}  // namespace Level
