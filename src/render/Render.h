// The abstract renderer: 60 operations in fixed slot order. The base class
// implements the scene traversal, the view matrix, the point transform and
// the size getters; the three backends (gl/, soft/, d3d/) supply the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Handles.h"
#include "render/Camera.h"  // the shared move, projection and virtual-screen rules

struct Texture;
struct Poly;
struct PolyList;
class Art;
class Map;

// One queued draw-list entry of DrawScene.
struct DrawListEntry {
    int32_t kind;      // 0 a sprite's polygon list, 1 a sector's masked-wall list
    int32_t index;     // sprite or sector number
    float distance;    // squared horizontal distance to the camera
};
static_assert(sizeof(DrawListEntry) == 12, "DrawListEntry is 12 bytes");

// A list of display modes: 64 (width, height) pairs and a count.
struct VideoModeList {
    int32_t modes[64][2];
    int32_t count;
};
static_assert(sizeof(VideoModeList) == 129 * sizeof(int32_t), "the count is the 129th int32");

// A font a renderer has registered (AddFont); each backend derives its own.
class RenderFont {
public:
    virtual ~RenderFont() = default;
};

class Render {
public:
    // The draw list starts with room for 4096 entries (reserved: its size
    // starts at 0) and grows when a scene queues more.
    std::vector<DrawListEntry> drawList;
    int32_t drawCount = 0;
    float viewMatrix[16] = {};
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;

    Render();
    virtual ~Render();                                              // 0
    virtual int IsReady();                                          // 1
    virtual void GetVideoModes(VideoModeList* modes16, VideoModeList* modes32) = 0;  // 2
    virtual void ChangeResolution(int width, int height, int depth) = 0;  // 3
    virtual void SetWindow(WindowHandle window) = 0;                // 4
    virtual void BeginFrame() = 0;                                  // 5
    virtual void DrawPoly(Poly* poly) = 0;                          // 6
    virtual void DrawPolyList(PolyList* list) = 0;                  // 7
    virtual int DrawScene(Map* map, int startSector);               // 8
    virtual void EndFrame() = 0;                                    // 9
    virtual void TransformPoint(float* point);                      // 10
    virtual void BeginScene() = 0;                                  // 11
    virtual void EndScene() = 0;                                    // 12
    virtual void SetPosX(float x) = 0;                              // 13
    virtual void SetPosY(float y) = 0;                              // 14
    virtual void SetPosZ(float z) = 0;                              // 15
    virtual void MoveX(float dx) = 0;                               // 16
    virtual void MoveY(float dy) = 0;                               // 17
    virtual void MoveZ(float dz) = 0;                               // 18
    virtual void SetPitch(float radians) = 0;                       // 19
    virtual void SetYaw(float radians) = 0;                         // 20
    virtual void SetRoll(float radians) = 0;                        // 21
    virtual void TurnPitch(float radians) = 0;                      // 22
    virtual void TurnYaw(float radians) = 0;                        // 23
    virtual void TurnRoll(float radians) = 0;                       // 24
    virtual void MoveForward(float distance) = 0;                   // 25
    virtual void MoveSideways(float distance) = 0;                  // 26
    virtual float GetPosX() = 0;                                    // 27
    virtual float GetPosY() = 0;                                    // 28
    virtual float GetPosZ() = 0;                                    // 29
    virtual float GetPitch() = 0;                                   // 30
    virtual float GetYaw() = 0;                                     // 31
    virtual float GetRoll() = 0;                                    // 32
    virtual Texture* LoadTextureFile(const char* fileName) = 0;     // 33
    virtual Texture* LoadTextureFileAlpha(const char* fileName,
                                          const char* alphaFileName) = 0;  // 34
    virtual void CreateTexture(Texture* texture) = 0;               // 35
    virtual void UpdateTexture(Texture* texture) = 0;               // 36
    virtual void RestoreTexture(Texture* texture) = 0;              // 37
    virtual void FreeTexture(Texture* texture) = 0;                 // 38
    virtual void BeginOverlay() = 0;                                // 39
    virtual void EndOverlay() = 0;                                  // 40
    virtual void BeginText() = 0;                                   // 41
    virtual void EndText() = 0;                                     // 42
    virtual void DrawText(int x, int y, uint32_t colour, const char* text) = 0;  // 43
    virtual RenderFont* AddFont(FontHandle font) = 0;               // 44
    virtual void SelectFont(RenderFont* font) = 0;                  // 45
    virtual void GetStats(int32_t* stats) = 0;                      // 46
    virtual void Begin2D() = 0;                                     // 47
    virtual void DrawTile(int x, int y, uint32_t colour, int tile, Art* art) = 0;  // 48
    virtual void DrawTilePal(int x, int y, uint32_t colour, int palette, int tile,
                             Art* art) = 0;                         // 49
    virtual void DrawImage(int x, int y, uint32_t colour, int height, int width,
                           Texture* texture) = 0;                   // 50
    virtual void DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) = 0;  // 51
    virtual void DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art,
                                int height, int width) = 0;         // 52
    virtual void DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile,
                                   Art* art, int height, int width) = 0;  // 53
    virtual void End2D() = 0;                                       // 54
    virtual void SetPalette(int slot, const uint16_t* colours);     // 55
    virtual int GetWidth();                                         // 56
    virtual int GetHeight();                                        // 57
    virtual void UpdateView();                                      // 58
    // Closes a begun frame without presenting it: the window keeps showing
    // the last frame ended, and the next BeginFrame starts clean.
    virtual void AbandonFrame() = 0;                                // 59

protected:
    // The walk every backend's DrawPolyList makes: DrawPoly on the polygon of
    // each element from first along next, adding 1 to counter per element.
    void DrawEachPoly(PolyList* list, int32_t& counter);
};

// The current renderer; the shell owns the object. Defined here, so that the
// layers below the renderers (the art store, the console output) can call
// through it without linking the renderer code.
inline Render* activeRender = nullptr;
