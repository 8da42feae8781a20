// The console commands this viewer adds to the game's own.
#pragma once

#include <string>
#include <vector>

class GroupFile;

// What "help" prints after the game's own commands.
extern const char* const kViewerHelpLines[4];

// The map entries of the archive, then the loose .map files of the working
// directory (where "map NAME" finds them by name), then those of the game
// directory when it is another folder (by path), each group sorted.
struct MapListing {
    std::vector<std::string> archive;
    std::vector<std::string> loose;
};
MapListing ListMaps(GroupFile* archive, const std::string& gameDirectory);
// The archive's map entries (names ending in ".map", in any case), in
// directory order.
std::vector<std::string> ArchiveMapNames(GroupFile& archive);
