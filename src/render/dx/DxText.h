// The back buffer's device context: text output with the shared font layer's
// glyph bitmaps, each glyph's coverage blended over what the frame holds, as
// on the software renderer's frame.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "platform/Handles.h"

struct DxSurface;

class DxTextContext {
public:
    ~DxTextContext();
    // Called with the context current and the target bound.
    bool Begin(DxSurface* target);
    void SetBkModeTransparent() {}
    void SelectFont(FontHandle font) { font_ = font; }
    void SetTextColor(uint32_t colourBGR) { colour_ = colourBGR; }
    // The first length characters with the cell's top-left at (x, y).
    void TextOut(int x, int y, const char* text, int length);

private:
    struct Atlas {
        uint32_t texture = 0;
        int width = 0, height = 0;
        int x[256] = {}, y[256] = {};  // each glyph's place in the atlas
    };
    const Atlas* AtlasOf(FontHandle font);

    DxSurface* target_ = nullptr;
    FontHandle font_ = nullptr;
    uint32_t colour_ = 0;
    uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
    int uSize_ = -1, uColour_ = -1;
    std::unordered_map<FontHandle, Atlas> atlases_;
};
