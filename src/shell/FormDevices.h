// The devices the form drives: the sound engine and its samples, the mouse
// and the pads, the renderer and the video mode it shows, the window's
// state, frame pacing, and the film the console's "anim" plays.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/Sound.h"
#include "data/Anm.h"
#include "input/CDirectInput.h"
#include "input/Gamepad.h"
#include "render/Render.h"
#include "shell/FrameLimiter.h"

// A renderer to make: its DRIVER value and the depth (0 windowed).
struct RendererAttempt {
    int driver;
    int depth;
};

class FormDevices {
public:
    SoundSample* sounds[19] = {};  // owned by the sound loaders' cache
    std::unique_ptr<ANMFile> consoleAnim;
    int32_t rendererDriver = 2;  // the DRIVER value of the renderer in use
    // The video settings vid_width, vid_height and vid_depth (0 windowed).
    int32_t vidWidth = 640;
    int32_t vidHeight = 480;
    int32_t vidDepth = 0;
    uint8_t minimized = 0;
    // Frame pacing: vid_maxfps and vid_vsync (shell/ViewerCommands.cpp).
    int32_t maxFps = 0;     // 0: as many frames as the loop runs
    int32_t vidVsync = -1;  // -1: the driver's choice, 0 off, 1 on
    FrameLimiter frameLimiter;

protected:
    std::unique_ptr<SoundEngine> sound;
    std::unique_ptr<CDirectInput> mouse;
    SoundSample* voiceSounds[10] = {};
    std::unique_ptr<Render> renderer;  // the renderer activeRender points at
    std::unique_ptr<Gamepad> gamepad;  // made with the first frame when there is a window
    bool resizePending = false;        // a Resized message came; the next frame follows it
    bool screenshotPending = false;    // "screenshot" saves the next presented frame
};
