// The forms library the shell is written against: the application object
// with its idle loop, the main form with its events, and the form's timer,
// all on one SDL window and one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/Keys.h"
#include "platform/WindowMessage.h"

union SDL_Event;
class TForm;

// A timer checked by the application loop on the main thread; it fires when
// Interval milliseconds have passed since it last fired (or was enabled).
class TTimer {
public:
    explicit TTimer(std::function<void()> onTimer, uint32_t interval = 1000);
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    uint32_t Interval;
    bool Enabled = true;
    std::function<void()> OnTimer;

    // Starts the interval again from now.
    void Restart(uint32_t now) { start_ = now; }
    // Fires when due; returns whether it fired.
    bool Check(uint32_t now);
    // Milliseconds until it is due (0 when due, UINT32_MAX when disabled).
    uint32_t Remaining(uint32_t now) const;

private:
    uint32_t start_;
};

// The window procedure: gets every message of the form's window first. The
// default one turns messages into the form's handlers.
using WindowProcedure = std::function<void(const WindowMessage&)>;
// A device listening on the event pump (the mouse): sees every message
// before the form does.
using MessageListener = std::function<void(const WindowMessage&)>;

class TForm {
public:
    // The window is made hidden; the application shows it when it runs.
    // Without a window (withWindow false) the form's state and handlers work
    // alone, so that they can be driven without a display; Handle() is null.
    TForm(const char* caption, int clientWidth, int clientHeight, int left, int top, bool withWindow = true);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    int ClientWidth() const;
    int ClientHeight() const;
    void SetClientWidth(int width);
    void SetClientHeight(int height);
    WindowHandle Handle() const { return window_; }

    // Runs FormClose, then ends the application. Repeated calls do nothing.
    void Close();
    bool Closing() const { return closing_; }

    // The events the form binds.
    virtual void FormCreate() {}
    virtual void FormActivate() {}
    virtual void FormDeactivate() {}
    virtual void FormClick() {}
    virtual void FormClose() {}
    // The handlers may set key to 0 to consume it.
    virtual void FormKeyDown(uint16_t& key, ShiftState shift) { (void)key; (void)shift; }
    virtual void FormKeyPress(char& key) { (void)key; }

    // Replaces the window procedure; DefaultWindowProc stays callable.
    void SetWindowProc(WindowProcedure procedure) { windowProc_ = std::move(procedure); }
    void DefaultWindowProc(const WindowMessage& message);
    void Dispatch(const WindowMessage& message);

private:
    SDL_Window* window_ = nullptr;
    int width_ = 0, height_ = 0;  // the client size of a form without a window
    bool closing_ = false;
    WindowProcedure windowProc_;
};

class TApplication {
public:
    TApplication();
    ~TApplication();

    // Starts the SDL services the program uses and routes SIGTERM and SIGINT
    // to the main form's Close. Throws std::runtime_error when no display
    // can be opened.
    void Initialize();
    void SetTitle(const std::string& title) { Title = title; }

    // Takes the main form; its FormCreate runs here, after its constructor.
    void CreateForm(std::unique_ptr<TForm> form);
    // Shows the main form and runs the loop until Terminate.
    void Run();
    // Hands every waiting event to the listeners and the main form; returns
    // whether there was any.
    bool ProcessMessages();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    // Releases the main form (its destructor runs) and SDL.
    void Shutdown();

    // The window used in full screen: the main form's window.
    WindowHandle Handle() const;
    TForm* MainForm() const { return mainForm_.get(); }

    // Shows an exception that escaped the program.
    void ShowException(const char* what);

    std::string Title;
    // Called when no event waits; leave done false to be called again at once.
    std::function<void(bool& done)> OnIdle;
    std::function<void()> OnActivate;
    std::function<void()> OnDeactivate;
    std::function<void()> OnMinimize;
    std::function<void()> OnRestore;

    // Listeners on the event pump; the number returned removes it again.
    int AddMessageListener(MessageListener listener);
    void RemoveMessageListener(int id);

    // Timers register themselves here.
    void AddTimer(TTimer* timer);
    void RemoveTimer(TTimer* timer);

private:
    void CheckTimers();
    uint32_t NextTimerDue() const;

    std::unique_ptr<TForm> mainForm_;
    void Deliver(const SDL_Event& event);

    std::vector<TTimer*> timers_;
    std::vector<std::pair<int, MessageListener>> listeners_;
    int nextListener_ = 1;
    bool terminated_ = false;
    bool sdlStarted_ = false;
};

// The one application object.
extern TApplication* Application;

// Brings a window to the top of the window order (no move, no resize).
void RaiseWindow(WindowHandle window);

// Sleeps up to milliseconds, waking as soon as a message waits (it stays
// queued for the loop).
void WaitForMessage(uint32_t milliseconds);

// True once SIGTERM or SIGINT arrived (cleared when the loop acts on it).
bool QuitSignalPending();
