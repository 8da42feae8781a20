// Making renderers: the factory of the DRIVER values, the GL window and
// context glue both GL renderers share, and reading finished frames back.
#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/Art.h"
#include "data/GroupFile.h"
#include "map/Map.h"
#include "platform/GLContext.h"
#include "render/FrameCapture.h"
#include "render/MapStart.h"
#include "render/OffscreenRender.h"
#include "render/Render.h"
#include "render/RenderFactory.h"
#include "render/d3d/D3DRender.h"
#include "render/gl/OpenGLRender.h"
#include "render/soft/SoftRender.h"
#include "shell/GameData.h"
#include "support/ConsoleCapture.h"

#ifndef GL_CONTEXT_PROFILE_MASK
// Some platforms' gl.h stops at an early OpenGL version and lacks these names. Each guard tests
// only the first name of its group, and the rest of the group is defined along with it.
#define GL_CONTEXT_PROFILE_MASK 0x9126
#define GL_CONTEXT_CORE_PROFILE_BIT 0x1
#define GL_CONTEXT_COMPATIBILITY_PROFILE_BIT 0x2
#endif
#ifndef GL_MAJOR_VERSION
#define GL_MAJOR_VERSION 0x821B
#define GL_MINOR_VERSION 0x821C
#endif

namespace {

constexpr int kW = 320, kH = 240;

// Gives each test its own hidden window to make contexts and renderers on. When an assertion in
// SetUp fails, GoogleTest skips the test body but still runs TearDown, so TearDown has to cope
// with a window that was never made.
class GLWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = CreateGLWindow("factory", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The window has to go while the video subsystem is still up, so it is destroyed before
        // the quit.
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
};

TEST_F(GLWindow, TheFactoryMakesTheRendererOfEachDriver) {
    struct Case {
        int driver;
        bool made;
        // Null in the rows that expect no renderer; the loop moves on to the next row before it
        // would call it.
        bool (*isKind)(Render*);
    } cases[] = {
        {kDriverDirect3D, true, [](Render* r) { return dynamic_cast<D3DRender*>(r) != nullptr; }},
        {kDriverOpenGL, true, [](Render* r) { return dynamic_cast<OpenGLRender*>(r) != nullptr; }},
        {kDriverSoftware, true, [](Render* r) { return dynamic_cast<SoftRender*>(r) != nullptr; }},
        {-1, false, nullptr},
        {3, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        ConsoleCapture console;
        // Declared inside the loop, so each renderer is destroyed at the end of its round and the
        // next one starts on the same window without it.
        std::unique_ptr<Render> render = CreateRender(c.driver, nullptr, window, kW, kH, 0);
        // Checks both directions: a known driver must give a renderer, and -1 and 3, the values on
        // either side of the known ones, must give null.
        ASSERT_EQ(render != nullptr, c.made);
        if (!render) continue;
        EXPECT_TRUE(c.isKind(render.get()));
        EXPECT_EQ(render->IsReady(), 1);
        EXPECT_EQ(render->GetWidth(), kW);
        EXPECT_EQ(render->GetHeight(), kH);
        EXPECT_NE(FrameCaptureOf(render.get()), nullptr);
    }
    EXPECT_EQ(RenderDriverOfName("d3d"), kDriverDirect3D);
    EXPECT_EQ(RenderDriverOfName("gl"), kDriverOpenGL);
    EXPECT_EQ(RenderDriverOfName("soft"), kDriverSoftware);
    // Names are matched by case, and an unknown one gives -1, which the factory turns down above.
    EXPECT_EQ(RenderDriverOfName("GL"), -1);
    EXPECT_EQ(RenderDriverName(3), nullptr);
}

struct ContextFacts {
    // glGetIntegerv leaves its target alone when it rejects a name, so a context too old to know
    // one of these queries reports 0 for it.
    int major = 0, minor = 0, profile = 0;
};

// Asks whichever context is current on this thread, so it must run right after a context has been
// created, as the test below does.
ContextFacts CurrentContext() {
    ContextFacts f;
    glGetIntegerv(GL_MAJOR_VERSION, &f.major);
    glGetIntegerv(GL_MINOR_VERSION, &f.minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &f.profile);
    return f;
}

// One window carries a context of either profile, in either order: the
// request of one profile must not leak into the next context.
TEST_F(GLWindow, OneWindowCarriesBothProfilesInTurn) {
    // The alternation covers both changes, compatibility to core and back, and ends with a core
    // context made after a compatibility one.
    const GLProfile order[] = {GLProfile::Compatibility, GLProfile::Core33, GLProfile::Compatibility,
                               GLProfile::Core33};
    for (GLProfile profile : order) {
        const bool core = profile == GLProfile::Core33;
        SCOPED_TRACE(core ? "core 3.3" : "compatibility");
        std::unique_ptr<GLContext> context = GLContext::Create(window, profile);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        EXPECT_EQ(context->Profile(), profile);
        ContextFacts f = CurrentContext();
        if (core) {
            // A driver may return a later version than the one requested: 3.3 gives 33 and 4.6
            // gives 46, and both pass.
            EXPECT_GE(f.major * 10 + f.minor, 33);
            EXPECT_EQ(f.profile & GL_CONTEXT_CORE_PROFILE_BIT, GL_CONTEXT_CORE_PROFILE_BIT);
        } else {
            EXPECT_EQ(f.profile & GL_CONTEXT_CORE_PROFILE_BIT, 0);
            // Immediate mode is there.
            while (glGetError() != GL_NO_ERROR) {}
            // A core context would answer glBegin with an error, so an empty pair is enough to
            // tell the profiles apart. The error queue is emptied first because the queries in
            // CurrentContext may have left an error there.
            glBegin(GL_TRIANGLES);
            glEnd();
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        }
        int w = 0, h = 0;
        context->DrawableSize(w, h);
        EXPECT_EQ(w, kW);
        EXPECT_EQ(h, kH);
        // The back buffer reads back in the drawable's size.
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        std::vector<uint8_t> rgb;
        // Read before Swap, since the back buffer's contents are undefined after a swap.
        ASSERT_TRUE(context->ReadBackBuffer(rgb, w, h));
        ASSERT_EQ(rgb.size(), size_t(kW) * kH * 3);
        // The clear colour is pure green, so the first pixel reads 0, 255, 0; a wrong channel
        // order that moved green would show here.
        EXPECT_EQ(rgb[1], 255);
        EXPECT_EQ(rgb[0], 0);
        context->Swap();
    }
    EXPECT_EQ(GLContext::Create(nullptr, GLProfile::Compatibility), nullptr);
}

// Runs check on a still of each driver with the demo's first level placed
// at its start; the level's textures go back before the renderer goes.
template <class Check>
void WithEachStill(std::initializer_list<int> drivers, Check check) {
    GroupFile archive;
    ASSERT_TRUE(archive.Open(ZANDREL_BUILD_DATA_DIR "/zvelta.grp"));
    for (int driver : drivers) {
        SCOPED_TRACE(RenderDriverName(driver));
        std::string error;
        std::unique_ptr<OffscreenRender> still = OffscreenRender::Create(driver, kW, kH, error);
        ASSERT_NE(still, nullptr) << error;
        Render* render = still->Get();
        FrameCapture* capture = still->Capture();
        ASSERT_NE(capture, nullptr);
        activeRender = render;
        {
            auto art = std::make_unique<Art>();
            art->LoadPalette(0, &archive, kPaletteEntry);
            art->LoadPalette(1, &archive, kPaletteEntry);
            art->LoadAllArt(&archive);
            Map map(&archive, "e1l1.map", art.get());
            PlaceAtMapStart(*render, map);
            check(driver, render, capture, map);
            art.reset();
        }
        activeRender = nullptr;
    }
}

// A still through each renderer: only the frame finished after the request
// is kept, and it is handed out once.
TEST(FrameCapture, KeepsTheOneFrameAskedFor) {
    WithEachStill({kDriverSoftware, kDriverOpenGL}, [](int, Render* render, FrameCapture* capture, Map& map) {
        auto lit = [](const RgbFrame& f) {
            size_t n = 0;
            for (uint8_t c : f.rgb) n += c != 0;
            return n;
        };
        RgbFrame frame;
        // Nothing asked for: nothing kept.
        render->BeginFrame();
        render->DrawScene(&map, map.startSector);
        render->EndFrame();
        EXPECT_FALSE(capture->TakeCapturedFrame(frame));
        // Asked for: the scene frame, not the empty one after it.
        capture->CaptureNextFrame();
        render->BeginFrame();
        render->DrawScene(&map, map.startSector);
        render->EndFrame();
        render->BeginFrame();
        render->EndFrame();
        ASSERT_TRUE(capture->TakeCapturedFrame(frame));
        EXPECT_EQ(frame.width, kW);
        EXPECT_EQ(frame.height, kH);
        ASSERT_EQ(frame.rgb.size(), size_t(kW) * kH * 3);
        EXPECT_GT(lit(frame), frame.rgb.size() / 4);
        EXPECT_FALSE(capture->TakeCapturedFrame(frame));
    });
}

// A frame closed without presenting: nothing is offered, the traps the
// device renderers mask come back, and the next frame starts clean.
TEST(FrameCapture, AnAbandonedFrameIsNeitherShownNorKept) {
    WithEachStill({kDriverSoftware, kDriverOpenGL, kDriverDirect3D},
                  [](int driver, Render* render, FrameCapture* capture, Map& map) {
        // The software renderer leaves the traps as they are.
        const int traps = driver == kDriverSoftware ? 0 : FE_DIVBYZERO;
        fedisableexcept(FE_ALL_EXCEPT);
        feenableexcept(traps);
        capture->CaptureNextFrame();
        render->BeginFrame();
        render->DrawScene(&map, map.startSector);
        render->AbandonFrame();
        EXPECT_EQ(fegetexcept(), traps);
        fedisableexcept(FE_ALL_EXCEPT);
        RgbFrame frame;
        EXPECT_FALSE(capture->TakeCapturedFrame(frame)) << "an abandoned frame is offered";
        render->BeginFrame();
        render->EndFrame();
        ASSERT_TRUE(capture->TakeCapturedFrame(frame));
        size_t lit = 0;
        for (uint8_t c : frame.rgb) lit += c != 0;
        EXPECT_EQ(lit, 0u) << "the next frame begins clean";
    });
}

}  // namespace
