/*
 * Sets up an offscreen renderer with the demo archive's palettes and tiles for tests, and reads
 * single drawn frames back as bytes.
 */
#include "support/DemoRenderFixture.h"

#include "render/FrameCapture.h"
#include "render/Render.h"
#include "shell/GameData.h"

bool DemoRenderFixture::Start(int driver, int width, int height, std::string& error) {
    if (!archive.Open(ZANDREL_BUILD_DATA_DIR "/zvelta.grp")) {
        error = "no demo archive";
        return false;
    }
    out_ = OffscreenRender::Create(driver, width, height, error);
    if (!out_) return false;
    render = out_->Get();
    activeRender = render;
    art->LoadPalette(0, &archive, kPaletteEntry);
    art->LoadPalette(1, &archive, kPaletteEntry);
    art->LoadAllArt(&archive);
    return true;
}

void DemoRenderFixture::Stop() {
    // The art goes while its renderer still exists; out_ owns that renderer and is freed last.
    art.reset();
    activeRender = nullptr;
    render = nullptr;
    out_.reset();
}

std::vector<uint8_t> CaptureFrame(Render& render, const std::function<void()>& draw) {
    FrameCapture* capture = FrameCaptureOf(&render);
    if (!capture) return {};
    // Requested before the frame begins. A renderer without capture, or a frame that was not
    // taken, gives an empty vector.
    capture->CaptureNextFrame();
    render.BeginFrame();
    draw();
    render.EndFrame();
    RgbFrame frame;
    if (!capture->TakeCapturedFrame(frame)) return {};
    return std::move(frame.rgb);
}
