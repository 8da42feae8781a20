// vid_vsync on real GL contexts: the interval typed reaches the context of
// the renderer that draws, and the context of a renderer switched to later.
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/GLContext.h"
#include "render/RenderFactory.h"
#include "support/RunningForm.h"

TEST(SwapInterval, VsyncReachesEachGLDrawnRenderersContext) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    RunningForm program(kDriverOpenGL);
    program.Command("map e1l1.map");
    program.Run(200);
    ASSERT_EQ(program.form->rendererDriver, kDriverOpenGL);
    if (SDL_GL_SetSwapInterval(0) != 0) GTEST_SKIP() << "this GL driver has no swap control: " << SDL_GetError();
    for (int interval : {0, 1, 0}) {
        program.Command("vid_vsync " + std::to_string(interval));
        program.Frame();
        EXPECT_EQ(CurrentSwapInterval(), interval);
    }
    program.Command("vid_vsync 1");
    program.SwitchTo(kDriverDirect3D);
    ASSERT_EQ(program.form->rendererDriver, kDriverDirect3D);
    program.Frame();
    EXPECT_EQ(CurrentSwapInterval(), 1) << "the new renderer's context kept the driver's interval";
    program.Command("vid_vsync 0");
    program.Frame();
    EXPECT_EQ(CurrentSwapInterval(), 0);
    SetWantedSwapInterval(-1);
}
