// The 2D image operations of a renderer that draws its images as overlay
// quads (OpenGL and the device layer): each works out the quad of its image
// or tile and hands it to the backend's DrawImageQuad.
#pragma once

#include <cstdint>

#include "render/Render.h"

struct ImageQuad;

class ImageQuadRender : public Render {
public:
    void DrawTile(int x, int y, uint32_t colour, int tile, Art* art) override;
    void DrawTilePal(int x, int y, uint32_t colour, int palette, int tile, Art* art) override;
    void DrawImage(int x, int y, uint32_t colour, int height, int width, Texture* texture) override;
    void DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) override;
    void DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art, int height, int width) override;
    void DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile, Art* art, int height,
                           int width) override;

protected:
    // Draws the quad on the overlay plane in the colour; nothing outside an
    // open frame and scene.
    virtual void DrawImageQuad(const ImageQuad& quad, uint32_t colour) = 0;
};
