// The SDL renderer that shows finished 16-bit frames in a window. SDL's
// first choice is its OpenGL renderer; where the GL driver behind it is
// itself a software rasteriser, uploading a texture and drawing it costs
// more than the frame, so frames are copied straight into shared-memory
// images of the X server, shown without waiting for the server's copy
// (or, where there are none, into the window's own image), as SDL's
// software renderer would put them there, less its extra copies and its
// waits. Hardware drivers keep OpenGL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Handles.h"
#include "platform/ShmWindowImage.h"

struct SDL_Renderer;
struct SDL_Rect;
struct SDL_PixelFormat;

struct FrontRenderer {
    SDL_Renderer* renderer = nullptr;  // null with windowImage, or when none could be made
    bool windowImage = false;          // present with ShowOnWindowImage instead
    std::unique_ptr<ShmWindowImage> shm;  // with windowImage, where the server has them
};

// A caller's SDL_RENDER_DRIVER is honoured as given; only SDL's own choice
// is second-guessed.
FrontRenderer CreateFrontRenderer(WindowHandle window);

// True for the GL_RENDERER strings of Mesa's and other software rasterisers.
bool IsSoftwareGLRenderer(const std::string& glRenderer);

// Converts `count` 5:6:5 pixels into a 32-bit pixel format exactly as
// SDL's own blit does; false for a format that is not 32 bits a pixel or
// that SDL cannot blit to.
bool ConvertRgb565(const uint16_t* in, uint32_t* out, int count, const SDL_PixelFormat* format);

// Copies the source rectangle of a 16-bit 5:6:5 frame 1:1 to the client
// area's top-left through the shared-memory images when given and still
// working, else the window's image, the rest of the client area black, and
// shows it.
bool ShowOnWindowImage(WindowHandle window, ShmWindowImage* shm, const uint16_t* pixels, int width, int height,
                       int pitchBytes, const SDL_Rect& source);
