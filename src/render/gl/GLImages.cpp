// OpenGLRender overlay and 2D images: quads on the overlay plane that the
// projection maps exactly onto the 320 x 200 virtual screen.
#include <GL/gl.h>

#include "data/Art.h"
#include "render/gl/OpenGLRender.h"

namespace {
// Texels in from the image's edge: a quarter texel past the centre, one more
// texel when the image carries a border.
float TexelOffset(const Texture* texture) { return texture->borderMode ? 1.3125f : 0.3125f; }

bool ValidTile(const Art* art, int tile) { return art && tile >= 0 && tile < Art::kTiles; }
}  // namespace

void OpenGLRender::BeginOverlay() {
    if (!ready) return;
    glPushMatrix();
    glLoadIdentity();
}

void OpenGLRender::EndOverlay() {
    if (!ready) return;
    glPopMatrix();
}

void OpenGLRender::Begin2D() {
    BeginOverlay();
    BeginScene();
}

void OpenGLRender::End2D() {
    EndScene();
    EndOverlay();
}

void OpenGLRender::DrawImageQuad(int x, int y, uint32_t colour, int width, int height, float u0,
                                 float u1, float vTop, float vBottom, Texture* texture) {
    if (!frameOpen || !sceneOpen) return;
    const float corners[4][4] = {
        {float(x), float(y), u0, vTop},
        {float(x + width), float(y), u1, vTop},
        {float(x + width), float(y + height), u1, vBottom},
        {float(x), float(y + height), u0, vBottom},
    };
    imagePoly.vertexCount = 0;
    for (const auto& corner : corners) {
        float p[3];
        VirtualToOverlay(corner[0], corner[1], viewportWidth, viewportHeight, p);
        PolyVertex v;
        v.x = p[0];
        v.y = p[1];
        v.z = p[2];
        v.colour = colour;
        v.u = corner[2];
        v.v = corner[3];
        imagePoly.AddVertex(v);
    }
    imagePoly.flags = PolyNoDepth | PolyTwoSided;
    imagePoly.texture = texture;
    DrawPoly(&imagePoly);
}

void OpenGLRender::DrawImage(int x, int y, uint32_t colour, int height, int width,
                             Texture* texture) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return;
    float off = TexelOffset(texture);
    float tw = float(texture->width), th = float(texture->height);
    DrawImageQuad(x, y, colour, width, height, off / tw, (off + width) / tw, off / th,
                  (off + height) / th, texture);
}

void OpenGLRender::DrawTile(int x, int y, uint32_t colour, int tile, Art* art) {
    DrawTilePal(x, y, colour, 1, tile, art);
}

void OpenGLRender::DrawTilePal(int x, int y, uint32_t colour, int palette, int tile, Art* art) {
    if (!ValidTile(art, tile)) return;
    DrawImage(x, y, colour, art->tileSizeY[tile], art->tileSizeX[tile], art->TextureAt(palette, tile));
}

void OpenGLRender::DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) {
    if (!ValidTile(art, tile)) return;
    Texture* texture = art->TextureAt(1, tile);
    if (!texture || art->texSizeX[tile] <= 0 || art->texSizeY[tile] <= 0) return;
    int width = art->tileSizeX[tile], height = art->tileSizeY[tile];
    float off = TexelOffset(texture);
    float tw = art->texSizeX[tile], th = art->texSizeY[tile];
    DrawImageQuad(x, y, colour, width, height, off / tw, (off + width) / tw, (off + height) / th,
                  off / th, texture);
}

void OpenGLRender::DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art, int height,
                                  int width) {
    DrawTileScaledPal(x, y, colour, 1, tile, art, height, width);
}

void OpenGLRender::DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile, Art* art,
                                     int height, int width) {
    if (!ValidTile(art, tile)) return;
    Texture* texture = art->TextureAt(palette, tile);
    if (!texture || art->texSizeX[tile] <= 0 || art->texSizeY[tile] <= 0) return;
    float off = TexelOffset(texture);
    float tw = art->texSizeX[tile], th = art->texSizeY[tile];
    DrawImageQuad(x, y, colour, width, height, off / tw, (off + art->tileSizeX[tile]) / tw,
                  off / th, (off + art->tileSizeY[tile]) / th, texture);
}
