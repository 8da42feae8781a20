// Between the console's output and its input line: in the line mode of the
// separate console, the unfinished output row goes out as a line before a
// typed command does, so that the transcript keeps the order of the screen.
#pragma once

void ConsoleEndOutputLine();
