#include "audio/Sequencer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "audio/MidiLength.h"
#include "audio/MixerDevice.h"
#include "platform/WindowMessage.h"

namespace {
// Making the synthesiser for a piece loads the whole sound font, which
// takes long enough to freeze the frame loop; so a worker does it, and the
// main thread takes the result over when a command needs it or when the
// loop polls (SequencerPoll), starting a play that was asked for meanwhile.
// One worker serves every load, so that the font's memory is taken from and
// given back to the same allocator arena each time.
struct Load {
    std::future<Mix_Music*> music;
};

class Loader {
public:
    ~Loader() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            quit_ = true;
        }
        changed_.notify_all();
        if (worker_) SDL_WaitThread(worker_, nullptr);
    }
    std::future<Mix_Music*> Make(SDL_RWops* source, void (*hook)()) {
        std::packaged_task<Mix_Music*()> job([source, hook] {
            if (hook) hook();
            // MIDI only, whatever else the bytes might decode as.
            return Mix_LoadMUSType_RW(source, MUS_MID, 1);
        });
        std::future<Mix_Music*> result = job.get_future();
        {
            std::lock_guard<std::mutex> guard(lock_);
            jobs_.push_back(std::move(job));
            // An SDL thread, so that what SDL keeps per thread (its error
            // text, set by the decoders a load tries) goes when it ends.
            if (!worker_) worker_ = SDL_CreateThread(
                [](void* self) { static_cast<Loader*>(self)->Work(); return 0; }, "music loader", this);
        }
        changed_.notify_all();
        return result;
    }

private:
    void Work() {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            changed_.wait(guard, [this] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            std::packaged_task<Mix_Music*()> job = std::move(jobs_.front());
            jobs_.pop_front();
            guard.unlock();
            job();
            // The loop may be waiting for a message: with this one it polls
            // again and finds the piece ready.
            PostWindowMessage(WM_NULL, 0, 0);
            guard.lock();
        }
    }
    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<std::packaged_task<Mix_Music*()>> jobs_;
    SDL_Thread* worker_ = nullptr;
    bool quit_ = false;
};

struct Device {
    std::string alias;
    bool open = false;
    Mix_Music* music = nullptr;
    std::unique_ptr<Load> loading;  // the piece is still being made
    bool playWhenLoaded = false, notifyWhenLoaded = false;
};
Device device;
void (*loadHook)() = nullptr;
Loader loader;

// Set while a play with notify is outstanding; whoever clears it first
// (the end of the piece on the audio thread, or a close or new play on
// the main thread) decides whether the notification is posted.
std::atomic<bool> notifyArmed{false};
// The piece's length in output frames (0 when unknown), the frames mixed
// while it played, and whether it has reached its end.
std::atomic<uint64_t> endFrames{0};
std::atomic<uint64_t> playedFrames{0};
std::atomic<bool> ended{false};
int frameBytes = 4;

void OnMusicFinished() {
    ended = true;
    if (notifyArmed.exchange(false)) PostWindowMessage(MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, 0);
}

// Runs on the audio thread after each buffer is mixed: the piece ends when
// its last event has played, not when its last notes have died away.
void CountPlayed(int, void*, int length, void*) {
    if (ended || !Mix_PlayingMusic()) return;
    uint64_t played = playedFrames += static_cast<uint64_t>(length / frameBytes);
    uint64_t end = endFrames;
    if (end > 0 && played >= end) OnMusicFinished();
}

// The file's playing time; -1 when it is no whole standard MIDI file.
double PieceSeconds(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return in.bad() ? -1 : MidiSeconds(bytes.data(), bytes.size());
}

void SetReply(char* reply, uint32_t length, const char* text) {
    if (!reply || length == 0) return;
    strncpy(reply, text, length - 1);
    reply[length - 1] = '\0';
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

bool Exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

void Halt() {
    notifyArmed = false;
    Mix_HaltMusic();
}

uint32_t Open(const std::string& command) {
    // "open sequencer!FILE alias NAME"; FILE may hold spaces.
    const std::string prefix = "open sequencer!", marker = " alias ";
    size_t at = command.rfind(marker);
    if (command.compare(0, prefix.size(), prefix) != 0 || at == std::string::npos || at < prefix.size())
        return kSequencerUnknownCommand;
    std::string file = command.substr(prefix.size(), at - prefix.size());
    std::vector<std::string> alias = Words(command.substr(at + marker.size()));
    if (alias.size() != 1) return kSequencerUnknownCommand;
    if (device.open) return kSequencerAliasInUse;
    // The synthesiser takes any bytes here and fails only when playing.
    double seconds = PieceSeconds(file);
    if (seconds < 0) return kSequencerCannotOpen;
    if (OpenMixer() != MixerOpenResult::Opened) return kSequencerCannotOpen;
    if (*SequencerSoundFonts()) Mix_SetSoundFonts(SequencerSoundFonts());
    SDL_RWops* source = SDL_RWFromFile(file.c_str(), "rb");
    if (!source) {
        CloseMixer();
        return kSequencerCannotOpen;
    }
    auto load = std::make_unique<Load>();
    load->music = loader.Make(source, loadHook);
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    frameBytes = std::max(1, channels * (SDL_AUDIO_BITSIZE(format) / 8));
    endFrames = static_cast<uint64_t>(seconds * rate);
    Mix_HookMusicFinished(OnMusicFinished);
    Mix_RegisterEffect(MIX_CHANNEL_POST, CountPlayed, nullptr, nullptr);
    device.alias = alias[0];
    device.open = true;
    device.loading = std::move(load);
    return kSequencerOk;
}

uint32_t Play(bool notify) {
    Halt();
    playedFrames = 0;
    ended = false;
    notifyArmed = notify;
    if (!device.music || Mix_PlayMusic(device.music, 0) != 0) {
        notifyArmed = false;
        return kSequencerCannotPlay;
    }
    return kSequencerOk;
}

// Takes the worker's piece over (waiting for it unless only a finished one
// is wanted) and starts the play asked for while it was being made.
void FinishLoad(bool wait) {
    if (!device.loading) return;
    std::future<Mix_Music*>& music = device.loading->music;
    if (!wait && music.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    device.music = music.get();
    device.loading.reset();
    if (device.playWhenLoaded) Play(device.notifyWhenLoaded);
    device.playWhenLoaded = false;
}

// At exit a piece still being made is taken over like a finished one, so
// that the device holds it either way.
struct TakeLoadAtExit {
    ~TakeLoadAtExit() {
        device.playWhenLoaded = false;
        FinishLoad(true);
    }
} takeLoadAtExit;

void Close() {
    device.playWhenLoaded = false;
    FinishLoad(true);
    Halt();
    Mix_UnregisterEffect(MIX_CHANNEL_POST, CountPlayed);
    Mix_FreeMusic(device.music);
    device = Device();
    CloseMixer();
}
}  // namespace

const char* SequencerSoundFonts() {
    static std::string fonts;
    const char* env = getenv("SDL_SOUNDFONTS");
    if (env && *env) return env;
    if (fonts.empty()) {
        for (const char* candidate : {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
                                      "/usr/share/sounds/sf3/default-GM.sf3", "/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                      "/usr/share/soundfonts/default.sf2"}) {
            if (Exists(candidate)) {
                fonts = candidate;
                break;
            }
        }
    }
    return fonts.c_str();
}

uint32_t SendSequencerCommand(const char* command, char* reply, uint32_t replyLength, WindowHandle callback) {
    (void)callback;  // the program has one window; the pump delivers there
    SetReply(reply, replyLength, "");
    if (!command) return kSequencerUnknownCommand;
    std::string text = command;
    std::vector<std::string> words = Words(text);
    if (words.empty()) return kSequencerUnknownCommand;
    if (words[0] == "open") return Open(text);
    if (words.size() < 2) return kSequencerUnknownCommand;
    if (!device.open || words[1] != device.alias) return kSequencerNoSuchAlias;

    if (words[0] == "close" && words.size() == 2) {
        Close();
        return kSequencerOk;
    }
    if (words[0] == "status" && words.size() == 3 && words[2] == "mode") {
        FinishLoad(true);
        SetReply(reply, replyLength, !ended && Mix_PlayingMusic() ? "playing" : "stopped");
        return kSequencerOk;
    }
    if (words[0] == "play") {
        bool notify = false;
        for (size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "notify") {
                notify = true;
            } else if (words[i] == "from" && i + 1 < words.size() && words[i + 1] == "0") {
                ++i;  // every play starts at the beginning
            } else {
                return kSequencerUnknownCommand;
            }
        }
        if (device.loading) {
            device.playWhenLoaded = true;
            device.notifyWhenLoaded = notify;
            return kSequencerOk;
        }
        return Play(notify);
    }
    return kSequencerUnknownCommand;
}

void SequencerPoll() { FinishLoad(false); }

void SetSequencerLoadHook(void (*hook)()) { loadHook = hook; }
