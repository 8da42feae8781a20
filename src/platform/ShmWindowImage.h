// Frames shown on an X11 window through two shared-memory images of the X
// server, on a connection of their own: the server copies one image to the
// window while the next is filled, so showing a frame never waits for the
// copy as SDL's window surface does (it syncs with the server every time).
// Only for a window on a local X server with the shared-memory extension;
// Create gives null anywhere else, and the caller keeps SDL's surface.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/Handles.h"

class ShmWindowImage {
public:
    static std::unique_ptr<ShmWindowImage> Create(WindowHandle window);
    ~ShmWindowImage();
    ShmWindowImage(const ShmWindowImage&) = delete;
    ShmWindowImage& operator=(const ShmWindowImage&) = delete;

    // The SDL pixel format of the images (the window's visual, 32 bits).
    uint32_t Format() const { return format_; }
    // The image to fill next, `width` x `height` pixels, Pitch() bytes a
    // row, once the server has finished with it; null when no image of
    // that size can be had (or the server has failed us before).
    uint32_t* Next(int width, int height);
    int Pitch() const;
    // Sends the image Next gave to the window's top-left, without waiting.
    bool Show();

private:
    struct Buffer;
    ShmWindowImage();
    bool Allocate(int width, int height);
    void Release();
    void AwaitServer(Buffer& buffer);

    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
    void* visual_ = nullptr;  // Visual*
    int depth_ = 0;
    void* gc_ = nullptr;  // GC
    int completionEvent_ = 0;
    uint32_t format_ = 0;
    int width_ = 0, height_ = 0;
    std::unique_ptr<Buffer[]> buffers_;
    int current_ = 0;
    bool failed_ = false;
};
