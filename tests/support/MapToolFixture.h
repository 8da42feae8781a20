// The archive behind the tests of `zandrel-tool map`, and the tool run on it.
#pragma once

#include <string>

#include "support/TempDir.h"

struct ToolResult {
    int status;
    std::string out;
};

// zandrel-tool with args: standard output and error together, or standard
// output alone.
ToolResult RunTool(const std::string& args, bool withErrors = true);

// Two rooms in a row, the first with a masked, translucent wall to the
// second and a sprite; a damaged map; a map with a loop that does not close.
// Tile 20 is a 4x4 grey wall tile, tile 21 a 2x2 sprite tile with holes;
// one wall of the second room is brighter than normal, its floor darker.
struct MapFixture {
    TempDir dir;
    std::string grp;
    MapFixture();
    // `zandrel-tool --grp GRP map ARGS`.
    ToolResult Run(const std::string& args, bool withErrors = true) const;
};
