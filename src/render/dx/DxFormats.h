// The depth and texture formats the device layer offers, and the rules that
// choose among them (run over the offered list, as an enumeration would).
#pragma once

#include <cstdint>
#include <vector>

// Pixel-format flags of the offered formats.
constexpr uint32_t DxPfAlphaPixels = 0x1;
constexpr uint32_t DxPfRgb = 0x40;
constexpr uint32_t DxPfZBuffer = 0x400;
constexpr uint32_t DxPfStencilBuffer = 0x4000;

struct DxDepthFormat {
    uint32_t flags = 0;
    int bitCount = 0;      // the whole format, stencil included
    int stencilBits = 0;
    uint32_t glFormat = 0; // renderbuffer format behind it
};

struct DxTextureFormat {
    uint32_t flags = 0;
    int bitCount = 0;
    uint32_t alphaMask = 0, redMask = 0, greenMask = 0, blueMask = 0;
    uint32_t glInternal = 0, glFormat = 0, glType = 0;  // how texels of it upload
};

// 16-bit depth, 24-bit depth and 24-bit depth with 8 stencil bits.
const std::vector<DxDepthFormat>& OfferedDepthFormats();
// 1-5-5-5, 4-4-4-4, 5-6-5 and 8-8-8-8 texels.
const std::vector<DxTextureFormat>& OfferedTextureFormats();

// The depth format for a display of displayDepth bits per pixel: one with
// at least 8 stencil bits and a bit count equal to the display's is taken;
// so is one of that bit count while what was taken has no stencil. The last
// qualifying format wins. -1 when none qualifies.
int ChooseDepthFormat(const std::vector<DxDepthFormat>& offered, int displayDepth);

// Alpha bits of a mask: the run of ones after its trailing zeros.
int AlphaBits(uint32_t alphaMask);

// The texture format of a kind: 1 ends on the 16-bit 1-5-5-5 format with
// one alpha bit, 2 on the deepest with at least 4 alpha bits. -1 when none.
int ChooseTextureFormat(const std::vector<DxTextureFormat>& offered, int kind);
