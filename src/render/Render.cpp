/*
 * Supplies the parts of a renderer that need no particular backend. UpdateView builds viewMatrix
 * from the camera getters, TransformPoint applies that matrix, and DrawEachPoly hands a list to
 * the backend's DrawPoly.
 */
#include "render/Render.h"

#include <cstring>

#include "map/Poly.h"

Render::Render() { drawList.reserve(4096); }

Render::~Render() = default;

int Render::IsReady() { return 0; }

void Render::TransformPoint(float* point) {
    // Copied first, since point is overwritten while all three inputs are still needed.
    const float x = point[0], y = point[1], z = point[2];
    const float* m = viewMatrix;
    point[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    point[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    point[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

void Render::SetPalette(int, const uint16_t*) {}

int Render::GetWidth() { return viewportWidth; }

int Render::GetHeight() { return viewportHeight; }

void Render::UpdateView() {
    static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float* m = viewMatrix;
    std::memcpy(m, identity, sizeof identity);
    // The world moves opposite to the camera, hence the subtracted position and the negated
    // angles.
    m[12] -= GetPosX();
    m[13] -= GetPosY();
    m[14] -= GetPosZ();
    MultiplyRotationZ(m, -GetRoll());
    MultiplyRotationY(m, -GetYaw());
    MultiplyRotationX(m, -GetPitch());
}

void Render::DrawEachPoly(PolyList* list, int32_t& counter) {
    if (!list) return;
    // The chain's elements lie apart in memory: the next one is fetched
    // while this one is drawn.
    for (PolyListElem* e = list->first.get(); e; e = e->next.get()) {
        if (e->next) __builtin_prefetch(e->next.get());
        // Only a hint, aimed 64 bytes past the first vertex.
        if (const char* v = reinterpret_cast<const char*>(e->poly.vertices.get())) __builtin_prefetch(v + 64);
        DrawPoly(&e->poly);
        ++counter;
    }
}
