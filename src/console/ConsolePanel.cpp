// The in-window console: a panel that slides down from the top of the game
// window over a dimmed still of the console film, with the buffer's rows in
// white text and a white block cursor, drawn through the renderer's overlay
// operations.
#include <memory>

#include "common/MessageError.h"
#include "console/Console.h"
#include "console/ConsolePanel.h"
#include "data/Anm.h"
#include "map/Poly.h"
#include "platform/Terminal.h"
#include "platform/Tick.h"
#include "render/Render.h"

Poly consoleBackground;
Poly consoleCursor;

namespace {
// The film behind the panel; shown at frame 0 and never advanced.
std::unique_ptr<ANMFile> backgroundFilm;

constexpr uint32_t kBackgroundColour = 0xff6c6c6c;
constexpr uint32_t kCursorColour = 0xffffffff;
constexpr uint32_t kPanelFlags = PolyNoDepth | PolyTwoSided;

void Fill(Poly& poly, const PolyVertex (&vertices)[4], Texture* texture) {
    poly.vertexCount = 0;
    for (const PolyVertex& v : vertices) poly.AddVertex(v);
    poly.texture = texture;
    poly.flags = kPanelFlags;
}

// The decisions of the toggle, shared by the sliding and the jumping one.
void StartOpening() {
    consoleMotion = 1;
    consoleState = consoleOpenOffset == 0 ? 2 : 1;
}

void StartClosing() {
    consoleMotion = -1;
    consoleState = 0;
}
}  // namespace

void ConsoleMakePanel(GroupFile* archive, Art* art) {
    backgroundFilm.reset();
    try {
        backgroundFilm = std::make_unique<ANMFile>(archive, kConsolePanelFilm, art);
    } catch (const MessageError& e) {
        // The panel still works, over an untextured background.
        ConsolePrintf("%s\n", e.what());
    }
    // The texture coordinates address the texel centres of the 320 by 200
    // picture at the top left of the film's 512 by 256 texture.
    const float left = 1.0f / 1024, right = 0.6240234375f, top = 1.0f / 512, bottom = 0.779296875f;
    const PolyVertex background[4] = {
        {-10, 0, 10, kBackgroundColour, left, bottom},
        {10, 0, 10, kBackgroundColour, right, bottom},
        {10, 10, 10, kBackgroundColour, right, top},
        {-10, 10, 10, kBackgroundColour, left, top},
    };
    Fill(consoleBackground, background, backgroundFilm ? backgroundFilm->texture.get() : nullptr);
    const PolyVertex cursor[4] = {
        {0, 0, 5, kCursorColour},
        {0, 0, 5, kCursorColour},
        {0, 0, 5, kCursorColour},
        {0, 0, 5, kCursorColour},
    };
    Fill(consoleCursor, cursor, nullptr);
}

void ConsoleReleaseDeviceTexture() {
    if (backgroundFilm) backgroundFilm->ReleaseDeviceTexture();
}

void ConsoleRecreateDeviceTexture() {
    if (backgroundFilm) backgroundFilm->RecreateDeviceTexture();
}

void ConsoleFreeResources() {
    consoleBackground.texture = nullptr;
    backgroundFilm.reset();
}

void ConsoleStartClosing() {
    if (!consoleInWindow) return;
    consoleOpenOffset = -(screenHeight >> 1);
    consoleMotion = -1;
    consoleState = 0;
}

void ConsoleToggle() {
    if (!consoleInWindow) {
        TerminalRaise();
        return;
    }
    if (!consoleLines) return;
    if (consoleMotion == -1) StartOpening();
    else if (consoleMotion == 1) StartClosing();
    else if (consoleOpenOffset > consoleOffset) StartOpening();
    else StartClosing();
}

void ConsoleToggleNow() {
    if (!consoleInWindow) {
        TerminalRaise();
        return;
    }
    if (!consoleLines) return;
    int motion = consoleMotion;
    if (motion == -1 || (motion == 0 && consoleOpenOffset > consoleOffset)) {
        StartOpening();
        consoleOffset = consoleOpenOffset;
    } else {
        StartClosing();
        consoleOffset = motion == 1 ? -(screenHeight >> 1) : -screenHeight;
    }
}

void ConsoleSlide() { ConsoleSlideUntil(GetTickCount()); }

void ConsoleSlideUntil(uint32_t now) {
    if (!consoleInWindow || !consoleLines) return;
    // One pixel per 2 ms; ticks compare by their difference only.
    while (static_cast<int32_t>(now - static_cast<uint32_t>(slideClock)) > 0) {
        consoleOffset += consoleMotion;
        slideClock = static_cast<int>(static_cast<uint32_t>(slideClock) + 2);
    }
    if (consoleOffset < -screenHeight && consoleMotion == -1) {
        consoleOffset = -screenHeight;
        consoleMotion = 0;
    }
    if (consoleOffset > consoleOpenOffset && consoleMotion == 1) {
        consoleOffset = consoleOpenOffset;
        consoleMotion = 0;
    }
}

void ConsoleDraw() {
    if (!consoleInWindow || !consoleLines || !activeRender || consoleOffset == -screenHeight) return;
    Render* r = activeRender;
    const float W = static_cast<float>(screenWidth), H = static_cast<float>(screenHeight);
    const float O = static_cast<float>(consoleOffset);
    const float aspect = H / W;

    r->BeginOverlay();
    r->BeginScene();
    PolyVertex* b = consoleBackground.vertices.get();
    b[0].y = b[1].y = ((O + H) / H - 0.5f) * -20.0f * aspect;
    b[2].y = b[3].y = (O / H - 0.5f) * -20.0f * aspect;
    r->DrawPoly(&consoleBackground);
    r->EndScene();

    r->BeginScene();
    r->BeginText();
    if (consoleFont) r->SelectFont(consoleFont);
    for (int i = 0; i < consoleRows; ++i)
        r->DrawText(16, (i - consoleRows) * 12 + screenHeight + consoleOffset - 12, 0xffffffff, consoleLines[i]);
    r->EndText();
    r->EndScene();

    r->BeginScene();
    PolyVertex* c = consoleCursor.vertices.get();
    const float column = static_cast<float>(inputColumn * 8), row = static_cast<float>(inputRow * 12);
    c[0].x = c[3].x = ((column + 16) / W - 0.5f) * 10.0f;
    c[1].x = c[2].x = ((column + 23) / W - 0.5f) * 10.0f;
    c[0].y = c[1].y = ((row + O + 26) / H - 0.5f) * -10.0f * aspect;
    c[2].y = c[3].y = ((row + O + 15) / H - 0.5f) * -10.0f * aspect;
    r->DrawPoly(&consoleCursor);
    r->EndScene();
    r->EndOverlay();
}

bool ConsoleIsOpen() { return consoleState != 0; }
