// A renderer of its own for a tool, a test or a benchmark, drawing frames
// nobody sees: the software renderer without a window, into its own bitmap;
// a GL-drawn renderer on a hidden window of the frame's size (this needs a
// display). The frames are read back through its FrameCapture.
#pragma once

#include <memory>
#include <string>

#include "platform/Handles.h"

class Render;
class FrameCapture;

class OffscreenRender {
public:
    // Null with error set when the renderer cannot be made or is not ready.
    static std::unique_ptr<OffscreenRender> Create(int driver, int width, int height, std::string& error);
    ~OffscreenRender();  // the renderer goes before its window
    OffscreenRender(const OffscreenRender&) = delete;
    OffscreenRender& operator=(const OffscreenRender&) = delete;

    Render* Get() const { return render_.get(); }
    FrameCapture* Capture() const;
    WindowHandle Window() const { return window_; }

private:
    OffscreenRender() = default;
    std::unique_ptr<Render> render_;
    WindowHandle window_ = nullptr;
    bool video_ = false;  // this object started SDL's video subsystem
};
