#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "console/Console.h"
#include "console/ConsolePanel.h"
#include "platform/Font.h"
#include "platform/Terminal.h"
#include "platform/Tick.h"
#include "render/Render.h"

char** consoleLines = nullptr;
int consoleColumns = 0;
int consoleRows = 0;
int outputRow = 0;
int outputColumn = 0;
int inputRow = 0;
int inputColumn = 0;
int inputStartRow = 0;
int commandReady = 0;
char commandBuffer[1024];
int screenWidth = 0;
int screenHeight = 0;
int consoleOffset = 0;
int consoleOpenOffset = 0;
int consoleMotion = 0;
int consoleState = 0;
int slideClock = 0;
RenderFont* consoleFont = nullptr;
int consoleInWindow = 1;

namespace {
// The rows' storage; consoleLines points at rowPointers.
std::vector<std::unique_ptr<char[]>> rowStorage;
std::vector<char*> rowPointers;
// Whether the output row holds text not yet written out in the line mode.
bool outputRowPending = false;
int bufferColumns = 0;

constexpr int kSeparateColumns = 80;
constexpr int kSeparateRows = 25;

// A new buffer of blank rows with the prompt at the start of the last row.
void MakeBuffer(int columns, int rows) {
    rowStorage.clear();
    rowPointers.clear();
    for (int r = 0; r < rows; ++r) {
        auto row = std::make_unique<char[]>(static_cast<size_t>(columns) + 1);
        memset(row.get(), ' ', static_cast<size_t>(columns));
        row[columns] = '\0';
        rowPointers.push_back(row.get());
        rowStorage.push_back(std::move(row));
    }
    consoleLines = rowPointers.data();
    bufferColumns = columns;
    consoleLines[rows - 1][0] = '>';
    outputRowPending = false;
}

// The layout every set-up and resize starts from.
void ResetPositions() {
    inputRow = inputStartRow = consoleRows - 1;
    inputColumn = 1;
    outputRow = consoleRows - 2;
    outputColumn = 0;
}

// The in-window grid for a client size. A client too small for a grid of
// two rows still gets one (output and input row), so that no size makes a
// negative count.
void SetWindowGrid(int width, int height) {
    consoleColumns = width / 8 - 4;
    consoleRows = height / 12 - 2;
    if (consoleColumns < 2) consoleColumns = 2;
    if (consoleRows < 2) consoleRows = 2;
}

// The renderer consoleFont is registered with.
Render* consoleFontRender = nullptr;

// A set-up registers the font anew; a resize selects the one the running
// renderer already has (each registration costs an OpenGL renderer 256
// display lists, and restarts resize the console every time).
void MakeConsoleFont(bool anew) {
    if (!activeRender) return;
    if (!anew && consoleFont && consoleFontRender == activeRender) {
        activeRender->SelectFont(consoleFont);
        return;
    }
    if (FontHandle font = CreatePlatformFont("Courier New", 16)) {
        consoleFont = activeRender->AddFont(font);
        consoleFontRender = activeRender;
        activeRender->SelectFont(consoleFont);
    }
}

void ScrollOutput() {
    ConsoleEndOutputLine();
    outputColumn = 0;
    for (int r = 0; r < outputRow; ++r) memcpy(consoleLines[r], consoleLines[r + 1], static_cast<size_t>(consoleColumns));
    memset(consoleLines[outputRow], ' ', static_cast<size_t>(consoleColumns));
    if (!consoleInWindow) ConsoleRedrawRows(0, consoleRows - 1);
}
}  // namespace

void ConsoleEndOutputLine() {
    if (!consoleInWindow && outputRowPending) TerminalWriteLine(consoleLines[outputRow], consoleColumns);
    outputRowPending = false;
}

void ConsolePrintf(const char* format, ...) {
    if (!format) return;
    char buffer[256];
    va_list args, again;
    va_start(args, format);
    va_copy(again, args);
    int length = vsnprintf(buffer, sizeof buffer, format, args);  // cuts at 255 characters
    va_end(args);
    // A message cut short still ends its row when the whole of it would
    // have: the next message must not run on after the cut.
    bool endsLine = false;
    if (length >= static_cast<int>(sizeof buffer)) {
        std::vector<char> whole(static_cast<size_t>(length) + 1);
        vsnprintf(whole.data(), whole.size(), format, again);
        endsLine = whole[static_cast<size_t>(length) - 1] == '\n';
    }
    va_end(again);
    ConsoleWrite(buffer);
    if (endsLine) ConsoleWrite("\n");
}

void ConsoleWrite(const char* text) {
    if (!consoleLines || !text) return;
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            ScrollOutput();
            continue;
        }
        if (outputColumn >= consoleColumns) ScrollOutput();
        consoleLines[outputRow][outputColumn++] = *p;
        outputRowPending = true;
        if (!consoleInWindow && p[1] == '\0') ConsoleRedrawRows(outputRow, outputRow);
    }
}

void ConsoleSetup(GroupFile* archive, int width, int height, Art* art) {
    // With an archive the in-window drawing resources are made too: the
    // font here, the panel's polygons once the buffer exists (so that a
    // missing film is reported where it can be read).
    if (archive) MakeConsoleFont(true);
    screenWidth = width;
    screenHeight = height;
    SetWindowGrid(width, height);
    consoleOffset = -height;
    consoleOpenOffset = 0;
    consoleState = 0;
    consoleMotion = 0;
    slideClock = static_cast<int>(GetTickCount() + 2);
    if (!consoleInWindow) {
        consoleColumns = kSeparateColumns;
        consoleRows = kSeparateRows;
        ResetPositions();
        // The second set-up (from FormCreate) keeps what the first printed;
        // a buffer laid out for the game window is made anew.
        if (!consoleLines || rowStorage.size() != kSeparateRows || bufferColumns != kSeparateColumns)
            MakeBuffer(consoleColumns, consoleRows);
        commandReady = 0;
        ConsoleRedrawRows(0, kSeparateRows - 1);
    } else {
        ResetPositions();
        MakeBuffer(consoleColumns, consoleRows);
        commandReady = 0;
    }
    if (archive) ConsoleMakePanel(archive, art);
}

void ConsoleSetScreenSize(int width, int height) {
    screenWidth = width;
    screenHeight = height;
}

void ConsoleForgetFont() {
    consoleFont = nullptr;
    consoleFontRender = nullptr;
}

void ConsoleResize(int width, int height) {
    MakeConsoleFont(false);
    if (!consoleInWindow || !consoleLines) return;
    int oldColumns = consoleColumns, oldRows = consoleRows;
    std::vector<std::unique_ptr<char[]>> oldStorage = std::move(rowStorage);
    screenWidth = width;
    screenHeight = height;
    SetWindowGrid(width, height);
    switch (consoleState) {
        case 0:
            consoleOffset = -height;
            if (consoleOpenOffset != 0) consoleOpenOffset = -(height >> 1);
            break;
        case 1: consoleOffset = consoleOpenOffset = -(height >> 1); break;
        case 2: consoleOffset = consoleOpenOffset = 0; break;
        default: break;
    }
    ResetPositions();
    consoleMotion = 0;
    slideClock = static_cast<int>(GetTickCount() + 2);
    MakeBuffer(consoleColumns, consoleRows);
    // Old row 0 is dropped; the old input row lands on the new output row.
    int shift = consoleRows - oldRows - 1;
    int copied = oldColumns < consoleColumns ? oldColumns : consoleColumns;
    for (int r = 1; r < oldRows; ++r) {
        int target = r + shift;
        if (target < 0) continue;
        memcpy(consoleLines[target], oldStorage[static_cast<size_t>(r)].get(), static_cast<size_t>(copied));
    }
    consoleLines[consoleRows - 1][0] = '>';
    commandReady = 0;
}

void ConsoleRedrawRows(int first, int last) {
    if (first < 0) first = 0;
    if (consoleLines && first < consoleRows && last >= 0) {
        if (last > consoleRows - 1) last = consoleRows - 1;
        for (int r = first; r <= last; ++r)
            TerminalWriteRow(r, consoleLines[r], static_cast<int>(strlen(consoleLines[r])));
    }
    TerminalPlaceCursor(inputColumn, inputRow);
}
