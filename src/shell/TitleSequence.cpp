// The intro film and the title picture with its two growing logo pieces,
// ending in the main menu.
#include <exception>

#include "console/Console.h"
#include "shell/GameData.h"
#include "shell/Main.h"

namespace {
// The grey of a fade level 0..128.
uint32_t Grey(int level) {
    // Puts the level in red, green and blue under a full alpha byte: 128 gives 0xff808080, 0 gives
    // opaque black. A level above 255 would carry into the next colour.
    const uint32_t b = static_cast<uint32_t>(level);
    return 0xff000000u + b * 0x10000u + b * 0x100u + b;
}
}  // namespace

// Called once for each picture: steps the film by the clock, then fades its last picture out, and
// at the end of the fade gets the title's palette and textures ready and hands over to TitleFrame.
void TForm1::IntroFrame() {
    Render* r = activeRender;
    r->Begin2D();
    if (phase == PhaseIntroFilm) {
        // The clock starts at the first call, so time spent before it does not skip any of the
        // film.
        if (!introStarted) {
            introStarted = 1;
            phaseTime = Now();
        }
        // One film frame per 100 units of Now(). If 350 have passed, three frames are stepped and
        // 50 stay in phaseTime for the next call.
        while (Now() - phaseTime > 100) {
            phaseTime += 100;
            // The clock catches up in full even past the film's end, so
            // that the fade starts from about now.
            if (!NextIntroFrame()) {
                phase = PhaseIntroFade;
                continue;
            }
            // Tested inside the loop, so a sound is still played when a slow picture steps over
            // its frame.
            if (IntroFrameNumber() == 1) PlaySlot(kIntroSwellSound, 0);
            if (IntroFrameNumber() == 18) PlaySlot(kShimmerSound, 0);
        }
        DrawIntroPicture(kNeutralColour);
    } else if (phase == PhaseIntroFade) {
        const int32_t e = static_cast<int32_t>(Now() - phaseTime);
        if (e <= 250) {
            // From 128 down to 0: at e = 125 the level is 125 * 128 / 250 = 64.
            DrawIntroPicture(Grey((250 - e) * 128 / 250));
        } else {
            // -1 means no slot has been taken yet; once there is one, it is used again.
            if (lookupPalette == -1) {
                uint8_t colours[768] = {};
                archive->ReadEntry(kLookupEntry, colours, sizeof colours, kLookupTitlePaletteOffset);
                lookupPalette = art.AllocPaletteSlot();
                art.StorePalette(lookupPalette, colours);
            }
            // Asked for before phaseTime is set below, so the time this and the music take is not
            // counted in the title's fade.
            art.GetTexture(kTitleTile, lookupPalette, 1);
            art.GetTexture(kFirstPieceTile, lookupPalette, 2);
            art.GetTexture(kSecondPieceTile, lookupPalette, 2);
            mode = ModeTitle;
            phase = PhaseTitleFadeIn;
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

// Draws the whole picture for the current phase and moves at most one phase on per call. Each
// change resets phaseTime, so e counts from the start of its phase.
void TForm1::TitleFrame() {
    Render* r = activeRender;
    Art* a = &art;
    const int p = lookupPalette;
    const uint32_t elapsed = Now() - phaseTime;
    const int32_t e = static_cast<int32_t>(elapsed);
    r->Begin2D();
    // The two fades draw the background themselves, in grey. The other phases need it here, before
    // the pieces that lie on it.
    if (phase != PhaseTitleFadeIn && phase != PhaseTitleFadeOut) r->DrawTilePal(0, 0, kNeutralColour, p, kTitleTile, a);
    // The pieces at rest: position, then height and width. The growing steps below must end on
    // these same numbers or the piece would jump.
    auto firstPiece = [&](uint32_t colour) { r->DrawTileScaledPal(72, 84, colour, p, kFirstPieceTile, a, 39, 176); };
    auto secondPiece = [&](uint32_t colour) { r->DrawTileScaledPal(129, 117, colour, p, kSecondPieceTile, a, 24, 62); };
    switch (phase) {
        case PhaseTitleFadeIn:
            if (e > 250) {
                phase = PhaseTitlePause;
                phaseTime = Now();
                // The phase was still the fade when the background was skipped above, so it is
                // drawn here or this picture would lack it.
                r->DrawTilePal(0, 0, kNeutralColour, p, kTitleTile, a);
            } else {
                r->DrawTilePal(0, 0, Grey(e * 128 / 250), p, kTitleTile, a);
            }
            break;
        case PhaseTitlePause:
            if (elapsed > 1500) {
                phase = PhaseTitleFirstPiece;
                phaseTime = Now();
                PlaySlot(kShimmerSound, 0);
            }
            break;
        case PhaseTitleFirstPiece:
            if (e > 1000) {
                firstPiece(kNeutralColour);
                phase = PhaseTitleSecondPiece;
                phaseTime = Now();
                PlaySlot(kShimmerSound, 0);
            } else if (e > 500) {
                firstPiece(kNeutralColour);
            } else {
                // Grows from the point (160, 103) to firstPiece's rectangle. At e = 250 it is at
                // (116, 94), 19 high and 88 wide; at 500 it is at (72, 84), 39 by 176. Then it
                // rests until 1000.
                r->DrawTileScaledPal(160 - 88 * e / 500, 103 - 19 * e / 500, kNeutralColour, p, kFirstPieceTile, a,
                                     39 * e / 500, 176 * e / 500);
            }
            break;
        case PhaseTitleSecondPiece:
            firstPiece(kNeutralColour);
            if (e > 250) {
                secondPiece(kNeutralColour);
                phase = PhaseTitleHold;
                phaseTime = Now();
            } else {
                // The same growth from (160, 129) in half the time: at e = 125 the piece is at
                // (145, 123), 12 high and 31 wide.
                r->DrawTileScaledPal(160 - 31 * e / 250, 129 - 12 * e / 250, kNeutralColour, p, kSecondPieceTile, a,
                                     24 * e / 250, 62 * e / 250);
            }
            break;
        case PhaseTitleHold:
            if (e > 5000) {
                phase = PhaseTitleFadeOut;
                phaseTime = Now();
            }
            firstPiece(kNeutralColour);
            secondPiece(kNeutralColour);
            break;
        case PhaseTitleFadeOut:
            // Background and pieces share one grey, so they darken together.
            if (e <= 250) {
                const uint32_t grey = Grey((250 - e) * 128 / 250);
                r->DrawTilePal(0, 0, grey, p, kTitleTile, a);
                firstPiece(grey);
                secondPiece(grey);
            } else {
                mode = ModeMenu;
                phase = PhaseMenu;
                // The menu opens at its top page with the cursor on the first item. This last
                // title picture is drawn black, where the fade ended.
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
