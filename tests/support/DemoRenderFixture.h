// A real renderer of one size drawing into an off-screen window, with the
// demo archive's palettes and every tile loaded: for tests that compare the
// frames of a faster path with those of the path it replaces.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Art.h"
#include "data/GroupFile.h"
#include "render/OffscreenRender.h"

class Render;

// One frame of a renderer: `draw` runs between BeginFrame and EndFrame; the
// frame is read back as RGB rows (empty when the renderer kept none).
std::vector<uint8_t> CaptureFrame(Render& render, const std::function<void()>& draw);

class DemoRenderFixture {
public:
    // False (with the reason) when the renderer or the archive is missing.
    bool Start(int driver, int width, int height, std::string& error);
    // The renderer goes before its art; the active renderer is cleared.
    void Stop();

    // One frame of the renderer (CaptureFrame).
    std::vector<uint8_t> Capture(const std::function<void()>& draw) { return CaptureFrame(*render, draw); }

    // The window the renderer draws on (none for the software renderer).
    WindowHandle Window() const { return out_ ? out_->Window() : nullptr; }

    Render* render = nullptr;
    GroupFile archive;
    std::unique_ptr<Art> art = std::make_unique<Art>();

private:
    std::unique_ptr<OffscreenRender> out_;
};
