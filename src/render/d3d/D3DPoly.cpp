// D3DRender polygons and image quads.
#include "data/Texture.h"
#include "render/ImageQuads.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DxStates.h"
#include "render/dx/DxTexture.h"
#include "render/dx/View.h"

// DrawPoly hands vertex arrays to DrawPrimitive as they are, without converting them.
static_assert(sizeof(PolyVertex) == sizeof(DxVertex), "polygon vertices are the device's vertex format");

// Values strictly between -1 and 1 truncate to 0 and never cull.
bool D3DRender::FaceCulled(const Poly& poly, const float camera[3]) {
    // Fewer than three vertices span no plane to test against.
    if ((poly.flags & PolyTwoSided) || poly.vertexCount < 3) return false;
    const PolyVertex* v = poly.vertices.get();
    DxVector p0{v[0].x, v[0].y, v[0].z};
    DxVector n = Cross({v[1].x - p0.x, v[1].y - p0.y, v[1].z - p0.z}, {v[2].x - p0.x, v[2].y - p0.y, v[2].z - p0.z});
    // The normal is not scaled to length 1, so d is the camera's distance from the plane times
    // twice the area of the first triangle. With legs of 1 and 1 the cull starts 1 unit behind the
    // face, with legs of 4 and 4 already at 1/16 unit.
    float d = (n.x * camera[0] + n.y * camera[1] + n.z * camera[2]) - (n.x * p0.x + n.y * p0.y + n.z * p0.z);
    return (poly.flags & PolyCullReverse) ? d >= 1.0f : d <= -1.0f;
}

CTexture* D3DRender::DeviceTexture(const Texture* texture) {
    return texture ? static_cast<CTexture*>(texture->deviceHandle) : nullptr;
}

// Sets the stages for one of four cases: both textures, the first alone, the second alone, or
// neither. PolyUntextured makes the first count as absent. Stages keep their state between
// polygons, so each case must also undo what an earlier one left on.
void D3DRender::SetStages(const Poly* poly) {
    CDirect3D* d = direct3D.get();
    Texture* tex = poly->texture;
    Texture* tex2 = poly->secondTexture;
    if (tex && !(poly->flags & PolyUntextured)) {
        d->SetTextureStageState(0, dxtss::ColorOp, DxOpModulate2x);
        d->SetTextureStageState(0, dxtss::AlphaOp, DxOpModulate);
        d->SetTextureStageState(0, dxtss::TexCoordIndex, 0);
        d->SetTexture(0, DeviceTexture(tex));
        if (tex2) {
            d->SetTextureStageState(1, dxtss::ColorOp, DxOpModulate2x);
            // With Direct3D's default arguments the second one is the previous stage's result, so
            // the first texture's alpha passes through unchanged.
            d->SetTextureStageState(1, dxtss::AlphaOp, DxOpSelectArg2);
            d->SetTextureStageState(1, dxtss::TexCoordIndex, 1);
            d->SetTextureStageState(1, dxtss::MagFilter, DxFilterLinear);
            d->SetTextureStageState(1, dxtss::MinFilter, DxFilterLinear);
            d->SetTextureStageState(1, dxtss::MipFilter, DxMipLinear);
            d->SetTextureStageState(1, dxtss::Address, DxAddressClamp);
            d->SetTexture(1, DeviceTexture(tex2));
        } else {
            d->SetTextureStageState(1, dxtss::ColorOp, DxOpDisable);
            d->SetTextureStageState(1, dxtss::AlphaOp, DxOpDisable);
        }
    } else if (tex2) {
        d->SetTextureStageState(0, dxtss::ColorOp, DxOpModulate2x);
        d->SetTextureStageState(0, dxtss::AlphaOp, DxOpSelectArg2);
        // Though drawn on stage 0, this texture still uses the second set of coordinates.
        d->SetTextureStageState(0, dxtss::TexCoordIndex, 1);
        d->SetTextureStageState(0, dxtss::Address, DxAddressClamp);
        d->SetTexture(0, DeviceTexture(tex2));
        // The second texture is on the first stage already; a second stage
        // left on by an earlier polygon would apply it once more.
        d->SetTextureStageState(1, dxtss::ColorOp, DxOpDisable);
        d->SetTextureStageState(1, dxtss::AlphaOp, DxOpDisable);
    } else {
        // A disabled stage 0 ends the whole cascade in Direct3D, so stage 1 needs no change and
        // the vertex colours show alone.
        d->SetTextureStageState(0, dxtss::ColorOp, DxOpDisable);
        d->SetTextureStageState(0, dxtss::AlphaOp, DxOpDisable);
    }
}

// Draws nothing outside BeginFrame and BeginScene. Hidden and culled polygons leave before any
// device state is touched and are not counted in polysDrawn.
void D3DRender::DrawPoly(Poly* poly) {
    if (!direct3D || !frameOpen || !sceneOpen || !poly || (poly->flags & PolyHidden)) return;
    if (FaceCulled(*poly, cameraAtScene)) return;
    CDirect3D* d = direct3D.get();
    d->SetRenderState(dxrs::ZEnable, (poly->flags & PolyNoDepth) ? 0 : 1);
    SetStages(poly);
    // Must agree with FaceCulled on which flag wins: two-sided first, then reversed.
    d->SetRenderState(dxrs::CullMode, (poly->flags & PolyTwoSided)      ? DxCullNone
                                      : (poly->flags & PolyCullReverse) ? DxCullClockwise
                                                                        : DxCullCounterClockwise);
    ++polysDrawn;
    if (poly->flags & PolySprite) {
        // Pulled toward the camera so that it wins over the wall it stands at.
        const float c[3] = {GetPosX(), GetPosY(), GetPosZ()};
        // Works on a copy, because the map's own vertices must not creep nearer with every frame.
        pulledSprite.assign(poly->vertices.get(), poly->vertices.get() + poly->vertexCount);
        for (PolyVertex& v : pulledSprite) {
            // Scaling about the camera keeps each vertex on its line of sight, so only the depth
            // changes: 100 units away becomes 99.
            v.x = c[0] + (v.x - c[0]) * 0.99f;
            v.y = c[1] + (v.y - c[1]) * 0.99f;
            v.z = c[2] + (v.z - c[2]) * 0.99f;
        }
        d->DrawPrimitive(DxTriangleFan, pulledSprite.data(), int(pulledSprite.size()), 0);
    } else {
        d->DrawPrimitive(DxTriangleFan, poly->vertices.get(), poly->vertexCount, 0);
    }
    // Undoes PolyNoDepth and the clamp SetStages may have put on stage 0, so neither leaks into
    // the next polygon.
    d->SetRenderState(dxrs::ZEnable, 1);
    d->SetTextureStageState(0, dxtss::Address, DxAddressWrap);
}

void D3DRender::DrawImageQuad(const ImageQuad& quad, uint32_t colour) {
    if (!frameOpen || !sceneOpen) return;
    // The scratch polygon is rebuilt for each quad, so its contents last only until the next call.
    BuildImageQuadPoly(quad, colour, viewportWidth, viewportHeight, scratchPoly);
    DrawPoly(&scratchPoly);
}
