// The render states, texture-stage states and values the device layer
// understands, numbered as the renderer passes them.
#pragma once

namespace dxrs {
constexpr int ZEnable = 7;
constexpr int FillMode = 8;
constexpr int ShadeMode = 9;
constexpr int ZWriteEnable = 14;
constexpr int SrcBlend = 19;
constexpr int DestBlend = 20;
constexpr int CullMode = 22;
constexpr int DitherEnable = 26;
constexpr int AlphaBlendEnable = 27;
constexpr int Lighting = 137;
}  // namespace dxrs

namespace dxtss {
constexpr int ColorOp = 1;
constexpr int AlphaOp = 4;
constexpr int TexCoordIndex = 11;
constexpr int Address = 12;
constexpr int MagFilter = 16;
constexpr int MinFilter = 17;
constexpr int MipFilter = 18;
}  // namespace dxtss

// Stage operations.
constexpr int DxOpDisable = 1;
constexpr int DxOpSelectArg1 = 2;   // the stage's texel
constexpr int DxOpSelectArg2 = 3;   // what the stages before made
constexpr int DxOpModulate = 4;
constexpr int DxOpModulate2x = 5;   // multiply and double

// Cull modes: which on-screen winding is dropped.
constexpr int DxCullNone = 1;
constexpr int DxCullClockwise = 2;
constexpr int DxCullCounterClockwise = 3;

// Blend factors.
constexpr int DxBlendZero = 1;
constexpr int DxBlendOne = 2;
constexpr int DxBlendSrcAlpha = 5;
constexpr int DxBlendInvSrcAlpha = 6;

// Filters: magnification and minification 1 point, 2 linear; mip selection
// 1 none, 2 point (nearest level), 3 linear.
constexpr int DxFilterPoint = 1;
constexpr int DxFilterLinear = 2;
constexpr int DxMipNone = 1;
constexpr int DxMipPoint = 2;
constexpr int DxMipLinear = 3;

// Texture addressing.
constexpr int DxAddressWrap = 1;
constexpr int DxAddressMirror = 2;
constexpr int DxAddressClamp = 3;

// Primitive types.
constexpr int DxTriangleList = 4;
constexpr int DxTriangleFan = 6;

constexpr int DxFillSolid = 3;
