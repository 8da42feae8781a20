// The mouse device on a real window: xdotool moves and clicks the pointer
// of the X server, and ReadMouse sums what reached the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"
#include "input/CDirectInput.h"
#include "platform/Forms.h"
#include "support/ConsoleCapture.h"
#include "support/RunProgram.h"

namespace {
class QuietForm : public TForm {
public:
    QuietForm() : TForm("Zandrel mouse test", 320, 200, 100, 100) {}
};

struct Reading {
    int32_t motion[4];
    int32_t buttons[8];
};

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override {
        application.Initialize();
        application.CreateForm(std::make_unique<QuietForm>());
        window = application.MainForm()->Handle();
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
        Xdotool({"search", "--sync", "--name", "^Zandrel mouse test$", "windowfocus", "--sync"});
        PumpUntil([this] { return (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0; });
        ASSERT_TRUE(SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) << "the window never got the focus";
        application.AddMessageListener([this](const WindowMessage& m) {
            if (m.kind == WindowMessage::Kind::KeyDown && m.key == VK_F12) ++marks;
        });
    }

    static void Xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        RunProgram(args, "/dev/null");
    }

    // Hands the arriving events to the device until done() holds (15 s at
    // most, for a test that fails rather than hangs).
    void PumpUntil(const std::function<bool()>& done) {
        for (uint32_t start = SDL_GetTicks(); !done() && SDL_GetTicks() - start < 15000;) {
            application.ProcessMessages();
            SDL_Delay(1);
        }
    }

    // Hands everything the X server has sent so far to the device: a key
    // typed now reaches the window behind all earlier input, so once it has
    // arrived, so has the rest.
    void Settle() {
        const int before = marks;
        Xdotool({"key", "F12"});
        PumpUntil([&] { return marks > before; });
        EXPECT_GT(marks, before) << "the marker key never arrived";
    }

    Reading Read(CDirectInput& input, int device = 1) {
        Settle();
        Reading r;
        input.ReadMouse(device, r.motion, r.buttons);
        return r;
    }

    void PushFocus(bool gained) {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window);
        e.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
        SDL_PushEvent(&e);
    }

    ConsoleCapture console;
    TApplication application;
    WindowHandle window = nullptr;
    int marks = 0;  // marker keys seen
};

bool AllZero(const Reading& r) {
    for (int32_t v : r.motion)
        if (v) return false;
    for (int32_t v : r.buttons)
        if (v) return false;
    return true;
}
}  // namespace

TEST_F(MouseTest, MotionAndClicksAreSummedPerRead) {
    CDirectInput input(nullptr, window);
    ASSERT_EQ(input.ready, 1);
    EXPECT_TRUE(console.Contains("DirectInput initialized"));
    input.Acquire(1);
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    Read(input);  // whatever the capture itself caused

    Xdotool({"mousemove_relative", "--", "-3", "0"});
    Xdotool({"mousemove_relative", "5", "0"});
    Xdotool({"mousemove_relative", "0", "4"});
    Reading r = Read(input);
    EXPECT_EQ(r.motion[0], 2);
    EXPECT_EQ(r.motion[1], 4);
    EXPECT_EQ(r.motion[2], 0);

    // A press and release of each button within one read; device 2 is no
    // mouse and leaves the buffer as it is.
    Xdotool({"click", "1"});
    Xdotool({"click", "3"});
    Xdotool({"click", "3"});
    EXPECT_TRUE(AllZero(Read(input, 2)));
    r = Read(input);
    EXPECT_EQ((std::vector<int32_t>(r.buttons, r.buttons + 8)), (std::vector<int32_t>{1, 2, 0, 0, 1, 2, 0, 0}));
    EXPECT_EQ(r.motion[0], 0);

    // Released, the device collects nothing.
    input.Unacquire(1);
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    Xdotool({"click", "1"});
    EXPECT_TRUE(AllZero(Read(input)));
}

// Presses and releases on their own, each button's in turn, some while the
// other button is held: every transition lands in its own slot.
TEST_F(MouseTest, EachButtonTransitionCountsInItsOwnSlot) {
    CDirectInput input(nullptr, window);
    input.Acquire(1);
    Read(input);
    struct Step {
        const char* what;
        std::vector<std::vector<std::string>> xdotool;  // 1 left, 3 right
        std::vector<int32_t> buttons;
    };
    const std::vector<Step> steps = {
        {"right pressed", {{"mousedown", "3"}}, {0, 1, 0, 0, 0, 0, 0, 0}},
        {"left clicked, right held", {{"click", "1"}}, {1, 0, 0, 0, 1, 0, 0, 0}},
        {"right released", {{"mouseup", "3"}}, {0, 0, 0, 0, 0, 1, 0, 0}},
        {"left pressed, right clicked", {{"mousedown", "1"}, {"click", "3"}}, {1, 1, 0, 0, 0, 1, 0, 0}},
        {"left released", {{"mouseup", "1"}}, {0, 0, 0, 0, 1, 0, 0, 0}},
    };
    for (const Step& step : steps) {
        for (const auto& command : step.xdotool) Xdotool(command);
        Reading r = Read(input);
        EXPECT_EQ((std::vector<int32_t>(r.buttons, r.buttons + 8)), step.buttons) << step.what;
    }
}

TEST_F(MouseTest, LostFocusAndOverflowReadAsNothing) {
    CDirectInput input(nullptr, window);
    input.Acquire(1);
    Read(input);

    // Switched away and back without an acquire: the first read takes the
    // mouse again and returns nothing, the next one returns data.
    PushFocus(false);
    application.ProcessMessages();
    EXPECT_FALSE(SDL_GetRelativeMouseMode());
    PushFocus(true);
    Xdotool({"click", "1"});
    EXPECT_TRUE(AllZero(Read(input)));
    EXPECT_TRUE(SDL_GetRelativeMouseMode());
    Xdotool({"click", "1"});
    EXPECT_EQ(Read(input).buttons[0], 1);

    // 66 button records between two reads overflow the 64 of the buffer.
    Xdotool({"click", "--repeat", "33", "--delay", "1", "1"});
    EXPECT_TRUE(AllZero(Read(input)));
    Xdotool({"click", "1"});
    EXPECT_EQ(Read(input).buttons[4], 1);
}

TEST(MouseSetup, WithoutMouseSupportItSaysSoAndStaysIdle) {
    ConsoleCapture console;
    CDirectInput input(nullptr, nullptr);  // no video subsystem started
    EXPECT_EQ(input.ready, 0);
    EXPECT_TRUE(console.Contains("DirectInput is not installed"));
    input.Acquire(1);
    int32_t motion[4] = {9, 9, 9, 9}, buttons[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    input.ReadMouse(1, motion, buttons);
    for (int32_t v : motion) EXPECT_EQ(v, 0);
    for (int32_t v : buttons) EXPECT_EQ(v, 0);
}
