// The title picture and its two logo pieces, in the title palette.
#include <cmath>

#include "kit/DemoArt.h"
#include "kit/DemoPalette.h"
#include "kit/TextArt.h"
#include "kit/TitleScene.h"

// Fills three tiles. The scene keeps the default light except for the beam, whose angle of 0.12 is
// above the -0.5 limit and so switches it on.
void AddTitleArt(TileSet& tiles) {
    SceneLight light;
    light.beam = 0.12f;
    tiles[kTitleTile] = PaintHarbourScene(light).ToTile();

    Canvas large(176, 39);
    LetterStyle gold{TitleBand::Gold, 0.95f, 0.35f, ToneFlat(TitleBand::Shadow, 0.0f), ToneFlat(TitleBand::Shadow, 0.05f), true};
    Canvas word = StyleMask(TextMask("ZANDREL", 4.4f, 2), gold);
    large.Blit(word, (large.width - word.width) / 2, (large.height - word.height) / 2);
    tiles[kFirstPieceTile] = large.ToTile();

    Canvas small(62, 24);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            // Distance from a short bar in the middle, which makes a pill shape: at x = 0, y = 11
            // it is 30.5 - 19 = 11.5, just inside.
            float dx = std::max(0.0f, std::fabs(x - 30.5f) - 19), dy = std::max(0.0f, std::fabs(y - 11.5f) - 0.5f);
            float d = std::hypot(dx, dy);
            if (d > 11.5f) continue;
            // From outside in: a bright rim, a dark ring, then a face that darkens downwards.
            float t = d > 10.5f ? 0.95f : (d > 9.5f ? 0.2f : 0.55f - 0.3f * y / small.height);
            small.Set(x, y, Tone(TitleBand::Silver, t, x, y));
        }
    LetterStyle ink{TitleBand::Shadow, 0.15f, 0.05f, ToneFlat(TitleBand::Silver, 0.85f), 0, false};
    Canvas demo = StyleMask(TextMask("DEMO", 2.0f, 2), ink);
    small.Blit(demo, (small.width - demo.width) / 2, (small.height - demo.height) / 2);
    tiles[kSecondPieceTile] = small.ToTile();
}
