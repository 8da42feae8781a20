#include "platform/Forms.h"

#include <SDL.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/EventTranslate.h"
#include "platform/GLContext.h"
#include "platform/MessageBox.h"
#include "platform/StartupTrace.h"
#include "platform/Tick.h"

TApplication* Application = nullptr;

namespace {
volatile std::sig_atomic_t quitSignal = 0;

// Only sets a flag, since little else is allowed inside a signal handler; the real work happens
// later in Run.
void OnQuitSignal(int) { quitSignal = 1; }

// Waits are cut into short slices so that a signal is acted on promptly.
constexpr uint32_t kLongestWait = 50;

}  // namespace

bool QuitSignalPending() { return quitSignal != 0; }

void WaitForMessage(uint32_t milliseconds) {
    // In slices, so that a signal is acted on promptly.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(milliseconds, kLongestWait)));
}

void RaiseWindow(WindowHandle window) {
    if (window) SDL_RaiseWindow(window);
}

TTimer::TTimer(std::function<void()> onTimer, uint32_t interval)
    : Interval(interval), OnTimer(std::move(onTimer)), start_(GetTickCount()) {
    // The application stores a bare pointer, which the destructor removes again. A timer made
    // while Application is null is not registered and the loop will not check it.
    if (Application) Application->AddTimer(this);
}

TTimer::~TTimer() {
    if (Application) Application->RemoveTimer(this);
}

bool TTimer::Check(uint32_t now) {
    // Unsigned subtraction survives the tick counter wrapping: from 0xFFFFFFFB to 5 it gives 10
    // milliseconds.
    if (!Enabled || now - start_ < Interval) return false;
    // Set before the handler runs, so a Restart made inside it is kept. Counting from now also
    // avoids catch-up bursts: a 1000 ms timer started at 0 and first checked at 3500 fires once
    // and is next due at 4500.
    start_ = now;
    if (OnTimer) OnTimer();
    return true;
}

uint32_t TTimer::Remaining(uint32_t now) const {
    if (!Enabled) return UINT32_MAX;
    uint32_t elapsed = now - start_;
    return elapsed >= Interval ? 0 : Interval - elapsed;
}

TForm::TForm(const char* caption, int clientWidth, int clientHeight, int left, int top, bool withWindow)
    : width_(clientWidth), height_(clientHeight) {
    if (!withWindow) return;
    // OpenGL-capable from the start, so that every renderer can be made on it
    // in turn, and resizable: the form's Resized message lets the picture
    // follow. The visual, with its depth and stencil bits, is fixed here.
    window_ = CreateGLWindow(caption, left, top, clientWidth, clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window_) throw std::runtime_error(std::string("cannot create the window: ") + SDL_GetError());
}

TForm::~TForm() {
    if (window_) SDL_DestroyWindow(window_);
}

int TForm::ClientWidth() const {
    if (!window_) return width_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int TForm::ClientHeight() const {
    if (!window_) return height_;
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

void TForm::SetClientWidth(int width) {
    // SDL sets both dimensions together, so the current height is passed back unchanged.
    if (window_)
        SDL_SetWindowSize(window_, width, ClientHeight());
    else
        width_ = width;
}

void TForm::SetClientHeight(int height) {
    if (window_)
        SDL_SetWindowSize(window_, ClientWidth(), height);
    else
        height_ = height;
}

void TForm::Close() {
    if (closing_) return;
    // Set before FormClose, so that a Close called from inside that handler returns at once
    // instead of recursing.
    closing_ = true;
    FormClose();
    if (Application && Application->MainForm() == this) Application->Terminate();
}

// An installed procedure replaces the default entirely; it has to call DefaultWindowProc itself
// for the form's handlers to run.
void TForm::Dispatch(const WindowMessage& message) {
    if (windowProc_)
        windowProc_(message);
    else
        DefaultWindowProc(message);
}

void TForm::DefaultWindowProc(const WindowMessage& message) {
    using Kind = WindowMessage::Kind;
    switch (message.kind) {
        case Kind::Quit:
        case Kind::Close: Close(); break;
        case Kind::FocusGained:
            FormActivate();
            if (Application && Application->OnActivate) Application->OnActivate();
            break;
        case Kind::FocusLost:
            FormDeactivate();
            if (Application && Application->OnDeactivate) Application->OnDeactivate();
            break;
        case Kind::Minimized:
            if (Application && Application->OnMinimize) Application->OnMinimize();
            break;
        case Kind::Restored:
            if (Application && Application->OnRestore) Application->OnRestore();
            break;
        case Kind::KeyDown: {
            // The handlers take references and may change the value, so they get a local copy of
            // the constant message. Zero means there is no key, or no character, to report.
            uint16_t key = message.key;
            if (key) FormKeyDown(key, message.shift);
            char c = message.character;
            if (c) FormKeyPress(c);
            break;
        }
        case Kind::Text:
            for (const char* p = message.text; *p; ++p) {
                char c = *p;
                FormKeyPress(c);
            }
            break;
        case Kind::MouseButton:
            // A click is reported on the release of button 0, not on the press.
            if (message.button == 0 && !message.pressed) FormClick();
            break;
        default: break;
    }
}

namespace {
bool OnScreenDriver(const char* driver) {
    return driver && (strcmp(driver, "x11") == 0 || strcmp(driver, "wayland") == 0);
}

std::string DisplayName() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = getenv(name); value && *value) return value;
    return "";
}
}  // namespace

TApplication::TApplication() { Application = this; }

TApplication::~TApplication() {
    // Runs while Application is still set, so that timers destroyed along with the form can
    // unregister themselves.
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
    // A display that refuses the connection (one busy resetting, say) makes
    // SDL go on with a driver that draws off screen: the program would run
    // with no window until killed. A driver chosen by hand is the caller's.
    const char* chosen = getenv("SDL_VIDEODRIVER");
    if (!(chosen && *chosen) && !OnScreenDriver(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        throw std::runtime_error(std::string("cannot open the display ") + DisplayName());
    }
    sdlStarted_ = true;
    EnablePostedMessages();
}

void TApplication::CreateForm(std::unique_ptr<TForm> form) {
    // Stored before FormCreate runs, so that handler can already use MainForm and Handle.
    mainForm_ = std::move(form);
    mainForm_->FormCreate();
}

WindowHandle TApplication::Handle() const { return mainForm_ ? mainForm_->Handle() : nullptr; }

int TApplication::AddMessageListener(MessageListener listener) {
    listeners_.emplace_back(nextListener_, std::move(listener));
    // Numbers start at 1 and go up with each call, so a removed listener's number is not handed to
    // the next one.
    return nextListener_++;
}

void TApplication::RemoveMessageListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& l) { return l.first == id; }),
                     listeners_.end());
}

void TApplication::Deliver(const SDL_Event& event) {
    WindowMessage message;
    uint32_t windowId = mainForm_ ? SDL_GetWindowID(mainForm_->Handle()) : 0;
    if (!TranslateEvent(event, windowId, message)) return;
    // A listener may remove itself: walk a copy.
    auto listeners = listeners_;
    // Because a copy is walked, a listener removed by another one during this loop still receives
    // the current message.
    for (const auto& l : listeners) l.second(message);
    if (mainForm_) mainForm_->Dispatch(message);
}

bool TApplication::ProcessMessages() {
    bool any = false;
    SDL_Event event;
    // Stops as soon as a handler terminates the application, leaving later events in the queue.
    // Events without a translation still count as activity.
    while (!terminated_ && SDL_PollEvent(&event)) {
        Deliver(event);
        any = true;
    }
    return any;
}

void TApplication::AddTimer(TTimer* timer) { timers_.push_back(timer); }

void TApplication::RemoveTimer(TTimer* timer) { timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end()); }

void TApplication::CheckTimers() {
    uint32_t now = GetTickCount();
    // A handler may add or remove timers: walk a copy.
    std::vector<TTimer*> timers = timers_;
    for (TTimer* t : timers)
        if (std::find(timers_.begin(), timers_.end(), t) != timers_.end()) t->Check(now);
}

// Gives UINT32_MAX when no timer is registered or enabled; Run caps that before waiting.
uint32_t TApplication::NextTimerDue() const {
    uint32_t now = GetTickCount(), due = UINT32_MAX;
    for (const TTimer* t : timers_) due = std::min(due, t->Remaining(now));
    return due;
}

void TApplication::Run() {
    if (!mainForm_ || terminated_) return;
    SDL_ShowWindow(mainForm_->Handle());
    StartupMark("window");
    bool idleDone = false;
    SDL_Event event;
    while (!terminated_) {
        if (quitSignal) {
            quitSignal = 0;
            mainForm_->Close();
            break;
        }
        bool any = ProcessMessages();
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
            Deliver(event);
            idleDone = false;
        }
    }
}

void TApplication::Shutdown() {
    // The form goes first because its destructor destroys an SDL window, which has to happen
    // before SDL_Quit. A second call, as from the destructor, finds nothing left to release.
    mainForm_.reset();
    if (sdlStarted_) {
        SDL_Quit();
        sdlStarted_ = false;
    }
}

void TApplication::ShowException(const char* what) { ShowMessageBox(what, Title.c_str()); }
