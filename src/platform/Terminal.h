// The terminal the program runs in, standing in for a separate console
// window. Two ways of showing the console's rows:
//  - screen: when standard input and output are terminals, a grid of cells
//    drawn with ncurses, a row written at a time, with a cursor;
//  - lines: otherwise, each completed row is written to standard output as
//    a line, and each line read from standard input becomes key presses:
//    its characters followed by Enter (13).
#pragma once

#include <cstdio>

enum class TerminalMode { None, Screen, Lines };

// Picks the screen or the line mode for the process's standard streams: the
// screen mode needs both to be terminals of a type the terminal database
// knows and that can place the cursor. The title is set with the xterm
// title sequence in the screen mode.
void TerminalOpen(const char* title, int columns, int rows);
// Line mode: the characters of a line kept past this many are dropped up to
// its end. It is more than the console's input line takes, so the console
// still sees that a line was too long.
constexpr int kTerminalLineKeep = 2048;

// The line mode on other streams (tests drive it through a pipe).
void TerminalOpenLines(int inputFd, FILE* output);
void TerminalClose();
TerminalMode TerminalCurrentMode();

// Screen mode: writes length characters at column 0 of row, blanks the
// rest of the row's cells.
void TerminalWriteRow(int row, const char* text, int length);
// Screen mode: places the cursor and shows what was written.
void TerminalPlaceCursor(int column, int row);
// Line mode: writes one completed row as a line (trailing blanks dropped).
void TerminalWriteLine(const char* text, int length);

// Key presses waiting, without blocking: up to max characters, 13 for
// Enter, 8 for Backspace, 27 for Escape. Returns how many were stored.
int TerminalReadKeys(char* keys, int max);
// Puts keys back in front of those still waiting, in their order: the next
// read returns them first.
void TerminalUnreadKeys(const char* keys, int count);

// Asks the terminal's window to come to the front (xterm window sequence).
void TerminalRaise();

// Hands the terminal back to plain line input and output for a moment (a
// prompt), and takes it again.
void TerminalSuspend();
void TerminalResume();
