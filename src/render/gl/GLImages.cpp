// OpenGLRender overlay and 2D images: quads on the overlay plane that the
// projection maps exactly onto the 320 x 200 virtual screen.
#include <GL/gl.h>

#include "data/Art.h"
#include "render/ImageQuads.h"
#include "render/gl/OpenGLRender.h"

void OpenGLRender::BeginOverlay() {
    if (!ready) return;
    DrawQueued();
    glPushMatrix();
    glLoadIdentity();
}

void OpenGLRender::EndOverlay() {
    if (!ready) return;
    DrawQueued();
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

void OpenGLRender::DrawImageQuad(const ImageQuad& quad, uint32_t colour) {
    if (!frameOpen || !sceneOpen) return;
    BuildImageQuadPoly(quad, colour, viewportWidth, viewportHeight, imagePoly);
    DrawPoly(&imagePoly);
}

void OpenGLRender::DrawImage(int x, int y, uint32_t colour, int height, int width, Texture* texture) {
    ImageQuad quad;
    if (ImageQuadOfImage(x, y, height, width, texture, quad)) DrawImageQuad(quad, colour);
}

void OpenGLRender::DrawTile(int x, int y, uint32_t colour, int tile, Art* art) {
    DrawTilePal(x, y, colour, 1, tile, art);
}

void OpenGLRender::DrawTilePal(int x, int y, uint32_t colour, int palette, int tile, Art* art) {
    if (!ValidImageTile(art, tile)) return;
    DrawImage(x, y, colour, art->tileSizeY[tile], art->tileSizeX[tile], art->TextureAt(palette, tile));
}

void OpenGLRender::DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) {
    ImageQuad quad;
    if (ImageQuadOfFlippedTile(x, y, tile, art, quad)) DrawImageQuad(quad, colour);
}

void OpenGLRender::DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art, int height, int width) {
    DrawTileScaledPal(x, y, colour, 1, tile, art, height, width);
}

void OpenGLRender::DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile, Art* art, int height,
                                     int width) {
    ImageQuad quad;
    if (ImageQuadOfScaledTile(x, y, palette, tile, art, height, width, quad)) DrawImageQuad(quad, colour);
}
