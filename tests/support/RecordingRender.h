// A renderer with no device that records every call it receives, so that
// the stores, the map and the shell can be tested without a window.
//
//   RecordingRender r;            // becomes activeRender while it lives
//   art.StorePalette(3, data);
//   EXPECT_EQ(r.Log(), (std::vector<std::string>{"SetPalette 3"}));
//   EXPECT_EQ(r.Count("CreateTexture"), 2);
//
// Each call is one entry: the operation's name, then its arguments as text
// separated by spaces (floats as %g, colours as 0x%08X, strings as given),
// plus the pointer it received (texture, polygon, list, font) for identity
// checks. Polygons show as "DrawPoly SOURCE SECTOR" (their source and
// sourceSector fields), textures as "CreateTexture WxH PALETTE BORDERMODE".
// Camera setters also keep the camera, call UpdateView, and the
// statistics count as a device renderer counts them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Render.h"

class RecordingRender : public Render {
public:
    struct Call {
        std::string name;
        std::string args;              // empty when the call has none
        const void* object = nullptr;  // the texture / poly / list / font passed
        const void* handle = nullptr;  // a texture's deviceHandle when it arrived
        std::string Text() const { return args.empty() ? name : name + " " + args; }
    };

    explicit RecordingRender(int width = 640, int height = 400, bool makeActive = true);
    ~RecordingRender() override;

    // What was received, in order.
    std::vector<Call> calls;
    std::vector<std::string> Log() const;                      // Text() of every call
    std::vector<std::string> Log(const std::string& name) const;  // only those of one name
    std::vector<std::string> Names() const;
    int Count(const std::string& name) const;
    std::vector<const Call*> Of(const std::string& name) const;
    void ClearLog() { calls.clear(); }

    // Knobs for tests.
    int ready = 1;                      // IsReady's answer
    bool failChangeResolution = false;  // ChangeResolution throws as a refused device does
    bool replaceHandles = false;        // CreateTexture puts its own token in deviceHandle
    VideoModeList offered16 = {};       // what GetVideoModes hands out
    VideoModeList offered32 = {};
    // Called as the renderer is destroyed, so that a test can still read
    // what a replaced renderer received.
    std::function<void(const RecordingRender&)> onDestroy;

    // State as a renderer keeps it.
    float pos[3] = {0, 0, 0};
    float pitch = 0, yaw = 0, roll = 0;
    bool frameOpen = false, sceneOpen = false;
    int32_t stats[3] = {0, 0, 0};
    const uint16_t* palettes[16] = {};  // the last colours each slot was announced with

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
    float GetPosX() override { return pos[0]; }
    float GetPosY() override { return pos[1]; }
    float GetPosZ() override { return pos[2]; }
    float GetPitch() override { return pitch; }
    float GetYaw() override { return yaw; }
    float GetRoll() override { return roll; }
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
    void GetStats(int32_t* out) override;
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

private:
    void Record(const char* name, std::string args = {}, const void* object = nullptr,
                const void* handle = nullptr);
    bool wasActive_ = false;
    std::vector<std::unique_ptr<RenderFont>> fonts_;
    uintptr_t nextHandle_ = 0x10000;  // tokens for replaced handles, never dereferenced
};

// Formats arguments the way the log shows them: "%g" floats, "%d" ints,
// "0x%08X" colours. Handy for building expected logs.
std::string RecordFloat(float v);
std::string RecordColour(uint32_t colour);
