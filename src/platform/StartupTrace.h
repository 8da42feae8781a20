// Marks on the way from launch to the first picture, for measuring the
// start-up. With ZANDREL_STARTUP_TRACE naming a file, each mark appends a
// line "<name> <seconds>" to it, the seconds read from CLOCK_MONOTONIC, the
// clock a launcher reads before it starts the program; without it a mark
// does nothing.
#pragma once

void StartupMark(const char* name);
