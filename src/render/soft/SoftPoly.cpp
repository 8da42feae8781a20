// The 3D path: shade tables, and each polygon transformed, cut and fanned
// into the rasteriser at once, or queued for the row bands.
#include "data/Texture.h"
#include "map/Poly.h"
#include "render/soft/SoftBands.h"
#include "render/soft/SoftRender.h"

void SoftRender::SetPalette(int slot, const uint16_t* colours) {
    if (slot < 0 || slot >= 16 || !colours) return;
    FlushTriangles();
    if (!shadeTables[slot]) shadeTables[slot] = std::make_unique<uint16_t[]>(32 * 256);
    BuildShadeTables(colours, shadeTables[slot].get());
    target_->shadeTables[slot] = shadeTables[slot].get();
}

void SoftRender::SetRasterThreads(int count) {
    requestedThreads_ = count < 0 ? 0 : count;
    ChooseBands();
}

int SoftRender::RasterThreads() const { return bands_->Threads(); }

void SoftRender::FlushTriangles() {
    if (!bands_ || bands_->Empty()) return;
    // The entries of queued lists are counted as they are walked.
    const int entries = bands_->Flush();
    polysDrawn += entries;
    listEntriesDrawn += entries;
}

void SoftRender::DrawPolyList(PolyList* list) {
    if (!list) return;
    if (bands_->Active()) {
        // The band workers walk the list themselves: following its chain is
        // most of what the caller would spend on it.
        const SoftProjection view{viewportWidth, viewportHeight, yScale};
        bands_->QueueList(*target_, list->first.get(), list->count, viewMatrix, view);
        return;
    }
    DrawEachPoly(list, listEntriesDrawn);
}

void SoftRender::DrawPoly(Poly* poly) {
    ++polysDrawn;
    if (!poly || poly->vertexCount <= 0 || !poly->vertices) return;
    const int n = poly->vertexCount;
    const Texture* texture = poly->texture;
    const SoftProjection view{viewportWidth, viewportHeight, yScale};
    if (bands_->Active()) {
        bands_->QueuePoly(*target_, poly->vertices.get(), n, texture, viewMatrix, view);
        return;
    }
    if (cameraScratch_.size() < static_cast<size_t>(n)) cameraScratch_.resize(n);
    TransformVertices(viewMatrix, poly->vertices.get(), n, cameraScratch_.data());
    FanTriangles(cameraScratch_.data(), n, view, texture,
                 [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
                     RasterTriangle(*target_, 0, viewportHeight, a, b, c, texture);
                 });
}
