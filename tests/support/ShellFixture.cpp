/*
 * Builds the main form on substitute services: a settings file in a temporary folder, a recording
 * renderer and sound engine, and a tick read from now. The form asks for these through callbacks,
 * which note each renderer request and leave plain pointers for the test to inspect. Tests then
 * call the form's handlers and frame loop directly.
 */
#include "support/ShellFixture.h"

#include "audio/RTSFile.h"
#include "common/Paths.h"
#include "console/Console.h"

std::string DemoArchivePath() { return JoinPath(ZANDREL_BUILD_DATA_DIR, "zvelta.grp"); }

ShellFixture::ShellFixture(const ShellFixtureOptions& options) {
    // These globals outlive a fixture, so they are set before the form exists to keep one test's
    // values out of the next.
    currentSector = -1;
    leftButtonHeld = rightButtonHeld = 0;
    consoleInWindow = options.separateConsole ? 0 : 1;
    ShellServices s;
    s.settingsPath = dir.File("zandrel.ini");
    if (!options.settings.empty()) dir.Write("zandrel.ini", options.settings);
    s.window = false;
    s.defaultDirectory = ZANDREL_BUILD_DATA_DIR;
    // Path and voices are captured by value, because options may be a temporary that ends with the
    // constructor call.
    s.openArchives = [path = options.archive.empty() ? DemoArchivePath() : options.archive,
                      voices = options.voiceArchive](std::string&, SettingsStore&) {
        OpenedArchives opened;
        opened.archive = std::make_unique<GroupFile>();
        opened.archive->Open(path.c_str());
        if (!voices.empty()) {
            opened.voiceArchive = std::make_unique<RTSFile>();
            // A voice archive that does not open is dropped, leaving the pointer null as if none
            // had been asked for.
            if (!opened.voiceArchive->Open(voices.c_str())) opened.voiceArchive.reset();
        }
        return opened;
    };
    s.createRenderer = [this, options](int driver, InstanceHandle, WindowHandle, int width, int height, int depth) {
        driversCreated.push_back(driver);
        made.push_back({driver, width, height, depth});
        auto r = std::make_unique<RecordingRender>(width, height, false);
        // readyOf decides first, then driver 2 counts as ready, then ready applies. With ready = 0
        // and no readyOf, drivers 0 and 1 answer 0 and driver 2 answers 1.
        r->ready = options.readyOf ? options.readyOf(driver) : driver == 2 ? 1 : options.ready;
        r->offered16 = options.offered16;
        r->offered32 = options.offered32;
        // The caller receives ownership, so render is valid only while that renderer lives.
        render = r.get();
        return std::unique_ptr<Render>(std::move(r));
    };
    s.createSoundEngine = [this](WindowHandle) {
        auto engine = std::make_unique<RecordingSound>();
        sound = engine.get();
        return std::unique_ptr<SoundEngine>(std::move(engine));
    };
    s.tick = [this] { return now; };
    if (options.desktopWidth > 0)
        s.usableDesktop = [w = options.desktopWidth, h = options.desktopHeight](WindowHandle, int& width, int& height) {
            width = w;
            height = h;
            return true;
        };
    form = std::make_unique<TForm1>(std::move(s));
    if (options.create) form->FormCreate();
}

ShellFixture::~ShellFixture() {
    // The form goes first, while the members declared after it, which the callbacks write to,
    // still exist.
    form.reset();
    currentSector = -1;
    consoleInWindow = 1;
}

std::vector<int> ShellFixture::SlotsPlayed() const {
    std::vector<int> slots;
    for (const auto& p : sound->plays) {
        int slot = -1;
        // The search stops at the first match, which gives the lowest slot when several share a
        // sample.
        for (int i = 0; i < 19 && slot < 0; ++i)
            if (form->sounds[i] == p.sample) slot = i;
        slots.push_back(slot);
    }
    return slots;
}

void RecordingSound::SetChannelGroup(int32_t channel, int32_t group) {
    log.push_back("SetChannelGroup " + std::to_string(channel) + " " + std::to_string(group));
}

int32_t RecordingSound::PlaySound(const SoundSample* sample, int32_t group, int32_t) {
    plays.push_back({sample, group});
    return sample ? 0 : -1;
}

void RecordingSound::StopChannel(int32_t channel) { log.push_back("StopChannel " + std::to_string(channel)); }

void RecordingSound::SetMuted(int32_t muted) { log.push_back("SetMuted " + std::to_string(muted)); }

bool ShellFixture::Frame() {
    bool done = true;
    form->IdleFrame(done);
    return done;
}

void ShellFixture::KeyDown(uint16_t key, ShiftState shift) { form->FormKeyDown(key, shift); }

void ShellFixture::TypeLine(const std::string& text) {
    // The in-window console takes keys only while it shows.
    if (consoleInWindow && !ConsoleIsOpen()) ConsoleToggleNow();
    for (char c : text) form->FormKeyPress(c);
    char enter = 13;
    form->FormKeyPress(enter);
}

std::vector<std::string> ShellFixture::ConsoleLines() const {
    std::vector<std::string> lines;
    for (int r = 0; consoleLines && r < consoleRows; ++r) {
        std::string line = consoleLines[r];
        // For a row of spaces the search gives npos, and npos + 1 wraps to 0, so the whole row is
        // erased.
        line.erase(line.find_last_not_of(' ') + 1);
        // Blank rows are kept only between text: "", "a", "", "b", "" gives "a", "", "b".
        if (!line.empty() || !lines.empty()) lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}
