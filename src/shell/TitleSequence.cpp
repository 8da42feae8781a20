// The intro film and the title picture with its two growing logo pieces,
// ending in the main menu.
#include <exception>

#include "console/Console.h"
#include "shell/GameData.h"
#include "shell/Main.h"

namespace {
// The grey of a fade level 0..128.
uint32_t Grey(int level) {
    const uint32_t b = static_cast<uint32_t>(level);
    return 0xff000000u + b * 0x10000u + b * 0x100u + b;
}
}  // namespace

void TForm1::IntroFrame() {
    Render* r = activeRender;
    r->Begin2D();
    if (phase == 0) {
        if (!introStarted) {
            introStarted = 1;
            phaseTime = Now();
        }
        while (Now() - phaseTime > 100) {
            phaseTime += 100;
            // The clock catches up in full even past the film's end, so
            // that the fade starts from about now.
            if (!NextIntroFrame()) {
                phase = 1;
                continue;
            }
            if (IntroFrameNumber() == 1) PlaySlot(kIntroSwellSound, 0);
            if (IntroFrameNumber() == 18) PlaySlot(kShimmerSound, 0);
        }
        DrawIntroPicture(kNeutralColour);
    } else if (phase == 1) {
        const int32_t e = static_cast<int32_t>(Now() - phaseTime);
        if (e <= 250) {
            DrawIntroPicture(Grey((250 - e) * 128 / 250));
        } else {
            if (lookupPalette == -1) {
                uint8_t colours[768] = {};
                archive->ReadEntry(kLookupEntry, colours, sizeof colours, kLookupTitlePaletteOffset);
                lookupPalette = art.AllocPaletteSlot();
                art.StorePalette(lookupPalette, colours);
            }
            art.GetTexture(kTitleTile, lookupPalette, 1);
            art.GetTexture(kFirstPieceTile, lookupPalette, 2);
            art.GetTexture(kSecondPieceTile, lookupPalette, 2);
            mode = ModeTitle;
            phase = 2;
            try {
                SelectFormMusic(kTitleMusic);
            } catch (const std::exception& e) {
                // An archive without the title music shows the title in silence.
                ConsolePrintf("%s", e.what());
            }
            phaseTime = Now();
        }
    }
    r->End2D();
    DrawConsole();
}

void TForm1::TitleFrame() {
    Render* r = activeRender;
    Art* a = &art;
    const int p = lookupPalette;
    const uint32_t elapsed = Now() - phaseTime;
    const int32_t e = static_cast<int32_t>(elapsed);
    r->Begin2D();
    if (phase != 2 && phase != 7) r->DrawTilePal(0, 0, kNeutralColour, p, kTitleTile, a);
    auto firstPiece = [&](uint32_t colour) { r->DrawTileScaledPal(72, 84, colour, p, kFirstPieceTile, a, 39, 176); };
    auto secondPiece = [&](uint32_t colour) { r->DrawTileScaledPal(129, 117, colour, p, kSecondPieceTile, a, 24, 62); };
    switch (phase) {
        case 2:
            if (e > 250) {
                phase = 3;
                phaseTime = Now();
                r->DrawTilePal(0, 0, kNeutralColour, p, kTitleTile, a);
            } else {
                r->DrawTilePal(0, 0, Grey(e * 128 / 250), p, kTitleTile, a);
            }
            break;
        case 3:
            if (elapsed > 1500) {
                phase = 4;
                phaseTime = Now();
                PlaySlot(kShimmerSound, 0);
            }
            break;
        case 4:
            if (e > 1000) {
                firstPiece(kNeutralColour);
                phase = 5;
                phaseTime = Now();
                PlaySlot(kShimmerSound, 0);
            } else if (e > 500) {
                firstPiece(kNeutralColour);
            } else {
                r->DrawTileScaledPal(160 - 88 * e / 500, 103 - 19 * e / 500, kNeutralColour, p, kFirstPieceTile, a,
                                     39 * e / 500, 176 * e / 500);
            }
            break;
        case 5:
            firstPiece(kNeutralColour);
            if (e > 250) {
                secondPiece(kNeutralColour);
                phase = 6;
                phaseTime = Now();
            } else {
                r->DrawTileScaledPal(160 - 31 * e / 250, 129 - 12 * e / 250, kNeutralColour, p, kSecondPieceTile, a,
                                     24 * e / 250, 62 * e / 250);
            }
            break;
        case 6:
            if (e > 5000) {
                phase = 7;
                phaseTime = Now();
            }
            firstPiece(kNeutralColour);
            secondPiece(kNeutralColour);
            break;
        case 7:
            if (e <= 250) {
                const uint32_t grey = Grey((250 - e) * 128 / 250);
                r->DrawTilePal(0, 0, grey, p, kTitleTile, a);
                firstPiece(grey);
                secondPiece(grey);
            } else {
                mode = ModeMenu;
                phase = 10;
                menu = MainMenuPage();
                menuCursor = 0;
                menuDepth = 0;
                r->DrawTilePal(0, 0, 0xff000000, p, kTitleTile, a);
            }
            break;
        default: break;
    }
    r->End2D();
    DrawConsole();
}
