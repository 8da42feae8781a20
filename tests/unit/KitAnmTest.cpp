// The kit's films against a decoder nobody here wrote: ffmpeg decodes every
// frame of every film, and each must equal the frame the kit encoded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GroupFile.h"
#include "kit/AnmWriter.h"
#include "kit/DemoAnims.h"
#include "kit/KitRandom.h"
#include "support/FfmpegAnm.h"
#include "support/TempDir.h"

namespace {
constexpr size_t kRgbFrame = static_cast<size_t>(kAnmFramePixels) * 3;

// The index of the first frame that differs, or -1.
int FirstDifferentFrame(const AnmFilm& film, const std::vector<uint8_t>& rgb) {
    for (size_t f = 0; f < film.frames.size(); ++f) {
        for (int i = 0; i < kAnmFramePixels; ++i) {
            const Rgb8& c = film.palette[film.frames[f][static_cast<size_t>(i)]];
            const uint8_t* d = &rgb[f * kRgbFrame + 3 * static_cast<size_t>(i)];
            if (d[0] != c.r || d[1] != c.g || d[2] != c.b) return static_cast<int>(f);
        }
    }
    return -1;
}

// Four frames made so that every delta operation is needed: a flat field
// (long run), a noisy band (long dump), short runs and dumps, scattered
// changes (short and long skips), an unchanged frame, and a last frame that
// changes only its end.
AnmFilm FixtureFilm() {
    AnmFilm film;
    for (int i = 0; i < 256; ++i) film.palette[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i * 7)};
    KitRandom rng(5);
    std::vector<uint8_t> f(kAnmFramePixels, 9);
    for (int i = 20000; i < 20600; ++i) f[i] = static_cast<uint8_t>(rng.Next());
    for (int i = 30000; i < 30040; ++i) f[i] = static_cast<uint8_t>(i / 8);
    film.frames.push_back(f);
    f[100] = 1;
    f[150] = 2;          // 49 unchanged between: a short skip
    f[40000] = 3;        // far away: a long skip
    film.frames.push_back(f);
    film.frames.push_back(f);  // nothing changes
    f[kAnmFramePixels - 1] = 4;
    film.frames.push_back(f);
    return film;
}
}  // namespace

TEST(KitAnm, FixtureNeedsEveryOperationAndDecodesExactly) {
    AnmFilm film = FixtureFilm();
    AnmOpCounts counts;
    std::vector<uint8_t> anm = WriteAnm(film, &counts);
    EXPECT_GT(counts.dump, 0);
    EXPECT_GT(counts.run, 0);
    EXPECT_GT(counts.shortSkip, 0);
    EXPECT_GT(counts.longSkip, 0);
    EXPECT_GT(counts.longDump, 0);
    EXPECT_GT(counts.longRun, 0);
    TempDir dir;
    std::vector<uint8_t> rgb = DecodeAnmWithFfmpeg(dir, anm);
    ASSERT_EQ(rgb.size(), film.frames.size() * kRgbFrame);
    EXPECT_EQ(FirstDifferentFrame(film, rgb), -1);
}

TEST(KitAnm, FfmpegDecodesEveryKitFilmFrameForFrame) {
    GroupFile grp;
    ASSERT_TRUE(grp.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    std::vector<NamedFilm> films = BuildDemoFilms();
    ASSERT_GE(films.size(), 3u);
    for (const NamedFilm& f : films) {
        SCOPED_TRACE(f.entry);
        std::vector<uint8_t> entry(static_cast<size_t>(std::max(0, grp.EntrySize(f.entry.c_str()))));
        ASSERT_FALSE(entry.empty());
        ASSERT_TRUE(grp.ReadWholeEntry(f.entry.c_str(), entry.data()));
        TempDir dir;
        std::vector<uint8_t> rgb = DecodeAnmWithFfmpeg(dir, entry);
        ASSERT_EQ(rgb.size(), f.film.frames.size() * kRgbFrame);
        EXPECT_EQ(FirstDifferentFrame(f.film, rgb), -1);
    }
}

TEST(KitAnm, KitFilmsSpanSeveralPagesAndTheIntroHasItsCues) {
    std::vector<NamedFilm> films = BuildDemoFilms();
    AnmOpCounts counts;
    int pages = 0;
    WriteAnm(films[0].film, &counts, &pages);
    EXPECT_EQ(films[0].entry, "LOGO.ANM");
    EXPECT_GE(films[0].film.frames.size(), 40u);
    EXPECT_GE(pages, 3);
    // Something visible happens at the sound cues of frames 1 and 18: many
    // pixels change there.
    auto changed = [&](size_t f) {
        int n = 0;
        for (int i = 0; i < kAnmFramePixels; ++i) n += films[0].film.frames[f][i] != films[0].film.frames[f - 1][i];
        return n;
    };
    EXPECT_GT(changed(1), 2000);
    EXPECT_GT(changed(18), 5000);
    EXPECT_GT(changed(18), 2 * changed(17));
}
