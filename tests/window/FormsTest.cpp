// The forms layer on a real window: events reach the form's
// handlers with Windows key codes, the idle handler and the timer run on the
// loop, and quitting closes the form through FormClose.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/Forms.h"
#include "platform/Keys.h"

namespace {
// The form writes to this log and the test reads it after the loop ends. The test declares it
// before the application, so it outlives the form that refers to it.
struct Log {
    std::vector<std::string> events;
};

class TestForm : public TForm {
public:
    explicit TestForm(Log& log) : TForm("Zandrel", 800, 600, 210, 100), log_(log) {}
    void FormCreate() override { log_.events.push_back("create"); }
    void FormClose() override { log_.events.push_back("close"); }
    void FormClick() override { log_.events.push_back("click"); }
    // Modifiers are appended in a fixed order, alt before ctrl, so the entries compare as plain
    // text: F10 with Alt becomes "down 121 alt".
    void FormKeyDown(uint16_t& key, ShiftState shift) override {
        log_.events.push_back("down " + std::to_string(key) + (shift.alt ? " alt" : "") + (shift.ctrl ? " ctrl" : ""));
    }
    void FormKeyPress(char& key) override {
        // Where char is signed, the byte 0xE9 would print as -23; the cast makes it 233.
        log_.events.push_back("press " + std::to_string(static_cast<unsigned char>(key)));
    }

private:
    Log& log_;
};

// The modifiers travel in the event itself, so no key has to be held. SDL copies the event into
// its queue, which lets a local one be pushed.
void PushKey(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod = 0) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    SDL_PushEvent(&e);
}
}  // namespace

TEST(Forms, EventsIdleTimerAndClose) {
    Log log;
    TApplication application;
    application.Initialize();
    application.CreateForm(std::make_unique<TestForm>(log));
    TForm* form = application.MainForm();
    EXPECT_EQ(form->ClientWidth(), 800);
    form->SetClientWidth(640);
    form->SetClientHeight(480);
    EXPECT_EQ(form->ClientWidth(), 640);
    EXPECT_EQ(form->ClientHeight(), 480);

    int timerTicks = 0;
    TTimer timer([&] { ++timerTicks; }, 20);
    int idleCalls = 0;
    // Bounded: a timer that never fires, or a quit that does not end the
    // loop, fails the test instead of hanging it.
    const uint32_t start = SDL_GetTicks();
    // Two stages: a quit event is tried first, and Terminate follows three seconds later if the
    // loop is still running.
    constexpr uint32_t kQuitAfter = 5000, kTerminateAfter = 8000;
    application.OnIdle = [&](bool& done) {
        ++idleCalls;
        // Idle calls must keep coming, because the exit checks below run only in this handler.
        done = false;
        // All input is queued once, in a single call, so the order of the log is fixed.
        if (idleCalls == 1) {
            PushKey(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
            PushKey(SDLK_RETURN, SDL_SCANCODE_RETURN);
            PushKey(SDLK_LEFT, SDL_SCANCODE_LEFT);
            PushKey(SDLK_F10, SDL_SCANCODE_F10, KMOD_LALT);
            PushKey(SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
            PushKey(SDLK_7, SDL_SCANCODE_7);
            PushKey('`', SDL_SCANCODE_GRAVE);
            SDL_Event text = {};
            text.type = SDL_TEXTINPUT;
            // 0xC3 0xA9 decodes to U+00E9, logged as "press 233"; the three euro bytes decode to
            // U+20AC, above 255, and leave no entry.
            strcpy(text.text.text, "q\xc3\xa9\xe2\x82\xac");  // q, e acute, and a euro sign Latin-1 lacks
            SDL_PushEvent(&text);
            SDL_Event click = {};
            click.type = SDL_MOUSEBUTTONUP;
            click.button.button = SDL_BUTTON_LEFT;
            SDL_PushEvent(&click);
        }
        SDL_Delay(1);
        uint32_t elapsed = SDL_GetTicks() - start;
        if (timerTicks >= 2 || elapsed > kQuitAfter) {
            SDL_Event quit = {};
            quit.type = SDL_QUIT;
            SDL_PushEvent(&quit);
        }
        if (elapsed > kTerminateAfter) application.Terminate();
    };
    application.Run();
    EXPECT_GE(timerTicks, 2) << "the 20 ms timer did not fire twice in " << kQuitAfter << " ms";
    EXPECT_TRUE(application.Terminated());
    EXPECT_GE(idleCalls, 2);
    // Escape and Enter give a press from the key event alone; the other keys log only "down", and
    // characters come from the text event.
    const std::vector<std::string> expected = {
        "create", "down 27", "press 27", "down 13", "press 13", "down 37", "down 121 alt", "down 65 ctrl", "down 55",
        "down 192", "press 113", "press 233", "click", "close"};
    EXPECT_EQ(log.events, expected);
    form->Close();  // a second close does nothing
    EXPECT_EQ(log.events.back(), "close");
    // Checking the last entry alone would not notice a second "close".
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "close"), 1);
}

TEST(Forms, KeyboardLayoutLookup) {
    struct Case {
        char c;
        int16_t code;
    };
    // The low byte is the key code and 0x100 means Shift: 'a' gives 65, 'A' gives 321. A character
    // without a key gives -1.
    for (const Case& c : std::vector<Case>{{'`', 192}, {'a', 'A'}, {'A', 0x100 | 'A'}, {'5', '5'}, {'~', 0x100 | 192},
                                           {'/', 191}, {'\r', 13}, {'\x01', -1}})
        EXPECT_EQ(VkKeyScanA(c.c), c.code) << static_cast<int>(c.c);
}
