/*
 * Turns the argument words into one CommandLine record in a single pass from left to right, then
 * makes the checks that need several options together. Nothing is thrown for a usage error: its
 * text goes into the error field and parsing stops there, so a caller has to look at error before
 * it relies on the other fields. The start position and angles stay plain text until the pass is
 * over, because ParseStartView takes both at once.
 */
#include "shell/CommandLine.h"

// The archive names are written out in this text, so a change to kGroupArchiveName or
// kVoiceArchiveName has to be repeated here.
const char* const kUsageText =
    "usage: zandrel [--data DIR] [--config FILE] [--map ENTRY] [--pos X,Y,Z]\n"
    "               [--angles PITCH,YAW,ROLL] [-g] [MAP]\n"
    "  -g             show the console inside the game window (otherwise the\n"
    "                 terminal the program runs in is the console)\n"
    "  --data DIR     look for zvelta.grp and brom.rts in DIR for this run,\n"
    "                 without storing DIR in the settings\n"
    "  --config FILE  read and write the settings in FILE instead of\n"
    "                 $XDG_CONFIG_HOME/zandrel/zandrel.ini\n"
    "  --map ENTRY    skip the intro and enter the level ENTRY (for example\n"
    "                 e1l2.map) as the console command \"map ENTRY\" would\n"
    "  MAP            as --map MAP: an entry of the archive or a map file\n"
    "                 (for example levels/mine.map)\n"
    "  --pos X,Y,Z    start the level of --map or MAP at X,Y,Z in map units,\n"
    "                 as the console command \"pos\" prints them\n"
    "  --angles PITCH,YAW,ROLL\n"
    "                 start looking that way, in degrees (\"pos\" prints PITCH\n"
    "                 and YAW)\n"
    "  --help         show this text\n"
    "  --version      show the version\n"
    "The console command \"help\" lists the commands: the game's, then \"maps\"\n"
    "(the maps of the archive and loose map files), \"vid_maxfps N\" (at most N\n"
    "frames a second, 0 for no limit), \"vid_vsync 0/1\" (wait for the\n"
    "display's refresh; OpenGL, Direct3D) and \"pos\". Besides them, \"screenshot\"\n"
    "writes the next frame as a PNG into $XDG_DATA_HOME/zandrel/screenshots\n"
    "(normally ~/.local/share/zandrel/screenshots); F12 does the same. Alt+Enter\n"
    "switches between the window and full screen; the window can be resized,\n"
    "and its size is kept.\n"
    "In a level, besides the mouse: W/S fly forward and back along the view, A/D\n"
    "sideways, Space/C up and down, the arrow keys turn and look, Shift four times\n"
    "as fast. A gamepad: left stick moves, right stick looks, the triggers rise and\n"
    "sink, Start opens and closes the in-game menu; the d-pad, A and B work the\n"
    "menus as the arrow keys, Enter and Escape.\n";

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine c;
    std::vector<std::string> rest, maps;
    std::string startPos, startAngles;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // rfind with position 0 tests for a prefix. The '=' belongs to it, so "--database" does
        // not pass for "--data" and ends as an unknown option. A repeated option overwrites the
        // earlier value.
        std::string* target = a == "--data" || a.rfind("--data=", 0) == 0       ? &c.dataDirectory
                              : a == "--config" || a.rfind("--config=", 0) == 0 ? &c.configPath
                              : a == "--map" || a.rfind("--map=", 0) == 0       ? &c.startMap
                              : a == "--pos" || a.rfind("--pos=", 0) == 0       ? &startPos
                              : a == "--angles" || a.rfind("--angles=", 0) == 0 ? &startAngles
                                                                                : nullptr;
        if (target) {
            // The first '=' divides name and value, so "--data=a=b" gives "a=b". Without one the
            // next word is taken whatever it looks like, which lets "--pos -5,0,0" work.
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                *target = a.substr(eq + 1);
            } else if (i + 1 < args.size()) {
                *target = args[++i];
            } else {
                c.error = "option " + a + " needs an argument";
                return c;
            }
            // Refusing empty values here means that an empty startMap further down can only mean
            // that --map was not given.
            if (target->empty()) {
                c.error = "option " + a.substr(0, eq) + " needs a non-empty argument";
                return c;
            }
        } else if (a == "--help") {
            // Only a flag is set and the pass goes on, so a bad word after --help still fills
            // error.
            c.help = true;
        } else if (a == "--version") {
            c.version = true;
        } else if (a.rfind("--", 0) == 0) {
            // Words with one dash are the console's command line ("-g" or
            // not); a long option must be one of ours.
            c.error = "unknown option '" + a + "'";
            return c;
        } else if (!a.empty() && a[0] != '-') {
            // A word without a dash is the map to start in, as --map takes it.
            maps.push_back(a);
        } else {
            rest.push_back(a);
        }
    }
    // The negated empty() adds 1 when --map was given: "--map a.map b.map" makes 1 + 1 = 2 and is
    // refused, naming b.map.
    if (maps.size() + !c.startMap.empty() > 1) {
        c.error = "one map only, as MAP or --map ('" + (maps.size() > 1 ? maps[1] : maps[0]) + "' is another)";
        return c;
    }
    if (!maps.empty()) c.startMap = maps[0];
    // An empty word is kept in rest and still brings its blank: "-g" followed by "" gives "-g ",
    // which WantsConsoleInWindow does not accept.
    for (size_t i = 0; i < rest.size(); ++i) c.rest += (i ? " " : "") + rest[i];
    if (!ParseStartView(startPos, startAngles, c.startView, c.error)) return c;
    // This test has to follow the merge of maps into startMap, or "--pos 1,2,3 e1l2.map" would be
    // refused.
    if (c.startView.Any() && c.startMap.empty()) c.error = "options --pos and --angles need a level to start in (--map or MAP)";
    return c;
}

bool WantsConsoleInWindow(const std::string& rest) { return rest == "-g"; }
