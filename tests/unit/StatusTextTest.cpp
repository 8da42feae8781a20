// The tile-font text functions, the status bar and the window-pixel lines,
// through the recording renderer with tile sizes of our own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/Main.h"
#include "support/MenuFormTest.h"
#include "support/RecordingRender.h"

namespace {
// The base fixture supplies form() and the recording render(). Where a position depends on glyph
// widths, a test sets them before drawing and then compares the recorded calls as text.
class StatusTextTest : public MenuFormTest {
protected:
    void SetTile(int tile, int w, int h) {
        form().art.tileSizeX[tile] = static_cast<int16_t>(w);
        form().art.tileSizeY[tile] = static_cast<int16_t>(h);
    }
    // Capitals 'A'..'Z' of the large font with widths 6 + (letter % 7).
    void SetCapitals() {
        // Tile numbers follow the character codes, so 'A' (65) is tile 2940 and 'Z' (90) is 2965.
        // The uneven widths, 6 to 12, would expose an advance that assumed one fixed width.
        for (char c = 'A'; c <= 'Z'; ++c) SetTile(c + 2875, 6 + c % 7, 15);
    }
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        // The prefix match also lets DrawTileScaled and DrawTileFlipped through, so small letters
        // and the apostrophe stay in the list in drawing order.
        for (const auto& call : render().calls)
            if (call.name.rfind("DrawTile", 0) == 0) out.push_back(call.Text());
        return out;
    }
};

TEST_F(StatusTextTest, NumbersAreCentredOnXWhateverTheDigitWidths) {
    // In the first case the widths give 5 + 9 + 9 + 3 = 26, so the number starts at 31 - 13 = 18
    // and its zeros follow at 18 + 5 + 1 = 24 and 24 + 9 + 1 = 34. In the second, 15 / 2 rounds
    // down to 7, hence 24.
    struct Case {
        int w0, w1;
        std::vector<std::string> drawn;
    } cases[] = {
        // "100": widths w1 + w0 + w0 + 3, x = 31 - that / 2.
        {9, 5, {"DrawTile 18 183 0xFF808080 2473", "DrawTile 24 183 0xFF808080 2472",
                "DrawTile 34 183 0xFF808080 2472"}},
        {4, 4, {"DrawTile 24 183 0xFF808080 2473", "DrawTile 29 183 0xFF808080 2472",
                "DrawTile 34 183 0xFF808080 2472"}},
    };
    for (const Case& c : cases) {
        SetTile(2472, c.w0, 12);
        SetTile(2473, c.w1, 12);
        render().ClearLog();
        form().DrawNumber(31, 183, 100);
        EXPECT_EQ(Drawn(), c.drawn);
    }
}

TEST_F(StatusTextTest, SmallLettersStartWhereCapitalsDoAndSitOnTheBaseLine) {
    SetCapitals();
    form().DrawBigTextCentred(160, 80, 0xffc0c0c0, "ENTERING");
    const std::vector<std::string> capitals = Drawn();
    render().ClearLog();
    form().DrawBigTextCentred(160, 80, 0xffc0c0c0, "entering");
    const std::vector<std::string> small = Drawn();
    // Both lists are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(capitals.size(), 8u);
    ASSERT_EQ(small.size(), 8u);

    // 'E' (tile 2944) is 6 + 69 % 7 = 12 wide, 15 high: 9 by 12, 3 lower.
    int width = 0;
    // The letters add up to 71 and the eight gaps, one after the last letter included, make 79.
    // Half of that rounds down to 39, so x is 121.
    for (char c : std::string("ENTERING")) width += 6 + c % 7 + 1;
    const int x = 160 - width / 2;
    EXPECT_EQ(capitals[0], "DrawTile " + std::to_string(x) + " 80 0xFFC0C0C0 2944");
    // The log gives the height 12 before the width 9. The start is still x although the small word
    // is narrower, so the centring uses the capitals' widths.
    EXPECT_EQ(small[0], "DrawTileScaled " + std::to_string(x) + " 83 0xFFC0C0C0 2944 12 9");
    // The small 'n' follows at 9 + 1.
    EXPECT_EQ(small[1].rfind("DrawTileScaled " + std::to_string(x + 10) + " ", 0), 0u) << small[1];
}

TEST_F(StatusTextTest, BigTextSkipsUnknownCharactersAndFlipsTheApostrophe) {
    SetCapitals();
    SetTile(3003, 3, 5);
    SetTile(3002, 3, 4);
    // The blank after \x80 also ends the hex escape, which would otherwise swallow the 'B' as
    // another digit. From 10, 'A' and the blank lead to 10 + 9 + 8 = 27, 'B' (9 wide) to 37 and
    // the apostrophe (3 wide) to 41.
    form().DrawBigText(10, 20, 0xff909090, "A#\x80 B'_");
    // 'A' is 6 + 65 % 7 = 8 wide; '#' and 0x80 leave no gap; the blank is 8.
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "DrawTile 10 20 0xFF909090 2940",
                           "DrawTile 27 20 0xFF909090 2941",
                           "DrawTileFlipped 37 20 0xFF909090 3003",
                           "DrawTileScaled 41 20 0xFF909090 3002 4 12",
                       }));
}

TEST_F(StatusTextTest, SmallTextAdvancesAndTheColonSitsLower) {
    // The leading blank draws nothing but moves the start from 94 to 98. After that a digit
    // advances 4, the colon 2 and the slash 5.
    form().DrawSmallText(94, 179, 0xff9690d4, " 5:0/2");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{
                           "DrawTile 98 179 0xFF9690D4 3015",
                           "DrawTile 102 180 0xFF9690D4 3020",
                           "DrawTile 104 179 0xFF9690D4 3010",
                           "DrawTile 108 179 0xFF9690D4 3021",
                           "DrawTile 113 179 0xFF9690D4 3012",
                       }));
}

TEST_F(StatusTextTest, StatusBarIsOneBracketOfItsPictureNumbersAndCounters) {
    form().DrawStatusBar();
    const std::vector<std::string> names = render().Names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Begin2D");
    EXPECT_EQ(names.back(), "End2D");
    // The picture has to come straight after Begin2D, since whatever is drawn before it would be
    // covered.
    EXPECT_EQ(render().calls[1].Text(), "DrawTile 0 166 0xFF808080 2462");
    // Each group of glyphs has its own colour, so counting colours checks the texts without fixing
    // their positions.
    int bright = 0, dim = 0, labels = 0;
    for (const std::string& line : render().Log("DrawTile")) {
        bright += line.find("0xFF9690D4") != std::string::npos;
        dim += line.find("0xFF4B4B6C") != std::string::npos;
        labels += line.find("0xFF786420") != std::string::npos;
    }
    EXPECT_EQ(bright, 6);   // "50/200"
    EXPECT_EQ(labels, 18);  // nine "N:"
    EXPECT_EQ(dim, 4 + 5 + 3 * 4 + 4 + 4 + 4);
}

TEST_F(StatusTextTest, StatisticsAndFrameRateLinesFollowTheirSwitches) {
    form().fps = 57;
    currentSector = 3;
    render().stats[0] = 4321;  // GetStats hands this out
    form().DrawStatistics(7);
    form().DrawFpsLine();
    EXPECT_EQ(render().Log("DrawText"), (std::vector<std::string>{
                                            "DrawText 0 24 0xFFFFFFFF Sectors drawn: 7 of 0",
                                            "DrawText 0 36 0xFFFFFFFF Polygons drawn: 4321",
                                            "DrawText 0 48 0xFFFFFFFF Current Sector #: 3",
                                            "DrawText 0 0 0xFFFFFFFF 57 FPS",
                                        }));
    // These look at the first and last call of both functions together, not at the bracket around
    // each line.
    EXPECT_EQ(render().Names().front(), "BeginOverlay");
    EXPECT_EQ(render().Names().back(), "EndOverlay");

    render().ClearLog();
    form().showStats = 0;
    form().showFps = 0;
    form().DrawStatistics(7);
    form().DrawFpsLine();
    // With the switches off, not even an empty overlay bracket may be recorded.
    EXPECT_TRUE(render().calls.empty());
    // The sector number is a global, so it is put back for the tests that run afterwards.
    currentSector = -1;
}
}  // namespace
