// The Direct3D-style renderer: draws through the device layer of render/dx
// (one CDirectDraw for the display, one CDirect3D for the device, a scene
// and an overlay CView, one CTexture per texture). The camera lives in the
// scene view and reaches the device at the next BeginFrame; faces are culled
// by a plane test on the processor and again by the device's cull mode;
// brightness above normal comes from the stage that multiplies and doubles.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "map/Poly.h"
#include "render/FrameCapture.h"
#include "render/ImageQuadRender.h"

class CDirectDraw;
class CDirect3D;
class CView;
class CTexture;
class DxTextContext;

struct D3DFontEntry : RenderFont {
    FontHandle font = nullptr;
};

class D3DRender : public ImageQuadRender, public FrameCaptureSlot {
public:
    int32_t ready = 0;
    std::unique_ptr<CDirectDraw> directDraw;
    std::unique_ptr<CDirect3D> direct3D;   // none while the device is missing
    std::unique_ptr<CView> sceneView;      // the camera
    std::unique_ptr<CView> overlayView;    // camera space equals world space
    WindowHandle window = nullptr;
    float cameraAtScene[3] = {};
    DxTextContext* textContext = nullptr;  // held only inside the text bracket
    std::vector<std::unique_ptr<D3DFontEntry>> fonts;  // in registration order
    D3DFontEntry* currentFont = nullptr;
    int32_t polysDrawn = 0, listEntriesDrawn = 0, spareCounter = 0;
    uint8_t frameOpen = 0, sceneOpen = 0;

    // Draw calls the device has made so far (a measure of its batching).
    int DeviceDrawCalls() const;

    D3DRender(InstanceHandle instance, WindowHandle window, int width, int height, int depth);
    ~D3DRender() override;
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
    void End2D() override;

    // The CTexture behind a texture's deviceHandle (null when it has none).
    static CTexture* DeviceTexture(const Texture* texture);
    // The face test on the processor: the plane of the first three vertices
    // against the camera, d = N.camera - N.P0 taken as an integer; culled
    // when d < 0 (d > 0 for PolyCullReverse), never for PolyTwoSided.
    static bool FaceCulled(const Poly& poly, const float camera[3]);

private:
    // Views, states and texture owners for a newly made device.
    void SetUpDevice();
    // The device goes (with its views); textures keep their texels.
    void DropDevice();
    void SetDeviceStates();
    void SetStages(const Poly* poly);
    void DrawImageQuad(const ImageQuad& quad, uint32_t colour) override;
    CTexture* NewDeviceTexture();
    Texture* LoadFileTexture(const char* fileName, const char* alphaFileName);

    Poly scratchPoly;                           // the image quads
    std::vector<PolyVertex> pulledSprite;       // a sprite's fan pulled toward the camera
    std::unordered_map<CTexture*, std::unique_ptr<CTexture>> deviceTextures;
    std::vector<std::unique_ptr<Texture>> fileTextures;  // records made by LoadTextureFile*
    float keptCamera[6] = {};                   // the camera while the device is missing
};
