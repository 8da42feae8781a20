// The options page's actions on the running program: video settings through
// the video restart, and the live renderer switch.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "audio/Music.h"
#include "console/Console.h"
#include "data/Texture.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"
#include "support/MenuFormTest.h"

namespace {
// Sends key codes to the options page and checks what comes out the other end: the calls logged by
// a recording renderer and sound device, the music state, the form's video fields and the settings
// file. Most tests pick an item by its caption, press a key on it and then read both the item's
// value and the effect. The renderer is reached through pointers that a driver change replaces, so
// whatever must survive a change is set before it and read back through the new one.
constexpr uint16_t kLeft = 37, kRight = 39, kEnter = 13, kEscape = 27;

class OptionsMenuTest : public MenuFormTest {
protected:
    OptionsMenuTest() {
        form().mode = ModeMenu;
        form().phase = 10;
    }
    // The highlight stays where it was put, so a bare MenuKey after this call acts on the same
    // item.
    void Press(const char* caption, uint16_t key) {
        Highlight(optionsMenu, caption);
        form().MenuKey(key);
    }
    // Five different values, so that a component lost or swapped with another shows up.
    void PlaceCamera() {
        activeRender->SetPosX(3.5f);
        activeRender->SetPosY(-1.25f);
        activeRender->SetPosZ(7.0f);
        activeRender->SetPitch(0.3f);
        activeRender->SetYaw(-2.0f);
    }
    // Reads through activeRender as it is now; after a driver change that is the new renderer,
    // which must have been given the old one's view.
    void ExpectCameraPlaced() {
        EXPECT_FLOAT_EQ(activeRender->GetPosX(), 3.5f);
        EXPECT_FLOAT_EQ(activeRender->GetPosY(), -1.25f);
        EXPECT_FLOAT_EQ(activeRender->GetPosZ(), 7.0f);
        EXPECT_FLOAT_EQ(activeRender->GetPitch(), 0.3f);
        EXPECT_FLOAT_EQ(activeRender->GetYaw(), -2.0f);
    }
};

TEST_F(OptionsMenuTest, VideoItemsApplyTheirModeAndDepthThroughTheRestart) {
    ASSERT_GE(videoModeCount, 2);
    PlaceCamera();
    Press("RESOLUTION", kRight);
    // An arrow on RESOLUTION only moves the choice, here from mode 0 to mode 1; Enter applies it.
    // WINDOWED and BIT DEPTH below apply at once.
    EXPECT_EQ(shell.render->Count("ChangeResolution"), 0);
    form().MenuKey(kEnter);
    Press("WINDOWED", kEnter);  // to full screen, 16 bits
    EXPECT_EQ(BitDepthItem().itemKind, kMenuBitDepth);
    Press("BIT DEPTH", kRight);  // 32 bits
    Press("WINDOWED", kLeft);    // back to a window
    EXPECT_EQ(BitDepthItem().itemKind, kMenuDisabled);

    const std::string mode = std::to_string(videoModes[1][0]) + " " + std::to_string(videoModes[1][1]);
    EXPECT_EQ(shell.render->Log("ChangeResolution"),
              (std::vector<std::string>{"ChangeResolution " + mode + " 0", "ChangeResolution " + mode + " 16",
                                        "ChangeResolution " + mode + " 32", "ChangeResolution " + mode + " 0"}));
    EXPECT_EQ(form().vidDepth, 0);
    // The depth in use is 0 in a window, but the item keeps its choice, 1 for 32 bits.
    EXPECT_EQ(BitDepthItem().itemValue, 1);
    EXPECT_EQ(form().vidWidth, videoModes[1][0]);
    ExpectCameraPlaced();
}

TEST_F(OptionsMenuTest, RendererSwitchCarriesTexturesPalettesAndTheView) {
    PlaceCamera();
    // The store's textures, the intro, a running console film and the
    // console panel's film.
    form().ExecuteCommand(std::string("anim").data(), "kiln.anm");
    ASSERT_TRUE(form().introAnim && form().consoleAnim && consoleBackground.texture);
    // The Texture objects themselves outlive each switch and only their device side is made anew,
    // so these pointers stay good for the whole loop.
    const std::vector<const Texture*> films = {form().introAnim->texture.get(), form().consoleAnim->texture.get(),
                                               consoleBackground.texture};
    const int textures = form().art.TextureCount() + 3;
    int palettesInUse = 0;
    // Each slot in use counts once, whatever its nonzero value.
    for (int slot = 0; slot < Art::kSlots; ++slot) palettesInUse += form().art.paletteInUse[slot] != 0;

    // Every driver in turn, and back: each old renderer frees exactly what
    // it made, each new one makes every texture again.
    for (int driver : {1, 0, 2, 1, 2}) {
        SCOPED_TRACE("driver " + std::to_string(driver));
        RecordingRender* old = shell.render;
        const size_t created = shell.driversCreated.size();
        int freed = -1;
        // The old renderer is gone once Enter returns, so its count is taken while it is being
        // destroyed. A value still at -1 means it never was.
        old->onDestroy = [&freed](const RecordingRender& r) { freed = r.Count("FreeTexture"); };
        old->ClearLog();
        DriverItem().itemValue = driver;
        Press("DRIVER", kEnter);
        ASSERT_EQ(shell.driversCreated.size(), created + 1);
        EXPECT_EQ(shell.driversCreated.back(), driver);
        EXPECT_EQ(activeRender, shell.render);
        EXPECT_EQ(freed, textures);

        // A set of objects, so a texture made twice cannot hide one that was left out.
        std::set<const void*> made;
        for (const auto* call : shell.render->Of("CreateTexture")) made.insert(call->object);
        EXPECT_EQ(static_cast<int>(made.size()), textures);
        for (int slot = 0; slot < Art::kSlots; ++slot)
            for (int tile = 0; tile < Art::kTiles; ++tile)
                if (Texture* t = form().art.TextureAt(slot, tile)) {
                    ASSERT_TRUE(made.count(t)) << "slot " << slot << " tile " << tile;
                    // Textures of one tile in different slots share that tile's pixels.
                    EXPECT_EQ(t->deviceHandle, form().art.tilePixels[tile].get());
                }
        for (const Texture* film : films) EXPECT_TRUE(made.count(film));
        EXPECT_EQ(shell.render->Count("SetPalette"), palettesInUse);
        ExpectCameraPlaced();
    }
}

TEST(OptionsMenuSwitch, ARendererThatIsNotReadyStaysInUse) {
    // Builds its own shell, because readiness has to be chosen before the first renderer is
    // created.
    ShellFixtureOptions options;
    options.ready = 0;
    ShellFixture shell(options);
    ASSERT_EQ(shell.driversCreated, (std::vector<int>{2}));
    shell.form->menu = optionsMenu;
    shell.form->menuCursor = 3;  // DRIVER
    DriverItem().itemValue = 0;
    shell.form->MenuKey(kEnter);
    EXPECT_EQ(shell.driversCreated.back(), 0);
    EXPECT_EQ(activeRender->IsReady(), 0);
    // The item keeps the new driver and does not fall back to 2.
    EXPECT_EQ(DriverItem().itemValue, 0);
    // It still takes a frame without harm.
    shell.form->mode = ModeMenu;
    shell.Frame();
}

TEST_F(OptionsMenuTest, SoundAndMusicSwitchesMuteTheirDevices) {
    shell.sound->log.clear();
    // These switches have two values, so either arrow flips them: Left turns sound off here, and
    // Right turns music off below. The mute flag is the inverse of the item's value.
    Press("SOUND", kLeft);
    EXPECT_EQ(SoundItem().itemValue, 0);
    form().MenuKey(kRight);
    EXPECT_EQ(shell.sound->log, (std::vector<std::string>{"SetMuted 1", "SetMuted 0"}));
    Press("MUSIC", kRight);
    EXPECT_EQ(MusicItem().itemValue, 0);
    EXPECT_EQ(musicState.disabled, 1);
    form().MenuKey(kEnter);
    EXPECT_EQ(MusicItem().itemValue, 1);
    EXPECT_EQ(musicState.disabled, 0);
}

TEST_F(OptionsMenuTest, ADriverChosenWithoutEnterIsStoredButNotStarted) {
    RecordingRender* running = shell.render;
    Press("DRIVER", kLeft);
    form().MenuKey(kEscape);
    EXPECT_EQ(shell.render, running);
    EXPECT_EQ(shell.driversCreated.size(), 1u);
    // Closing the form writes the item's value, not the driver that is running.
    form().FormClose();
    EXPECT_NE(shell.dir.Read("zandrel.ini").find("renderer=1"), std::string::npos) << shell.dir.Read("zandrel.ini");
}
}  // namespace
