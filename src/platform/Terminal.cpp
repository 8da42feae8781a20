#include "platform/Terminal.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>

namespace {
TerminalMode mode = TerminalMode::None;

// Screen mode: a pad the size of the console grid, shown in the part of the
// terminal that fits.
WINDOW* pad = nullptr;
int padColumns = 0, padRows = 0;
int cursorColumn = 0, cursorRow = 0;

// Line mode.
int lineInput = -1;
FILE* lineOutput = nullptr;
bool inputEnded = false;
std::string partialLine;
std::deque<char> pendingKeys;

void ShowPad() {
    if (!pad) return;
    int visibleRows = std::min(padRows, LINES), visibleColumns = std::min(padColumns, COLS);
    if (visibleRows <= 0 || visibleColumns <= 0) return;
    // A terminal shorter than the grid shows its bottom: the input line and
    // the latest messages.
    wmove(pad, cursorRow, cursorColumn);
    prefresh(pad, padRows - visibleRows, 0, 0, 0, visibleRows - 1, visibleColumns - 1);
}

void ReadLineInput() {
    if (inputEnded || lineInput < 0) return;
    for (;;) {
        pollfd p = {lineInput, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return;
        char buffer[4096];
        ssize_t n = read(lineInput, buffer, sizeof buffer);
        if (n <= 0) {
            // End of input: an unfinished last line still counts as typed.
            inputEnded = true;
            if (!partialLine.empty()) {
                pendingKeys.insert(pendingKeys.end(), partialLine.begin(), partialLine.end());
                pendingKeys.push_back(13);
                partialLine.clear();
            }
            return;
        }
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            if (c == '\n') {
                pendingKeys.insert(pendingKeys.end(), partialLine.begin(), partialLine.end());
                pendingKeys.push_back(13);
                partialLine.clear();
            } else if (c != '\r') {
                partialLine.push_back(c);
            }
        }
    }
}

int ReadScreenKeys(char* keys, int max) {
    int count = 0;
    while (count < max) {
        int c = wgetch(pad);
        if (c == ERR) break;
        if (c == '\n' || c == '\r' || c == KEY_ENTER) keys[count++] = 13;
        else if (c == KEY_BACKSPACE || c == 127 || c == 8) keys[count++] = 8;
        else if (c >= 0 && c <= 255) keys[count++] = static_cast<char>(c);
    }
    return count;
}
}  // namespace

void TerminalOpen(const char* title, int columns, int rows) {
    TerminalClose();
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        TerminalOpenLines(STDIN_FILENO, stdout);
        return;
    }
    printf("\033]0;%s\007", title);
    fflush(stdout);
    if (!initscr()) {
        TerminalOpenLines(STDIN_FILENO, stdout);
        return;
    }
    cbreak();
    noecho();
    set_escdelay(25);
    pad = newpad(rows, columns);
    if (!pad) {
        endwin();
        TerminalOpenLines(STDIN_FILENO, stdout);
        return;
    }
    padColumns = columns;
    padRows = rows;
    nodelay(pad, TRUE);
    keypad(pad, TRUE);
    mode = TerminalMode::Screen;
}

void TerminalOpenLines(int inputFd, FILE* output) {
    TerminalClose();
    lineInput = inputFd;
    lineOutput = output;
    inputEnded = false;
    partialLine.clear();
    pendingKeys.clear();
    mode = TerminalMode::Lines;
}

void TerminalClose() {
    if (mode == TerminalMode::Screen) {
        delwin(pad);
        pad = nullptr;
        endwin();
    }
    if (mode == TerminalMode::Lines && lineOutput) fflush(lineOutput);
    lineInput = -1;
    lineOutput = nullptr;
    mode = TerminalMode::None;
}

TerminalMode TerminalCurrentMode() { return mode; }

void TerminalWriteRow(int row, const char* text, int length) {
    if (mode != TerminalMode::Screen || row < 0 || row >= padRows) return;
    length = std::min(length, padColumns);
    mvwaddnstr(pad, row, 0, text, length);
    for (int x = length; x < padColumns; ++x) mvwaddch(pad, row, x, ' ');
}

void TerminalPlaceCursor(int column, int row) {
    if (mode != TerminalMode::Screen) return;
    cursorColumn = std::clamp(column, 0, padColumns - 1);
    cursorRow = std::clamp(row, 0, padRows - 1);
    ShowPad();
}

void TerminalWriteLine(const char* text, int length) {
    if (mode != TerminalMode::Lines || !lineOutput) return;
    while (length > 0 && text[length - 1] == ' ') --length;
    fwrite(text, 1, static_cast<size_t>(length), lineOutput);
    fputc('\n', lineOutput);
    fflush(lineOutput);
}

int TerminalReadKeys(char* keys, int max) {
    if (mode == TerminalMode::Screen) return ReadScreenKeys(keys, max);
    if (mode != TerminalMode::Lines) return 0;
    ReadLineInput();
    int count = 0;
    while (count < max && !pendingKeys.empty()) {
        keys[count++] = pendingKeys.front();
        pendingKeys.pop_front();
    }
    return count;
}

void TerminalRaise() {
    if (mode != TerminalMode::Screen) return;
    // xterm: de-iconify, then raise.
    fputs("\033[1t\033[5t", stdout);
    fflush(stdout);
}

void TerminalSuspend() {
    if (mode == TerminalMode::Screen) endwin();
}

void TerminalResume() {
    if (mode != TerminalMode::Screen) return;
    refresh();
    touchwin(pad);
    ShowPad();
}
