// Construction, presentation, frame brackets, resolution, camera and text.
#include "render/soft/SoftRender.h"

#include <cstring>
#include <thread>

#include "common/MessageError.h"
#include "console/Console.h"
#include "platform/Png.h"
#include "render/Camera.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/DisplayMode.h"
#include "render/dx/DxState.h"
#include "render/soft/SoftBands.h"

SoftRender::SoftRender(InstanceHandle, WindowHandle window, int width, int height, int depth)
    : window(window) {
    // A size from damaged settings still gives a frame to draw into, and
    // never one that would exhaust memory.
    width = width < 1 ? 1 : width > kMaxSide ? kMaxSide : width;
    height = height < 1 ? 1 : height > kMaxSide ? kMaxSide : height;
    viewportWidth = width;
    viewportHeight = height;
    if (window) {
        ConsolePrintf("Attempting to initialize DirectDraw...\n");
        errorFlag = 0;
        directDraw = std::make_unique<CDirectDraw>(window, width, height, depth, true);
        if (errorFlag) {
            ConsolePrintf("DirectDraw failed\n");
            directDraw.reset();
        } else {
            ConsolePrintf("Initialization OK, using DirectDraw\n");
        }
    }
    // Made without a window (the tools draw off screen) the renderer uses
    // the bitmap from the start: there is no display for DirectDraw to try,
    // so no failure to report.
    if (!directDraw) {
        ConsolePrintf("Initializing GDI renderer\n");
        bitmap = std::make_unique<Bitmap16>(width, height);
    }
    target_ = std::make_unique<RasterTarget>();
    bands_ = std::make_unique<SoftBands>();
    ChooseBands();
    AllocateBuffers();
    ready = 1;
    yScale = static_cast<float>(width * 0.5 / height);
    UpdateView();
}

SoftRender::~SoftRender() {
    ConsolePrintf("Deinitializing software renderer...\n");
    bands_.reset();
    directDraw.reset();
    ConsolePrintf("Software renderer deinitialized successfully\n");
    ready = 0;
}

int SoftRender::IsReady() { return ready; }

void SoftRender::AllocateBuffers() {
    rowPointers.assign(viewportHeight, nullptr);
    depthStore_.assign(static_cast<size_t>(viewportWidth) * viewportHeight, 0);
    depthRows.resize(viewportHeight);
    for (int r = 0; r < viewportHeight; ++r) depthRows[r] = depthStore_.data() + static_cast<size_t>(r) * viewportWidth;
    // Rows point at the surface even outside a frame, so nothing ever
    // writes through a null row.
    Bitmap16* surface = Surface();
    for (int r = 0; r < viewportHeight; ++r) rowPointers[r] = surface->Row(r);
    target_->rows = rowPointers.data();
    target_->depth = depthRows.data();
    target_->width = viewportWidth;
    target_->height = viewportHeight;
}

void SoftRender::ChooseBands() {
    int count = requestedThreads_;
    if (count == 0) {
        // Row bands draw the very same frame. Set up while the scene is
        // still queued, they pay from 640x480 up, where a frame holds work
        // enough for every band (bench_soft reports their speed-up against
        // one thread); smaller frames stay on one thread, and so does a
        // flush of a few polygons without a clear (SoftBands). Large frames
        // take a band per core, at most eight.
        unsigned cores = std::thread::hardware_concurrency();
        bool large = static_cast<int64_t>(viewportWidth) * viewportHeight >= 640 * 480;
        count = large ? static_cast<int>(cores < 1 ? 1 : cores > 8 ? 8 : cores) : 1;
    }
    if (count != bands_->Threads()) {
        FlushTriangles();
        bands_->SetThreads(count);
    }
}

Bitmap16* SoftRender::Surface() { return directDraw ? directDraw->BackSurface() : bitmap.get(); }

const Bitmap16* SoftRender::FrameSurface() const {
    return directDraw ? directDraw->BackSurface() : bitmap.get();
}

void SoftRender::PointRowsAt(uint16_t* bits, int pitchBytes) {
    auto* base = reinterpret_cast<uint8_t*>(bits);
    for (int r = 0; r < viewportHeight; ++r)
        rowPointers[r] = reinterpret_cast<uint16_t*>(base + static_cast<size_t>(r) * pitchBytes);
}

void SoftRender::GetVideoModes(VideoModeList* modes16, VideoModeList* modes32) {
    ListDisplayModes(modes16, modes32);
}

void SoftRender::ChangeResolution(int width, int height, int depth) {
    // No frame has fewer than one pixel or more than kMaxSide a side; such a
    // request changes nothing.
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide) throw MessageError("Could not change video settings\n");
    FlushTriangles();
    viewportWidth = width;
    viewportHeight = height;
    float x = GetPosX(), y = GetPosY(), z = GetPosZ();
    float p = GetPitch(), w = GetYaw(), rl = GetRoll();
    bool failed = false;
    if (directDraw) {
        errorFlag = 0;
        directDraw->SetMode(window, width, height, depth);
        failed = errorFlag != 0;
    } else {
        bitmap->Resize(width, height);
    }
    // The buffers follow the new size even when the mode was refused, so the
    // renderer stays consistent until the caller reverts.
    yScale = static_cast<float>(width * 0.5 / height);
    SetPosX(x);
    SetPosY(y);
    SetPosZ(z);
    SetPitch(p);
    SetYaw(w);
    SetRoll(rl);
    AllocateBuffers();
    ChooseBands();
    if (failed) throw MessageError("Could not change video settings\n");
    ConsolePrintf("Resolution change successful\n");
}

void SoftRender::SetWindow(WindowHandle newWindow) { window = newWindow; }

void SoftRender::BeginFrame() {
    FlushTriangles();
    polysDrawn = listEntriesDrawn = reservedCounter = 0;
    frameOpen = 1;
    Bitmap16* surface = Surface();
    uint16_t* bits = nullptr;
    int pitch = 0;
    if (directDraw && surface->Lock(&bits, &pitch)) {
        PointRowsAt(bits, pitch);
    } else {
        for (int r = 0; r < viewportHeight; ++r) rowPointers[r] = surface->Row(r);
    }
    if (bands_->Active()) {
        bands_->QueueClear(*target_, depthRows.data(), depthStore_.data());
        return;
    }
    ClearRows(*target_, 0, viewportHeight);
}

void SoftRender::EndFrame() {
    FlushTriangles();
    frameOpen = 0;
    OfferFrame([this](RgbFrame& f) {
        const Bitmap16* surface = FrameSurface();
        if (!surface) return false;
        f.width = surface->Width();
        f.height = surface->Height();
        f.rgb = Rgb565ToRgb(surface->Pixels(), static_cast<size_t>(f.width) * f.height);
        return true;
    });
    if (directDraw) {
        directDraw->BackSurface()->Unlock();
        directDraw->Present();
    } else if (window) {
        bitmap->BlitToWindow(window);
    }
}

void SoftRender::AbandonFrame() {
    FlushTriangles();  // the bands finish with the rows before the next frame clears them
    frameOpen = 0;
    if (directDraw) directDraw->BackSurface()->Unlock();
}

void SoftRender::BeginScene() { sceneOpen = 1; }
void SoftRender::EndScene() {
    FlushTriangles();
    sceneOpen = 0;
}
void SoftRender::Begin2D() { BeginScene(); }
void SoftRender::End2D() { EndScene(); }
// Overlay polygons (the console panel) are given in camera space, as for
// the device renderers: the identity view stands in for the camera's until
// EndOverlay.
void SoftRender::BeginOverlay() {
    if (overlay_) return;
    memcpy(cameraView_, viewMatrix, sizeof viewMatrix);
    for (int i = 0; i < 16; ++i) viewMatrix[i] = i % 5 == 0 ? 1.0f : 0.0f;
    overlay_ = true;
}

void SoftRender::EndOverlay() {
    if (!overlay_) return;
    memcpy(viewMatrix, cameraView_, sizeof viewMatrix);
    overlay_ = false;
}

// Camera: stored as given; every change rebuilds the view.
void SoftRender::SetPosX(float x) { posX = x; UpdateView(); }
void SoftRender::SetPosY(float y) { posY = y; UpdateView(); }
void SoftRender::SetPosZ(float z) { posZ = z; UpdateView(); }
void SoftRender::MoveX(float dx) { posX += dx; UpdateView(); }
void SoftRender::MoveY(float dy) { posY += dy; UpdateView(); }
void SoftRender::MoveZ(float dz) { posZ += dz; UpdateView(); }
void SoftRender::SetPitch(float radians) { pitch = radians; UpdateView(); }
void SoftRender::SetYaw(float radians) { yaw = radians; UpdateView(); }
void SoftRender::SetRoll(float radians) { roll = radians; UpdateView(); }
void SoftRender::TurnPitch(float radians) { pitch += radians; UpdateView(); }
void SoftRender::TurnYaw(float radians) { yaw += radians; UpdateView(); }
void SoftRender::TurnRoll(float radians) { roll += radians; UpdateView(); }

void SoftRender::MoveForward(float distance) {
    float offset[3];
    CameraMoveOffset(yaw, roll, distance, 0.0f, offset);
    posX += offset[0], posY += offset[1], posZ += offset[2];
    UpdateView();
}

void SoftRender::MoveSideways(float distance) {
    float offset[3];
    CameraMoveOffset(yaw, roll, 0.0f, distance, offset);
    posX += offset[0], posY += offset[1], posZ += offset[2];
    UpdateView();
}

float SoftRender::GetPosX() { return posX; }
float SoftRender::GetPosY() { return posY; }
float SoftRender::GetPosZ() { return posZ; }
float SoftRender::GetPitch() { return pitch; }
float SoftRender::GetYaw() { return yaw; }
float SoftRender::GetRoll() { return roll; }

// The rasteriser reads a texture's 8-bit image and palette directly.
Texture* SoftRender::LoadTextureFile(const char*) { return nullptr; }
Texture* SoftRender::LoadTextureFileAlpha(const char*, const char*) { return nullptr; }
void SoftRender::CreateTexture(Texture*) {}
void SoftRender::UpdateTexture(Texture*) {}
void SoftRender::RestoreTexture(Texture*) {}
// Queued triangles may still point at a texture that is about to go.
void SoftRender::FreeTexture(Texture*) { FlushTriangles(); }

void SoftRender::BeginText() {
    FlushTriangles();
    Bitmap16* surface = Surface();
    if (directDraw) surface->Unlock();
    deviceContext = surface->GetDC();
    SetBkModeTransparent(deviceContext);
    if (currentFont) SelectFontInto(deviceContext, currentFont->font);
}

void SoftRender::EndText() {
    if (directDraw) {
        Bitmap16* surface = Surface();
        surface->ReleaseDC();
        deviceContext = nullptr;
        uint16_t* bits = nullptr;
        int pitch = 0;
        if (surface->Lock(&bits, &pitch)) PointRowsAt(bits, pitch);
    }
}

void SoftRender::DrawText(int x, int y, uint32_t colour, const char* text) {
    if (!deviceContext || !text) return;
    FlushTriangles();
    SetTextColour(deviceContext, colour & 0xFFFFFF);
    TextOutAt(deviceContext, x, y, text);
}

RenderFont* SoftRender::AddFont(FontHandle font) {
    auto node = std::make_unique<FontNode>();
    node->font = font;
    FontNode* added = node.get();
    fontStore_.push_back(std::move(node));
    if (fontsTail) fontsTail->next = added;
    else fonts = added;
    fontsTail = added;
    return added;
}

void SoftRender::SelectFont(RenderFont* font) {
    currentFont = static_cast<FontNode*>(font);
    if (deviceContext && currentFont) SelectFontInto(deviceContext, currentFont->font);
}

void SoftRender::GetStats(int32_t* stats) {
    stats[0] = polysDrawn;
    stats[1] = listEntriesDrawn;
    stats[2] = reservedCounter;
}
