/*
 * Checks how 768 bytes of red, green and blue become 256 sixteen-bit colours in one of an Art's
 * sixteen slots, and how slots are loaded, taken, freed and announced to the renderer.
 * StorePalette converts the bytes and marks the slot in use; LoadPalette gets them from an archive
 * entry and touches the slot only if the entry exists and is long enough. AllocPaletteSlot merely
 * proposes a slot, so a caller has to store into it before asking for another. Announcements go
 * out only while a RecordingRender exists, so the point at which a test creates one matters.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/GrpWriter.h"
#include "support/ConsoleCapture.h"
#include "support/RecordingRender.h"
#include "support/TempDir.h"

namespace {
// The remainder keeps every byte within 0 to 63, and the step of 7 makes neighbouring bytes
// differ, so swapped colour components would show.
std::vector<uint8_t> Ramp() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 768; ++i) p[i] = static_cast<uint8_t>((i * 7) % 64);
    return p;
}

// Members are destroyed in reverse order, so the group file goes before the folder that holds its
// archive.
struct Archive {
    TempDir dir;
    GroupFile grp;
    explicit Archive(const std::vector<KitEntry>& entries) {
        auto bytes = WriteGrp(entries);
        std::string path = dir.Write("a.grp", std::string(bytes.begin(), bytes.end()));
        // ADD_FAILURE, because the ASSERT macros return from the function and cannot be used in a
        // constructor.
        if (!grp.Open(path.c_str())) ADD_FAILURE() << "archive did not open";
    }
};
}  // namespace

TEST(Palette, ConversionKeepsTheUpperFiveBits) {
    struct Case {
        uint8_t r, g, b;
        uint16_t colour;
    };
    // For {63, 32, 1}, 31 << 10 | 16 << 5 | 0 is 0x7E00, and the top bit makes it 0xFE00. The
    // lowest bit of each component is lost, so {1, 1, 1} gives the same 0x8000 as {0, 0, 0}.
    const Case cases[] = {
        {63, 32, 1, 0xFE00}, {0, 0, 0, 0x8000}, {1, 1, 1, 0x8000},
        {2, 4, 6, 0x8000 | 1 << 10 | 2 << 5 | 3}, {63, 63, 63, 0xFFFF}, {62, 0, 0, 0xFC00},
    };
    auto art = std::make_unique<Art>();
    std::vector<uint8_t> data(768, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        data[3 * i] = cases[i].r;
        data[3 * i + 1] = cases[i].g;
        data[3 * i + 2] = cases[i].b;
    }
    // Converted like the others, these bytes would give 0xFFFF; entry 255 has to come out as 0
    // whatever its bytes are.
    data[3 * 255] = data[3 * 255 + 1] = data[3 * 255 + 2] = 63;
    art->StorePalette(4, data.data());  // no renderer: nothing is announced, nothing breaks
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(art->palettes[4][i], cases[i].colour) << i;
    EXPECT_EQ(art->palettes[4][255], 0);
    EXPECT_EQ(art->paletteInUse[4], 1);
}

TEST(Palette, LoadingTheGamePaletteFillsTwoIdenticalSlots) {
    auto bytes = Ramp();
    bytes.resize(8000, 9);  // the entry holds more than the palette
    Archive a({{"PALETTE.DAT", bytes}});
    RecordingRender r;
    auto art = std::make_unique<Art>();
    art->LoadPalette(0, &a.grp, "PALETTE.DAT");
    // The lower-case name has to reach the same entry.
    art->LoadPalette(1, &a.grp, "palette.dat");
    EXPECT_EQ(r.Log(), (std::vector<std::string>{"SetPalette 0", "SetPalette 1"}));
    EXPECT_EQ(r.calls[1].object, art->palettes[1]);  // the renderer may keep the pointer
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(art->palettes[0][i], art->palettes[1][i]);
        if (i < 255) {
            EXPECT_TRUE(art->palettes[0][i] & 0x8000) << i;
        }
    }
    EXPECT_EQ(art->palettes[0][255], 0);
    // Index 1 is bytes 3 to 5 of the ramp: 21, 28, 35.
    EXPECT_EQ(art->palettes[0][1], 0x8000 | (21 >> 1) << 10 | (28 >> 1) << 5 | (35 >> 1));
}

TEST(Palette, MissingOrShortEntryLeavesTheSlotAsItWas) {
    // One byte short of a whole palette.
    Archive a({{"SHORT.DAT", std::vector<uint8_t>(767, 40)}});
    ConsoleCapture console;
    RecordingRender r;
    auto art = std::make_unique<Art>();
    auto good = Ramp();
    art->StorePalette(2, good.data());
    std::vector<uint16_t> before(art->palettes[2], art->palettes[2] + 256);
    // Storing the good palette announced slot 2, which would upset the count of zero at the end.
    r.ClearLog();
    for (const char* name : {"SHORT.DAT", "NOWHERE.DAT"}) {
        art->LoadPalette(2, &a.grp, name);
        art->LoadPalette(3, &a.grp, name);
        EXPECT_TRUE(console.Contains(std::string("Palette ") + name)) << console.Text();
    }
    EXPECT_EQ(std::vector<uint16_t>(art->palettes[2], art->palettes[2] + 256), before);
    EXPECT_EQ(art->paletteInUse[3], 0);
    // Even black is stored as 0x8000, so a 0 here means that nothing was written.
    EXPECT_EQ(art->palettes[3][0], 0);
    EXPECT_EQ(r.Count("SetPalette"), 0);
}

TEST(Palette, SlotsAreTakenFromTheTopDown) {
    ConsoleCapture console;
    auto art = std::make_unique<Art>();
    auto data = Ramp();
    art->StorePalette(0, data.data());
    art->StorePalette(1, data.data());
    std::vector<int> taken;
    for (int i = 0; i < 3; ++i) {
        int slot = art->AllocPaletteSlot();
        taken.push_back(slot);
        art->StorePalette(slot, data.data());
    }
    EXPECT_EQ(taken, (std::vector<int>{15, 14, 13}));
    EXPECT_EQ(art->AllocPaletteSlot(), 12);
    EXPECT_EQ(art->AllocPaletteSlot(), 12);  // not marked until stored

    art->FreePaletteSlot(14);
    EXPECT_EQ(art->AllocPaletteSlot(), 14);  // 15 still in use
    art->FreePaletteSlot(15);
    EXPECT_EQ(art->AllocPaletteSlot(), 15);
    EXPECT_EQ(art->palettes[14][1], art->palettes[0][1]);  // freeing keeps the colours

    for (int slot = 0; slot < 16; ++slot) art->StorePalette(slot, data.data());
    EXPECT_FALSE(console.Contains("Warning"));
    // With every slot in use the call warns but still returns 15, so storing there replaces
    // colours that are in use.
    EXPECT_EQ(art->AllocPaletteSlot(), 15);
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{"Warning: Palette count exceeded maximum"}));
    art->FreePaletteSlot(0);
    EXPECT_EQ(art->AllocPaletteSlot(), 0);  // the last free slot is found too
    EXPECT_EQ(console.Lines().size(), 1u);
}

TEST(Palette, ResendAnnouncesSlotsInUseInOrder) {
    auto art = std::make_unique<Art>();
    auto data = Ramp();
    // Slot 14 is stored first, yet must be resent last: the order is that of slot numbers, not of
    // storing.
    for (int slot : {14, 0, 1, 7}) art->StorePalette(slot, data.data());
    art->FreePaletteSlot(7);
    art->ResendPalettes();  // without a renderer: nothing happens
    RecordingRender r;
    art->ResendPalettes();
    EXPECT_EQ(r.Log(), (std::vector<std::string>{"SetPalette 0", "SetPalette 1", "SetPalette 14"}));
    EXPECT_EQ(r.palettes[14], art->palettes[14]);
}
