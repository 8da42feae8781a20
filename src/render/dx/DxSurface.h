// A drawing surface of the version-7 side: the window's own framebuffer (the
// front surface), or the back buffer with the depth buffer the 3D device
// attaches to it. The back buffer is an off-screen render target, or the
// window's own back buffer when that one has the frame's size and formats
// (then presenting it is only a swap).
#pragma once

#include <cstdint>

struct DxSurface {
    uint32_t framebuffer = 0;   // GL framebuffer object; 0 is the window's
    uint32_t colour = 0;        // colour renderbuffer of an off-screen target
    uint32_t depthStencil = 0;  // depth buffer the device attached (it owns it), 0 until attached
    uint32_t depthPoint = 0;    // where it is attached (depth, or depth and stencil)
    int width = 0, height = 0;
    int bitsPerPixel = 32;
    // Bits a channel of the off-screen target as the driver made it.
    int redBits = 0, greenBits = 0, blueBits = 0;
    // Drawn straight into the window's back buffer, which has its own depth
    // buffer: the device's one is only kept for a return off screen.
    bool onWindow = false;

    // Off-screen target of that size in a 16- or 32-bit colour format;
    // false when the driver refuses it.
    bool CreateRenderTarget(int width, int height, int bitsPerPixel);
    // The window's back buffer instead of the off-screen target, at the
    // same size and format.
    void UseWindow();
    // Back to an off-screen target of its own, the depth buffer attached.
    bool UseOffScreen();
    // Attaches the device's depth buffer at point.
    void AttachDepth(uint32_t depthBuffer, uint32_t point);
    // Makes a lost target again at its size and colour format, with the
    // depth buffer that was attached to it.
    bool Rebuild();
    // The target can be drawn into (a lost or never-made one cannot).
    bool Complete() const;
    // Frees the target's own objects.
    void Release();
};
