// OpenGLRender: context, frames, polygons and the camera.
#include "render/gl/OpenGLRender.h"

#include <GL/gl.h>
#include <SDL.h>
#include <fenv.h>

#include <algorithm>

#include "common/MessageError.h"
#include "console/Console.h"
#include "data/Texture.h"
#include "platform/WindowMode.h"

namespace {
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

float ToDegrees(float radians) { return static_cast<float>(radians * kDegreesPerRadian); }
float ToRadians(float degrees) { return static_cast<float>(degrees * kRadiansPerDegree); }

uint8_t Doubled(uint32_t byte) { return static_cast<uint8_t>(std::min<uint32_t>(byte * 2, 255)); }
}  // namespace

OpenGLRender::OpenGLRender(InstanceHandle, WindowHandle window, int width, int height, int depth) {
    viewportWidth = width;
    viewportHeight = height;
    this->window = window;
    ConsolePrintf("Attempting to initialize OpenGL...\n");
    glContext = GLContext::Create(window, GLProfile::Compatibility);
    if (!glContext) {
        ConsolePrintf("OpenGL initialization failed\n");
        return;
    }
    ConsolePrintf("Initialization OK, using OpenGL\n");
    // The window covers a full-screen mode where there is one; without it
    // the renderer draws in the window as it is, and the shell sees that.
    if (depth != 0) {
        fullScreen_ = ApplyDisplayMode(window, width, height, depth) == ModeResult::Ok;
        if (!fullScreen_) ConsolePrintf("Could not change display mode\n");
    }

    glState.Enable(GLStateCache::DepthTest, true);
    glState.Enable(GLStateCache::CullFace, true);
    glState.Enable(GLStateCache::Blend, true);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPolygonMode(GL_FRONT, GL_FILL);
    glClearColor(0, 0, 0, 0);
    SetUpTextureEnvironment();
    LoadProjection();
    glLoadIdentity();

    ready = 1;  // the camera setters below load the model-view matrix
    SetPosX(0);
    SetPosY(0);
    SetPosZ(0);
    SetPitch(0);
    SetYaw(0);
    SetRoll(0);
    ConsolePrintf("OpenGL setup complete\n");
}

OpenGLRender::~OpenGLRender() {
    ConsolePrintf("Deinitializing OpenGL...\n");
    orderOpen_ = false;  // polygons held back belong to a frame that never ended
    glContext.reset();  // display lists and texture objects go with it
    // Back to the desktop mode for whatever draws in the window next.
    if (fullScreen_) ApplyDisplayMode(window, viewportWidth, viewportHeight, 0);
    ConsolePrintf("OpenGL deinitialized successfully\n");
    ready = 0;
}

int OpenGLRender::IsReady() { return ready; }

void OpenGLRender::GetVideoModes(VideoModeList* modes16, VideoModeList* modes32) {
    static const int32_t kModes[5][2] = {
        {640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    for (VideoModeList* list : {modes16, modes32}) {
        if (!list) continue;
        for (int i = 0; i < 5; ++i) {
            list->modes[i][0] = kModes[i][0];
            list->modes[i][1] = kModes[i][1];
        }
        list->count = 5;
    }
}

// Projection with a = client width / client height: clip x = x, clip y = a*y,
// clip z = z - 1, clip w = z. Near plane at z = 0.5, no far plane. Leaves the
// model-view matrix selected.
void OpenGLRender::LoadProjection() {
    int w = 0, h = 0;
    if (window) SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) {
        w = viewportWidth > 0 ? viewportWidth : 1;
        h = viewportHeight > 0 ? viewportHeight : 1;
    }
    float a = static_cast<float>(w) / static_cast<float>(h);
    const GLfloat projection[16] = {1, 0, 0, 0, 0, a, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
}

void OpenGLRender::ChangeResolution(int width, int height, int depth) {
    ConsolePrintf("Attempting OpenGL resolution change...\n");
    // A full screen the display cannot show fails as the other renderers'
    // do, and the caller puts the previous mode back; windowed always works.
    if (window) {
        const bool full = ApplyDisplayMode(window, width, height, depth) == ModeResult::Ok && depth != 0;
        if (depth != 0 && !full) throw MessageError("Could not change video settings\n");
        fullScreen_ = full;
    }
    viewportWidth = width;
    viewportHeight = height;
    float x = GetPosX(), y = GetPosY(), z = GetPosZ();
    float pitch = GetPitch(), yaw = GetYaw(), roll = GetRoll();
    if (ready) {
        DrawQueued();
        glViewport(0, 0, width, height);
        LoadProjection();
    }
    SetPosX(x);
    SetPosY(y);
    SetPosZ(z);
    SetPitch(pitch);
    SetYaw(yaw);
    SetRoll(roll);
    ConsolePrintf("Resolution change successful\n");
}

// The context stays on the construction window; only the size the
// projection and text placement read comes from the new one.
void OpenGLRender::SetWindow(WindowHandle newWindow) { window = newWindow; }

void OpenGLRender::BeginFrame() {
    if (!ready) return;
    // Mask every floating-point trap for the frame; the driver may raise any.
    if (!frameOpen) savedTraps = fegetexcept();
    orderOpen_ = false;        // what an unfinished frame held back: cleared below
    glContext->MakeCurrent();  // another renderer's context may have been current
    glState.ForgetAll();       // and whoever used this one may have left it changed
    fedisableexcept(FE_ALL_EXCEPT);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    polysDrawn = listEntriesDrawn = reservedCounter = groupsDrawn = polysLeftOut = 0;
    frameOpen = 1;
}

void OpenGLRender::EndFrame() {
    if (!ready) return;
    DrawQueued();
    glFlush();
    OfferFrame([&](RgbFrame& f) { return glContext->ReadBackBuffer(f.rgb, f.width, f.height); });
    glContext->Swap();
    CloseFrame();
}

void OpenGLRender::AbandonFrame() {
    if (!ready) return;
    orderOpen_ = false;  // never shown: the next BeginFrame clears the back buffer
    CloseFrame();
}

void OpenGLRender::CloseFrame() {
    if (frameOpen) {
        feclearexcept(FE_ALL_EXCEPT);
        feenableexcept(savedTraps);
    }
    frameOpen = 0;
}

void OpenGLRender::BeginScene() {
    DrawQueued();
    sceneOpen = 1;
}

void OpenGLRender::EndScene() {
    DrawQueued();
    sceneOpen = 0;
}

void OpenGLRender::DrawPoly(Poly* poly) {
    if (!frameOpen || !sceneOpen || !poly) return;
    if (poly->flags & PolyHidden) return;
    DrawQueued();  // a polygon handed over on its own may change once drawn
    const float camera[3] = {posX, posY, posZ};
    DrawNow(*poly, camera);
}

OpenGLRender::PolyState OpenGLRender::StateOf(const Poly& poly) const {
    PolyState state;
    state.depthTest = !(poly.flags & PolyNoDepth);
    state.textured = poly.texture && !(poly.flags & PolyUntextured);
    state.doubled = true;  // untextured polygons show their vertex colours doubled
    if (state.textured) state.texture = PolyTextureName(poly, state.doubled);
    state.twoSided = (poly.flags & PolyTwoSided) != 0;
    state.cullReverse = !state.twoSided && (poly.flags & PolyCullReverse);
    return state;
}

// Each polygon sets the depth test, texturing and culling it needs; the
// cache passes on only what differs from the polygon before, so the depth
// test a depth-less polygon turned off stays off until a polygon with
// depth comes.
void OpenGLRender::ApplyState(const PolyState& state) {
    glState.Enable(GLStateCache::DepthTest, state.depthTest);
    glState.Enable(GLStateCache::Texture2D, state.textured);
    if (state.textured) {
        // The mode is asked for with every polygon so that combineTextures
        // may be switched off between frames (tests use the copy path that way).
        glState.TexEnvMode(combineTextures ? GL_COMBINE : GL_MODULATE);
        glState.BindTexture(state.texture);
    }
    glState.Enable(GLStateCache::CullFace, !state.twoSided);
    if (!state.twoSided) glState.CullFaceMode(state.cullReverse ? GL_BACK : GL_FRONT);
}

void OpenGLRender::EmitVertex(const Poly& poly, const PolyVertex& v, bool doubled, const float* camera) {
    uint32_t r = (v.colour >> 16) & 0xFF, g = (v.colour >> 8) & 0xFF, b = v.colour & 0xFF;
    uint8_t a = static_cast<uint8_t>(v.colour >> 24);
    if (doubled)
        glColor4ub(Doubled(r), Doubled(g), Doubled(b), a);
    else
        glColor4ub(static_cast<GLubyte>(r), static_cast<GLubyte>(g), static_cast<GLubyte>(b), a);
    glTexCoord2f(v.u, v.v);
    float p[3];
    DrawnPosition(poly, v, camera, p);
    glVertex3fv(p);
}

void OpenGLRender::DrawNow(Poly& poly, const float* camera) {
    const PolyState state = StateOf(poly);
    ApplyState(state);
    ++polysDrawn;
    glBegin(GL_TRIANGLE_FAN);
    for (int32_t i = 0; i < poly.vertexCount; ++i) EmitVertex(poly, poly.vertices[i], state.doubled, camera);
    glEnd();
}

void OpenGLRender::DrawPolyList(PolyList* list) {
    if (!groupByTexture || !frameOpen || !sceneOpen || !list) {
        DrawEachPoly(list, listEntriesDrawn);
        return;
    }
    for (PolyListElem* e = list->first.get(); e; e = e->next.get()) {
        if (!(e->poly.flags & PolyHidden)) QueuePoly(e->poly);
        ++listEntriesDrawn;
    }
}

void OpenGLRender::GetStats(int32_t* stats) {
    stats[0] = polysDrawn;
    stats[1] = listEntriesDrawn;
    stats[2] = reservedCounter;
}

// Camera. Angles are kept in degrees, as the model-view rotations take them.
void OpenGLRender::SetPosX(float x) { posX = x; UpdateView(); }
void OpenGLRender::SetPosY(float y) { posY = y; UpdateView(); }
void OpenGLRender::SetPosZ(float z) { posZ = z; UpdateView(); }
void OpenGLRender::MoveX(float dx) { posX += dx; UpdateView(); }
void OpenGLRender::MoveY(float dy) { posY += dy; UpdateView(); }
void OpenGLRender::MoveZ(float dz) { posZ += dz; UpdateView(); }
void OpenGLRender::SetPitch(float radians) { pitchDeg = ToDegrees(radians); UpdateView(); }
void OpenGLRender::SetYaw(float radians) { yawDeg = ToDegrees(radians); UpdateView(); }
void OpenGLRender::SetRoll(float radians) { rollDeg = ToDegrees(radians); UpdateView(); }
void OpenGLRender::TurnPitch(float radians) { pitchDeg += ToDegrees(radians); UpdateView(); }
void OpenGLRender::TurnYaw(float radians) { yawDeg += ToDegrees(radians); UpdateView(); }
void OpenGLRender::TurnRoll(float radians) { rollDeg += ToDegrees(radians); UpdateView(); }

void OpenGLRender::MoveForward(float distance) {
    float offset[3];
    CameraMoveOffset(GetYaw(), GetRoll(), distance, 0, offset);
    posX += offset[0];
    posY += offset[1];
    posZ += offset[2];
    UpdateView();
}

void OpenGLRender::MoveSideways(float distance) {
    float offset[3];
    CameraMoveOffset(GetYaw(), GetRoll(), 0, distance, offset);
    posX += offset[0];
    posY += offset[1];
    posZ += offset[2];
    UpdateView();
}

float OpenGLRender::GetPosX() { return posX; }
float OpenGLRender::GetPosY() { return posY; }
float OpenGLRender::GetPosZ() { return posZ; }
float OpenGLRender::GetPitch() { return ToRadians(pitchDeg); }
float OpenGLRender::GetYaw() { return ToRadians(yawDeg); }
float OpenGLRender::GetRoll() { return ToRadians(rollDeg); }

void OpenGLRender::UpdateView() {
    // viewMatrix is kept too, so that TransformPoint sees the same camera.
    Render::UpdateView();
    if (!ready) return;
    DrawQueued();
    glLoadIdentity();
    glRotatef(pitchDeg, 1, 0, 0);
    glRotatef(yawDeg, 0, 1, 0);
    glRotatef(rollDeg, 0, 0, 1);
    glTranslatef(-posX, -posY, -posZ);
}
