// Reading a finished frame back, for stills, screenshots and tests. Every
// renderer offers it beside its Render operations; FrameCaptureOf finds it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

class Render;

// A picture as RGB rows, top to bottom.
struct RgbFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

class FrameCapture {
public:
    virtual ~FrameCapture() = default;
    // The next EndFrame keeps the frame it finishes, as drawn before it is
    // presented.
    virtual void CaptureNextFrame() = 0;
    // Moves the kept frame out; false when no frame was kept since the
    // last request (none asked for, or the renderer could not read it).
    virtual bool TakeCapturedFrame(RgbFrame& frame) = 0;
};

// The renderer's frame capture, or null when it has none.
FrameCapture* FrameCaptureOf(Render* render);

// The request bookkeeping the renderers share: EndFrame hands OfferFrame a
// reader of its finished frame, which runs only when a frame is wanted.
class FrameCaptureSlot : public FrameCapture {
public:
    void CaptureNextFrame() override {
        wanted_ = true;
        kept_ = false;
    }
    bool TakeCapturedFrame(RgbFrame& frame) override {
        if (!kept_) return false;
        kept_ = false;
        frame = std::move(frame_);
        frame_ = {};
        return true;
    }

protected:
    // reader(RgbFrame&) -> bool fills the frame.
    template <class Reader>
    void OfferFrame(Reader reader) {
        if (!wanted_) return;
        wanted_ = false;
        kept_ = reader(frame_);
    }

private:
    bool wanted_ = false;
    bool kept_ = false;
    RgbFrame frame_;
};
