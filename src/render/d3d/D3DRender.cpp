// D3DRender: construction, display modes, resolution changes, frames and
// the camera in the scene view.
#include "render/d3d/D3DRender.h"

#include "console/Console.h"
#include "common/MessageError.h"
#include "data/Texture.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DisplayMode.h"
#include "render/dx/DxSurface.h"
#include "render/dx/DxDevice.h"
#include "render/dx/DxState.h"
#include "render/dx/DxStates.h"
#include "render/dx/DxTexture.h"
#include "render/dx/View.h"

// Builds in two steps, DirectDraw and then Direct3D on its back surface. A failed step frees what
// was made and returns without setting ready, so callers must ask IsReady rather than expect an
// exception.
D3DRender::D3DRender(InstanceHandle, WindowHandle window, int width, int height, int depth) {
    viewportWidth = width;
    viewportHeight = height;
    this->window = window;
    ConsolePrintf("Attempting to initialize DirectDraw...\n");
    errorFlag = 0;
    directDraw = std::make_unique<CDirectDraw>(window, width, height, depth, false);
    if (errorFlag) {
        ConsolePrintf("DirectDraw failed\n");
        directDraw.reset();
        return;
    }
    ConsolePrintf("Initialization OK, attempting to initialize Direct3D...\n");
    // The flag is shared by both steps and is cleared before each, so that it reports on this one
    // alone.
    errorFlag = 0;
    direct3D = std::make_unique<CDirect3D>(directDraw.get(), directDraw->BackSurface7());
    if (errorFlag) {
        ConsolePrintf("Direct3D Error: %s\n", errorText);
        direct3D.reset();
        directDraw.reset();
        return;
    }
    ConsolePrintf("Initialization OK, using Direct3D\n");
    SetUpDevice();
    // Written straight to the view, so dirty has to be set by hand before Update.
    sceneView->posX = 1.0f;
    sceneView->posY = 1.0f;
    sceneView->posZ = -5.0f;
    sceneView->dirty = 1;
    sceneView->Update();
    ConsolePrintf("Direct3D setup complete\n");
    ready = 1;
}

D3DRender::~D3DRender() {
    ConsolePrintf("Deinitializing Direct3D...\n");
    // Textures still registered go while their context is there.
    if (directDraw) directDraw->MakeCurrent7();
    deviceTextures.clear();
    // deviceTextures is empty by now, so this only releases the device and its views. DirectDraw
    // goes last, as the device was made on it.
    DropDevice();
    directDraw.reset();
    ConsolePrintf("Direct3D deinitialized successfully\n");
    ready = 0;
}

int D3DRender::IsReady() { return ready; }

int D3DRender::DeviceDrawCalls() const { return direct3D && direct3D->device ? direct3D->device->DrawCalls() : 0; }

// Needs a live direct3D. Runs after each creation of the device, since views and render states
// belong to one device and do not carry over to the next.
void D3DRender::SetUpDevice() {
    sceneView = std::make_unique<CView>(direct3D.get());
    sceneView->Update();
    overlayView = std::make_unique<CView>(direct3D.get());
    overlayView->Update();
    direct3D->SetView(sceneView.get());
    SetDeviceStates();
    // Textures that outlived the previous device are handed to the new one, the counterpart of the
    // loop in DropDevice.
    for (auto& [key, texture] : deviceTextures) texture->owner = direct3D.get();
}

// Takes down the device but leaves directDraw and the registered textures. Their owner is cleared
// first so that none points at a destroyed device. Calling it with no device does no harm.
void D3DRender::DropDevice() {
    for (auto& [key, texture] : deviceTextures) texture->owner = nullptr;
    textContext = nullptr;
    direct3D.reset();
    sceneView.reset();
    overlayView.reset();
}

void D3DRender::SetDeviceStates() {
    CDirect3D* d = direct3D.get();
    d->SetRenderState(dxrs::ZEnable, 1);
    d->SetRenderState(dxrs::ZWriteEnable, 1);
    d->SetRenderState(dxrs::FillMode, DxFillSolid);
    d->SetRenderState(dxrs::ShadeMode, 2);
    d->SetRenderState(dxrs::CullMode, DxCullCounterClockwise);
    d->SetRenderState(dxrs::DitherEnable, 1);
    d->SetRenderState(dxrs::AlphaBlendEnable, 1);
    d->SetRenderState(dxrs::SrcBlend, DxBlendSrcAlpha);
    // Ordinary transparency: a source alpha of 0.25 gives a quarter of the new colour plus three
    // quarters of what is there.
    d->SetRenderState(dxrs::DestBlend, DxBlendInvSrcAlpha);
    d->SetRenderState(dxrs::Lighting, 0);
    for (int stage = 0; stage < 2; ++stage) {
        d->SetTextureStageState(stage, dxtss::MagFilter, DxFilterLinear);
        d->SetTextureStageState(stage, dxtss::MinFilter, DxFilterLinear);
        // Only the starting value: SetStages switches stage 1 to linear mipmapping when a polygon
        // has both textures.
        d->SetTextureStageState(stage, dxtss::MipFilter, DxMipPoint);
    }
}

void D3DRender::GetVideoModes(VideoModeList* modes16, VideoModeList* modes32) {
    // Cleared first, so the caller sees empty lists when DirectDraw cannot be loaded.
    modes16->count = 0;
    modes32->count = 0;
    ConsolePrintf("Attempting to query DirectDraw for mode list...\n");
    if (!LoadDirectDrawLibrary()) {
        ConsolePrintf("DirectDraw not installed\n");
        return;
    }
    ListDisplayModes(modes16, modes32);
    ConsolePrintf("Mode list obtained successfully\n");
}

// Rebuilds the device in the new mode and puts the camera back. On failure it throws MessageError
// with no device left; the viewport size is already the new one, and keptCamera still holds the
// view for a later attempt.
void D3DRender::ChangeResolution(int width, int height, int depth) {
    viewportWidth = width;
    viewportHeight = height;
    // With no device the camera kept when it went is the one to restore.
    if (direct3D) {
        // Has to come before DropDevice, after which the getters answer 0.
        keptCamera[0] = GetPosX(), keptCamera[1] = GetPosY(), keptCamera[2] = GetPosZ();
        keptCamera[3] = GetPitch(), keptCamera[4] = GetYaw(), keptCamera[5] = GetRoll();
    }
    // The old device draws to the back surface of the old mode, so it goes before the mode
    // changes.
    DropDevice();
    if (!directDraw) throw MessageError("Could not change video settings\n");
    errorFlag = 0;
    ConsolePrintf("Attempting to change DirectDraw resolution...\n");
    directDraw->SetMode(window, width, height, depth);
    if (errorFlag) throw MessageError("Could not change video settings\n");
    errorFlag = 0;
    ConsolePrintf("Change successful, reinitializing Direct3D\n");
    direct3D = std::make_unique<CDirect3D>(directDraw.get(), directDraw->BackSurface7());
    if (errorFlag) {
        ConsolePrintf("Direct3D error: %s\n", errorText);
        direct3D.reset();
        throw MessageError("Could not change video settings\n");
    }
    ConsolePrintf("Direct3D initialization OK\n");
    SetUpDevice();
    // Only possible after SetUpDevice, because the setters ignore calls while there is no view.
    SetPosX(keptCamera[0]);
    SetPosY(keptCamera[1]);
    SetPosZ(keptCamera[2]);
    SetPitch(keptCamera[3]);
    SetYaw(keptCamera[4]);
    SetRoll(keptCamera[5]);
    ConsolePrintf("Direct3D setup complete\n");
}

// Only stores the handle; ChangeResolution passes it on to DirectDraw.
void D3DRender::SetWindow(WindowHandle newWindow) { window = newWindow; }

void D3DRender::BeginFrame() {
    if (!direct3D) return;
    // Hands the camera moves made since the last frame to the device before anything is drawn.
    sceneView->Update();
    direct3D->BeginFrame();
    polysDrawn = listEntriesDrawn = spareCounter = 0;
    frameOpen = 1;
}

void D3DRender::EndFrame() {
    if (!direct3D) return;
    // The frame is offered before the device ends it. Flush comes first so that the draws issued
    // so far are in the surface when it is read; a failed read answers false and leaves the size
    // unset.
    OfferFrame([this](RgbFrame& frame) {
        direct3D->Flush();
        if (!directDraw->ReadBackSurface7(frame.rgb)) return false;
        frame.width = directDraw->BackSurface7()->width;
        frame.height = directDraw->BackSurface7()->height;
        return true;
    });
    direct3D->EndFrame();
    frameOpen = 0;
}

void D3DRender::AbandonFrame() {
    if (!direct3D) return;
    direct3D->AbandonFrame();
    // DrawPoly refuses work from here until the next BeginFrame.
    frameOpen = 0;
}

void D3DRender::BeginScene() {
    if (!direct3D) return;
    direct3D->BeginScene();
    // DrawPoly culls against this copy, so moving the camera in mid-scene does not change which
    // faces are dropped until the next BeginScene.
    cameraAtScene[0] = sceneView->posX;
    cameraAtScene[1] = sceneView->posY;
    cameraAtScene[2] = sceneView->posZ;
    sceneOpen = 1;
}

void D3DRender::EndScene() {
    if (!direct3D) return;
    direct3D->EndScene();
    sceneOpen = 0;
}

// Counts each element of the list, including those DrawPoly skips, so this figure can exceed
// polysDrawn.
void D3DRender::DrawPolyList(PolyList* list) { DrawEachPoly(list, listEntriesDrawn); }

// The caller provides room for at least three values.
void D3DRender::GetStats(int32_t* stats) {
    stats[0] = polysDrawn;
    stats[1] = listEntriesDrawn;
    stats[2] = spareCounter;
}

void D3DRender::BeginOverlay() {
    if (direct3D) direct3D->SetView(overlayView.get());
}

void D3DRender::EndOverlay() {
    if (direct3D) direct3D->SetView(sceneView.get());
}

void D3DRender::Begin2D() {
    // The overlay view is chosen before the scene begins, and End2D undoes the two steps in
    // reverse order.
    BeginOverlay();
    BeginScene();
}

void D3DRender::End2D() {
    EndScene();
    EndOverlay();
}

// The camera: setters mark the scene view stale; the device gets the new
// view at the next BeginFrame, the getters answer at once.
#define D3D_CAMERA_CHANGE(name, field, op)   \
    void D3DRender::name(float value) {      \
        if (!sceneView || !direct3D) return; \
        sceneView->field op value;           \
        sceneView->dirty = 1;                \
    }
// Without a device a change is dropped, not remembered. The Turn functions add without wrapping,
// so angles can grow past a full circle; MapViewpointOf brings the yaw back into range.
D3D_CAMERA_CHANGE(SetPosX, posX, =)
D3D_CAMERA_CHANGE(SetPosY, posY, =)
D3D_CAMERA_CHANGE(SetPosZ, posZ, =)
D3D_CAMERA_CHANGE(MoveX, posX, +=)
D3D_CAMERA_CHANGE(MoveY, posY, +=)
D3D_CAMERA_CHANGE(MoveZ, posZ, +=)
D3D_CAMERA_CHANGE(SetPitch, pitch, =)
D3D_CAMERA_CHANGE(SetYaw, yaw, =)
D3D_CAMERA_CHANGE(SetRoll, roll, =)
D3D_CAMERA_CHANGE(TurnPitch, pitch, +=)
D3D_CAMERA_CHANGE(TurnYaw, yaw, +=)
D3D_CAMERA_CHANGE(TurnRoll, roll, +=)
#undef D3D_CAMERA_CHANGE

void D3DRender::MoveForward(float distance) {
    if (sceneView && direct3D) sceneView->MoveForward(distance);
}

void D3DRender::MoveSideways(float distance) {
    if (sceneView && direct3D) sceneView->MoveSideways(distance);
}

// A 0 here may mean there is no device, which is why ChangeResolution reads the camera only while
// one exists.
float D3DRender::GetPosX() { return sceneView && direct3D ? sceneView->posX : 0; }
float D3DRender::GetPosY() { return sceneView && direct3D ? sceneView->posY : 0; }
float D3DRender::GetPosZ() { return sceneView && direct3D ? sceneView->posZ : 0; }
float D3DRender::GetPitch() { return sceneView && direct3D ? sceneView->pitch : 0; }
float D3DRender::GetYaw() { return sceneView && direct3D ? sceneView->yaw : 0; }
float D3DRender::GetRoll() { return sceneView && direct3D ? sceneView->roll : 0; }
