// menu PAGE OUT.png: one menu page over the menu background, drawn by the
// main form's own menu code on a renderer of the tool's choosing, so that
// the front end can be looked at and compared like the level stills.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"
#include "data/GroupFile.h"
#include "platform/GLContext.h"
#include "platform/Png.h"
#include "render/FrameCapture.h"
#include "render/Render.h"
#include "render/RenderFactory.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "zandrel-tool/Tool.h"

namespace {

// Draws a single menu page to a PNG by running a TForm1 on services the tool supplies. RunMenu
// checks the options, page, cursor and renderer name before it creates anything, then gives the
// form callbacks that open the archive and make the renderer. FormCreate has to run before the
// page is set and MenuFrame is called, and the picture is fetched through the renderer in the
// global activeRender. If the wanted renderer did not come up, the form's console lines are copied
// to stderr. The page names listed in an error are read from menuPages.
std::string PageNames() {
    std::string names;
    for (const MenuPageName& p : menuPages) names += std::string(names.empty() ? "" : ", ") + p.name;
    return names;
}

// The extra %c catches trailing text: 640x480 converts two fields and passes, 640x480px converts
// three and fails. A refused text may already have changed w and h, so the caller must not use
// them after false.
bool ParseSize(const std::string& text, int& w, int& h) {
    char extra = 0;
    return sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) == 2 && w >= 1 && h >= 1 && w <= 8192 && h <= 8192;
}

// The window a GL-drawn renderer needs, made once the form asks for it and
// gone after the form.
struct ToolWindow {
    WindowHandle window = nullptr;
    // Set only after the video subsystem has started, so the destructor quits just what was begun
    // here.
    bool video = false;
    ~ToolWindow() {
        // The window has to go before the subsystem it belongs to.
        if (window) SDL_DestroyWindow(window);
        if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

int RunMenu(ToolContext& context, std::vector<std::string>& args) {
    const char* usage = "usage: menu PAGE OUT.png [--renderer soft|gl|d3d] [--size WxH] [--cursor N]";
    std::vector<std::string> plain;
    std::string kind = "soft";
    int width = 640, height = 480, cursor = 0;
    // Options and plain arguments may come in any order. An option's value is taken with ++i; an
    // option standing last has no value, misses its own branch and ends in the usage error of the
    // "--" test.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--renderer" && hasValue) {
            kind = args[++i];
        } else if (a == "--size" && hasValue) {
            if (!ParseSize(args[++i], width, height)) return ToolUsage("--size wants WxH, each 1 to 8192");
        } else if (a == "--cursor" && hasValue) {
            char* stop = nullptr;
            const long n = strtol(args[++i].c_str(), &stop, 10);
            // A character left at stop means the text was not all number, as in 3x. The cap of 99
            // keeps the cast to int harmless; the page's real item count is checked once the page
            // is known.
            if (*stop || n < 0 || n > 99) return ToolUsage("--cursor wants an item number from 0");
            cursor = static_cast<int>(n);
        } else if (a.rfind("--", 0) == 0) {
            return ToolUsage(usage);
        } else {
            plain.push_back(a);
        }
    }
    if (plain.size() != 2) return ToolUsage(usage);
    MenuItem* page = FindMenuPage(plain[0].c_str());
    if (!page) return ToolUsage("no menu page '" + plain[0] + "' (pages: " + PageNames() + ")");
    // Items count from 0, so a page with 5 items takes cursors 0 to 4.
    if (cursor >= MenuItemCount(page))
        return ToolUsage("page " + plain[0] + " has " + std::to_string(MenuItemCount(page)) + " items");
    const int driver = RenderDriverOfName(kind);
    if (driver < 0) return ToolUsage("renderer '" + kind + "' is not one of soft, gl, d3d");
    if (!context.Archive()) return 1;

    // This and error are captured by reference in the renderer callback, so both are declared
    // ahead of the form and outlive it.
    ToolWindow toolWindow;
    std::string error;
    ShellServices services;
    services.window = false;
    services.settingsPath = "";  // defaults only; nothing is written
    services.defaultDirectory = ".";
    const std::string grpPath = context.grpPath;
    // The form gets a GroupFile of its own, opened from a copy of the path, instead of sharing the
    // one the context holds.
    services.openArchives = [grpPath](std::string&, SettingsStore&) {
        OpenedArchives opened;
        opened.archive = std::make_unique<GroupFile>();
        opened.archive->Open(grpPath.c_str());
        return opened;
    };
    services.createRenderer = [&](int wanted, InstanceHandle, WindowHandle, int w, int h,
                                  int) -> std::unique_ptr<Render> {
        // The form falls back to software when the renderer is not ready;
        // the tool then says so rather than drawing with another one.
        if (wanted != driver) return CreateRender(kDriverSoftware, nullptr, nullptr, w, h, 0);
        // The window is made on the first call that needs it and reused if the form asks for a
        // renderer again.
        if (RenderDriverNeedsGLWindow(driver) && !toolWindow.window) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                // A null return leaves the reason in error, which the failure report below prefers
                // to its general text.
                error = "the " + kind + " renderer needs a display: " + SDL_GetError();
                return nullptr;
            }
            toolWindow.video = true;
            toolWindow.window = CreateGLWindow("zandrel-tool menu", SDL_WINDOWPOS_UNDEFINED,
                                               SDL_WINDOWPOS_UNDEFINED, w, h, SDL_WINDOW_HIDDEN);
            if (!toolWindow.window) {
                error = std::string("no window: ") + SDL_GetError();
                return nullptr;
            }
        }
        return CreateRender(driver, nullptr, toolWindow.window, w, h, 0);
    };
    services.tick = [] { return SDL_GetTicks(); };
    // No sound engine: a still plays nothing.

    // The form's messages go to its in-window console, not to the output.
    consoleInWindow = 1;
    int status = 0;
    {
        TForm1 form(std::move(services));
        // Size and driver go in before FormCreate, because the check straight after it already
        // expects the finished renderer.
        form.vidWidth = width;
        form.vidHeight = height;
        form.vidDepth = 0;
        form.driverValue = driver;
        form.FormCreate();
        // A ready renderer is not enough: if the form fell back to software, driverValue no longer
        // equals the driver asked for, and the picture would come from the wrong one.
        if (!activeRender || !activeRender->IsReady() || form.driverValue != driver) {
            // What the renderer said about it is in the form's console.
            for (int r = 0; consoleLines && r < consoleRows; ++r) {
                std::string line = consoleLines[r];
                // Cuts the trailing blanks of the row. For a row of blanks only, find_last_not_of
                // gives npos, npos + 1 wraps to 0 and the whole line is erased, so it is not
                // printed.
                line.erase(line.find_last_not_of(' ') + 1);
                if (!line.empty()) fprintf(stderr, "  %s\n", line.c_str());
            }
            status = ToolFail(error.empty() ? "the " + kind + " renderer is not ready" : error);
        } else {
            form.mode = ModeMenu;
            form.phase = PhaseMenu;
            form.menu = page;
            form.menuCursor = cursor;
            // Starts the phase at the current time, so anything measured from phaseTime begins at
            // zero.
            form.phaseTime = form.Now();
            FrameCapture* capture = FrameCaptureOf(activeRender);
            // The request concerns the next frame, so it must precede BeginFrame; the pixels are
            // collected after EndFrame.
            capture->CaptureNextFrame();
            activeRender->BeginFrame();
            form.MenuFrame();
            activeRender->EndFrame();
            RgbFrame frame;
            // The size is compared because WritePng is told width x height at 3 bytes a pixel and
            // would misread a buffer of other dimensions.
            if (!capture->TakeCapturedFrame(frame) || frame.width != width || frame.height != height)
                status = ToolFail("could not read the frame back");
            else if (!WritePng(plain[1], width, height, 3, frame.rgb.data(), &error))
                status = ToolFail(error);
            else
                printf("%s: page %s, item %d highlighted, %dx%d, %s renderer\n", plain[1].c_str(), plain[0].c_str(),
                       cursor, width, height, kind.c_str());
        }
    }
    return status;
}

// The page list in this help is typed by hand, unlike the one PageNames builds, so a page added to
// menuPages has to be added here too.
ToolRegistration reg{{"menu",
                      "  menu PAGE OUT.png [--renderer soft|gl|d3d] [--size WxH] [--cursor N]\n"
                      "                             draw one menu page (main, ingame, episode, skill,\n"
                      "                             options, multiplayer, connect, server) over the\n"
                      "                             menu background (default 640x480, software)",
                      RunMenu}};

}  // namespace
