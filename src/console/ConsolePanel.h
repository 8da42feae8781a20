// The panel's drawing resources, made by ConsoleSetup when it is given an
// archive: the background polygon over frame 0 of the console film and the
// cursor polygon.
#pragma once

class GroupFile;
class Art;

void ConsoleMakePanel(GroupFile* archive, Art* art);
