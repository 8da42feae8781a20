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
SCREEN* cursesScreen = nullptr;
WINDOW* pad = nullptr;
int padColumns = 0, padRows = 0;
int cursorColumn = 0, cursorRow = 0;

// Line mode.
int lineInput = -1;
FILE* lineOutput = nullptr;
bool inputEnded = false;
std::string partialLine;
// Keys read from the terminal (either mode) and not yet handed out.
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

void EndLine() {
    pendingKeys.insert(pendingKeys.end(), partialLine.begin(), partialLine.end());
    pendingKeys.push_back(13);
    partialLine.clear();
}

// Reads what is waiting, a bounded amount per call so that a frame stays
// short however much is piped in, and no more while enough keys wait.
void ReadLineInput() {
    constexpr size_t kReadPerCall = 256 * 1024, kPendingEnough = 8 * 1024;
    if (inputEnded || lineInput < 0) return;
    size_t readNow = 0;
    while (readNow < kReadPerCall && pendingKeys.size() < kPendingEnough) {
        pollfd p = {lineInput, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & (POLLIN | POLLHUP))) return;
        char buffer[16 * 1024];
        ssize_t n = read(lineInput, buffer, sizeof buffer);
        if (n <= 0) {
            // End of input: an unfinished last line still counts as typed.
            inputEnded = true;
            if (!partialLine.empty()) EndLine();
            return;
        }
        readNow += static_cast<size_t>(n);
        for (ssize_t i = 0; i < n; ++i) {
            char c = buffer[i];
            if (c == '\n') EndLine();
            else if (c == '\r') continue;
            else if (partialLine.size() < static_cast<size_t>(kTerminalLineKeep)) partialLine.push_back(c);
        }
    }
}

void ReadScreenKeys(size_t wanted) {
    while (pendingKeys.size() < wanted) {
        int c = wgetch(pad);
        if (c == ERR) break;
        if (c == '\n' || c == '\r' || c == KEY_ENTER) pendingKeys.push_back(13);
        else if (c == KEY_BACKSPACE || c == 127 || c == 8) pendingKeys.push_back(8);
        else if (c >= 0 && c <= 255) pendingKeys.push_back(static_cast<char>(c));
    }
}

// Whether the terminal newterm set up can place the cursor; one that cannot
// (a dumb terminal, a printing one) gets the line mode.
bool CanAddressCursor() {
    const char* cup = tigetstr("cup");
    return cup != nullptr && cup != reinterpret_cast<const char*>(-1);
}

void EndScreen() {
    if (pad) delwin(pad);
    pad = nullptr;
    if (cursesScreen) {
        endwin();
        delscreen(cursesScreen);
    }
    cursesScreen = nullptr;
}
}  // namespace

void TerminalOpen(const char* title, int columns, int rows) {
    TerminalClose();
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        TerminalOpenLines(STDIN_FILENO, stdout);
        return;
    }
    // newterm, unlike initscr, comes back (with null) from a terminal type
    // it does not know, so the line mode can take over.
    cursesScreen = newterm(nullptr, stdout, stdin);
    if (cursesScreen && CanAddressCursor()) pad = newpad(rows, columns);
    if (!pad) {
        EndScreen();
        TerminalOpenLines(STDIN_FILENO, stdout);
        return;
    }
    cbreak();
    noecho();
    set_escdelay(25);
    printf("\033]0;%s\007", title);
    fflush(stdout);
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
    if (mode == TerminalMode::Screen) EndScreen();
    if (mode == TerminalMode::Lines && lineOutput) fflush(lineOutput);
    lineInput = -1;
    lineOutput = nullptr;
    pendingKeys.clear();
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
    if (mode == TerminalMode::Screen) ReadScreenKeys(static_cast<size_t>(std::max(max, 0)));
    else if (mode == TerminalMode::Lines) ReadLineInput();
    else return 0;
    int count = 0;
    while (count < max && !pendingKeys.empty()) {
        keys[count++] = pendingKeys.front();
        pendingKeys.pop_front();
    }
    return count;
}

void TerminalUnreadKeys(const char* keys, int count) {
    for (int i = count - 1; i >= 0; --i) pendingKeys.push_front(keys[i]);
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
