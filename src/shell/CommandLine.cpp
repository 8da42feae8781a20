#include "shell/CommandLine.h"

const char* const kUsageText =
    "usage: zandrel [--data DIR] [--config FILE] [--map ENTRY [--pos X,Y,Z]\n"
    "               [--angles PITCH,YAW,ROLL]] [-g]\n"
    "  -g             show the console inside the game window (otherwise the\n"
    "                 terminal the program runs in is the console)\n"
    "  --data DIR     look for zvelta.grp and brom.rts in DIR for this run,\n"
    "                 without storing DIR in the settings\n"
    "  --config FILE  read and write the settings in FILE instead of\n"
    "                 $XDG_CONFIG_HOME/zandrel/zandrel.ini\n"
    "  --map ENTRY    skip the intro and enter the level ENTRY (for example\n"
    "                 e1l2.map) as the console command \"map ENTRY\" would\n"
    "  --pos X,Y,Z    start the level of --map at X,Y,Z in map units, as the\n"
    "                 console command \"pos\" prints them\n"
    "  --angles PITCH,YAW,ROLL\n"
    "                 start looking that way, in degrees (\"pos\" prints PITCH\n"
    "                 and YAW)\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "The console command \"help\" lists the commands; besides them, \"screenshot\"\n"
    "writes the next frame as a PNG into $XDG_DATA_HOME/zandrel/screenshots\n"
    "(normally ~/.local/share/zandrel/screenshots).\n"
    "In a level, besides the mouse: W/S fly forward and back along the view, A/D\n"
    "sideways, Space/C up and down, the arrow keys turn and look, Shift four times\n"
    "as fast. A gamepad: left stick moves, right stick looks, the triggers rise and\n"
    "sink, Start opens and closes the in-game menu; the d-pad, A and B work the\n"
    "menus as the arrow keys, Enter and Escape.\n";

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    std::vector<std::string> rest;
    std::string startPos, startAngles;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* target = a == "--data" || a.rfind("--data=", 0) == 0       ? &c.dataDirectory
                              : a == "--config" || a.rfind("--config=", 0) == 0 ? &c.configPath
                              : a == "--map" || a.rfind("--map=", 0) == 0       ? &c.startMap
                              : a == "--pos" || a.rfind("--pos=", 0) == 0       ? &startPos
                              : a == "--angles" || a.rfind("--angles=", 0) == 0 ? &startAngles
                                                                                : nullptr;
        if (target) {
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                *target = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                *target = args[++i];
            } else {
                c.error = "option " + a + " needs an argument";
                return c;
            }
            if (target->empty()) {
                c.error = "option " + a.substr(0, eq) + " needs a non-empty argument";
                return c;
            }
        } else if (a == "--help") {
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a.rfind("--", 0) == 0) {
            // Words with one dash, and every other word, are the console's
            // command line ("-g" or not); a long option must be one of ours.
            c.error = "unknown option '" + a + "'";
            return c;
        } else {
            rest.push_back(a);
        }
    }
    for (size_t i = 0; i < rest.size(); ++i) c.rest += (i ? " " : "") + rest[i];
    if (!ParseStartView(startPos, startAngles, c.startView, c.error)) return c;
    if (c.startView.Any() && c.startMap.empty()) c.error = "options --pos and --angles need a level to start in (--map)";
    return c;
}

bool WantsConsoleInWindow(const std::string& rest) { return rest == "-g"; }
