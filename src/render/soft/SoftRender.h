// The software renderer: its own 16-bit 5:6:5 frame buffer and 32-bit 1/z
// depth buffer, rasterising every polygon itself, presented through the
// DirectDraw stand-in or, when that cannot be set up, a window bitmap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap16.h"
#include "render/FrameCapture.h"
#include "render/Render.h"
#include "render/soft/SoftProject.h"
#include "render/soft/SoftRaster.h"

class CDirectDraw;
class SoftBands;

struct FontNode : RenderFont {
    FontHandle font = nullptr;
    FontNode* next = nullptr;
};

class SoftRender : public Render, public FrameCaptureSlot {
public:
    int32_t ready = 0;
    std::unique_ptr<CDirectDraw> directDraw;   // DirectDraw mode
    std::unique_ptr<Bitmap16> bitmap;          // bitmap mode
    WindowHandle window = nullptr;
    DeviceContext* deviceContext = nullptr;    // held only inside the text bracket
    FontNode* fonts = nullptr;
    FontNode* fontsTail = nullptr;
    FontNode* currentFont = nullptr;
    int32_t polysDrawn = 0, listEntriesDrawn = 0, reservedCounter = 0;
    uint8_t frameOpen = 0, sceneOpen = 0;
    std::vector<uint16_t*> rowPointers;
    std::unique_ptr<uint16_t[]> shadeTables[16];  // each 32 levels x 256 colours
    float posX = 0, posY = 0, posZ = 0;
    float pitch = 0, yaw = 0, roll = 0;
    float yScale = 0;
    // The depth buffer's rows: in depthStore_, or after a frame drawn in
    // row bands mostly in the bands' own rows (SoftBands).
    std::vector<uint32_t*> depthRows;

    static constexpr int kMaxSide = 8192;  // largest frame width or height

    SoftRender(InstanceHandle instance, WindowHandle window, int width, int height, int depth);
    ~SoftRender() override;

    int IsReady() override;
    void GetVideoModes(VideoModeList* modes16, VideoModeList* modes32) override;
    void ChangeResolution(int width, int height, int depth) override;
    void SetWindow(WindowHandle window) override;
    void BeginFrame() override;
    void DrawPoly(Poly* poly) override;
    void DrawPolyList(PolyList* list) override;
    void EndFrame() override;
    void AbandonFrame() override;
    void BeginScene() override;
    void EndScene() override;
    void SetPosX(float x) override;
    void SetPosY(float y) override;
    void SetPosZ(float z) override;
    void MoveX(float dx) override;
    void MoveY(float dy) override;
    void MoveZ(float dz) override;
    void SetPitch(float radians) override;
    void SetYaw(float radians) override;
    void SetRoll(float radians) override;
    void TurnPitch(float radians) override;
    void TurnYaw(float radians) override;
    void TurnRoll(float radians) override;
    void MoveForward(float distance) override;
    void MoveSideways(float distance) override;
    float GetPosX() override;
    float GetPosY() override;
    float GetPosZ() override;
    float GetPitch() override;
    float GetYaw() override;
    float GetRoll() override;
    Texture* LoadTextureFile(const char* fileName) override;
    Texture* LoadTextureFileAlpha(const char* fileName, const char* alphaFileName) override;
    void CreateTexture(Texture* texture) override;
    void UpdateTexture(Texture* texture) override;
    void RestoreTexture(Texture* texture) override;
    void FreeTexture(Texture* texture) override;
    void BeginOverlay() override;
    void EndOverlay() override;
    void BeginText() override;
    void EndText() override;
    void DrawText(int x, int y, uint32_t colour, const char* text) override;
    RenderFont* AddFont(FontHandle font) override;
    void SelectFont(RenderFont* font) override;
    void GetStats(int32_t* stats) override;
    void Begin2D() override;
    void DrawTile(int x, int y, uint32_t colour, int tile, Art* art) override;
    void DrawTilePal(int x, int y, uint32_t colour, int palette, int tile, Art* art) override;
    void DrawImage(int x, int y, uint32_t colour, int height, int width, Texture* texture) override;
    void DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) override;
    void DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art, int height,
                        int width) override;
    void DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile, Art* art,
                           int height, int width) override;
    void End2D() override;
    void SetPalette(int slot, const uint16_t* colours) override;

    // The 16-bit frame as last drawn (complete after EndFrame): the window
    // bitmap or the DirectDraw back surface. Lets tools and tests read the
    // picture back without a display.
    const Bitmap16* FrameSurface() const;

    // Rasterise on this many threads in row bands (1 = the single-threaded
    // path; 0 = automatic, the default: one per core, at most 8, for frames
    // of 640x480 pixels and more, else one). Frames are identical for every
    // count. With bands, a polygon's vertices are read when the bands get
    // to it: they must stay as they are until the scene ends (EndScene, or
    // whatever else draws the queue: text, images, the palette, the frame's end).
    void SetRasterThreads(int count);
    int RasterThreads() const;

private:
    void AllocateBuffers();
    void ChooseBands();
    void PointRowsAt(uint16_t* bits, int pitchBytes);
    Bitmap16* Surface();
    // Draws the triangles queued for the band workers; every operation that
    // touches the frame or depth buffer by other means calls it first.
    void FlushTriangles();
    void DrawImageRows(int x, int y, uint32_t colour, int height, int width, const Texture* texture,
                       bool flipped);
    const uint16_t* ShadeTable(int slot, uint32_t colour) const;

    std::vector<uint32_t> depthStore_;
    std::vector<SoftCameraVertex> cameraScratch_;
    std::vector<std::unique_ptr<FontNode>> fontStore_;
    std::unique_ptr<RasterTarget> target_;
    std::unique_ptr<SoftBands> bands_;
    int requestedThreads_ = 0;
    // The camera's view while the overlay view (identity) is in place.
    float cameraView_[16] = {};
    bool overlay_ = false;
};
