// Where the program is: its mode, the step (phase) within it and when that
// step began, the intro film the intro and the title cards draw, and the
// places a console film or a new game that did not load go back to.
#pragma once

#include <cstdint>
#include <memory>

#include "data/Anm.h"

// Program modes.
enum : uint8_t {
    ModeIntro = 0,
    ModeTitle = 1,
    ModePlay = 2,
    ModeAnim = 3,
    ModeLoadMap = 4,
    ModeMenu = 5,
};

// Phases: the step within a mode. Their values are what the program has
// always stored and compared; each belongs to the modes named beside it.
enum : uint8_t {
    PhaseIntroFilm = 0,         // intro: the film plays
    PhaseIntroFade = 1,         // intro: the film fades out
    PhaseTitleFadeIn = 2,       // title: the picture fades in
    PhaseTitlePause = 3,        // title: the picture alone
    PhaseTitleFirstPiece = 4,   // title: the first logo piece grows
    PhaseTitleSecondPiece = 5,  // title: the second logo piece grows
    PhaseTitleHold = 6,         // title: both pieces shown
    PhaseTitleFadeOut = 7,      // title: everything fades out
    PhaseFlying = 8,            // play: the viewpoint moves
    PhaseInGameMenu = 9,        // play: the in-game menu over the scene
    PhaseMenu = 10,             // menu: a page of the main menu
    PhaseNewGameWait = 11,      // menu or play: a new game waits to load
};

class FormModes {
public:
    uint8_t mode = ModeIntro;
    uint8_t previousMode = ModeIntro;  // the mode the console's "map" left
    uint8_t phase = PhaseIntroFilm;
    uint32_t phaseTime = 0;  // the tick the phase (or the film's last frame) began
    std::unique_ptr<ANMFile> introAnim;

protected:
    int32_t introStarted = 0;  // the running film's clock (the intro's or a console film's) has started

    // Where the program is, for going back there after a console film or a
    // new game whose level did not load: the mode, its phase and the depth
    // of the menu page shown.
    struct Place {
        uint8_t mode;
        uint8_t phase;
        int32_t menuDepth;
    };
    Place animReturn = {ModePlay, PhaseFlying, 0};
    Place newGameReturn = {ModeMenu, PhaseMenu, 0};
};
