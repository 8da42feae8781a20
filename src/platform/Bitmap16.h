// A 16-bit 5:6:5 bitmap with addressable rows and a device context for text:
// the window bitmap of the software renderer's GDI presentation, and the
// system-memory back surface behind the DirectDraw stand-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Handles.h"

// What GDI text output needs from a device context: the rows it draws into,
// the selected font, the text colour and the background mode.
struct DeviceContext {
    uint16_t* const* rows = nullptr;
    int width = 0;
    int height = 0;
    FontHandle font = nullptr;
    uint32_t textColour = 0;     // 0x00BBGGRR
    bool transparent = false;    // only transparent backgrounds are drawn
};

void SetBkModeTransparent(DeviceContext* dc);
void SelectFontInto(DeviceContext* dc, FontHandle font);
void SetTextColour(DeviceContext* dc, uint32_t colourBGR);
// Draws the whole string with its cell's top-left at (x, y), clipped.
void TextOutAt(DeviceContext* dc, int x, int y, const char* text);

class Bitmap16 {
public:
    Bitmap16(int width, int height);

    // New size; the contents become black.
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }
    int PitchBytes() const { return width_ * 2; }
    uint16_t* Row(int r) { return pixels_.data() + static_cast<size_t>(r) * width_; }
    const uint16_t* Row(int r) const { return pixels_.data() + static_cast<size_t>(r) * width_; }
    const uint16_t* Pixels() const { return pixels_.data(); }

    // Surface-style access: the whole surface is locked for direct pixel
    // writes, and its device context can only be had while it is unlocked.
    bool Lock(uint16_t** bits, int* pitchBytes);
    void Unlock() { locked_ = false; }
    DeviceContext* GetDC();
    void ReleaseDC() { dcHeld_ = false; }

    // Source copy of the whole bitmap to the window's client position (0, 0).
    bool BlitToWindow(WindowHandle window);

private:
    int width_ = 0, height_ = 0;
    std::vector<uint16_t> pixels_;
    std::vector<uint16_t*> rowTable_;
    DeviceContext dc_;
    bool locked_ = false;
    bool dcHeld_ = false;
};
