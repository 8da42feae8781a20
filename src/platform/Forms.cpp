#include "platform/Forms.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "platform/GLPixelFormat.h"
#include "platform/GLPixelFormat.h"
#include "platform/MessageBox.h"
#include "platform/Tick.h"

TApplication* Application = nullptr;

namespace {
volatile std::sig_atomic_t quitSignal = 0;

void OnQuitSignal(int) { quitSignal = 1; }

// Waits are cut into short slices so that a signal is acted on promptly.
constexpr uint32_t kLongestWait = 50;

// The characters of a UTF-8 text that Latin-1 can hold.
void ForEachLatin1(const char* text, const std::function<void(char)>& f) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more) c &= 0x3Fu >> more;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = c << 6 | (*p++ & 0x3F);
        if (more == 0 && c <= 0xFF) f(static_cast<char>(c));
    }
}
}  // namespace

bool QuitSignalPending() { return quitSignal != 0; }

void RaiseWindow(WindowHandle window) {
    if (window) SDL_RaiseWindow(window);
}

TTimer::TTimer(std::function<void()> onTimer, uint32_t interval)
    : Interval(interval), OnTimer(std::move(onTimer)), start_(GetTickCount()) {
    if (Application) Application->AddTimer(this);
}

TTimer::~TTimer() {
    if (Application) Application->RemoveTimer(this);
}

bool TTimer::Check(uint32_t now) {
    if (!Enabled || now - start_ < Interval) return false;
    start_ = now;
    if (OnTimer) OnTimer();
    return true;
}

uint32_t TTimer::Remaining(uint32_t now) const {
    if (!Enabled) return UINT32_MAX;
    uint32_t elapsed = now - start_;
    return elapsed >= Interval ? 0 : Interval - elapsed;
}

TForm::TForm(const char* caption, int clientWidth, int clientHeight, int left, int top) {
    // OpenGL-capable from the start, so that every renderer can be made on it
    // in turn; a single fixed border (SDL windows are not resizable unless
    // asked).
    RequestGLPixelFormat();  // the visual, with its depth and stencil bits, is fixed here
    window_ = SDL_CreateWindow(caption, left, top, clientWidth, clientHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
}

TForm::~TForm() {
    if (window_) SDL_DestroyWindow(window_);
}

int TForm::ClientWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int TForm::ClientHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void TForm::SetClientWidth(int width) { SDL_SetWindowSize(window_, width, ClientHeight()); }

void TForm::SetClientHeight(int height) { SDL_SetWindowSize(window_, ClientWidth(), height); }

void TForm::Close() {
    if (closing_) return;
    closing_ = true;
    FormClose();
    if (Application && Application->MainForm() == this) Application->Terminate();
}

void TForm::Dispatch(const SDL_Event& event) {
    if (windowProc_)
        windowProc_(event);
    else
        DefaultWindowProc(event);
}

void TForm::DefaultWindowProc(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
            Close();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.windowID != SDL_GetWindowID(window_)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE: Close(); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    FormActivate();
                    if (Application && Application->OnActivate) Application->OnActivate();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    FormDeactivate();
                    if (Application && Application->OnDeactivate) Application->OnDeactivate();
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    if (Application && Application->OnMinimize) Application->OnMinimize();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    if (Application && Application->OnRestore) Application->OnRestore();
                    break;
                default: break;
            }
            break;
        case SDL_KEYDOWN: {
            uint16_t key = VirtualKeyOf(event.key.keysym);
            if (key) FormKeyDown(key, ShiftStateOf(event.key.keysym.mod));
            // Windows also sends these three as characters.
            char c = 0;
            switch (event.key.keysym.sym) {
                case SDLK_RETURN: case SDLK_KP_ENTER: c = 13; break;
                case SDLK_BACKSPACE: c = 8; break;
                case SDLK_ESCAPE: c = 27; break;
                default: break;
            }
            if (c) FormKeyPress(c);
            break;
        }
        case SDL_TEXTINPUT:
            ForEachLatin1(event.text.text, [this](char c) { FormKeyPress(c); });
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT) FormClick();
            break;
        default: break;
    }
}

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
    Shutdown();
    if (Application == this) Application = nullptr;
}

void TApplication::Initialize() {
    // Our own handlers: SIGTERM, SIGINT (and SIGHUP, the terminal going
    // away) close the form like its close button; a second one ends the
    // program at once.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    // A console reader that goes away (zandrel | head) must not end the
    // program before it saves its settings: writes to it just fail.
    signal(SIGPIPE, SIG_IGN);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(std::string("cannot open the display: ") + SDL_GetError());
    sdlStarted_ = true;
}

void TApplication::CreateForm(std::unique_ptr<TForm> form) {
    mainForm_ = std::move(form);
    mainForm_->FormCreate();
}

WindowHandle TApplication::Handle() const { return mainForm_ ? mainForm_->Handle() : nullptr; }

void TApplication::AddTimer(TTimer* timer) { timers_.push_back(timer); }

void TApplication::RemoveTimer(TTimer* timer) { timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end()); }

void TApplication::CheckTimers() {
    uint32_t now = GetTickCount();
    // A handler may add or remove timers: walk a copy.
    std::vector<TTimer*> timers = timers_;
    for (TTimer* t : timers)
        if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) t->Check(now);
}

uint32_t TApplication::NextTimerDue() const {
    uint32_t now = GetTickCount(), due = UINT32_MAX;
    for (const TTimer* t : timers_) due = std::min(due, t->Remaining(now));
    return due;
}

void TApplication::Run() {
    if (!mainForm_ || terminated_) return;
    SDL_ShowWindow(mainForm_->Handle());
    bool idleDone = false;
    SDL_Event event;
    while (!terminated_) {
        if (quitSignal) {
            quitSignal = 0;
            mainForm_->Close();
            break;
        }
        bool any = false;
        while (!terminated_ && SDL_PollEvent(&event)) {
            mainForm_->Dispatch(event);
            any = true;
        }
        if (terminated_) break;
        uint32_t before = NextTimerDue();
        CheckTimers();
        if (any || before == 0) idleDone = false;
        if (!idleDone && OnIdle) {
            bool done = true;
            OnIdle(done);
            idleDone = done;
            continue;
        }
        // Nothing to do until the next event or timer.
        uint32_t wait = std::min(NextTimerDue(), kLongestWait);
        if (SDL_WaitEventTimeout(&event, static_cast<int>(wait))) {
            mainForm_->Dispatch(event);
            idleDone = false;
        }
    }
}

void TApplication::Shutdown() {
    mainForm_.reset();
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
}

void TApplication::ShowException(const char* what) { ShowMessageBox(what, Title.c_str()); }
