// Entering a level: a new game from the menus or the console's "map", the
// title card, the map load with its music and the start position.
#include <cstdio>
#include <cstring>
#include <exception>

#include "console/Console.h"
#include "common/MessageError.h"
#include "common/Text.h"
#include "platform/FreeMemory.h"
#include "render/MapStart.h"
#include "shell/GameData.h"
#include "shell/LevelTable.h"
#include "shell/Main.h"

const LevelTableRow* LevelOf(const char* name) {
    const std::string lowered = LowerCase(name);
    // The comparison below looks at 16 characters at most, so a longer name could otherwise match
    // by its beginning alone.
    if (lowered.size() >= sizeof LevelTableRow::mapName) return nullptr;
    for (const LevelTableRow* row = levelTable; row->mapName[0]; ++row)
        if (!strncmp(lowered.c_str(), row->mapName, sizeof row->mapName)) return row;
    return nullptr;
}

std::string TitleCardText(const char* mapName) {
    if (const LevelTableRow* row = LevelOf(mapName))
        return std::string(row->title, strnlen(row->title, sizeof row->title));
    return mapName;
}

void TForm1::StartNewGame(int skill) {
    // Where a level that fails to load brings the menus back to; a second
    // choice during the wait keeps the first one's.
    if (phase != PhaseNewGameWait) newGameReturn = Here();
    StopFormMusic();
    phase = PhaseNewGameWait;
    phaseTime = Now();
    PlaySlot(kFirstSkillSound + skill - 1, 0);
    snprintf(mapName, sizeof mapName, "E%dL1.MAP", episode);
    menuDepth = 0;
}

void TForm1::DrawTitleCard() {
    Render* r = activeRender;
    SeekIntroFrame(30);
    r->Begin2D();
    DrawIntroPicture(kNeutralColour);
    r->End2D();
    r->Begin2D();
    DrawBigTextCentred(160, 80, 0xffc0c0c0, "ENTERING");
    DrawBigTextCentred(160, 100, 0xffc0c0c0, TitleCardText(mapName).c_str());
    r->End2D();
}

void TForm1::LoadMapFrame() {
    Render* r = activeRender;
    StopFormMusic();
    DrawTitleCard();
    r->EndFrame();
    // The frame loop goes on with this pass's frame: a new one with the
    // card again, as the one just shown is gone with the swap.
    auto drawCardAgain = [&]() {
        r->BeginFrame();
        DrawTitleCard();
    };

    std::unique_ptr<Map> loaded;
    try {
        loaded = std::make_unique<Map>(archive.get(), mapName, &art);
    } catch (const std::exception& e) {
        ConsolePrintf("%s", e.what());
        if (phase == PhaseNewGameWait) {
            // A new game from the menus: back once to the skill page it was
            // chosen on, with the page stack it had.
            GoBackTo(newGameReturn);
        } else {
            mode = previousMode;
        }
        drawCardAgain();
        return;
    }

    if (const LevelTableRow* row = LevelOf(mapName)) {
        // A level whose music is missing still loads, without music.
        char music[sizeof row->music + 1];
        snprintf(music, sizeof music, "%.*s", static_cast<int>(sizeof row->music), row->music);
        try {
            SelectFormMusic(music);
        } catch (const std::exception& e) {
            ConsolePrintf("%s", e.what());
        }
    }

    map = std::move(loaded);
    ReturnFreeMemory();  // what the previous level held
    MoveToMapStart(*r, *map);
    currentSector = map->startSector;

    mode = ModePlay;
    phase = PhaseFlying;
    mouseLook = 1;
    AcquireMouse();

    drawCardAgain();
}
