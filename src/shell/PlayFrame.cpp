// The play mode's frame: mouse steering, light flicker, the sector holding
// the viewpoint, the scene and the overlays.
#include <cmath>
#include <numbers>

#include "console/Console.h"
#include "map/TileTexture.h"
#include "shell/Main.h"

namespace {
// The factors are long double, so Scaled multiplies at that precision and rounds to float once, at
// the end.
constexpr long double kTurnPerUnit = 0.005L;   // radians per mouse unit
constexpr long double kMovePerUnit = 0.25L;    // world units per mouse unit
constexpr float kPitchLimit = 1.5707964f;      // the float nearest a quarter turn
constexpr uint32_t kMarkColour = 0xffff0000;

float Scaled(int units, long double factor) { return static_cast<float>(units * factor); }

// World position to map units, truncated; a viewpoint flown beyond the
// range of a map coordinate stays at its edge.
int32_t MapUnits(double v) {
    // Converting a double outside the range of int32_t is undefined in C++, so both ends are
    // settled before the cast. The negated test is what catches NaN, for which every ordering
    // comparison is false.
    if (!(v > -2147483648.0)) return INT32_MIN;  // also NaN
    if (v >= 2147483647.0) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// Calls f with each vertex of the sector's solid polygons and the colour it was built with. A
// sector number out of range, such as -1, does nothing.
template <class F>
void ForEachVertexOfSector(Map& map, int sector, F f) {
    if (sector < 0 || sector >= static_cast<int>(map.solidPolys.size())) return;
    for (PolyListElem* e = map.solidPolys[sector].first.get(); e; e = e->next.get())
        for (int i = 0; i < e->poly.vertexCount; ++i) f(e->poly.vertices[i], e->poly.builtColours[i]);
}
}  // namespace

// The held buttons choose the movement; the right button alone counts as looking. Mouse counts
// turn into radians or world units: dx = 10 while looking turns the yaw by -0.05.
void TForm1::SteerViewpoint(int dx, int dy) {
    Render* r = activeRender;
    if (leftButtonHeld && !rightButtonHeld) {
        // Walk.
        r->TurnYaw(Scaled(-dx, kTurnPerUnit));
        r->MoveForward(Scaled(-dy, kMovePerUnit));
    } else if (leftButtonHeld && rightButtonHeld) {
        // Slide.
        r->MoveSideways(Scaled(dx, kMovePerUnit));
        r->MoveY(Scaled(-dy, kMovePerUnit));
    } else {
        // Look.
        r->TurnPitch(Scaled(-dy, kTurnPerUnit));
        // The limit as a float lies slightly above the long double quarter turn, so a pitch
        // already at the limit passes this test again and is set to the same value.
        if (static_cast<long double>(r->GetPitch()) > std::numbers::pi_v<long double> / 2) r->SetPitch(kPitchLimit);
        if (static_cast<long double>(r->GetPitch()) < -std::numbers::pi_v<long double> / 2) r->SetPitch(-kPitchLimit);
        r->TurnYaw(Scaled(-dx, kTurnPerUnit));
    }
}

// The one random number serves the whole frame, so all matching sprites switch together: below 16
// their sectors take the sprite's shade, otherwise the built colours return.
void TForm1::FlickerLights(int random) {
    if (!map) return;
    for (const Sprite& s : map->sprites) {
        if (s.tile != 1 || s.lowTag != 4) continue;
        const uint32_t colour = ShadeColour(s.shade);
        ForEachVertexOfSector(*map, s.sector,
                              [&](PolyVertex& v, uint32_t built) { v.colour = random < 16 ? colour : built; });
    }
}

void TForm1::RestoreSectorColours(int sector) {
    if (map) ForEachVertexOfSector(*map, sector, [](PolyVertex& v, uint32_t built) { v.colour = built; });
}

void TForm1::MarkSector(int sector) {
    if (map) ForEachVertexOfSector(*map, sector, [](PolyVertex& v, uint32_t) { v.colour = kMarkColour; });
}

void TForm1::TrackSector() {
    if (!map) return;
    Render* r = activeRender;
    // Map coordinates use 64 units per world unit across and 1024 in height, with height and depth
    // negated. World (2, 1.5, -3) becomes x 128, z -1536, y 192.
    const int32_t x = MapUnits(r->GetPosX() * 64.0);
    const int32_t z = MapUnits(-r->GetPosY() * 1024.0);
    const int32_t y = MapUnits(-r->GetPosZ() * 64.0);
    // The sector is kept while the point is still inside it, so the search runs only after leaving
    // it or when none is known. The lowest-numbered sector holding the point wins; if none does,
    // currentSector stays -1.
    if (currentSector == -1 || !map->PointInSector(currentSector, x, z, y)) {
        // The mark is painted over the vertex colours, so it has to be taken off before the sector
        // number is forgotten.
        if (markCurSect && currentSector != -1) RestoreSectorColours(currentSector);
        currentSector = -1;
        for (int s = 0; s < map->sectorCount; ++s) {
            if (map->PointInSector(s, x, z, y)) {
                currentSector = s;
                break;
            }
        }
    }
}

void TForm1::PlayFrame() {
    int dx = 0, dy = 0;
    if (mouseLook) {
        int32_t motion[4] = {}, buttons[8] = {};
        ReadMouse(motion, buttons);
        dx = motion[0];
        dy = motion[1];
        // Entries 0 and 1 report presses, 4 and 5 releases. The held flags last between frames,
        // and a press and release within one read ends as released because the release is tested
        // second.
        if (buttons[0]) leftButtonHeld = 1;
        if (buttons[4]) leftButtonHeld = 0;
        if (buttons[1]) rightButtonHeld = 1;
        if (buttons[5]) rightButtonHeld = 0;
    }
    SteerViewpoint(dx, dy);
    FlickerLights(flickerRandom());
    TrackSector();
    // Marking comes after FlickerLights, which rewrites the colours of flickering sectors each
    // frame and would otherwise wipe out the mark.
    if (markCurSect && currentSector != -1) MarkSector(currentSector);
    // Play without a map ("anim" before any map) draws everything but the scene.
    const int sectorsDrawn = map ? activeRender->DrawScene(map.get(), currentSector) : 0;
    if (showStats) DrawStatistics(sectorsDrawn);
    DrawStatusBar();
    if (phase == PhaseInGameMenu || phase == PhaseNewGameWait) DrawMenu();
    DrawConsole();
}
