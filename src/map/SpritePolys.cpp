/*
 * Builds the textured quad that stands for a map sprite and later turns it towards the camera.
 * BuildSpritePoly empties the sprite's list, gets sizes and texture from LookUpTileTexture, places
 * four corners through Corner and hands the polygon to Append, so it leaves one quad or none.
 * TurnSpriteToViewer then rewrites x and z of that quad in place, and does nothing while the list
 * is empty.
 */
#include "map/SpritePolys.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <utility>

#include "data/Art.h"
#include "map/Map.h"
#include "map/MapFlags.h"
#include "map/TileTexture.h"

namespace {
// Bits 4 and 5 of the flags: 0 faces the viewer, 1 is wall-aligned, 2 and 3 are built flat.
int Orientation(const Sprite& sprite) { return (sprite.flags >> 4) & 3; }

// A full turn is 2048 units, so the 512 used below is a quarter turn: 512 * pi / 1024 = pi / 2.
double Theta(int angle) { return angle * std::numbers::pi / 1024.0; }

bool GetsPolygon(const Sprite& sprite) {
    return !(sprite.flags & SpriteFlag::Invisible) && sprite.tile > 10 && sprite.tile != 1405 &&
           sprite.repeatX > 4;
}

// Map to world space: x and y shrink by 64 and heights by 1024, as one horizontal unit equals 16
// height units. Map heights grow downwards, hence the sign: h = -2048 becomes y = 2.
PolyVertex Corner(double px, double py, double h, uint32_t colour, double u, double v) {
    PolyVertex vertex;
    vertex.x = static_cast<float>(px / 64.0);
    vertex.y = static_cast<float>(-h / 1024.0);
    vertex.z = static_cast<float>(-py / 64.0);
    vertex.colour = colour;
    vertex.u = static_cast<float>(u);
    vertex.v = static_cast<float>(v);
    return vertex;
}
}  // namespace

void BuildSpritePoly(Map& map, int p) {
    PolyList& list = map.spritePolys[p];
    Clear(list);
    const Sprite& sprite = map.sprites[p];
    if (!GetsPolygon(sprite) || !map.SpriteInSector(sprite)) return;

    const TileTexture tex = LookUpTileTexture(map.art, sprite.tile);
    const uint32_t b = ShadeColour(sprite.shade) & 0x00FFFFFFu;
    const uint32_t colour = ((sprite.flags & SpriteFlag::Translucent) ? 0x80000000u : 0xFF000000u) | b;

    // Sizes come from the tile's own art size, never the texture's.
    const double r = tex.tileW * 0.125 * sprite.repeatX;
    // Art may fill only part of its texture: 48 texels in 64 end at u = 0.75. The half-texel inset
    // keeps filtering from reaching past the art's edge. Without a texture all four stay 0 and
    // nothing is divided.
    double uMax = 0, vMax = 0, du = 0, dv = 0;
    if (tex.texture) {
        uMax = static_cast<double>(tex.tileW) / tex.texW;
        vMax = static_cast<double>(tex.tileH) / tex.texH;
        du = 0.5 / tex.texW;
        dv = 0.5 / tex.texH;
    }

    Poly poly;
    const double x = sprite.x, y = sprite.y, z = sprite.z;
    if (Orientation(sprite) < 2) {
        // With 64 by 64 art and both repeats 64, extent is 4096 and the height 4 * 4096 = 16384,
        // or 16 world units; r is 512, so the width 2 * 512 is 16 world units too.
        const double extent = tex.tileH * static_cast<double>(sprite.repeatY);
        double top, bottom;
        if (sprite.flags & SpriteFlag::Centred) {
            top = z - extent * 2;
            bottom = z + extent * 2;
        } else {
            top = z - extent * 4;
            bottom = z;
        }
        const double lx = x + r * std::cos(Theta(sprite.angle + 512)), ly = y + r * std::sin(Theta(sprite.angle + 512));
        const double rx = x + r * std::cos(Theta(sprite.angle - 512)), ry = y + r * std::sin(Theta(sprite.angle - 512));
        // TurnSpriteToViewer counts on this corner order: 0 and 3 are the left edge, 1 and 2 the
        // right.
        poly.AddVertex(Corner(lx, ly, top, colour, du, dv));
        poly.AddVertex(Corner(rx, ry, top, colour, uMax - du, dv));
        poly.AddVertex(Corner(rx, ry, bottom, colour, uMax - du, vMax - dv));
        poly.AddVertex(Corner(lx, ly, bottom, colour, du, vMax - dv));
        poly.flags = PolySprite | ((sprite.flags & SpriteFlag::OneSided) ? 0u : PolyTwoSided);
    } else {
        const double rl = tex.tileH * 0.125 * sprite.repeatY;
        const int a = sprite.angle;
        auto c = [](int angle) { return std::cos(Theta(angle)); };
        auto s = [](int angle) { return std::sin(Theta(angle)); };
        const double p1x = x + r * c(a + 512) + rl * c(a), p1y = y + r * s(a + 512) + rl * s(a);
        const double p2x = x + r * c(a - 512) + rl * c(a), p2y = y + r * s(a - 512) + rl * s(a);
        const double p3x = x + r * c(a + 512) + rl * c(a + 1024), p3y = y + r * s(a + 512) + rl * s(a + 1024);
        const double p4x = x + r * c(a - 512) + rl * c(a + 1024), p4y = y + r * s(a - 512) + rl * s(a + 1024);
        // p4 goes before p3 so that the corners run round the rim; in number order the quad would
        // cross itself.
        poly.AddVertex(Corner(p1x, p1y, z, colour, du, dv));
        poly.AddVertex(Corner(p2x, p2y, z, colour, uMax - du, dv));
        poly.AddVertex(Corner(p4x, p4y, z, colour, uMax - du, vMax - dv));
        poly.AddVertex(Corner(p3x, p3y, z, colour, du, vMax - dv));
        // Floor-aligned sprites are seen from both sides whatever their flags.
        poly.flags = PolySprite | PolyTwoSided;
    }
    poly.texture = tex.texture;
    Append(list, std::move(poly));
}

void TurnSpriteToViewer(Map& map, int p, float yaw) {
    const Sprite& sprite = map.sprites[p];
    PolyList& list = map.spritePolys[p];
    if ((sprite.flags & SpriteFlag::Invisible) || Orientation(sprite) != 0 || list.Empty()) return;
    Poly& poly = list.first->poly;
    if (poly.vertexCount < 4) return;

    const float phi = static_cast<float>(yaw + std::numbers::pi / 2);
    static_assert(Art::kTiles > INT16_MAX, "every sprite tile number fits the store");
    // Without a store or with a negative tile the width is 0 and both edges fall on the sprite's
    // centre.
    const int tileW = (map.art && sprite.tile >= 0) ? map.art->tileSizeX[sprite.tile] : 0;
    const double r = tileW * 0.125 * sprite.repeatX;
    // Whole map units, truncated towards zero.
    const double leftX = std::trunc(sprite.x + r * std::cos(phi + std::numbers::pi / 2));
    const double leftY = std::trunc(sprite.y - r * std::sin(phi + std::numbers::pi / 2));
    const double rightX = std::trunc(sprite.x + r * std::cos(phi - std::numbers::pi / 2));
    const double rightY = std::trunc(sprite.y - r * std::sin(phi - std::numbers::pi / 2));
    for (int i : {0, 3}) {
        poly.vertices[i].x = static_cast<float>(leftX / 64.0);
        poly.vertices[i].z = static_cast<float>(-leftY / 64.0);
    }
    for (int i : {1, 2}) {
        poly.vertices[i].x = static_cast<float>(rightX / 64.0);
        poly.vertices[i].z = static_cast<float>(-rightY / 64.0);
    }
}
