// Music loops through the main loop: the end of a piece, noticed on the
// audio thread, reaches the form's window procedure on the loop's thread as
// MM_MCINOTIFY, and the window procedure plays the piece again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "audio/Music.h"
#include "audio/Sequencer.h"
#include "data/GroupFile.h"
#include "kit/GrpWriter.h"
#include "platform/Forms.h"
#include "platform/WindowMessage.h"
#include "support/LoopGuard.h"
#include "support/ConsoleCapture.h"
#include "support/DiskAudio.h"
#include "support/MusicFixtures.h"
#include "support/TempDir.h"

namespace {
class QuietForm : public TForm {
public:
    QuietForm() : TForm("Zandrel", 320, 200, 0, 0) {}
};

std::string Mode() {
    char reply[256] = "unset";
    SendSequencerCommand("status brom mode", reply, sizeof reply, nullptr);
    return reply;
}
}  // namespace

TEST(MusicLoop, EndOfPieceReachesTheLoopAndRestartsIt) {
    DiskAudio disk;
    ConsoleCapture console;
    TempDir dir;
    std::vector<uint8_t> piece = ShortPiece(1);  // half a second
    std::vector<uint8_t> grp = WriteGrp({{"LOOP.MID", piece}});
    std::string path = dir.Write("m.grp", std::string(grp.begin(), grp.end()));
    GroupFile archive;
    ASSERT_TRUE(archive.Open(path.c_str()));

    TApplication application;
    application.Initialize();
    application.CreateForm(std::make_unique<QuietForm>());
    TForm* form = application.MainForm();

    // What the program's window procedure does with the notification.
    const std::thread::id loopThread = std::this_thread::get_id();
    int notifications = 0;
    std::vector<std::string> modesAfter;
    bool offThread = false;
    form->SetWindowProc([&](const WindowMessage& m) {
        if (m.kind == WindowMessage::Kind::Posted && m.message == MM_MCINOTIFY && IsMusicActive()) {
            offThread |= std::this_thread::get_id() != loopThread;
            if (++notifications < 3) {
                RepeatMusicIfStopped(form->Handle());
                modesAfter.push_back(Mode());
            } else {
                StopMusic();
                form->Close();
            }
            return;
        }
        form->DefaultWindowProc(m);
    });
    // The frame loop starts the selected piece at the end of its frame.
    application.OnIdle = [&](bool& done) {
        StartPendingMusic(form->Handle());
        done = true;
    };
    SelectMusic(&archive, "LOOP.MID");

    {
        LoopGuard guard(8000);
        application.Run();
    }
    StopMusic();

    EXPECT_EQ(notifications, 3) << "the piece ended three times";
    EXPECT_FALSE(offThread);
    EXPECT_EQ(modesAfter, (std::vector<std::string>{"playing", "playing"}));
    EXPECT_TRUE(console.Contains("Started music LOOP.MID"));
    // Three plays back to back, each holding its half-second note. The
    // output starts when the device opens, before the sound font has
    // loaded, so the plays are timed from the first sound.
    std::string profile;
    double onset = -1;
    for (double t = 0; t < disk.Seconds(); t += 0.05) {
        double rms = disk.Rms(t, t + 0.05);
        if (onset < 0 && rms > 300) onset = t;
        profile += std::to_string(static_cast<int>(rms)) + " ";
    }
    ASSERT_GE(onset, 0) << "no sound at all";
    ASSERT_GT(disk.Seconds(), onset + 1.4);
    for (double start : {onset, onset + 0.5, onset + 1.0})
        EXPECT_GT(disk.Rms(start + 0.1, start + 0.35), 300) << "play at " << start << " s; RMS by 0.05 s: " << profile;
    application.Shutdown();
}
