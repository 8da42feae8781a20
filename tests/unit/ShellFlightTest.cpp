// Flight by held keys and pads, scaled by the frame's time: which key moves
// which way, the same distance per second at any frame rate, nothing in the
// menus or the console, and the pads' dead zones.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/Console.h"
#include "input/FlightDemand.h"
#include "support/ShellFixture.h"

namespace {
constexpr float kSpeed = 16.0f;                // world units per second
constexpr float kQuarterTurn = 1.5707964f;     // radians per second

struct View {
    float x, y, z, pitch, yaw;
};

View ViewOf(const RecordingRender& r) { return {r.pos[0], r.pos[1], r.pos[2], r.pitch, r.yaw}; }

// A shell in a level's flight, level and facing +Z, with these keys held.
struct Flight {
    ShellFixture shell;
    std::set<uint16_t> held;
    explicit Flight(std::set<uint16_t> keys) : held(std::move(keys)) {
        shell.form->mode = ModePlay;
        shell.form->phase = 8;
        shell.form->keyHeld = [this](uint16_t k) { return held.count(k) > 0; };
        shell.Frame();  // the first frame only starts the clock
    }
    // Frames of frameMs each for totalMs.
    void Fly(uint32_t frameMs, uint32_t totalMs) { FlyFrames({frameMs}, totalMs); }
    // Frames of the lengths of pattern, over and over, for totalMs.
    void FlyFrames(const std::vector<uint32_t>& pattern, uint32_t totalMs) {
        for (uint32_t t = 0, i = 0; t < totalMs; t += pattern[i], i = (i + 1) % pattern.size()) {
            shell.Advance(pattern[i]);
            shell.Frame();
        }
    }
    View Now() const { return ViewOf(*shell.render); }
};

void Escape(TForm1& f) {
    uint16_t key = VK_ESCAPE;
    f.FormKeyDown(key, {});
}

void ExpectView(const View& got, const View& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
    EXPECT_NEAR(got.pitch, want.pitch, 1e-4) << what;
    EXPECT_NEAR(got.yaw, want.yaw, 1e-4) << what;
}
}  // namespace

TEST(ShellFlight, EachKeyMovesItsOwnWay) {
    const float d = kSpeed / 2, a = kQuarterTurn / 2;  // half a second's worth
    struct Case {
        std::set<uint16_t> keys;
        View after;
    } cases[] = {
        {{'W'}, {0, 0, d, 0, 0}},
        {{'S'}, {0, 0, -d, 0, 0}},
        {{'D'}, {d, 0, 0, 0, 0}},
        {{'A'}, {-d, 0, 0, 0, 0}},
        {{VK_SPACE}, {0, d, 0, 0, 0}},
        {{'C'}, {0, -d, 0, 0, 0}},
        {{VK_LEFT}, {0, 0, 0, 0, a}},
        {{VK_RIGHT}, {0, 0, 0, 0, -a}},
        {{VK_UP}, {0, 0, 0, a, 0}},
        {{VK_DOWN}, {0, 0, 0, -a, 0}},
        {{'W', VK_SHIFT}, {0, 0, 4 * d, 0, 0}},
        {{'D', 'C', VK_SHIFT}, {4 * d, -4 * d, 0, 0, 0}},
        {{'W', 'S'}, {0, 0, 0, 0, 0}},
        {{VK_SHIFT}, {0, 0, 0, 0, 0}},
        {{'Q', 'E', VK_CONTROL}, {0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Flight f(c.keys);
        f.Fly(10, 500);
        std::string what;
        for (uint16_t k : c.keys) what += std::to_string(k) + " ";
        ExpectView(f.Now(), c.after, what);
    }
}

// Forward follows the view up and down; looking stops at straight up.
TEST(ShellFlight, ForwardIsAlongTheViewAndLookingStopsAtStraightUp) {
    Flight f({'W'});
    f.shell.render->SetPitch(0.5f);
    f.Fly(20, 1000);
    ExpectView(f.Now(), {0, kSpeed * std::sin(0.5f), kSpeed * std::cos(0.5f), 0.5f, 0}, "pitched up");

    Flight up({VK_UP, VK_SHIFT});
    up.Fly(50, 1000);  // four quarter turns' worth
    EXPECT_FLOAT_EQ(up.Now().pitch, kQuarterTurn);
}

// The distance per second is the same at 1,000 and at 25 frames a second
// and for frames of uneven length.
TEST(ShellFlight, DistanceDoesNotDependOnTheFrameRate) {
    std::vector<View> flown;
    for (const std::vector<uint32_t>& frames : std::vector<std::vector<uint32_t>>{{1}, {40}, {1, 13, 6}}) {
        Flight f({'W', 'D', VK_LEFT});
        f.FlyFrames(frames, 1000);
        flown.push_back(f.Now());
        // A thousand frames with no time between them move nothing more.
        for (int i = 0; i < 1000; ++i) f.shell.Frame();
        ExpectView(f.Now(), flown.back(), "frames without time");
    }
    // The turn bends the path, so it is the same path only when every rate
    // turns as it moves; the 1 ms one is the reference.
    const View& reference = flown[0];
    for (const View& v : flown) {
        const float travelled = std::hypot(v.x, v.z), expected = std::hypot(reference.x, reference.z);
        EXPECT_NEAR(travelled, expected, 0.05f * expected);
        EXPECT_NEAR(v.yaw, reference.yaw, 1e-4);
    }
    // Without turning the straight line is exact.
    for (uint32_t frameMs : {1u, 40u}) {
        Flight f({'W'});
        f.Fly(frameMs, 1000);
        EXPECT_NEAR(f.Now().z, kSpeed, 1e-3) << frameMs << " ms frames";
    }
}

TEST(ShellFlight, OnlyInFlightAndNoJumpAfterAPause) {
    // A stall of five seconds moves no more than a quarter of one.
    Flight stall({'W'});
    stall.Fly(5000, 5000);
    EXPECT_NEAR(stall.Now().z, kSpeed / 4, 1e-3);

    // The in-game menu, the console panel, the main menu: no flight, and
    // back in flight the time away does not count.
    struct Case {
        const char* what;
        std::function<void(TForm1&)> leave, back;
    } cases[] = {
        {"in-game menu", [](TForm1& f) { Escape(f); }, [](TForm1& f) { Escape(f); }},
        {"console", [](TForm1&) { ConsoleToggleNow(); }, [](TForm1&) { ConsoleToggleNow(); }},
        {"main menu", [](TForm1& f) {
             f.mode = ModeMenu;
             f.menu = f.MainMenuPage();
         }, [](TForm1& f) { f.mode = ModePlay; }},
    };
    for (const Case& c : cases) {
        Flight f({'W'});
        f.Fly(10, 100);
        c.leave(*f.shell.form);
        f.Fly(10, 3000);
        EXPECT_NEAR(f.Now().z, kSpeed / 10, 1e-3) << c.what;
        c.back(*f.shell.form);
        f.shell.Frame();  // restarts the clock
        f.Fly(10, 100);
        EXPECT_NEAR(f.Now().z, kSpeed / 5, 1e-3) << c.what;
    }
}

// The sticks' round dead zone keeps their direction, the triggers have
// their own; beyond the zone the share grows to 1 at full deflection.
TEST(PadFlight, DeadZonesAndAxes) {
    auto pad = [](int lx, int ly, int rx, int ry, int lt, int rt) {
        PadReading p;
        const int v[] = {lx, ly, rx, ry, lt, rt};
        for (int i = 0; i < kPadAxisCount; ++i) p.axes[i] = static_cast<int16_t>(v[i]);
        return PadFlightDemand(p);
    };
    const int rest = static_cast<int>(0.23f * 32767), full = 32767;
    struct Case {
        const char* what;
        FlightDemand got;
        float forward, sideways, rise, turn, look;
    } cases[] = {
        {"at rest", pad(0, 0, 0, 0, 0, 0), 0, 0, 0, 0, 0},
        {"sticks inside the dead zone", pad(rest, 0, 0, -rest, 3000, 3000), 0, 0, 0, 0, 0},
        {"diagonal inside the dead zone", pad(5500, 5500, 0, 0, 0, 0), 0, 0, 0, 0, 0},
        {"left stick up", pad(0, -32768, 0, 0, 0, 0), 1, 0, 0, 0, 0},
        {"left stick right", pad(full, 0, 0, 0, 0, 0), 0, 1, 0, 0, 0},
        {"left stick halfway back", pad(0, 16384, 0, 0, 0, 0), -(0.5f - 0.24f) / 0.76f, 0, 0, 0, 0},
        {"right stick left", pad(0, 0, -32768, 0, 0, 0), 0, 0, 0, 1, 0},
        {"right stick up", pad(0, 0, 0, -32768, 0, 0), 0, 0, 0, 0, 1},
        {"right trigger", pad(0, 0, 0, 0, 0, full), 0, 0, 1, 0, 0},
        {"both triggers", pad(0, 0, 0, 0, full, full), 0, 0, 0, 0, 0},
        {"left trigger", pad(0, 0, 0, 0, full, 0), 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.got.forward, c.forward, 1e-3) << c.what;
        EXPECT_NEAR(c.got.sideways, c.sideways, 1e-3) << c.what;
        EXPECT_NEAR(c.got.rise, c.rise, 1e-3) << c.what;
        EXPECT_NEAR(c.got.turn, c.turn, 1e-3) << c.what;
        EXPECT_NEAR(c.got.look, c.look, 1e-3) << c.what;
    }
    // A full diagonal keeps its direction at full length.
    const FlightDemand diagonal = pad(full, full, 0, 0, 0, 0);
    EXPECT_NEAR(diagonal.sideways, -diagonal.forward, 1e-4);
    EXPECT_NEAR(std::hypot(diagonal.sideways, diagonal.forward), 1.0f, 1e-3);
}
