// Music: the pending/active/disabled state machine with its messages, the
// sequencer it drives (SDL_mixer with FluidSynth, on the disk audio
// driver), and the private temporary file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <filesystem>
#include <string>

#include "audio/Music.h"
#include "audio/Sequencer.h"
#include "audio/TempMidi.h"
#include "common/MessageError.h"
#include "data/GroupFile.h"
#include "kit/GrpWriter.h"
#include "platform/Tick.h"
#include "support/ConsoleCapture.h"
#include "support/DiskAudio.h"
#include "support/MusicFixtures.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
std::string Text(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

std::string Mode() {
    char reply[256] = "unset";
    SendSequencerCommand("status brom mode", reply, sizeof reply, nullptr);
    return reply;
}

bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        one = ShortPiece(8);
        two = ShortPiece(6, 64);
        path = dir.Write("m.grp", Text(WriteGrp({{"ONE.MID", one}, {"TWO.MID", two}})));
        ASSERT_TRUE(archive.Open(path.c_str()));
    }
    void TearDown() override {
        SetMusicMuted(0);
        StopMusic();
        musicState = MusicState();
    }
    // What was printed since the last call.
    std::string Printed() {
        std::string text = console.Text();
        console.Clear();
        return text == "\n" ? "" : text;
    }

    DiskAudio disk;
    TempDir dir;
    std::string path;
    std::vector<uint8_t> one, two;
    GroupFile archive;
    ConsoleCapture console;
};
}  // namespace

TEST_F(MusicTest, StatesAndMessages) {
    try {
        SelectMusic(&archive, "ABSENT.MID");
        ADD_FAILURE() << "no exception";
    } catch (const MessageError& e) {
        EXPECT_STREQ(e.what(), "Music file does not exist\n");
    }
    EXPECT_EQ(musicState.pending, 0);
    StopMusic();
    EXPECT_EQ(Printed(), "") << "stop with nothing active";

    // The second selection before a frame wins; one start happens.
    SelectMusic(&archive, "ONE.MID");
    SelectMusic(&archive, "TWO.MID");
    EXPECT_EQ(musicState.pending, 1);
    StartPendingMusic(nullptr);
    StartPendingMusic(nullptr);
    EXPECT_EQ(Printed(), "Loaded music TWO.MID\nStarted music TWO.MID\n");
    EXPECT_EQ(IsMusicActive(), 1);
    EXPECT_EQ(Mode(), "playing");
    EXPECT_EQ(Text(ReadFileBytes(TempMidiPath())), Text(two));

    // Muting closes the sequencer and keeps the piece; unmuting restarts it
    // silently.
    SetMusicMuted(1);
    EXPECT_EQ(Printed(), "Music stopped\n");
    EXPECT_EQ(IsMusicActive(), 1);
    EXPECT_EQ(Mode(), "") << "the alias is closed";
    EXPECT_TRUE(Exists(TempMidiPath()));
    SetMusicMuted(0);
    EXPECT_EQ(Printed(), "");
    EXPECT_EQ(Mode(), "playing");

    // A new piece while one plays stops the old one first.
    SelectMusic(&archive, "ONE.MID");
    StartPendingMusic(nullptr);
    EXPECT_EQ(Printed(), "Music stopped\nLoaded music ONE.MID\nStarted music ONE.MID\n");
    EXPECT_EQ(Text(ReadFileBytes(TempMidiPath())), Text(one));

    // Stopping while muted sends nothing and prints nothing, but the file
    // goes.
    SetMusicMuted(1);
    Printed();
    StopMusic();
    EXPECT_EQ(Printed(), "");
    EXPECT_EQ(IsMusicActive(), 0);
    EXPECT_FALSE(Exists(TempMidiPath()));

    // Starting while disabled writes the file and only says so; unmuting
    // plays it.
    SelectMusic(&archive, "TWO.MID");
    StartPendingMusic(nullptr);
    EXPECT_EQ(Printed(), "Loaded music TWO.MID\n");
    EXPECT_EQ(IsMusicActive(), 1);
    EXPECT_TRUE(Exists(TempMidiPath()));
    EXPECT_EQ(Mode(), "");
    SetMusicMuted(0);
    EXPECT_EQ(Mode(), "playing");
    StopMusic();
    EXPECT_EQ(Printed(), "Music stopped\n");
    EXPECT_FALSE(Exists(TempMidiPath()));
}

TEST_F(MusicTest, LongNamesAreCutTo255Characters) {
    std::string name(300, 'n');
    // No entry and no loose file of either length.
    EXPECT_THROW(SelectMusic(&archive, name.c_str()), MessageError);
    std::string loose = dir.File(std::string(255 - dir.Path().size() - 1, 'x'));
    ASSERT_EQ(loose.size(), 255u);
    dir.Write(loose.substr(dir.Path().size() + 1), Text(one));
    SelectMusic(&archive, (loose + "yz").c_str());  // the loose file is found under the cut name only
    EXPECT_EQ(std::string(musicState.entryName), loose);
}

TEST_F(MusicTest, PieceSoundsThroughTheSequencer) {
    SelectMusic(&archive, "ONE.MID");
    StartPendingMusic(nullptr);
    // The piece is made on a worker; the status waits for it, and the play
    // then begins (the frame loop's poll would start it the same way).
    ASSERT_EQ(Mode(), "playing");
    const double start = disk.Seconds();
    ASSERT_TRUE(disk.WaitFor(start + 1.05));
    StopMusic();
    // The piano notes start at once and last the whole piece.
    EXPECT_GT(disk.Rms(start + 0.2, start + 1.0), 300) << "FluidSynth rendered nothing";
}

TEST_F(MusicTest, TemporaryFileIsPrivate) {
    const std::string file = TempMidiPath();
    ASSERT_FALSE(file.empty());
    std::filesystem::path folder = std::filesystem::path(file).parent_path();
    EXPECT_EQ(std::filesystem::path(file).filename(), "tempmidi.~~~");
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    std::string base = runtime && std::filesystem::is_directory(runtime) ? runtime : "/tmp";
    if (getenv("TMPDIR") && !(runtime && std::filesystem::is_directory(runtime))) base = getenv("TMPDIR");
    EXPECT_EQ(std::filesystem::weakly_canonical(folder.parent_path()), std::filesystem::weakly_canonical(base));
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A link planted under the name is replaced, never written through.
    std::string victim = dir.Write("victim.txt", "keep me");
    ASSERT_EQ(symlink(victim.c_str(), file.c_str()), 0);
    SelectMusic(&archive, "ONE.MID");
    StartPendingMusic(nullptr);
    EXPECT_EQ(dir.Read("victim.txt"), "keep me");
    EXPECT_EQ(Text(ReadFileBytes(file)), Text(one));
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    StopMusic();
    EXPECT_FALSE(Exists(file));

    // A file that cannot be written leaves the piece silent and the state
    // machine going. (A file in the folder's place stops even root.)
    ASSERT_EQ(rmdir(folder.c_str()), 0);
    dir.Write("blocker", "");
    ASSERT_EQ(rename(dir.File("blocker").c_str(), folder.c_str()), 0);
    console.Clear();
    SelectMusic(&archive, "TWO.MID");
    StartPendingMusic(nullptr);
    EXPECT_EQ(Printed(), "Could not write the temporary music file\nLoaded music TWO.MID\nStarted music TWO.MID\n");
    EXPECT_EQ(IsMusicActive(), 1);
    EXPECT_EQ(Mode(), "") << "nothing to open";
    ASSERT_EQ(unlink(folder.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Nothing is ever written to the working directory.
    EXPECT_FALSE(Exists("tempmidi.~~~"));
}

TEST_F(MusicTest, SequencerCommandsAndTheirErrors) {
    std::string midi = dir.Write("a b.mid", Text(one));  // a space in the name
    std::string wav = dir.Write("x.wav", std::string("RIFF\x24\0\0\0WAVEfmt ", 16) + std::string(28, '\0'));
    struct Step {
        std::string command;
        uint32_t error;
        const char* reply;
    };
    const Step steps[] = {
        {"status brom mode", kSequencerNoSuchAlias, ""},
        {"open sequencer!" + wav + " alias brom", kSequencerCannotOpen, ""},
        {"open sequencer!" + dir.File("none.mid") + " alias brom", kSequencerCannotOpen, ""},
        {"open sequencer!" + midi + " alias brom", kSequencerOk, ""},
        {"open sequencer!" + midi + " alias other", kSequencerAliasInUse, ""},
        {"status brom mode", kSequencerOk, "stopped"},
        {"status other mode", kSequencerNoSuchAlias, ""},
        {"play brom notify", kSequencerOk, ""},
        {"status brom mode", kSequencerOk, "playing"},
        {"play brom from 7", kSequencerUnknownCommand, ""},
        {"pause brom", kSequencerUnknownCommand, ""},
        {"play brom from 0", kSequencerOk, ""},
        {"close brom", kSequencerOk, ""},
        {"status brom mode", kSequencerNoSuchAlias, ""},
        {"", kSequencerUnknownCommand, ""},
    };
    for (const Step& s : steps) {
        char reply[8] = "unset";
        EXPECT_EQ(SendSequencerCommand(s.command.c_str(), reply, sizeof reply, nullptr), s.error) << s.command;
        EXPECT_STREQ(reply, s.reply) << s.command;
    }
}

// An entry that is not a MIDI file (another kind of data, or too short for
// the header) is refused like a missing one, and the piece chosen before
// stays.
TEST_F(MusicTest, AnEntryThatIsNotMidiIsRefused) {
    std::string mixed = dir.Write("mixed.grp", Text(WriteGrp({{"ONE.MID", one}, {"LOGO.ANM", {'L', 'P', 'F', ' ', 0, 1}},
                                                              {"MTH.MID", {'M', 'T', 'h'}}})));
    GroupFile withOthers;
    ASSERT_TRUE(withOthers.Open(mixed.c_str()));
    SelectMusic(&withOthers, "ONE.MID");
    for (const char* entry : {"LOGO.ANM", "MTH.MID"}) {
        SCOPED_TRACE(entry);
        try {
            SelectMusic(&withOthers, entry);
            ADD_FAILURE() << "taken";
        } catch (const MessageError& e) {
            EXPECT_STREQ(e.what(), "Music file is not a MIDI file\n");
        }
        EXPECT_STREQ(musicState.entryName, "ONE.MID");
    }
    StartPendingMusic(nullptr);
    EXPECT_EQ(Printed(), "Loaded music ONE.MID\nStarted music ONE.MID\n");
}

// The private folder's name carries the process id; at start the folders
// of runs no longer alive are removed with their music file, and nothing
// else is: another running process's folder, a link, another file inside.
TEST(TempMidi, LeftoverFoldersOfDeadRunsAreRemoved) {
    EXPECT_NE(TempMidiPath().find("/zandrel-music-" + std::to_string(getpid()) + "-"), std::string::npos)
        << TempMidiPath();
    TempDir runtime, elsewhere;
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    ASSERT_GT(gone, 0);
    waitpid(gone, nullptr, 0);
    const std::string dead = runtime.File("zandrel-music-" + std::to_string(gone) + "-");
    const std::string alive = runtime.File("zandrel-music-" + std::to_string(getppid()) + "-Xy12Zw");
    for (const std::string& folder : {dead + "Ab12Cd", dead + "Ef34Gh", alive}) {
        ASSERT_TRUE(std::filesystem::create_directory(folder));
        runtime.Write(folder.substr(runtime.Path().size() + 1) + "/" + kTempMidiName, "MThd");
    }
    runtime.Write((dead + "Ef34Gh").substr(runtime.Path().size() + 1) + "/mine.txt", "keep");
    elsewhere.Write(kTempMidiName, "MThd");
    std::filesystem::create_directory_symlink(elsewhere.Path(), dead + "Link12");
    const char* before = getenv("XDG_RUNTIME_DIR");
    const std::string saved = before ? before : "";
    setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
    RemoveLeftoverMusicFolders();
    if (before) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(Exists(dead + "Ab12Cd"));
    EXPECT_TRUE(Exists(dead + "Ef34Gh/mine.txt"));
    EXPECT_FALSE(Exists(dead + "Ef34Gh/" + kTempMidiName));
    EXPECT_TRUE(Exists(alive + "/" + kTempMidiName));
    EXPECT_TRUE(Exists(dead + "Link12"));
    EXPECT_TRUE(Exists(elsewhere.File(kTempMidiName)));
}

// The piece (and with it the sound font) is made on a worker: a start
// returns while it is being made, and the play asked for begins once it
// is there. The hook holds the worker until the start has returned.
namespace {
std::mutex gateLock;
std::condition_variable gateChanged;
bool gateOpen = false, madeOnCaller = false;
std::thread::id caller;

void HoldUntilOpen() {
    if (std::this_thread::get_id() == caller) {
        madeOnCaller = true;  // waiting here would never end
        return;
    }
    std::unique_lock<std::mutex> lock(gateLock);
    gateChanged.wait(lock, [] { return gateOpen; });
}
}  // namespace

TEST_F(MusicTest, AStartReturnsBeforeThePieceIsMade) {
    caller = std::this_thread::get_id();
    gateOpen = madeOnCaller = false;
    SetSequencerLoadHook(HoldUntilOpen);
    SelectMusic(&archive, "ONE.MID");
    StartPendingMusic(nullptr);
    EXPECT_FALSE(madeOnCaller) << "the start made the piece itself";
    EXPECT_EQ(Printed(), "Loaded music ONE.MID\nStarted music ONE.MID\n");
    StartPendingMusic(nullptr);  // the next frame's poll does not wait either
    {
        std::lock_guard<std::mutex> lock(gateLock);
        gateOpen = true;
    }
    gateChanged.notify_all();
    EXPECT_EQ(Mode(), "playing");  // waits for the worker; the play asked for has begun

    // A close while the piece is being made waits for it and plays nothing.
    gateOpen = false;
    SelectMusic(&archive, "TWO.MID");
    StartPendingMusic(nullptr);
    std::thread opener([] {
        std::lock_guard<std::mutex> lock(gateLock);
        gateOpen = true;
        gateChanged.notify_all();
    });
    StopMusic();
    opener.join();
    EXPECT_EQ(Mode(), "") << "the alias is closed";
    SetSequencerLoadHook(nullptr);
}
