// The animation player against ffmpeg's decoder on every kit film, and on
// small hand-made films that use each delta operation or break one rule of
// the format.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "data/Anm.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/DemoAnims.h"
#include "support/AnmFixture.h"
#include "support/ConsoleCapture.h"
#include "support/FfmpegAnm.h"
#include "support/RecordingRender.h"
#include "support/TempDir.h"

namespace {
constexpr size_t kRgbFrame = static_cast<size_t>(ANMFile::kFramePixels) * 3;

// The first pixel where the player's picture, through the film's own 8-bit
// palette, differs from ffmpeg's frame f; -1 when none does.
int FirstDifference(const ANMFile& anm, const std::vector<uint8_t>& entry, const std::vector<uint8_t>& rgb, size_t f) {
    for (int i = 0; i < ANMFile::kFramePixels; ++i) {
        const uint8_t* pal = &entry[256 + 4 * anm.frame[i]];
        const uint8_t* d = &rgb[f * kRgbFrame + 3 * static_cast<size_t>(i)];
        if (d[0] != pal[2] || d[1] != pal[1] || d[2] != pal[0]) return i;
    }
    return -1;
}

std::vector<uint8_t> Picture(const ANMFile& anm) { return {anm.frame.get(), anm.frame.get() + ANMFile::kFramePixels}; }

// A picture of zeros with the given bytes at the given places.
std::vector<uint8_t> PictureWith(std::initializer_list<std::pair<int, std::vector<uint8_t>>> parts) {
    std::vector<uint8_t> p(ANMFile::kFramePixels, 0);
    for (const auto& [at, bytes] : parts) std::copy(bytes.begin(), bytes.end(), p.begin() + at);
    return p;
}

struct LooseFilm {
    TempDir dir;
    std::string path;
    explicit LooseFilm(const std::vector<uint8_t>& bytes) { path = dir.Write("fixture.anm", std::string(bytes.begin(), bytes.end())); }
};

// Three shown frames and the never-shown last record:
//  0: dump 3, run of 4;
//  1: flags set with an odd extraCount (the pad byte holds a dump opcode that
//     would be obeyed if it were not skipped), short skip 2, dump 1, long
//     skip 5, long dump 5, long run 5;
//  2: long skip to the last 10 pixels, dump 10 (ends exactly at the end).
// Without the extra data (withExtra false) the film is one ffmpeg reads too.
AnmFixture OperationsFilm(bool withExtra = true) {
    AnmFixture film;
    film.records.push_back(AnmRecord({3, 1, 2, 3, 0, 4, 9, 0x80, 0, 0}));
    const std::vector<uint8_t> delta1 = {0x82, 1, 5, 0x80, 5, 0, 0x80, 5, 0x80, 10, 11, 12, 13, 14, 0x80, 5, 0xC0, 6, 0x80, 0, 0};
    std::vector<uint8_t> record1 = {0x42, 1, 3, 0, 0xEE, 0xEE, 0xEE, 0x01};  // extra data and its pad byte
    record1.insert(record1.end(), delta1.begin(), delta1.end());
    film.records.push_back(withExtra ? record1 : AnmRecord(delta1));
    // Long skip 0x7FFF, then 63990 - 0x7FFF more, then dump 10.
    std::vector<uint8_t> last = {0x80, 0xFF, 0x7F, 0x80, static_cast<uint8_t>((63990 - 0x7FFF) & 0xFF), static_cast<uint8_t>((63990 - 0x7FFF) >> 8), 10};
    for (int i = 0; i < 10; ++i) last.push_back(static_cast<uint8_t>(200 + i));
    last.insert(last.end(), {0x80, 0, 0});
    film.records.push_back(AnmRecord(last));
    film.records.push_back(AnmRecord({0x80, 0, 0}));
    return film;
}

const std::vector<uint8_t> kFrame0 = PictureWith({{0, {1, 2, 3, 9, 9, 9, 9}}});
const std::vector<uint8_t> kFrame1 = PictureWith({{0, {1, 2, 5, 9, 9, 9, 9}}, {8, {10, 11, 12, 13, 14, 6, 6, 6, 6, 6}}});
std::vector<uint8_t> Frame2() {
    std::vector<uint8_t> p = kFrame1;
    for (int i = 0; i < 10; ++i) p[63990 + i] = static_cast<uint8_t>(200 + i);
    return p;
}
}  // namespace

TEST(Anm, EveryKitFilmMatchesFfmpegFrameForFrame) {
    RecordingRender render;
    Art art;
    GroupFile grp;
    ASSERT_TRUE(grp.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    for (const NamedFilm& f : BuildDemoFilms()) {
        SCOPED_TRACE(f.entry);
        std::vector<uint8_t> entry(static_cast<size_t>(grp.EntrySize(f.entry.c_str())));
        ASSERT_TRUE(grp.ReadWholeEntry(f.entry.c_str(), entry.data()));
        TempDir dir;
        std::vector<uint8_t> rgb = DecodeAnmWithFfmpeg(dir, entry);
        ANMFile anm(&grp, f.entry.c_str(), &art);
        ASSERT_EQ(static_cast<size_t>(anm.FrameCount()) * kRgbFrame, rgb.size());
        for (size_t n = 0; n < static_cast<size_t>(anm.FrameCount()); ++n) {
            if (n > 0) {
                ASSERT_EQ(anm.NextFrame(), 1);
            }
            ASSERT_EQ(FirstDifference(anm, entry, rgb, n), -1) << "frame " << n;
        }
        EXPECT_EQ(anm.NextFrame(), 0);
        EXPECT_EQ(anm.DamagedFrames(), 0);
        // Seeking back and forth lands on the same pictures.
        for (int n : {30 % static_cast<int>(anm.FrameCount()), 0, static_cast<int>(anm.FrameCount()) - 1, 1}) {
            ASSERT_EQ(anm.SeekFrame(n), 1);
            ASSERT_EQ(FirstDifference(anm, entry, rgb, static_cast<size_t>(n)), -1) << "seek " << n;
        }
    }
}

TEST(Anm, HandMadeFilmUsesEveryOperation) {
    RecordingRender render;
    Art art;
    GroupFile grp;
    std::vector<uint8_t> bytes = OperationsFilm().Bytes();
    LooseFilm film(bytes);
    ANMFile anm(&grp, film.path.c_str(), &art);
    EXPECT_EQ(anm.FrameCount(), 3);
    EXPECT_EQ(Picture(anm), kFrame0);
    ASSERT_EQ(anm.NextFrame(), 1);
    EXPECT_EQ(Picture(anm), kFrame1);
    ASSERT_EQ(anm.NextFrame(), 1);
    EXPECT_EQ(Picture(anm), Frame2());
    EXPECT_EQ(anm.NextFrame(), 0);  // the last record is never shown
    EXPECT_EQ(anm.currentFrame, 3);
    EXPECT_EQ(Picture(anm), Frame2());
    EXPECT_EQ(anm.DamagedFrames(), 0);

    // ffmpeg agrees on all three (it has no use for the extra data, so it
    // reads the film without it).
    TempDir dir;
    std::vector<uint8_t> plain = OperationsFilm(false).Bytes();
    std::vector<uint8_t> rgb = DecodeAnmWithFfmpeg(dir, plain);
    ASSERT_GE(rgb.size(), 3 * kRgbFrame);  // ffmpeg also shows the last record
    LooseFilm plainFilm(plain);
    ANMFile fresh(&grp, plainFilm.path.c_str(), &art);
    for (size_t n = 0; n < 3; ++n) {
        if (n) fresh.NextFrame();
        EXPECT_EQ(FirstDifference(fresh, bytes, rgb, n), -1) << n;
    }

    // The texture mirrors the picture in rows of 512, through the film's colours.
    const Texture& t = *fresh.texture;
    EXPECT_EQ(t.width, 512);
    EXPECT_EQ(t.height, 256);
    EXPECT_EQ(t.kind, 0);
    EXPECT_EQ(t.borderMode, 0);
    EXPECT_EQ(t.deviceHandle, fresh.indexPixels.get());
    EXPECT_EQ(fresh.indexPixels[199 * 512 + 319], 209);
    EXPECT_EQ(t.pixels[199 * 512 + 319], fresh.colours[209]);
    // Colour 209: red 209, green 46, blue 209 * 7 mod 256 = 183.
    EXPECT_EQ(fresh.colours[209], 0x8000 | (209 >> 3) << 10 | (46 >> 3) << 5 | (183 >> 3));
    EXPECT_EQ(art.palettes[t.palette][209], fresh.colours[209]);
}

TEST(Anm, SeekingDecodesAsLittleAsItMayAndUploadsOnce) {
    RecordingRender render;
    Art art;
    GroupFile grp;
    LooseFilm film(OperationsFilm().Bytes());
    ANMFile anm(&grp, film.path.c_str(), &art);
    EXPECT_EQ(render.Count("CreateTexture"), 1);
    EXPECT_EQ(render.Count("UpdateTexture"), 1);
    render.ClearLog();
    ASSERT_EQ(anm.SeekFrame(2), 1);
    EXPECT_EQ(Picture(anm), Frame2());
    EXPECT_EQ(render.Count("UpdateTexture"), 1);  // frames 0 and 1 were decoded without upload
    ASSERT_EQ(anm.SeekFrame(2), 1);
    EXPECT_EQ(render.Count("UpdateTexture"), 1);  // same frame: nothing decoded
    // Backwards: frame 0 alone, painted over the picture there was.
    ASSERT_EQ(anm.SeekFrame(0), 1);
    std::vector<uint8_t> expect = Frame2();
    expect[2] = 3;
    EXPECT_EQ(Picture(anm), expect);
    EXPECT_EQ(anm.SeekFrame(3), 0);
    EXPECT_EQ(anm.SeekFrame(-1), 0);
    EXPECT_EQ(anm.currentFrame, 0);

    // The device copy follows a renderer switch; the destructor frees it and
    // the palette slot.
    anm.ReleaseDeviceTexture();
    EXPECT_EQ(render.Count("FreeTexture"), 1);
    anm.texture->deviceHandle = nullptr;
    anm.RecreateDeviceTexture();
    EXPECT_EQ(anm.texture->deviceHandle, anm.indexPixels.get());
    EXPECT_EQ(render.Count("CreateTexture"), 1);
    int slot = anm.paletteSlot;
    EXPECT_EQ(art.paletteInUse[slot], 1);
}

TEST(Anm, DestructorFreesSlotAndDeviceCopyAndAMissingEntryThrows) {
    RecordingRender render;
    Art art;
    GroupFile grp;
    LooseFilm film(OperationsFilm().Bytes());
    int slot;
    {
        ANMFile anm(&grp, film.path.c_str(), &art);
        slot = anm.paletteSlot;
        EXPECT_EQ(slot, 15);  // slots are handed out from the top
        render.ClearLog();
    }
    EXPECT_EQ(art.paletteInUse[slot], 0);
    EXPECT_EQ(render.Count("FreeTexture"), 1);
    try {
        ANMFile missing(&grp, "nosuch.anm", &art);
        FAIL() << "no exception";
    } catch (const MessageError& e) {
        EXPECT_STREQ(e.what(), "Animation file does not exist");
    }
}

// A record may end with its data instead of the end operation: frame 1
// stops short of the picture's end, frame 2 fills it to the last pixel.
// Both are shown, as ffmpeg shows them; a record like frame 2 whose last
// dump would write one pixel past the picture is still rejected.
TEST(Anm, RecordsMayEndWithTheirDataInsteadOfTheEndOperation) {
    RecordingRender render;
    Art art;
    GroupFile grp;
    AnmFixture film = OperationsFilm(false);
    for (size_t r : {size_t{1}, size_t{2}}) {
        auto& record = film.records[r];
        ASSERT_EQ(std::vector<uint8_t>(record.end() - 3, record.end()), (std::vector<uint8_t>{0x80, 0, 0}));
        record.resize(record.size() - 3);
    }
    std::vector<uint8_t> bytes = film.Bytes();
    LooseFilm loose(bytes);
    ConsoleCapture console;
    ANMFile anm(&grp, loose.path.c_str(), &art);
    ASSERT_EQ(anm.NextFrame(), 1);
    EXPECT_EQ(Picture(anm), kFrame1);
    ASSERT_EQ(anm.NextFrame(), 1);
    EXPECT_EQ(Picture(anm), Frame2());
    EXPECT_EQ(anm.DamagedFrames(), 0);
    EXPECT_EQ(console.Text(), "");

    TempDir dir;
    std::vector<uint8_t> rgb = DecodeAnmWithFfmpeg(dir, bytes);
    ASSERT_GE(rgb.size(), 3 * kRgbFrame);
    ANMFile fresh(&grp, loose.path.c_str(), &art);
    for (size_t n = 0; n < 3; ++n) {
        if (n) fresh.NextFrame();
        EXPECT_EQ(FirstDifference(fresh, bytes, rgb, n), -1) << n;
    }

    // Frame 2's long skip one pixel longer: its dump of 10 ends past the picture.
    PutU16(film.records[2], 8, 63990 - 0x7FFF + 1);
    LooseFilm past(film.Bytes());
    ANMFile refused(&grp, past.path.c_str(), &art);
    refused.NextFrame();
    refused.NextFrame();
    EXPECT_EQ(Picture(refused), kFrame1);
    EXPECT_EQ(refused.DamagedFrames(), 1);
}

// Each damaged film constructs, rejects its damaged frame with the picture
// as it was, and says so once, naming the film.
TEST(Anm, DamagedFilmsAreRejectedFrameByFrame) {
    const AnmFixture good = OperationsFilm();
    // Where records 1 and 2 start in page 0 (after the 8-byte page header
    // and four sizes).
    static size_t r1, r2;
    r1 = kAnmPage0At + 16 + good.records[0].size();
    r2 = r1 + good.records[1].size();
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>& bytes);
        int rejected;  // the first frame rejected (0: nothing can be shown), -1 none
        bool frame0Garbled = false;  // frame 0 decodes, but from the wrong bytes
    };
    const Case cases[] = {
        {"too short for its fixed part", [](std::vector<uint8_t>& b) { b.resize(1000); }, 0},
        {"page cut off", [](std::vector<uint8_t>& b) { b.resize(kAnmPage0At + 4); }, 0},
        {"more than 256 pages", [](std::vector<uint8_t>& b) { PutU16(b, kAnmPageCountAt, 300); }, -1},
        {"record count past the pages",
         [](std::vector<uint8_t>& b) {
             PutU32(b, kAnmRecordCountAt, 9);
             PutU16(b, kAnmPageTableAt + 2, 1);  // the table holds record 0 only
         },
         1},
        {"page header disagrees with the table", [](std::vector<uint8_t>& b) { PutU16(b, kAnmPage0At + 2, 1); }, 1, true},
        {"record size past the page", [](std::vector<uint8_t>& b) { PutU16(b, kAnmPage0At + 8 + 2, 0xFFFF); }, 1},
        {"dump past the record", [](std::vector<uint8_t>& b) { b[r1 + 8] = 0x7F; }, 1},
        {"extra count past the record", [](std::vector<uint8_t>& b) { PutU16(b, r1 + 2, 0x7000); }, 1},
        {"record ends inside an operation", [](std::vector<uint8_t>& b) { PutU16(b, kAnmPage0At + 8 + 2, 10); }, 1},
        // The dump of 10 lands one pixel further: the last byte would fall
        // past the picture.
        {"dump past the picture", [](std::vector<uint8_t>& b) { PutU16(b, r2 + 8, 63990 - 0x7FFF + 1); }, 2},
        {"run past the picture", [](std::vector<uint8_t>& b) { b[r2 + 10] = 0; b[r2 + 11] = 11; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingRender render;
        Art art;
        GroupFile grp;
        ConsoleCapture console;
        std::vector<uint8_t> bytes = good.Bytes();
        c.damage(bytes);
        LooseFilm film(bytes);
        std::unique_ptr<ANMFile> anm;
        ASSERT_NO_THROW(anm = std::make_unique<ANMFile>(&grp, film.path.c_str(), &art));
        if (c.rejected == 0) {
            EXPECT_EQ(Picture(*anm), std::vector<uint8_t>(ANMFile::kFramePixels, 0));
        } else if (!c.frame0Garbled) {
            EXPECT_EQ(Picture(*anm), kFrame0);
        }
        const std::vector<uint8_t> good1 = kFrame1, good2 = Frame2();
        for (int f = 1; f <= 2; ++f) {
            std::vector<uint8_t> before = Picture(*anm);
            anm->NextFrame();
            if (c.rejected > 0 && f == c.rejected) {
                EXPECT_EQ(Picture(*anm), before) << "frame " << f;
            }
            if (c.rejected < 0 || f < c.rejected) {
                EXPECT_EQ(Picture(*anm), f == 1 ? good1 : good2) << "frame " << f;
            }
        }
        if (c.rejected >= 0) {
            EXPECT_GT(anm->DamagedFrames(), 0);
        }
        anm->SeekFrame(0);
        anm->SeekFrame(2);
        int lines = 0;
        for (const std::string& line : console.Lines()) lines += line.find("fixture.anm") != std::string::npos;
        EXPECT_EQ(lines, 1) << console.Text();
    }
}
