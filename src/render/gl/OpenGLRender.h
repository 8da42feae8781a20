// The OpenGL 1.1 renderer: immediate-mode triangle fans in a compatibility
// context on the game window, mipmapped textures brightened through the
// texture environment (or a doubled copy where it cannot), bitmap display
// lists for text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "map/Poly.h"
#include "platform/GLContext.h"
#include "render/FrameCapture.h"
#include "render/ImageQuadRender.h"
#include "render/gl/GLDrawOrder.h"
#include "render/gl/GLState.h"

// A registered font: 256 bitmap display lists from listBase on.
struct GLFontEntry : RenderFont {
    int32_t listBase = 0;    // display list of character 0
    int32_t blankWidth = 0;  // pixels of one blank
    int32_t ascent = 0;      // pixels from the top of the cell to the baseline
};

class OpenGLRender : public ImageQuadRender, public FrameCaptureSlot {
public:
    int32_t ready = 0;
    WindowHandle window = nullptr;           // window drawn into; SetWindow replaces it
    std::vector<std::unique_ptr<GLFontEntry>> fonts;  // in registration order
    GLFontEntry* currentFont = nullptr;
    int32_t polysDrawn = 0, listEntriesDrawn = 0, reservedCounter = 0;
    uint8_t frameOpen = 0, sceneOpen = 0;
    std::unique_ptr<GLContext> glContext;    // on the construction window, compatibility profile
    float posX = 0, posY = 0, posZ = 0;
    float pitchDeg = 0, yawDeg = 0, rollDeg = 0;
    int32_t nextListBase = 1000;
    // True where the driver has the texture environment's combine mode:
    // textured polygons then multiply texel and colour and double the sum
    // in one step. False selects the doubled texture copies instead; it must
    // be set before the textures are made.
    bool combineTextures = false;
    // The enables, cull face, texture binding and texture mode as last set;
    // polygons change only what differs (glState.skipUnchanged = false sends
    // everything each time, for comparison).
    GLStateCache glState;
    // The polygons of a scene's lists are held back and drawn grouped by
    // the texture they bind, in an order that leaves every pixel as the
    // order of the calls would (GLDrawOrder.h); anything else the renderer
    // is asked to do draws them first. False draws each polygon at once.
    bool groupByTexture = true;
    int32_t groupsDrawn = 0;  // texture groups drawn this frame
    // Held-back polygons this frame that could not make a fragment (wholly
    // clipped, culled, or between pixel centres), so never sent.
    int32_t polysLeftOut = 0;

    OpenGLRender(InstanceHandle instance, WindowHandle window, int width, int height, int depth);
    ~OpenGLRender() override;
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
    void UpdateView() override;

    // GL names behind a texture's deviceHandle (0 when it has none).
    static uint32_t NormalName(const Texture* texture);
    static uint32_t OverbrightName(const Texture* texture);

private:
    // The end every frame has, presented or not: the traps come back.
    void CloseFrame();
    void LoadProjection();
    void SetUpTextureEnvironment();
    // The texture object a textured polygon draws with; doubled is set when
    // its vertex colours are to be doubled on the way.
    uint32_t PolyTextureName(const Poly& poly, bool& doubled) const;
    // True where every texel of the texture object has full alpha.
    bool SolidTexture(uint32_t name) const;
    void NoteTexels(std::initializer_list<uint32_t> names, const std::vector<uint8_t>& rgba);
    void UploadNoted(Texture* texture, const std::vector<uint8_t>& rgba);
    // What a polygon sets before its vertices.
    struct PolyState {
        bool depthTest = false, textured = false, doubled = false, twoSided = false, cullReverse = false;
        uint32_t texture = 0;
    };
    PolyState StateOf(const Poly& poly) const;
    void ApplyState(const PolyState& state);
    static void EmitVertex(const Poly& poly, const PolyVertex& v, bool doubled, const float* camera);
    // Sends one polygon to the driver as a fan, seen from camera (x, y, z).
    void DrawNow(Poly& poly, const float* camera);
    // Where a vertex is drawn: sprites are pulled a little towards the camera.
    static void DrawnPosition(const Poly& poly, const PolyVertex& v, const float* camera, float* out) {
        if (poly.flags & PolySprite) {  // pulled towards the camera so it wins over the wall it stands at
            out[0] = camera[0] + (v.x - camera[0]) * 0.99f;
            out[1] = camera[1] + (v.y - camera[1]) * 0.99f;
            out[2] = camera[2] + (v.z - camera[2]) * 0.99f;
        } else {
            out[0] = v.x;
            out[1] = v.y;
            out[2] = v.z;
        }
    }
    // Holds a scene polygon back for drawing in texture groups.
    void QueuePoly(Poly& poly);
    // Draws what is held back, group after group.
    void DrawQueued();
    // Where the polygon may draw, seen with the matrices of the held-back polygons.
    // drawsNothing is set where it would not make one fragment (too few
    // corners, wholly outside the view volume, every triangle culled, no
    // pixel centre near any triangle).
    GLPolyExtent ExtentOf(const Poly& poly, bool solid, bool& drawsNothing);
    bool FanCulled(const Poly& poly) const;
    bool MissesEveryPixelCentre(const Poly& poly, double x0, double y0, double x1, double y1) const;
    GLPolyExtent& FullFrame(GLPolyExtent& e) const;
    void DrawImageQuad(const ImageQuad& quad, uint32_t colour) override;

    Poly imagePoly;                  // scratch quad of the image operations
    int savedTraps = 0;              // floating-point traps enabled before BeginFrame
    bool fullScreen_ = false;        // this renderer put the window in a full-screen mode
    // Records made by LoadTextureFile*, owned for the renderer's life.
    std::vector<std::unique_ptr<Texture>> fileTextures;
    GLDrawOrder drawOrder_;
    bool orderOpen_ = false;         // drawOrder_ holds polygons of the current camera
    float clipMatrix_[16] = {};      // projection x model-view while orderOpen_
    float orderCamera_[3] = {0, 0, 0};  // camera position while orderOpen_
    int viewport_[4] = {0, 0, 1, 1};
    std::vector<uint8_t> solidNames_;  // per texture object name: all texels opaque
    std::vector<float> extentWorld_;   // ExtentOf's corners
    std::vector<double> extentWindow_;
    std::vector<float> extentClip_;
};
