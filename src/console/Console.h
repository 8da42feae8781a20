// The console line buffer and the one printf-style output of the program.
// All console state is process-wide.
#pragma once

#include <cstdint>

#include "platform/Handles.h"

class GroupFile;
class Art;
class RenderFont;
struct Poly;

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
// The panel's two polygons: the dimmed film still behind the rows and the
// block cursor.
extern Poly consoleBackground;
extern Poly consoleCursor;

// 1: console drawn inside the game window; 0: the separate console (terminal).
extern int consoleInWindow;

void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void ConsoleWrite(const char* text);
void ConsoleSetup(GroupFile* archive, int width, int height, Art* art);
void ConsoleResize(int width, int height);
// The picture's size (screenWidth, screenHeight) as a video mode sets it,
// without laying out the rows again: ConsoleResize does that after.
void ConsoleSetScreenSize(int width, int height);
// The running renderer is going: the font it registered goes with it, and
// the next resize registers the font with its successor.
void ConsoleForgetFont();
void ConsoleRedrawRows(int first, int last);
// Separate console in its line mode: writes the unfinished output row as a
// line now (before a typed command, and at exit), so that the transcript
// keeps the order of the screen.
void ConsoleEndOutputLine();

// The input line (the rest of the console window's behaviour lives with the
// in-window panel).
// Feeds one character to the input line; true when the console took it.
bool ConsoleKey(char c);
bool ConsoleCommandReady();
// Clears commandReady and returns the completed line.
const char* ConsoleTakeCommand();
// Separate console: types the keys waiting at the terminal into the input
// line; the back-quote brings the game window to the front. Once per frame.
void ConsolePollInput(WindowHandle gameWindow);

// The in-window panel. It starts hidden; StartClosing (end of start-up,
// video restart) keeps it hidden with its open place at half the height.
void ConsoleStartClosing();
// The console key in the game window: reverses the slide, or starts one
// from rest; in the separate console it brings the terminal to the front.
void ConsoleToggle();
// The same decision without the slide: the panel jumps.
void ConsoleToggleNow();
// Once a frame, in this order, at the end of every frame but a map load.
void ConsoleSlide();
void ConsoleDraw();
// ConsoleSlide as of a given tick.
void ConsoleSlideUntil(uint32_t now);
// True while the panel is open or opening: the game window's keys then go
// to the console only.
bool ConsoleIsOpen();
// The film behind the panel keeps a device copy: the shell releases it
// before a renderer is destroyed and re-creates it on the next one, and
// frees the film before the renderer and the art store go at exit.
void ConsoleReleaseDeviceTexture();
void ConsoleRecreateDeviceTexture();
void ConsoleFreeResources();
