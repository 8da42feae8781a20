// The panel's drawing resources, made by ConsoleSetup when it is given an
// archive: the background polygon over frame 0 of the console film and the
// cursor polygon.
#pragma once

class GroupFile;
class Art;

// The archive entry of the console film.
constexpr const char* kConsolePanelFilm = "DEVORAZ.ANM";

void ConsoleMakePanel(GroupFile* archive, Art* art);
