#include <cstring>

#include "console/Console.h"
#include "platform/Forms.h"
#include "platform/Terminal.h"

namespace {
// Moves the input cursor to the next row, scrolling the whole buffer up by
// one row when it passes the last. Returns whether it scrolled.
bool NextInputRow() {
    inputColumn = 0;
    ++inputRow;
    if (inputRow < consoleRows) return false;
    for (int r = 0; r < consoleRows - 1; ++r) memcpy(consoleLines[r], consoleLines[r + 1], static_cast<size_t>(consoleColumns));
    memset(consoleLines[consoleRows - 1], ' ', static_cast<size_t>(consoleColumns));
    inputRow = consoleRows - 1;
    return true;
}

void CopyCommand() {
    size_t length = 0;
    for (int r = inputStartRow; r <= inputRow; ++r) {
        int from = r == inputStartRow ? 1 : 0;
        int to = r == inputRow ? inputColumn : consoleColumns;
        for (int c = from; c < to; ++c)
            // The editor stops a line before it outgrows the buffer; the
            // bound stays as a guard.
            if (length < sizeof commandBuffer - 1) commandBuffer[length++] = consoleLines[r][c];
    }
    commandBuffer[length] = '\0';
}
}  // namespace

bool ConsoleKey(char c) {
    if (!consoleLines) return false;
    if (consoleInWindow && consoleOffset <= -screenHeight) return false;
    signed char s = static_cast<signed char>(c);
    if (s >= 32 && c != '`') {
        // The line is full when the command would no longer fit
        // commandBuffer, or when one more character would push the last
        // output row off the top of a small grid.
        int length = (inputRow - inputStartRow) * consoleColumns + inputColumn - 1;
        if (length >= static_cast<int>(sizeof commandBuffer) - 1) return true;
        if (inputColumn == consoleColumns - 1 && inputRow == consoleRows - 1 && inputStartRow <= 1) return true;
        consoleLines[inputRow][inputColumn++] = c;
        if (!consoleInWindow) ConsoleRedrawRows(inputRow, inputRow);
        if (inputColumn >= consoleColumns && NextInputRow()) {
            --inputStartRow;
            --outputRow;
            if (!consoleInWindow) ConsoleRedrawRows(0, consoleRows - 1);
        }
        return true;
    }
    if (c == 13) {
        commandReady = 1;
        CopyCommand();
        ConsoleEndOutputLine();
        if (!consoleInWindow)
            for (int r = inputStartRow; r <= inputRow; ++r) TerminalWriteLine(consoleLines[r], consoleColumns);
        NextInputRow();
        consoleLines[inputRow][0] = '>';
        inputColumn = 1;
        inputStartRow = inputRow;
        outputColumn = consoleColumns;
        outputRow = inputRow - 1;
        if (!consoleInWindow) ConsoleRedrawRows(0, consoleRows - 1);
        return true;
    }
    if (c == 8) {
        if (inputRow != inputStartRow || inputColumn > 1) {
            if (inputColumn == 0) {
                inputColumn = consoleColumns;
                --inputRow;
            }
            consoleLines[inputRow][--inputColumn] = ' ';
            if (!consoleInWindow) ConsoleRedrawRows(inputRow, inputRow + 1);
        }
        return true;
    }
    return false;
}

bool ConsoleCommandReady() { return commandReady != 0; }

const char* ConsoleTakeCommand() {
    commandReady = 0;
    return commandBuffer;
}

void ConsolePollInput(WindowHandle gameWindow) {
    // A command waiting to be taken would be overwritten by the next.
    if (commandReady) return;
    // Whether the line being typed lost characters because it was full; it
    // is said once, when the line is entered.
    static bool lineCut = false;
    // Enough for a whole line as the terminal keeps it, so that a long one
    // is typed in one poll.
    char keys[kTerminalLineKeep + 1];
    int n = TerminalReadKeys(keys, sizeof keys);
    for (int i = 0; i < n; ++i) {
        if (keys[i] == '`') RaiseWindow(gameWindow);
        const int row = inputRow, column = inputColumn;
        if (ConsoleKey(keys[i]) && static_cast<signed char>(keys[i]) >= 32 && row == inputRow && column == inputColumn)
            lineCut = true;
        // One command per poll: the keys after it wait for the next poll,
        // once the shell has taken this one.
        if (commandReady) {
            if (lineCut)
                ConsolePrintf("Input line cut at %d characters, the rest of it dropped\n",
                              static_cast<int>(sizeof commandBuffer) - 1);
            lineCut = false;
            TerminalUnreadKeys(keys + i + 1, n - i - 1);
            return;
        }
    }
}
