// The whole demo world: every entry of the group archive and the voice
// archive, built from nothing and the same on every run.
#pragma once

#include <string>
#include <vector>

#include "kit/GrpWriter.h"

struct KitArchives {
    std::vector<KitEntry> grpEntries;
    std::vector<uint8_t> rts;
};

KitArchives BuildKit();
// Writes OUTDIR/zvelta.grp and OUTDIR/brom.rts (creating OUTDIR); returns
// "" or what went wrong.
std::string WriteKit(const std::string& outDir);
