// Flight by held keys and by a pad in a real window: keys pressed on the X
// server through xdotool, a pad made with the windowing library's virtual
// joystick, plugged in and out while the program runs. And the start view
// of --pos and --angles against the tool's still of the same numbers.
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "platform/HeldKeys.h"
#include "platform/Png.h"
#include "platform/Tick.h"
#include "render/MapView.h"
#include "render/RenderFactory.h"
#include "shell/Menu.h"
#include "support/RunProgram.h"
#include "support/RunningForm.h"
#include "support/RunningProgram.h"
#include "support/TempDir.h"

namespace {
using namespace keys;

constexpr double kSpeed = 16.0 * 64;  // map units per second across

void Xdotool(std::vector<std::string> args) {
    args.insert(args.begin(), "xdotool");
    RunProgram(args, "/dev/null");
}

// Frames until done() holds, 15 s at most.
bool FramesUntil(RunningForm& program, const std::function<bool()>& done) {
    for (uint32_t start = GetTickCount(); !done() && GetTickCount() - start < 15000;) program.Frame();
    return done();
}

// Gives the program's window the keyboard, which the pads need too: input
// for a window without it is not delivered.
void Focus(RunningForm& program) {
    Xdotool({"search", "--sync", "--name", "^Zandrel$", "windowfocus", "--sync"});
    ASSERT_TRUE(FramesUntil(program, [&] { return (SDL_GetWindowFlags(program.form->Handle()) & SDL_WINDOW_INPUT_FOCUS) != 0; }))
        << "the window never got the focus";
}

MapViewpoint Here() { return MapViewpointOf(*activeRender); }

// The line "pos" printed into the in-window console.
std::string PosLine(RunningForm& program) {
    program.Command("pos");
    std::string line;
    for (int r = 0; r + 1 < consoleRows; ++r)
        if (std::string(consoleLines[r]).rfind(">pos", 0) == 0) line = consoleLines[r + 1];
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

MapViewpoint ParsePos(const std::string& line) {
    MapViewpoint v = {};
    EXPECT_EQ(sscanf(line.c_str(), "%lf %lf %lf %lf %lf", &v.x, &v.y, &v.z, &v.pitch, &v.yaw), 5) << line;
    return v;
}

double Across(const MapViewpoint& a, const MapViewpoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// A map-unit move split along the view and to its right, for a yaw in
// degrees: yaw 0 faces map -y.
double Ahead(double dx, double dy, double yawDegrees) {
    const double yaw = yawDegrees * 3.14159265358979323846 / 180;
    return -dx * std::sin(yaw) - dy * std::cos(yaw);
}
double Aside(double dx, double dy, double yawDegrees) {
    const double yaw = yawDegrees * 3.14159265358979323846 / 180;
    return dx * std::cos(yaw) - dy * std::sin(yaw);
}

// Where a step and the tick of its last flight step are.
struct Sample {
    MapViewpoint view;
    uint32_t tick;
    int frames;
};
}  // namespace

// W held on the keyboard for about a second moves the view forward, as
// "pos" shows; at a fast and a slow frame rate it covers the same distance
// per second of the program's tick.
TEST(ControlsWindow, HoldingWFliesForwardAtAnyFrameRate) {
    RunningForm program(kDriverSoftware);
    program.ToMainMenu();
    program.NewGame();
    Focus(program);
    const MapViewpoint before = ParsePos(PosLine(program));

    Xdotool({"keydown", "w"});
    ASSERT_TRUE(FramesUntil(program, [] { return KeyHeld('W'); })) << "W never arrived";
    program.Frame();
    int frames = 0;
    auto sample = [&] { return Sample{Here(), program.form->flightClock, frames}; };
    const Sample start = sample();
    // As fast as the frames go, then under 20 a second.
    for (uint32_t t = GetTickCount(); GetTickCount() - t < 500; ++frames) program.Frame();
    const Sample fast = sample();
    for (uint32_t t = GetTickCount(); GetTickCount() - t < 500; ++frames) {
        program.Frame();
        SDL_Delay(50);  // a slow frame, not a wait for anything
    }
    const Sample slow = sample();
    Xdotool({"keyup", "w"});
    ASSERT_TRUE(FramesUntil(program, [] { return !KeyHeld('W'); }));
    const MapViewpoint after = ParsePos(PosLine(program));

    // Forward: along the yaw, nothing sideways, up or down.
    const double ahead = Ahead(after.x - before.x, after.y - before.y, before.yaw);
    EXPECT_GT(ahead, 0.8 * kSpeed) << "about a second of W moved " << ahead << " map units";
    EXPECT_NEAR(Aside(after.x - before.x, after.y - before.y, before.yaw), 0, 2);
    EXPECT_NEAR(after.z, before.z, 1);
    EXPECT_EQ(after.yaw, before.yaw);

    const double fastRate = (fast.frames - start.frames) * 1000.0 / (fast.tick - start.tick);
    const double slowRate = (slow.frames - fast.frames) * 1000.0 / (slow.tick - fast.tick);
    EXPECT_GT(fastRate, 2 * slowRate) << "two frame rates: " << fastRate << " and " << slowRate;
    EXPECT_NEAR(Across(start.view, fast.view) * 1000 / (fast.tick - start.tick), kSpeed, 0.01 * kSpeed)
        << fastRate << " frames a second";
    EXPECT_NEAR(Across(fast.view, slow.view) * 1000 / (slow.tick - fast.tick), kSpeed, 0.01 * kSpeed)
        << slowRate << " frames a second";
}

namespace {
// A virtual pad with the layout of a usual game controller.
struct VirtualPad {
    VirtualPad() {
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        if (index >= 0) {
            id = SDL_JoystickGetDeviceInstanceID(index);
            joystick = SDL_JoystickOpen(index);
        }
        EXPECT_TRUE(joystick) << SDL_GetError();
    }
    ~VirtualPad() { Unplug(); }
    void Unplug() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        joystick = nullptr;
    }
    void Axis(SDL_GameControllerAxis a, int16_t v) { SDL_JoystickSetVirtualAxis(joystick, a, v); }
    // Pressed for a frame and let go for a frame.
    void Press(RunningForm& program, SDL_GameControllerButton b, int times = 1) {
        for (int i = 0; i < times; ++i) {
            SDL_JoystickSetVirtualButton(joystick, b, 1);
            program.Frame();
            SDL_JoystickSetVirtualButton(joystick, b, 0);
            program.Frame();
        }
    }
    SDL_JoystickID id = -1;
    SDL_Joystick* joystick = nullptr;
};

// How far the view moves in about a quarter second of frames.
MapViewpoint MovedBy(RunningForm& program) {
    const MapViewpoint a = Here();
    program.Run(250);
    const MapViewpoint b = Here();
    return {b.x - a.x, b.y - a.y, b.z - a.z, b.pitch - a.pitch, b.yaw - a.yaw, 0};
}

bool Still(const MapViewpoint& d) {
    return std::abs(d.x) < 0.5 && std::abs(d.y) < 0.5 && std::abs(d.z) < 0.5 && d.pitch == 0 && d.yaw == 0;
}
}  // namespace

// A pad plugged in while the program runs skips the intro and the title,
// works the menus, starts a game, flies (not while its sticks rest inside
// the dead zone), opens and closes the in-game menu; pulled out it stops,
// and another one plugged in takes over.
TEST(ControlsWindow, AVirtualPadFliesAndDrivesTheMenus) {
    SDL_version linked;
    SDL_GetVersion(&linked);
    // Virtual pads get a game controller's layout from 2.24 on.
    if (SDL_VERSIONNUM(linked.major, linked.minor, linked.patch) < SDL_VERSIONNUM(2, 24, 0))
        GTEST_SKIP() << "SDL " << int(linked.major) << "." << int(linked.minor) << " has no virtual game controllers";
    RunningForm program(kDriverSoftware);
    program.Frame();
    Focus(program);
    auto pad = std::make_unique<VirtualPad>();
    ASSERT_TRUE(FramesUntil(program, [] { return ConsoleHas("Gamepad connected: "); }));

    program.Run(100);
    pad->Press(program, SDL_CONTROLLER_BUTTON_A);  // the intro
    program.Run(400);
    pad->Press(program, SDL_CONTROLLER_BUTTON_A);  // the title
    program.Run(400);
    ASSERT_EQ(program.form->mode, ModeMenu);
    ASSERT_EQ(program.form->menu, mainMenu);

    pad->Press(program, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2);
    EXPECT_EQ(program.form->menuCursor, 2);
    pad->Press(program, SDL_CONTROLLER_BUTTON_DPAD_UP, 2);
    EXPECT_EQ(program.form->menuCursor, 0);
    pad->Press(program, SDL_CONTROLLER_BUTTON_A);  // NEW GAME: the episodes
    EXPECT_EQ(program.form->menuDepth, 1);
    pad->Press(program, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(program.form->menuDepth, 0);
    EXPECT_EQ(program.form->menu, mainMenu);
    pad->Press(program, SDL_CONTROLLER_BUTTON_A, 3);  // NEW GAME, the first episode and skill
    ASSERT_TRUE(FramesUntil(program, [&] { return program.form->mode == ModePlay && program.form->phase == 8; }));

    // Inside the dead zone nothing moves; beyond it, each control its way.
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, -7000);
    pad->Axis(SDL_CONTROLLER_AXIS_RIGHTX, 7000);
    EXPECT_TRUE(Still(MovedBy(program)));
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    pad->Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    const double yaw = Here().yaw;
    MapViewpoint d = MovedBy(program);
    EXPECT_GT(Ahead(d.x, d.y, yaw), 0.2 * kSpeed) << "left stick forward";
    EXPECT_NEAR(Aside(d.x, d.y, yaw), 0, 2);
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pad->Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    EXPECT_LT(MovedBy(program).z, -0.2 * kSpeed * 16) << "right trigger rises (z grows down)";
    pad->Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
    pad->Axis(SDL_CONTROLLER_AXIS_RIGHTY, -32768);
    EXPECT_GT(MovedBy(program).pitch, 5) << "right stick up looks up";
    pad->Axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    program.Frame();

    // In flight B is no Escape; Start opens the in-game menu and closes it,
    // from a page below it too.
    pad->Press(program, SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(program.form->phase, 8);
    pad->Press(program, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(program.form->phase, 9);
    pad->Press(program, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(program.form->phase, 8);
    pad->Press(program, SDL_CONTROLLER_BUTTON_START);
    pad->Press(program, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 4);  // OPTIONS
    pad->Press(program, SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(program.form->menuDepth, 1);
    pad->Press(program, SDL_CONTROLLER_BUTTON_START);
    EXPECT_EQ(program.form->phase, 8);
    EXPECT_EQ(program.form->menuDepth, 0);

    // Pulled out with the stick pushed: the view stops.
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    program.Frame();
    pad->Unplug();
    ASSERT_TRUE(FramesUntil(program, [] { return ConsoleHas("Gamepad disconnected: "); }));
    EXPECT_TRUE(Still(MovedBy(program)));
    // Another pad takes over.
    pad = std::make_unique<VirtualPad>();
    program.Run(50);
    pad->Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    d = MovedBy(program);
    EXPECT_GT(Aside(d.x, d.y, Here().yaw), 0.2 * kSpeed) << "left stick right on the second pad";
}

// The program started with --map, --pos and --angles shows what the tool's
// still of the same numbers shows (above the status bar, with no counters),
// in each renderer, and "pos" gives the numbers back.
class StartViewWindow : public ::testing::TestWithParam<int> {};

TEST_P(StartViewWindow, MatchesTheToolsStill) {
    const int driver = GetParam();
    TempDir dir;
    const std::string map = "e3l1.map", pos = "-700,1024,-8192", angles = "-10,300,0";
    ASSERT_EQ(RunProgram({ZANDREL_TOOL_PATH, "--grp", std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp", "render", map,
                          dir.File("still.png"), "--renderer", RenderDriverName(driver), "--pos", pos, "--angles",
                          angles},
                         dir.File("tool.txt")),
              0)
        << dir.Read("tool.txt");
    mkdir(dir.File("data").c_str(), 0700);
    dir.Write("zandrel.ini", "renderer=" + std::to_string(driver) + "\n");
    RunningProgram program({ZANDREL_PROGRAM_PATH, "--config", dir.File("zandrel.ini"), "--map", map, "--pos", pos,
                            "--angles", angles},
                           dir.File("out.txt"), {"", "", {"XDG_DATA_HOME=" + dir.File("data")}});
    program.Type("showfps 0");
    program.Type("showstats 0");
    // Typed until the level has been entered and the view placed (a line
    // typed before that shows the view of the title).
    std::string shown;
    for (uint32_t start = GetTickCount(); shown != "-700 1024 -8192 -10.00 300.00" && GetTickCount() - start < 15000;) {
        const size_t from = program.Output().size();
        program.Type("pos");
        if (!program.WaitFor(">pos\n", from) || !program.WaitFor("\n", program.Output().find(">pos\n", from) + 5)) break;
        const std::string out = program.Output();
        const size_t line = out.find(">pos\n", from) + 5;
        shown = out.substr(line, out.find('\n', line) - line);
    }
    ASSERT_EQ(shown, "-700 1024 -8192 -10.00 300.00") << program.Output();
    program.Type("screenshot");
    ASSERT_TRUE(program.WaitFor("Wrote screenshot ")) << program.Output();
    program.Type("exit");
    EXPECT_EQ(program.StopWith(SIGTERM), 0);
    // The first one in a new folder (the console line may wrap the path).
    const std::string shot = dir.File("data/zandrel/screenshots/zandrel-0001.png");

    PngImage still, screen;
    ASSERT_TRUE(ReadPng(dir.File("still.png"), &still));
    ASSERT_TRUE(ReadPng(shot, &screen)) << shot;
    ASSERT_EQ(screen.width, still.width);
    ASSERT_EQ(screen.height, still.height);
    ASSERT_EQ(screen.channels, still.channels);
    // The status bar covers the bottom 34 rows of the 200 of the virtual screen.
    const int rows = still.height * 160 / 200, rowBytes = still.width * still.channels;
    int differing = 0, largest = 0;
    for (int i = 0; i < rows * rowBytes; ++i) {
        const int d = std::abs(still.pixels[i] - screen.pixels[i]);
        differing += d != 0;
        largest = std::max(largest, d);
    }
    if (driver == kDriverDirect3D) {
        // Its texture heap lays the program's many textures out otherwise
        // than the still's few, which moves the filtering's rounding by a
        // level or two here and there; a view turned by 0.004 degrees
        // already changes a seventh of the picture by up to 222 levels.
        EXPECT_LE(largest, 2) << shot << " against " << dir.File("still.png");
        EXPECT_LT(differing, rows * rowBytes / 100);
    } else {
        EXPECT_EQ(differing, 0) << shot << " against " << dir.File("still.png");
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, StartViewWindow, ::testing::Values<int>(kDriverSoftware, kDriverOpenGL, kDriverDirect3D),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(RenderDriverName(info.param)); });
