#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "console/Console.h"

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
void ScrollOutput() {
    outputColumn = 0;
    for (int r = 0; r < outputRow; ++r) memcpy(consoleLines[r], consoleLines[r + 1], consoleColumns);
    memset(consoleLines[outputRow], ' ', consoleColumns);
    if (!consoleInWindow) ConsoleRedrawRows(0, consoleRows - 1);
}
}  // namespace

void ConsolePrintf(const char* format, ...) {
    if (!format) return;
    char buffer[256];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);  // cuts at 255 characters
    va_end(args);
    ConsoleWrite(buffer);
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
        if (!consoleInWindow && p[1] == '\0') ConsoleRedrawRows(outputRow, outputRow);
    }
}
