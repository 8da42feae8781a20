// The program's command line: this platform's own options first, then the
// rest joined with single blanks, which decides the console ("-g" exactly:
// in the game window; anything else: the separate console). A word that
// starts with "--" and is not one of the options is a usage error; a word
// without a dash is the map to start in (once, and not beside --map).
#pragma once

#include <string>
#include <vector>

#include "shell/StartView.h"

struct CommandLine {
    std::string dataDirectory;  // --data DIR: the game directory for this run only
    std::string configPath;     // --config FILE: the settings file
    std::string startMap;       // --map ENTRY or MAP: enter that level once start-up is done
    StartView startView;        // --pos X,Y,Z and --angles PITCH,YAW,ROLL: where that level starts
    bool help = false;
    bool version = false;
    std::string error;          // a usage error: an unknown long option, or one lacking its argument
    std::string rest;           // what is left, as one command line
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// The console choice of the rest of the command line.
bool WantsConsoleInWindow(const std::string& rest);

extern const char* const kUsageText;
