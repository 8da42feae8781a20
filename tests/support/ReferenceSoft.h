// The software renderer's polygon path as first written (transform, near
// cut, fan, triangle set-up, edge walk and 16-pixel runs, one triangle at a
// time over the whole frame), kept to check the faster paths against.
#pragma once

#include <cstdint>
#include <vector>

#include "render/soft/SoftRaster.h"
#include "render/soft/SoftRender.h"

struct Poly;
struct Texture;

struct ReferenceView {
    float matrix[16];
    float yScale;
};

void ReferenceDrawPoly(const ReferenceView& view, const RasterTarget& target, const Poly* poly);
// One triangle as first drawn (rows bandTop <= y < bandBottom).
void ReferenceTriangle(const RasterTarget& target, int bandTop, int bandBottom, const RasterVertex& a,
                       const RasterVertex& b, const RasterVertex& c, const Texture* texture);

// A software renderer that remembers every polygon it is given, with the
// view it was drawn from, so that the same frame can be drawn again by the
// reference.
class RecordingSoftRender : public SoftRender {
public:
    using SoftRender::SoftRender;
    struct Drawn {
        const Poly* poly;
        ReferenceView view;
    };
    std::vector<Drawn> drawn;
    void DrawPoly(Poly* poly) override;
};

// The frame and depth the reference draws from a recording, at its size,
// with its shade tables; rows top down.
struct ReferenceFrame {
    std::vector<uint16_t> pixels;
    std::vector<uint32_t> depth;
};
ReferenceFrame DrawReference(const RecordingSoftRender& recorded);

// The renderer's own frame and depth buffer, rows top down.
ReferenceFrame FrameOf(const SoftRender& render);
