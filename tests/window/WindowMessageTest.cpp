// The event pump's messages: listeners see mouse motion and buttons before
// the form does, and a message posted from another thread reaches the
// form's window procedure on the loop's thread.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "platform/Forms.h"
#include "platform/WindowMessage.h"
#include "support/LoopGuard.h"

namespace {
// Counts the clicks that reach the form, so the tests can compare that number with what a listener
// saw.
class QuietForm : public TForm {
public:
    QuietForm() : TForm("Zandrel", 320, 200, 0, 0) {}
    int clicks = 0;
    void FormClick() override { ++clicks; }
};

// SDL copies the event into its queue, so the caller may change and push the same variable again.
void Push(SDL_Event e) { SDL_PushEvent(&e); }
}  // namespace

TEST(WindowMessage, ListenersSeeMouseBeforeTheForm) {
    TApplication application;
    application.Initialize();
    application.CreateForm(std::make_unique<QuietForm>());
    auto* form = static_cast<QuietForm*>(application.MainForm());

    std::vector<WindowMessage> seen;
    // Starts at -1 so that a listener which never sees a release is told apart from one that sees
    // it at zero clicks.
    int clicksWhenSeen = -1;
    int id = application.AddMessageListener([&](const WindowMessage& m) {
        if (m.kind == WindowMessage::Kind::MouseButton && !m.pressed) clicksWhenSeen = form->clicks;
        if (m.kind == WindowMessage::Kind::MouseMotion || m.kind == WindowMessage::Kind::MouseButton) seen.push_back(m);
    });
    SDL_Event e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.xrel = 7;
    e.motion.yrel = -3;
    Push(e);
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    Push(e);
    // The event is reused without clearing: only the type and the button change between the right
    // press and the left release.
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    Push(e);
    EXPECT_TRUE(application.ProcessMessages());

    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].dx, 7);
    EXPECT_EQ(seen[0].dy, -3);
    // SDL numbers left as 1 and right as 3, while the message carries 0 for left and 1 for right.
    EXPECT_EQ(seen[1].button, 1);
    EXPECT_TRUE(seen[1].pressed);
    EXPECT_EQ(seen[2].button, 0);
    EXPECT_FALSE(seen[2].pressed);
    // Zero here and one on the next line prove the order: the listener ran on the release before
    // the form counted its click.
    EXPECT_EQ(clicksWhenSeen, 0);
    EXPECT_EQ(form->clicks, 1);

    application.RemoveMessageListener(id);
    // The event still holds the left release, so the form's count rises to 2 while the list stays
    // at three: removal silences the listener alone.
    Push(e);
    application.ProcessMessages();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(form->clicks, 2);
}

TEST(WindowMessage, PostedFromAnotherThreadReachesTheWindowProcedure) {
    TApplication application;
    application.Initialize();
    application.CreateForm(std::make_unique<QuietForm>());
    TForm* form = application.MainForm();

    // A default thread id equals no running thread, so the last check fails if the handler never
    // ran.
    std::thread::id loopThread = std::this_thread::get_id(), handledOn;
    std::vector<WindowMessage> posted;
    form->SetWindowProc([&](const WindowMessage& m) {
        if (m.kind == WindowMessage::Kind::Posted) {
            posted.push_back(m);
            handledOn = std::this_thread::get_id();
            form->Close();
        } else {
            form->DefaultWindowProc(m);
        }
    });
    std::thread sender([] { EXPECT_TRUE(PostWindowMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 42)); });
    // Joined before the loop starts, so the message has to wait in the queue until Run picks it
    // up.
    sender.join();
    // Bounded: the loop ends when the message arrives, or after a second.
    {
        LoopGuard guard(1000);
        application.Run();
    }

    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, MM_MCINOTIFY);
    EXPECT_EQ(posted[0].wParam, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(posted[0].lParam, 42);
    EXPECT_EQ(handledOn, loopThread);
}
