// Program entry: the platform's options, the console choice, the form.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/Console.h"
#include "platform/Forms.h"
#include "platform/FreeMemory.h"
#include "platform/StartupTrace.h"
#include "platform/Terminal.h"
#include "shell/CommandLine.h"
#include "shell/Main.h"
#include "shell/PlatformServices.h"

int main(int argc, char** argv) {
    SetFreeMemoryPolicy();
    StartupMark("main");
    CommandLine commandLine = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // Tested before help and version, so a faulty command line ends with code 2 even when it also
    // asks for help.
    if (!commandLine.error.empty()) {
        fprintf(stderr, "zandrel: %s (see zandrel --help)\n", commandLine.error.c_str());
        return 2;
    }
    if (commandLine.help) {
        fputs(kUsageText, stdout);
        return 0;
    }
    if (commandLine.version) {
        printf("zandrel %s\n", ZANDREL_VERSION);
        return 0;
    }

    // Without a display SDL would fall back to drawing off screen, and the
    // program would run with no window until killed. An explicit video
    // driver is the caller's choice.
    auto set = [](const char* name) { return getenv(name) && *getenv(name); };
    // A variable that is set but empty counts as not set, so DISPLAY="" alone does not get past
    // this check.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        fputs("zandrel: no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 1;
    }

    hInstance = nullptr;
    // Settled before the form is built, because opening the archives can already print to the
    // console.
    consoleInWindow = WantsConsoleInWindow(commandLine.rest) ? 1 : 0;
    if (!consoleInWindow) TerminalOpen("Zandrel Console", 80, 25);

    StartupOptions options;
    options.configPath = commandLine.configPath;
    options.dataDirectory = commandLine.dataDirectory;
    options.startMap = commandLine.startMap;
    int exitCode = 0;
    {
        // The block makes the application object go away before the console line is ended and the
        // terminal closed below.
        TApplication application;
        try {
            application.Initialize();
            StartupMark("display");
            application.SetTitle("Zandrel");
            auto form = std::make_unique<TForm1>(PlatformShellServices(options));
            // startMap and startView are set after construction, so the form's constructor cannot
            // use them; they must be in place before the form is moved into the application and
            // Run starts.
            form->startMap = options.startMap;
            StartupMark("archives");
            form->startView = commandLine.startView;
            application.CreateForm(std::move(form));
            application.Run();
        } catch (const StartupExit& e) {
            // StartupExit does not derive from std::exception, so without this handler it would
            // escape main.
            exitCode = e.code;
        } catch (const std::exception& e) {
            // The terminal is closed first so the message goes to the ordinary error stream.
            // TerminalClose runs again at the end, so it has to tolerate a second call.
            TerminalClose();
            fprintf(stderr, "zandrel: %s\n", e.what());
            // Start-up can fail before CreateForm has run, so the message is shown in the
            // application only once there is a main form.
            if (application.MainForm()) application.ShowException(e.what());
            exitCode = 1;
        }
        application.Shutdown();
    }
    ConsoleEndOutputLine();
    TerminalClose();
    return exitCode;
}
