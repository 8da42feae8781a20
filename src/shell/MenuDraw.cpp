// Drawing the current menu page and the menu mode's frame.
#include "render/Render.h"
#include "shell/GameData.h"
#include "shell/Main.h"
#include "shell/Menu.h"

namespace {
constexpr uint32_t kTitleColour = 0xffc0c0c0;
constexpr uint32_t kHighlightColour = 0xffc0c0c0;
constexpr uint32_t kItemColour = 0xff909090;
constexpr uint32_t kDisabledColour = 0xff404040;
constexpr uint32_t kCursorStepMs = 50;
constexpr uint32_t kNewGameWaitMs = 2500;
}  // namespace

void TForm1::DrawMenu() {
    // Row 0 is the header, so item i is menu[i + 1], while menuCursor counts from 0 at the first
    // item.
    const MenuItem& header = menu[0];
    const bool twoColumns = header.itemKind == kTwoColumns;
    activeRender->Begin2D();

    const int banner = header.row;
    activeRender->DrawTile(160 - art.tileSizeX[banner] / 2, 8, kNeutralColour, banner, &art);
    DrawBigTextCentred(160, 10, kTitleColour, header.caption);

    const int count = MenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const MenuItem& item = menu[i + 1];
        const bool highlighted = i == menuCursor;
        uint32_t colour = highlighted ? kHighlightColour : kItemColour;
        // One-column pages show captions only: no value, and no dimming of disabled items.
        if (!twoColumns) {
            DrawBigTextCentred(160, item.row, colour, item.caption);
            continue;
        }
        // Set after the highlight colour, so a disabled item stays dim even under the cursor.
        if (item.itemKind == kMenuDisabled) colour = kDisabledColour;
        DrawBigText(32, item.row, colour, item.caption);
        // This range test relies on the order of MenuKind: every kind from kMenuYesNo to kMenuPort
        // has its text drawn.
        if (item.itemKind >= kMenuYesNo && item.itemKind <= kMenuPort) {
            char value[64];
            MenuValueText(item, highlighted, value, sizeof value);
            DrawBigText(header.itemValue, item.row, colour, value);
        }
    }

    // A chosen new game holds the cursor still until its level loads.
    const uint32_t now = Now();
    if (phase == PhaseNewGameWait) {
        // The unsigned difference survives a wrap of the tick: from 0xffffff00 to 0x100 is 512 ms.
        // The load itself runs in the next frame's mode switch.
        if (now - phaseTime > kNewGameWaitMs) mode = ModeLoadMap;
    } else if (now - phaseTime > kCursorStepMs) {
        // phaseTime also marks the start of the new game wait, so stepping the cursor during it
        // would keep postponing the load.
        phaseTime = now;
        cursorFrame = (cursorFrame + 1) % kCursorFrames;
    }

    // Also keeps an empty page, where count is 0, from reading a row past its end.
    if (menuCursor >= 0 && menuCursor < count) {
        const int tile = kCursorTile + cursorFrame;
        const int w = art.tileSizeX[tile];
        const int y = menu[menuCursor + 1].row - 3;
        const int left = twoColumns ? 14 : 40;
        const int right = twoColumns ? 306 : 280;
        // Half the tile's width is taken off to centre it on the column: a tile 20 wide at 40
        // starts at 30.
        activeRender->DrawTile(left - w / 2, y, kNeutralColour, tile, &art);
        activeRender->DrawTile(right - w / 2, y, kNeutralColour, tile, &art);
    }
    activeRender->End2D();
}

void TForm1::MenuFrame() {
    SeekIntroFrame(30);
    activeRender->Begin2D();
    DrawIntroPicture(kNeutralColour);
    // The backdrop's 2D pass is closed here because DrawMenu begins and ends its own.
    activeRender->End2D();
    DrawMenu();
    DrawConsole();
}

MenuItem* TForm1::MainMenuPage() { return mainMenu; }
MenuItem* TForm1::InGameMenuPage() { return inGameMenu; }
