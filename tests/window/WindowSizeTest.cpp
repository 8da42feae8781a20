// The window as people use it today. On the real program in each renderer:
// started on a map file named on the command line; resized, the picture
// fills the window and the size is kept at close; Alt+Enter covers the
// screen (in the desktop's own mode, as this X server has no mode of the
// window's size) and comes back; F12 writes a screenshot. On the form in
// a window: which full screen Alt+Enter takes.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "console/Console.h"
#include "data/GroupFile.h"
#include "platform/Png.h"
#include "platform/SettingsStore.h"
#include "render/RenderFactory.h"
#include "platform/WindowMode.h"
#include "shell/VideoModes.h"
#include "support/LineModeProgram.h"
#include "support/RunningForm.h"
#include "support/ShellFixture.h"
#include "support/TempDir.h"

namespace {
// The demo's first level copied out of the archive as a file of the
// user's, levels/user.map under dir.
std::string WriteUserMap(const TempDir& dir) {
    GroupFile archive;
    EXPECT_TRUE(archive.Open(DemoArchivePath().c_str()));
    std::string bytes(static_cast<size_t>(std::max(0, archive.EntrySize("e1l1.map"))), '\0');
    EXPECT_TRUE(archive.ReadWholeEntry("e1l1.map", bytes.data()));
    std::filesystem::create_directories(dir.File("levels"));
    dir.Write("levels/user.map", bytes);
    return "levels/user.map";
}

// "WxH" as xdotool reports the window's size.
std::string Geometry(const std::string& window) {
    const std::string out = ShellOutput("xdotool getwindowgeometry " + window);
    const size_t at = out.find("Geometry: ");
    return at == std::string::npos ? "" : out.substr(at + 10, out.find('\n', at) - at - 10);
}

// Waits up to 10 s for the window to have that size.
bool WaitForGeometry(const std::string& window, const std::string& size) {
    for (int i = 0; i < 100; ++i) {
        if (Geometry(window) == size) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// The share of the pixels in [x0, x1) x [y0, y1) that are not black.
double LitShare(const PngImage& image, int x0, int y0, int x1, int y1) {
    size_t lit = 0, all = 0;
    for (int y = y0; y < y1 && y < image.height; ++y)
        for (int x = x0; x < x1 && x < image.width; ++x, ++all) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * image.channels];
            lit += p[0] + p[1] + p[2] > 24;
        }
    return all ? static_cast<double>(lit) / all : 0;
}

// The window as the X server shows it.
bool OnScreen(const std::string& window, const TempDir& dir, PngImage& image) {
    const std::string path = dir.File("on-screen.png");
    ShellOutput("import -window " + window + " " + path + " 2>/dev/null");
    return ReadPng(path, &image);
}

// The share of pixels of two pictures of one size that differ clearly.
double DifferingShare(const PngImage& a, const PngImage& b) {
    if (a.width != b.width || a.height != b.height) return 1;
    size_t differing = 0, n = static_cast<size_t>(a.width) * a.height;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &a.pixels[i * a.channels];
        const uint8_t* q = &b.pixels[i * b.channels];
        differing += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2]) > 60;
    }
    return static_cast<double>(differing) / n;
}

// The level fills a picture of width x height: the parts outside the
// 640 x 480 the program started with are drawn (a picture left in the
// top-left corner leaves them black), and the window shows that picture.
void ExpectFilled(LineModeProgram& program, const std::string& window, const TempDir& dir, int width, int height) {
    PngImage shot;
    ASSERT_TRUE(program.ScreenshotUntil(shot, [&](const PngImage& s) { return s.width == width && s.height == height; }))
        << "the picture is " << shot.width << "x" << shot.height;
    EXPECT_GT(LitShare(shot, 650, 0, width, height), 0.6) << "right of the old picture";
    EXPECT_GT(LitShare(shot, 0, 490, width, height), 0.6) << "below the old picture";
    PngImage screen;
    ASSERT_TRUE(OnScreen(window, dir, screen));
    EXPECT_LT(DifferingShare(shot, screen), 0.05) << "the window shows another picture than the frame";
}

int StoredInteger(const std::string& path, const char* name) {
    SettingsStore store;
    int32_t value = -1;
    EXPECT_TRUE(store.Load(path));
    EXPECT_EQ(store.ReadInteger(name, value), SettingsStore::Read::Ok) << name;
    return value;
}
}  // namespace

TEST(WindowSize, ResizeFullScreenAndScreenshotInEachRenderer) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    const std::string desktop = [] {
        int w = 0, h = 0;
        sscanf(ShellOutput("xdotool getdisplaygeometry").c_str(), "%d %d", &w, &h);
        return std::to_string(w) + "x" + std::to_string(h);
    }();
    int desktopWidth = 0, desktopHeight = 0;
    sscanf(desktop.c_str(), "%dx%d", &desktopWidth, &desktopHeight);
    for (int driver : {kDriverSoftware, kDriverOpenGL, kDriverDirect3D}) {
        SCOPED_TRACE(RenderDriverName(driver));
        TempDir dir;
        dir.Write("zandrel.ini", "[zandrel]\nrenderer=" + std::to_string(driver) + "\nshowfps=0\nshowstats=0\n");
        const std::string userMap = WriteUserMap(dir);
        LineModeProgram program(dir, {userMap});
        const std::string window = program.Window();
        ASSERT_FALSE(window.empty()) << program.Output();
        ASSERT_TRUE(program.WaitFor("Loaded map " + userMap + "\n")) << program.Output();

        ShellOutput("xdotool windowsize " + window + " 1000 700");
        ASSERT_TRUE(WaitForGeometry(window, "1000x700"));
        ExpectFilled(program, window, dir, 1000, 700);

        ShellOutput("xdotool key --window " + window + " alt+Return");
        ASSERT_TRUE(WaitForGeometry(window, desktop)) << Geometry(window);
        ExpectFilled(program, window, dir, desktopWidth, desktopHeight);

        size_t from = program.Output().size();
        ShellOutput("xdotool key --window " + window + " F12");
        const std::string path = program.ScreenshotPath(from);
        ASSERT_FALSE(path.empty()) << program.Output().substr(from);
        PngImage f12;
        ASSERT_TRUE(ReadPng(path, &f12)) << path;
        EXPECT_EQ(f12.width, desktopWidth);
        EXPECT_EQ(f12.height, desktopHeight);

        ShellOutput("xdotool key --window " + window + " alt+Return");
        ASSERT_TRUE(WaitForGeometry(window, "1000x700")) << Geometry(window);
        ExpectFilled(program, window, dir, 1000, 700);

        // Closed while over the desktop, the window's size is kept, not the
        // desktop's it covered.
        ShellOutput("xdotool key --window " + window + " alt+Return");
        ASSERT_TRUE(WaitForGeometry(window, desktop)) << Geometry(window);
        EXPECT_EQ(program.StopWith(SIGTERM), 0);
        EXPECT_EQ(StoredInteger(dir.File("zandrel.ini"), "vid_width"), 1000);
        EXPECT_EQ(StoredInteger(dir.File("zandrel.ini"), "vid_height"), 700);
        EXPECT_EQ(StoredInteger(dir.File("zandrel.ini"), "vid_depth"), 0);
    }
}

// Where the display has a mode of the window's size, Alt+Enter takes that
// mode (the options' full screen at 32 bits, kept as the mode in use);
// where it has none, the window covers the desktop in its own mode. Again,
// each goes back to the window it came from.
TEST(WindowSize, AltEnterTakesADisplayModeOfTheWindowsSizeElseTheDesktops) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    int width = 0, height = 0;
    sscanf(ShellOutput("xdotool getdisplaygeometry").c_str(), "%d %d", &width, &height);
    RunningForm program(kDriverSoftware);
    TForm1& f = *program.form;
    program.Command("map e1l1.map");
    program.Run(200);
    auto altEnter = [&] {
        uint16_t key = VK_RETURN;
        f.FormKeyDown(key, ShiftState{false, true, false});
        program.Frame();
    };
    altEnter();  // at 640 x 480, a mode this display lacks
    EXPECT_TRUE(WindowIsDesktopFullScreen(f.Handle()));
    EXPECT_EQ(currentDepth, 0);
    EXPECT_EQ(screenWidth, width);
    EXPECT_EQ(program.Capture().width, width);
    EXPECT_EQ(f.vidWidth, 640) << "the desktop's size would be stored";
    altEnter();
    EXPECT_FALSE(WindowIsFullScreen(f.Handle()));
    EXPECT_EQ(f.ClientWidth(), 640);
    EXPECT_EQ(program.Capture().width, 640);

    ASSERT_TRUE(DisplayHasMode(f.Handle(), width, height, 32)) << "the display's own size is one of its modes";
    program.Command("vid_width " + std::to_string(width));
    program.Command("vid_height " + std::to_string(height));
    program.Command("vid_restart");
    ASSERT_EQ(screenWidth, width);
    altEnter();
    EXPECT_TRUE(WindowIsFullScreen(f.Handle()));
    EXPECT_FALSE(WindowIsDesktopFullScreen(f.Handle()));
    EXPECT_EQ(currentDepth, 32);
    EXPECT_EQ(f.vidDepth, 32);
    EXPECT_EQ(program.Capture().width, width);
    altEnter();
    EXPECT_FALSE(WindowIsFullScreen(f.Handle()));
    EXPECT_EQ(currentDepth, 0);
    EXPECT_EQ(f.vidDepth, 0);
    EXPECT_EQ(program.Capture().width, width);
}
