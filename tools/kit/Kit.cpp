/*
 * Gathers the demo world in memory, then writes it out as two archive files. BuildKit fills the
 * group entries in a fixed order, palette and lookup first and maps last, and keeps the voice
 * archive as ready bytes. WriteKit packs the entries and stops at the first failure, returning its
 * message.
 */
#include "kit/Kit.h"

#include <filesystem>
#include <system_error>

#include "kit/ByteWriter.h"
#include "kit/DemoAnims.h"
#include "kit/DemoArt.h"
#include "kit/DemoMaps.h"
#include "kit/DemoMusic.h"
#include "kit/DemoPalette.h"
#include "kit/DemoSounds.h"
#include "kit/PaletteWriter.h"
#include "shell/GameData.h"

namespace {
// Colour remaps for the lookup entry: each sends every ramp to another ramp
// at the same brightness.
std::vector<RemapTable> Remaps() {
    std::vector<RemapTable> tables;
    for (int k = 1; k <= 30; ++k) {
        RemapTable t;
        t.id = static_cast<uint8_t>(k);
        for (int i = 0; i < 256; ++i) {
            int ramp = i / 16, level = i % 16;
            int target = (ramp + k) % 16;
            int index = target * 16 + level;
            // With k = 1, colour 37 (ramp 2, level 5) becomes 53. Index 255 keeps its place and no
            // other colour may land on it: 239 would give 255, so it stays 239.
            t.map[i] = static_cast<uint8_t>(i == 255 || index == 255 ? i : index);
        }
        tables.push_back(t);
    }
    return tables;
}

void Append(std::vector<KitEntry>& to, std::vector<KitEntry> from) {
    for (KitEntry& e : from) to.push_back(std::move(e));
}
}  // namespace

KitArchives BuildKit() {
    KitArchives kit;
    auto& e = kit.grpEntries;
    e.push_back({kPaletteEntry, WritePaletteFile(GamePalette())});
    e.push_back({kLookupEntry, WriteLookupFile(Remaps(), TitlePalette())});
    Append(e, BuildArtFiles(BuildDemoArt()));
    Append(e, EncodeFilms(BuildDemoFilms()));
    Append(e, BuildDemoSounds());
    Append(e, BuildDemoMusic());
    Append(e, BuildDemoMaps());
    kit.rts = BuildVoiceArchive();
    return kit;
}

std::string WriteKit(const std::string& outDir) {
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) return "cannot create " + outDir + ": " + ec.message();
    KitArchives kit = BuildKit();
    const std::string grp = outDir + "/zvelta.grp", rts = outDir + "/brom.rts";
    if (!WriteFileBytes(grp, WriteGrp(kit.grpEntries))) return "cannot write " + grp;
    // The group file is already on disk here, so a failure leaves it without its partner.
    if (!WriteFileBytes(rts, kit.rts)) return "cannot write " + rts;
    return "";
}
