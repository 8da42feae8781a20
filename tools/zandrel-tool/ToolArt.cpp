/*
 * Loads a palette and the art files from an open archive into the caller's Art, reporting failures
 * on standard error and through the return value.
 */
#include "zandrel-tool/ToolArt.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "zandrel-tool/Tool.h"

bool LoadToolPalette(GroupFile* archive, Art& art, int slot, const char* entry, int offset) {
    uint8_t palette[768];
    // The size test comes first, so a short entry is never read: offset 768 needs at least 1536
    // bytes.
    if (archive->EntrySize(entry) < offset + 768 || !archive->ReadEntry(entry, palette, 768, offset)) {
        ToolFail(std::string("no palette: ") + entry + " is missing or too short");
        return false;
    }
    art.StorePalette(slot, palette);
    return true;
}

int LoadToolArt(GroupFile* archive, Art& art) {
    // Records are 13 bytes apart; the spare one keeps the buffer non-empty when there are no keys,
    // and 2 keys give 39 bytes.
    std::vector<char> records(13 * static_cast<size_t>(archive->KeyCount()) + 13);
    const int listed = archive->ListEntries(records.data());
    int named = 0;
    for (int i = 0; i < listed; ++i) named += Art::IsArtFileName(&records[13 * static_cast<size_t>(i)]);
    try {
        art.LoadAllArt(archive);
    } catch (const MessageError& e) {
        // As at start-up, the art files before the refused one stay.
        std::string text = e.what();
        while (!text.empty() && text.back() == '\n') text.pop_back();
        ToolFail("art: " + text);
    }
    // A refusal ends loading early, so 5 named files with 3 loaded give 2.
    const int missing = named - art.artFileCount;
    if (missing > 0) fprintf(stderr, "zandrel-tool: %d of %d art files not loaded\n", missing, named);
    return missing;
}
