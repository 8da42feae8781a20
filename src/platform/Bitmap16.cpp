/*
 * Keeps a 16-bit picture in memory, lets callers draw text or write pixels into it, and copies it
 * to an SDL window. Text goes through the DeviceContext, whose row pointers Resize aims at the
 * pixel storage; Lock and GetDC exclude each other until the matching Unlock or ReleaseDC.
 */
#include "platform/Bitmap16.h"

#include <SDL.h>

#include <algorithm>

#include "platform/Font.h"

void SetBkModeTransparent(DeviceContext* dc) {
    if (dc) dc->transparent = true;
}

void SelectFontInto(DeviceContext* dc, FontHandle font) {
    if (dc) dc->font = font;
}

void SetTextColour(DeviceContext* dc, uint32_t colourBGR) {
    if (dc) dc->textColour = colourBGR & 0xFFFFFF;
}

void TextOutAt(DeviceContext* dc, int x, int y, const char* text) {
    if (!dc || !dc->rows || !dc->font) return;
    DrawTextRGB565(dc->rows, dc->width, dc->height, x, y, dc->textColour, dc->font, text);
}

Bitmap16::Bitmap16(int width, int height) { Resize(width, height); }

void Bitmap16::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * height_, 0);
    // Reassigning the pixels may move them, so the row pointers are rebuilt each time; a pointer
    // from an earlier Lock or Row no longer holds.
    rowTable_.resize(height_);
    for (int r = 0; r < height_; ++r) rowTable_[r] = Row(r);
    dc_.rows = rowTable_.data();
    dc_.width = width_;
    dc_.height = height_;
}

bool Bitmap16::Lock(uint16_t** bits, int* pitchBytes) {
    if (dcHeld_) return false;
    locked_ = true;
    *bits = pixels_.data();
    *pitchBytes = PitchBytes();
    return true;
}

DeviceContext* Bitmap16::GetDC() {
    if (locked_) return nullptr;
    dcHeld_ = true;
    return &dc_;
}

bool Bitmap16::BlitToWindow(WindowHandle window) {
    if (!window || width_ == 0 || height_ == 0) return false;
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target) return false;
    // Wraps pixels_ without copying, so freeing the surface leaves the pixels alone.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels_.data(), width_, height_, 16, PitchBytes(), SDL_PIXELFORMAT_RGB565);
    if (!source) return false;
    SDL_Rect place{0, 0, width_, height_};
    bool ok = SDL_BlitSurface(source, nullptr, target, &place) == 0;
    SDL_FreeSurface(source);
    return ok && SDL_UpdateWindowSurface(window) == 0;
}
