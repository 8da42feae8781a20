// The console line buffer and the one printf-style output of the program.
// All console state is process-wide.
#pragma once

#include <cstdint>

class GroupFile;
class Art;
class RenderFont;

extern char** consoleLines;      // consoleRows rows of consoleColumns chars + NUL
extern int consoleColumns;
extern int consoleRows;
extern int outputRow;
extern int outputColumn;
extern int inputRow;
extern int inputColumn;
extern int inputStartRow;
extern int commandReady;
extern char commandBuffer[1024];
extern int screenWidth;
extern int screenHeight;
extern int consoleOffset;
extern int consoleOpenOffset;
extern int consoleMotion;
extern int consoleState;
extern int slideClock;
extern RenderFont* consoleFont;

// 1: console drawn inside the game window; 0: the separate console (terminal).
extern int consoleInWindow;

void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleWrite(const char* text);
void ConsoleSetup(GroupFile* archive, int width, int height, Art* art);
void ConsoleResize(int width, int height);
void ConsoleRedrawRows(int first, int last);
