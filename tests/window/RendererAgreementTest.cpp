// The software and the OpenGL renderer draw the same demo-level views with
// the same geometry.
//
// How: the art is loaded with every palette colour but the transparent one
// set to one grey, so both frames show only geometry under the vertex
// shading (sprites keep their outlines); the stills below compare colours.
// Both frames are reduced to 32 x 32 blocks of mean brightness; GL's blocks
// take the software frame's brightness values in their own order (rank
// matching, so shade steps cannot count), and are compared block by block.
//
// The tolerance: what is left between the renderers is the software
// renderer's 32 shade steps against GL's continuous shading (rank matching
// absorbs most of it), its 5:6:5 frame, and edges a pixel apart; a block cut
// by an edge one pixel off moves by 32/1024 of the contrast across the edge,
// a few levels of 255 at most. The views measure a mean block difference of
// 0.6 or less and no block beyond 9. A view agrees when the mean stays under
// kMeanTolerance (1.5) and no block differs by more than kBlockTolerance (12).
//
// The faults: a field of view 10 % too wide, a mirrored x axis and one
// missing wall polygon, each drawn by the GL renderer. A fault that shows in
// a view (it moves at least kVisibleBlocks blocks of the GL frame by more than
// kBlockTolerance) must make the comparison fail there, and every fault must
// show in at least four of the nine views (views facing one flat wall show
// none), so the tolerance is shown to be tight enough.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "map/Map.h"
#include "platform/Png.h"
#include "render/FrameCapture.h"
#include "render/MapStart.h"
#include "render/OffscreenRender.h"
#include "render/Render.h"
#include "render/RenderFactory.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/Direct3D.h"
#include "platform/GLContext.h"
#include <SDL.h>
#include "shell/GameData.h"
#include "support/DemoRenderFixture.h"
#include "support/FrameCompare.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

constexpr int kW = 640, kH = 480, kBlock = 32;
constexpr double kBlockTolerance = 12;
constexpr double kMeanTolerance = 1.5;
constexpr int kVisibleBlocks = 4;

bool Agrees(const BlockDifference& d) { return d.mean < kMeanTolerance && d.over == 0; }
constexpr double kPi = 3.14159265358979323846;

struct View {
    const char* map;
    float turn;   // radians added to the start yaw
    float pitch;  // radians
};

const View kViews[] = {
    {"e1l1.map", 0, 0},     {"e1l1.map", 1.3f, 0},   {"e1l1.map", 3.0f, -0.2f},
    {"e1l2.map", 0, 0},     {"e1l2.map", 2.2f, 0.25f}, {"e1l3.map", 0, 0},
    {"e1l3.map", 4.2f, 0},  {"e2l1.map", 0, 0},      {"e2l1.map", 0.8f, -0.1f},
};

void PlaceCamera(Render& r, const Map& map, const View& v) {
    PlaceAtMapStart(r, map);
    r.SetYaw(YawOfMapAngle(map.startAngle) + v.turn);
    r.SetPitch(v.pitch);
}

void SaveShot(const std::string& name, const std::vector<uint8_t>& rgb) {
    if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS"))
        WritePng(std::string(dir) + "/" + name + ".png", kW, kH, 3, rgb.data());
}

// A renderer's frame of a view against the software renderer's; false only
// when the frame has the wrong size (the agreement itself is expected).
bool AgreesWithSoftware(const BlockFrame& softBlocks, const std::vector<uint8_t>& good, const std::string& shot,
                        BlockFrame& goodBlocks) {
    if (good.size() != size_t(kW) * kH * 3) return false;
    SaveShot(shot, good);
    goodBlocks = ReduceToBlocks(good, kW, kH, kBlock);
    BlockDifference same = CompareBlocks(softBlocks, goodBlocks, kBlockTolerance);
    EXPECT_TRUE(Agrees(same)) << "mean " << same.mean << ", largest " << same.largest;
    return true;
}

// A faulty frame counts where it shows at all (it moves at least
// kVisibleBlocks blocks of the good frame by more than kBlockTolerance);
// there it must fail the comparison with the software frame. Returns
// whether it showed.
bool JudgeFault(const BlockFrame& softBlocks, const BlockFrame& goodBlocks, const std::vector<uint8_t>& bad,
                const std::string& shot) {
    BlockFrame badBlocks = ReduceToBlocks(bad, kW, kH, kBlock);
    if (CompareBlocks(goodBlocks, badBlocks, kBlockTolerance).over < kVisibleBlocks) return false;
    BlockDifference d = CompareBlocks(softBlocks, badBlocks, kBlockTolerance);
    EXPECT_FALSE(Agrees(d)) << shot << ": mean " << d.mean << ", largest " << d.largest;
    SaveShot(shot, bad);
    return true;
}

// Wall polygons of the map whose corners all lie in front of the camera,
// largest screen bounding box first.
std::vector<Poly*> WallsInFront(Render& r, Map& map) {
    std::vector<std::pair<double, Poly*>> found;
    for (PolyList& list : map.solidPolys)
        for (PolyListElem* e = list.first.get(); e; e = e->next.get()) {
            Poly& p = e->poly;
            if (p.source < 0 || p.vertexCount < 3) continue;
            double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
            bool inFront = true;
            for (int i = 0; i < p.vertexCount && inFront; ++i) {
                float q[3] = {p.vertices[i].x, p.vertices[i].y, p.vertices[i].z};
                r.TransformPoint(q);
                if (q[2] < 1.5f) inFront = false;
                float c, row;
                ProjectToScreen(q, kW, kH, &c, &row);
                x0 = std::min<double>(x0, c), x1 = std::max<double>(x1, c);
                y0 = std::min<double>(y0, row), y1 = std::max<double>(y1, row);
            }
            double area = std::max(0.0, std::min<double>(x1, kW) - std::max(x0, 0.0)) *
                          std::max(0.0, std::min<double>(y1, kH) - std::max(y0, 0.0));
            if (inFront && area > 0) found.push_back({area, &p});
        }
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first > b.first; });
    std::vector<Poly*> walls;
    for (auto& f : found) walls.push_back(f.second);
    return walls;
}

class RendererAgreement : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(archive.Open(ZANDREL_BUILD_DATA_DIR "/zvelta.grp"));
        std::string error;
        softOut = OffscreenRender::Create(kDriverSoftware, kW, kH, error);
        ASSERT_TRUE(softOut) << error;
        glOut = OffscreenRender::Create(kDriverOpenGL, kW, kH, error);
        ASSERT_TRUE(glOut) << error;
        soft = softOut->Get();
        gl = glOut->Get();
        // Palettes and art as the program loads them, with the software
        // renderer current; the GL copies follow as on a renderer switch.
        activeRender = soft;
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
        // Every colour but the transparent one grey 128 (6-bit 32).
        std::vector<uint8_t> grey(768, 32);
        for (int slot = 0; slot < Art::kSlots; ++slot) art->StorePalette(slot, grey.data());
    }
    void TearDown() override {
        maps.clear();
        if (activeRender == gl) art->ReleaseAllTextures();
        activeRender = nullptr;
        art.reset();
        glOut.reset();
        softOut.reset();
    }

    Map& LoadMap(const char* name) {
        maps.push_back(std::make_unique<Map>(&archive, name, art.get()));
        return *maps.back();
    }

    void SwitchToGL() {
        art->ReleaseAllTextures();
        activeRender = gl;
        art->RecreateAllTextures();
    }

    // One frame of the map from the view, read back through the renderer's
    // frame capture.
    static std::vector<uint8_t> Draw(Render& render, Map& map, const View& v) {
        PlaceCamera(render, map, v);
        std::vector<uint8_t> rgb = CaptureFrame(render, [&] { render.DrawScene(&map, map.startSector); });
        EXPECT_EQ(rgb.size(), size_t(kW) * kH * 3);
        return rgb;
    }
    std::vector<uint8_t> DrawSoft(Map& map, const View& v) { return Draw(*soft, map, v); }
    std::vector<uint8_t> DrawGL(Map& map, const View& v) { return Draw(*gl, map, v); }

    GroupFile archive;
    std::unique_ptr<Art> art = std::make_unique<Art>();
    std::vector<std::unique_ptr<Map>> maps;
    std::unique_ptr<OffscreenRender> softOut, glOut;
    Render* soft = nullptr;
    Render* gl = nullptr;
};

// A projection matrix like the renderer's, with the field of view scaled
// and the x axis optionally mirrored (culling then follows the mirror).
void LoadFaultyProjection(float scale, bool mirrored) {
    float a = float(kW) / kH;
    const GLfloat m[16] = {mirrored ? -scale : scale, 0, 0, 0, 0, a * scale, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(m);
    glMatrixMode(GL_MODELVIEW);
    glFrontFace(mirrored ? GL_CW : GL_CCW);
}

TEST_F(RendererAgreement, DemoViewsAgreeAndGeometryFaultsAreCaught) {
    std::vector<std::pair<Map*, std::vector<uint8_t>>> softFrames;
    std::string loaded;
    for (const View& v : kViews) {
        if (loaded != v.map) LoadMap(v.map), loaded = v.map;  // views of one map follow each other
        softFrames.push_back({maps.back().get(), DrawSoft(*maps.back(), v)});
    }

    SwitchToGL();

    // Views in which each fault shows: field of view, mirror, missing wall.
    int shown[3] = {};
    for (size_t i = 0; i < std::size(kViews); ++i) {
        const View& v = kViews[i];
        Map& map = *softFrames[i].first;
        std::string id = std::string(v.map) + "-" + std::to_string(i);
        SCOPED_TRACE(id);
        BlockFrame softBlocks = ReduceToBlocks(softFrames[i].second, kW, kH, kBlock);
        SaveShot("agree-soft-" + id, softFrames[i].second);

        BlockFrame goodBlocks;
        ASSERT_TRUE(AgreesWithSoftware(softBlocks, DrawGL(map, v), "agree-gl-" + id, goodBlocks));

        // Each faulty frame: caught wherever it shows at all.
        auto judge = [&](int fault, const std::vector<uint8_t>& bad, const char* what) {
            shown[fault] += JudgeFault(softBlocks, goodBlocks, bad, std::string("agree-fault-") + what + "-" + id);
        };
        const struct {
            const char* what;
            float scale;
            bool mirrored;
        } projections[] = {{"fov", 1 / 1.1f, false}, {"mirror", 1, true}};
        for (int f = 0; f < 2; ++f) {
            LoadFaultyProjection(projections[f].scale, projections[f].mirrored);
            std::vector<uint8_t> bad = DrawGL(map, v);
            glFrontFace(GL_CCW);
            gl->ChangeResolution(kW, kH, 0);  // the renderer's own projection again
            judge(f, bad, projections[f].what);
        }
        // A missing wall part: of the largest walls in front, the one whose
        // absence shows most.
        PlaceCamera(*gl, map, v);
        int most = -1;
        std::vector<uint8_t> missing;
        std::vector<Poly*> walls = WallsInFront(*gl, map);
        for (size_t w = 0; w < std::min<size_t>(walls.size(), 12); ++w) {
            walls[w]->flags |= PolyHidden;
            std::vector<uint8_t> bad = DrawGL(map, v);
            walls[w]->flags &= ~PolyHidden;
            int changed = CompareBlocks(goodBlocks, ReduceToBlocks(bad, kW, kH, kBlock), kBlockTolerance).over;
            if (changed > most) most = changed, missing = std::move(bad);
        }
        if (!missing.empty()) judge(2, missing, "wall");
    }
    for (int f = 0; f < 3; ++f) EXPECT_GE(shown[f], 4) << "fault " << f << " shows in too few views";
}

// The device renderer draws the same views as the software renderer, within
// the same tolerance; a wrong field of view and a mirrored projection, each
// made on the device, are caught where they show. (A flipped cull winding
// does not show here: the demo levels' walls and floors are two-sided. The
// device renderer's own tests catch it on one-sided polygons.)
TEST_F(RendererAgreement, DeviceRendererAgreesAndItsGeometryFaultsAreCaught) {
    std::vector<std::pair<Map*, std::vector<uint8_t>>> softFrames;
    std::string loaded;
    for (const View& v : kViews) {
        if (loaded != v.map) LoadMap(v.map), loaded = v.map;
        softFrames.push_back({maps.back().get(), DrawSoft(*maps.back(), v)});
    }
    std::string error;
    std::unique_ptr<OffscreenRender> deviceOut = OffscreenRender::Create(kDriverDirect3D, kW, kH, error);
    ASSERT_TRUE(deviceOut) << error;
    auto* device = dynamic_cast<D3DRender*>(deviceOut->Get());
    ASSERT_NE(device, nullptr);
    art->ReleaseAllTextures();
    activeRender = device;
    art->RecreateAllTextures();
    DxDevice& gpu = *device->direct3D->device;

    int shown[2] = {};
    for (size_t i = 0; i < std::size(kViews); ++i) {
        const View& v = kViews[i];
        Map& map = *softFrames[i].first;
        std::string id = std::string(v.map) + "-" + std::to_string(i);
        SCOPED_TRACE(id);
        BlockFrame softBlocks = ReduceToBlocks(softFrames[i].second, kW, kH, kBlock);
        BlockFrame goodBlocks;
        ASSERT_TRUE(AgreesWithSoftware(softBlocks, Draw(*device, map, v), "agree-d3d-" + id, goodBlocks));

        auto judge = [&](int fault, const std::vector<uint8_t>& bad, const char* what) {
            shown[fault] += JudgeFault(softBlocks, goodBlocks, bad, std::string("agree-d3d-fault-") + what + "-" + id);
        };
        // The device's projection, 10 % wider or mirrored in x.
        float* projection = gpu.State().projection;
        const float kept[2] = {projection[0], projection[5]};
        const struct {
            const char* what;
            float x, y;
        } projections[] = {{"fov", 1 / 1.1f, 1 / 1.1f}, {"mirror", -1, 1}};
        for (int f = 0; f < 2; ++f) {
            projection[0] = kept[0] * projections[f].x, projection[5] = kept[1] * projections[f].y;
            gpu.StateChanged();
            // A mirror turns the winding round too; the cull mode follows it.
            if (projections[f].x < 0) glFrontFace(GL_CW);
            std::vector<uint8_t> bad = Draw(*device, map, v);
            glFrontFace(GL_CCW);
            projection[0] = kept[0], projection[5] = kept[1];
            gpu.StateChanged();
            judge(f, bad, projections[f].what);
        }
    }
    for (int f = 0; f < 2; ++f) EXPECT_GE(shown[f], 4) << "fault " << f << " shows in too few views";
    art->ReleaseAllTextures();
    activeRender = soft;
}

// A device renderer that can lose its texture stage: every polygon drawn
// with the vertex colours alone.
class StageDroppingRender : public D3DRender {
public:
    using D3DRender::D3DRender;
    bool dropStage = false;
    void DrawPoly(Poly* poly) override {
        if (!dropStage || !poly) return D3DRender::DrawPoly(poly);
        uint32_t flags = poly->flags;
        poly->flags |= PolyUntextured;
        D3DRender::DrawPoly(poly);
        poly->flags = flags;
    }
};

// With the real colours the device renderer's frames agree with the
// software renderer's as the OpenGL still does (twice the geometry
// tolerances), and the same frames without the texture stage do not.
TEST(DeviceColours, RealColoursAgreeAndAMissingStageIsCaught) {
    GroupFile archive;
    ASSERT_TRUE(archive.Open(ZANDREL_BUILD_DATA_DIR "/zvelta.grp"));
    std::string error;
    std::unique_ptr<OffscreenRender> softOut = OffscreenRender::Create(kDriverSoftware, kW, kH, error);
    ASSERT_TRUE(softOut) << error;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = CreateGLWindow("device colours", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    auto device = std::make_unique<StageDroppingRender>(nullptr, window, kW, kH, 0);
    ASSERT_TRUE(device->IsReady());
    {
        auto art = std::make_unique<Art>();
        activeRender = softOut->Get();
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
        const View views[] = {{"e1l1.map", 0, 0}, {"e2l1.map", 1.22f, -0.09f}};
        std::vector<std::unique_ptr<Map>> maps;
        std::vector<BlockFrame> softBlocks;
        for (const View& v : views) {
            maps.push_back(std::make_unique<Map>(&archive, v.map, art.get()));
            PlaceCamera(*softOut->Get(), *maps.back(), v);
            softOut->Capture()->CaptureNextFrame();
            softOut->Get()->BeginFrame();
            softOut->Get()->DrawScene(maps.back().get(), maps.back()->startSector);
            softOut->Get()->EndFrame();
            RgbFrame frame;
            ASSERT_TRUE(softOut->Capture()->TakeCapturedFrame(frame));
            softBlocks.push_back(ReduceToBlocks(frame.rgb, kW, kH, kBlock));
        }
        art->ReleaseAllTextures();
        activeRender = device.get();
        art->RecreateAllTextures();
        for (size_t i = 0; i < std::size(views); ++i) {
            SCOPED_TRACE(views[i].map);
            BlockDifference d[2];
            for (int drop = 0; drop < 2; ++drop) {
                device->dropStage = drop;
                PlaceCamera(*device, *maps[i], views[i]);
                device->CaptureNextFrame();
                device->BeginFrame();
                device->DrawScene(maps[i].get(), maps[i]->startSector);
                device->EndFrame();
                RgbFrame frame;
                ASSERT_TRUE(device->TakeCapturedFrame(frame));
                SaveShot(std::string("colours-d3d-") + (drop ? "nostage-" : "") + std::to_string(i), frame.rgb);
                d[drop] = CompareBlocks(softBlocks[i], ReduceToBlocks(frame.rgb, kW, kH, kBlock), 2 * kBlockTolerance);
            }
            EXPECT_LT(d[0].mean, 2 * kMeanTolerance);
            EXPECT_EQ(d[0].over, 0) << "largest " << d[0].largest;
            EXPECT_TRUE(d[1].mean >= 2 * kMeanTolerance || d[1].over > 0)
                << "without the stage: mean " << d[1].mean << ", largest " << d[1].largest;
        }
        maps.clear();
        art->ReleaseAllTextures();
        activeRender = nullptr;
    }
    device.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The still command gives the same picture through every renderer, here
// with the real colours and filtering apart, so the frames must agree within
// twice the geometry tolerances. e1l2 starts in a hall of brightened sectors
// (shades below 0), where the renderers must give texel x colour / 128:
// they measure a mean of 1.4 or less and no block beyond 12. Doubling the
// texels before the vertex colour scales them (and clamping them there)
// turns its warm ceiling grey: a mean of 3.0 and a block 43 apart. A still
// read back upside down, from the wrong buffer or from another view fails
// this by far.
TEST(RenderStill, DeviceStillsAgreeWithTheSoftwareStill) {
    TempDir dir;
    const std::string grp = ZANDREL_BUILD_DATA_DIR "/zvelta.grp";
    struct Case {
        const char* map;
        std::vector<std::string> view;
    } cases[] = {{"e1l1.map", {}}, {"e2l1.map", {"--angles", "-5,70,0"}}, {"e1l2.map", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        BlockFrame blocks[3];
        const char* kinds[3] = {"soft", "gl", "d3d"};
        for (int k = 0; k < 3; ++k) {
            std::string out = dir.File(std::string(kinds[k]) + ".png");
            std::vector<std::string> argv = {ZANDREL_TOOL_PATH, "--grp", grp, "render", c.map, out,
                                             "--renderer", kinds[k], "--size", "640x480"};
            argv.insert(argv.end(), c.view.begin(), c.view.end());
            ASSERT_EQ(RunProgram(argv, dir.File("stdout"), dir.File("stderr")), 0)
                << kinds[k] << ": " << std::string(ReadFileBytes(dir.File("stderr")).begin(), ReadFileBytes(dir.File("stderr")).end());
            PngImage image;
            ASSERT_TRUE(ReadPng(out, &image));
            ASSERT_EQ(image.width, kW);
            ASSERT_EQ(image.height, kH);
            ASSERT_EQ(image.channels, 3);
            blocks[k] = ReduceToBlocks(image.pixels, kW, kH, kBlock);
        }
        for (int k = 1; k < 3; ++k) {
            SCOPED_TRACE(kinds[k]);
            BlockDifference d = CompareBlocks(blocks[0], blocks[k], 2 * kBlockTolerance);
            EXPECT_LT(d.mean, 2 * kMeanTolerance);
            EXPECT_EQ(d.over, 0) << "largest " << d.largest;
            double lit = 0;
            for (double l : blocks[k].luma) lit += l;
            EXPECT_GT(lit / blocks[k].luma.size(), 20);  // a scene, not an empty frame
        }
    }
}

}  // namespace
