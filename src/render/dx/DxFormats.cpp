/*
 * Fixed tables pair pixel-format flags and channel masks with their GL counterparts, and the
 * choosers scan such a list and return the index of the entry they settle on, or -1. Callers keep
 * that index rather than the entry, so the order of a table matters to later lookups as well as to
 * the choice itself.
 */
#include "render/dx/DxFormats.h"

#include <epoxy/gl.h>

const std::vector<DxDepthFormat>& OfferedDepthFormats() {
    static const std::vector<DxDepthFormat> formats = {
        {DxPfZBuffer, 16, 0, GL_DEPTH_COMPONENT16},
        {DxPfZBuffer, 24, 0, GL_DEPTH_COMPONENT24},
        {DxPfZBuffer | DxPfStencilBuffer, 32, 8, GL_DEPTH24_STENCIL8},
    };
    return formats;
}

const std::vector<DxTextureFormat>& OfferedTextureFormats() {
    static const std::vector<DxTextureFormat> formats = {
        {DxPfRgb | DxPfAlphaPixels, 16, 0x8000, 0x7C00, 0x03E0, 0x001F, GL_RGB5_A1, GL_BGRA,
         GL_UNSIGNED_SHORT_1_5_5_5_REV},
        {DxPfRgb | DxPfAlphaPixels, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, GL_RGBA4, GL_BGRA,
         GL_UNSIGNED_SHORT_4_4_4_4_REV},
        {DxPfRgb, 16, 0, 0xF800, 0x07E0, 0x001F, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
        {DxPfRgb | DxPfAlphaPixels, 32, 0xFF000000u, 0xFF0000, 0xFF00, 0xFF, GL_RGBA8, GL_BGRA,
         GL_UNSIGNED_INT_8_8_8_8_REV},
    };
    return formats;
}

// Once an entry with stencil is taken, one without cannot replace it. Over the offered list a
// 32-bit display gets index 2 and a 16-bit one index 0.
int ChooseDepthFormat(const std::vector<DxDepthFormat>& offered, int displayDepth) {
    int taken = -1;
    for (size_t i = 0; i < offered.size(); ++i) {
        const DxDepthFormat& f = offered[i];
        bool takenHasStencil = taken >= 0 && (offered[taken].flags & DxPfStencilBuffer);
        if ((f.flags & (DxPfZBuffer | DxPfStencilBuffer)) && f.stencilBits >= 8 && f.bitCount == displayDepth)
            taken = int(i);
        else if (!takenHasStencil && f.bitCount == displayDepth)
            taken = int(i);
    }
    return taken;
}

int AlphaBits(uint32_t mask) {
    // A zero mask must leave here, since the shift below stops only at a set bit. 0xF000 shifts
    // down to 0xF and gives 4.
    if (!mask) return 0;
    while (!(mask & 1)) mask >>= 1;
    int bits = 0;
    while (mask & 1) mask >>= 1, ++bits;
    return bits;
}

int ChooseTextureFormat(const std::vector<DxTextureFormat>& offered, int kind) {
    int taken = -1;
    for (size_t i = 0; i < offered.size(); ++i) {
        const DxTextureFormat& f = offered[i];
        int a = AlphaBits(f.alphaMask);
        if (kind == 1 && a == 0) continue;
        if (kind == 2 && a < 4) continue;
        if (f.bitCount <= 8 || !(f.flags & DxPfRgb)) continue;
        // Keeps 4-4-4-4 and 8-8-8-8 out of kind 1, which so ends on index 0; kind 2 takes index 1,
        // then the deeper index 3.
        if (kind == 1 && f.greenMask != 0x3E0 && f.redMask != 0x3E0) continue;
        if (taken < 0 || f.bitCount > offered[taken].bitCount)
            taken = int(i);
        else if (kind == 1 && a == 1 && f.bitCount <= offered[taken].bitCount)
            taken = int(i);
    }
    return taken;
}
