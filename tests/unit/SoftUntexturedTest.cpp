// The software renderer draws a polygon without a texture in its vertex
// colour, 0x80 per channel being full brightness as in the device renderers.
#include <gtest/gtest.h>

#include "support/SoftFixture.h"

TEST(SoftUntextured, DrawnInTheTopVertexColour) {
    struct Case {
        uint32_t colour;
        uint16_t pixel;  // RGB565 with the low green bit clear
    };
    for (const Case& c : {Case{0xFFFFFFFF, 0xFFDF}, Case{0xFF808080, 0xFFDF}, Case{0xFF404040, 0x8410},
                          Case{0xFF800000, 0xF800}, Case{0xFF000000, 0x0000}}) {
        SoftRender render(nullptr, nullptr, 64, 64, 0);
        Poly square = MakePoly({{-1, 1, 2, 0, 0}, {1, 1, 2, 0, 0}, {1, -1, 2, 0, 0}, {-1, -1, 2, 0, 0}}, nullptr, c.colour);
        render.BeginFrame();
        render.BeginScene();
        render.DrawPoly(&square);
        render.EndScene();
        render.EndFrame();
        EXPECT_EQ(PixelAt(render, 32, 32), c.pixel) << std::hex << c.colour;
        EXPECT_EQ(PixelAt(render, 2, 2), 0);  // outside the square
    }
}
