/*
 * Stands in for a renderer in tests: instead of drawing, it appends an entry to calls with the
 * name, the arguments as text and the pointers involved. Log, Names, Count and Of let a test
 * search those entries. Beside the log it keeps state that can be read back: camera, viewport,
 * frame and scene flags, and counters. Where a call changes camera or texture state, its entry is
 * written first and shows what the call was given.
 */
#include "support/RecordingRender.h"

#include <cstdio>
#include <stdexcept>

#include "common/MessageError.h"
#include "data/Texture.h"
#include "map/Poly.h"

// %g keeps six significant digits: 0.5 reads "0.5" and 1234567 reads "1.23457e+06", so values
// close together can read the same.
std::string RecordFloat(float v) {
    char buffer[32];
    snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

// Padded to eight hex digits, so 255 reads "0x000000FF".
std::string RecordColour(uint32_t colour) {
    char buffer[16];
    snprintf(buffer, sizeof buffer, "0x%08X", colour);
    return buffer;
}

namespace {
std::string Join(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += ' ';
        out += p;
    }
    return out;
}

std::string Int(long v) { return std::to_string(v); }

// A 64 x 32 texture with palette 2 and border mode 0 reads "64x32 2 0".
std::string TextureArgs(const Texture* t) {
    if (!t) return "null";
    return Int(t->width) + "x" + Int(t->height) + " " + Int(t->palette) + " " + Int(t->borderMode);
}

class RecordedFont : public RenderFont {};
}  // namespace

RecordingRender::RecordingRender(int width, int height, bool makeActive) {
    viewportWidth = width;
    viewportHeight = height;
    UpdateView();
    if (makeActive) {
        activeRender = this;
        wasActive_ = true;
    }
}

// onDestroy runs first, while the log is intact and activeRender may still point here. The pointer
// is cleared only if it is still this object, so a renderer made active since then stays active.
RecordingRender::~RecordingRender() {
    if (onDestroy) onDestroy(*this);
    if (wasActive_ && activeRender == this) activeRender = nullptr;
}

// object and handle are kept as bare addresses for comparing; the log does not own what they point
// to.
void RecordingRender::Record(const char* name, std::string args, const void* object, const void* handle) {
    calls.push_back(Call{name, std::move(args), object, handle});
}

std::vector<std::string> RecordingRender::Log() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.Text());
    return out;
}

std::vector<std::string> RecordingRender::Log(const std::string& name) const {
    std::vector<std::string> out;
    for (const Call& c : calls)
        if (c.name == name) out.push_back(c.Text());
    return out;
}

std::vector<std::string> RecordingRender::Names() const {
    std::vector<std::string> out;
    for (const Call& c : calls) out.push_back(c.name);
    return out;
}

int RecordingRender::Count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls) n += c.name == name;
    return n;
}

// The pointers aim at the entries in calls, not at copies, so they are good only while those
// entries stay in place.
std::vector<const RecordingRender::Call*> RecordingRender::Of(const std::string& name) const {
    std::vector<const Call*> out;
    for (const Call& c : calls)
        if (c.name == name) out.push_back(&c);
    return out;
}

int RecordingRender::IsReady() {
    Record("IsReady");
    return ready;
}

// Either list may be null when the caller wants only the other.
void RecordingRender::GetVideoModes(VideoModeList* modes16, VideoModeList* modes32) {
    Record("GetVideoModes");
    if (modes16) *modes16 = offered16;
    if (modes32) *modes32 = offered32;
}

// The attempt is logged before failChangeResolution makes it throw, and the old viewport size then
// stands.
void RecordingRender::ChangeResolution(int width, int height, int depth) {
    Record("ChangeResolution", Join({Int(width), Int(height), Int(depth)}));
    if (failChangeResolution) throw MessageError("Could not change video settings\n");
    viewportWidth = width;
    viewportHeight = height;
}

void RecordingRender::SetWindow(WindowHandle window) { Record("SetWindow", {}, window); }

// The counters restart here and EndFrame leaves them alone, so GetStats after a frame still
// returns that frame's counts.
void RecordingRender::BeginFrame() {
    Record("BeginFrame");
    frameOpen = true;
    stats[0] = stats[1] = stats[2] = 0;
}

// A polygon is logged in any state, but stats[0] counts it only if it is not null and both a frame
// and a scene are open.
void RecordingRender::DrawPoly(Poly* poly) {
    Record("DrawPoly", poly ? Join({Int(poly->source), Int(poly->sourceSector)}) : "null", poly);
    if (poly && frameOpen && sceneOpen) ++stats[0];
}

void RecordingRender::DrawPolyList(PolyList* list) {
    Record("DrawPolyList", {}, list);
    DrawEachPoly(list, stats[1]);
}

void RecordingRender::EndFrame() {
    Record("EndFrame");
    frameOpen = false;
}

// Changes the same state as EndFrame; only the name in the log tells the two apart.
void RecordingRender::AbandonFrame() {
    Record("AbandonFrame");
    frameOpen = false;
}

void RecordingRender::BeginScene() {
    Record("BeginScene");
    sceneOpen = true;
}

void RecordingRender::EndScene() {
    Record("EndScene");
    sceneOpen = false;
}

// These setters and steps log their argument, not the result: MoveX(5) at x = 10 logs "5" and
// leaves 15. UpdateView ends each one so that the view follows the new position or angle.
void RecordingRender::SetPosX(float x) { Record("SetPosX", RecordFloat(x)); pos[0] = x; UpdateView(); }
void RecordingRender::SetPosY(float y) { Record("SetPosY", RecordFloat(y)); pos[1] = y; UpdateView(); }
void RecordingRender::SetPosZ(float z) { Record("SetPosZ", RecordFloat(z)); pos[2] = z; UpdateView(); }
void RecordingRender::MoveX(float d) { Record("MoveX", RecordFloat(d)); pos[0] += d; UpdateView(); }
void RecordingRender::MoveY(float d) { Record("MoveY", RecordFloat(d)); pos[1] += d; UpdateView(); }
void RecordingRender::MoveZ(float d) { Record("MoveZ", RecordFloat(d)); pos[2] += d; UpdateView(); }
void RecordingRender::SetPitch(float a) { Record("SetPitch", RecordFloat(a)); pitch = a; UpdateView(); }
void RecordingRender::SetYaw(float a) { Record("SetYaw", RecordFloat(a)); yaw = a; UpdateView(); }
void RecordingRender::SetRoll(float a) { Record("SetRoll", RecordFloat(a)); roll = a; UpdateView(); }
void RecordingRender::TurnPitch(float a) { Record("TurnPitch", RecordFloat(a)); pitch += a; UpdateView(); }
void RecordingRender::TurnYaw(float a) { Record("TurnYaw", RecordFloat(a)); yaw += a; UpdateView(); }
void RecordingRender::TurnRoll(float a) { Record("TurnRoll", RecordFloat(a)); roll += a; UpdateView(); }

// The offset comes from yaw and roll; pitch is not passed on. The distance goes in as the forward
// part with a sideways part of 0, and MoveSideways does the reverse.
void RecordingRender::MoveForward(float distance) {
    Record("MoveForward", RecordFloat(distance));
    float offset[3];
    CameraMoveOffset(yaw, roll, distance, 0, offset);
    for (int i = 0; i < 3; ++i) pos[i] += offset[i];
    UpdateView();
}

void RecordingRender::MoveSideways(float distance) {
    Record("MoveSideways", RecordFloat(distance));
    float offset[3];
    CameraMoveOffset(yaw, roll, 0, distance, offset);
    for (int i = 0; i < 3; ++i) pos[i] += offset[i];
    UpdateView();
}

// No file is opened and the result is null, so a caller must cope with a texture that did not
// load.
Texture* RecordingRender::LoadTextureFile(const char* fileName) {
    Record("LoadTextureFile", fileName ? fileName : "null");
    return nullptr;
}

Texture* RecordingRender::LoadTextureFileAlpha(const char* fileName, const char* alphaFileName) {
    Record("LoadTextureFileAlpha",
           Join({fileName ? fileName : "null", alphaFileName ? alphaFileName : "null"}));
    return nullptr;
}

// The entry holds the handle from before the call. With replaceHandles set, the texture then gets
// the next value of a counter as its handle, which is good for comparing but must not be
// dereferenced.
void RecordingRender::CreateTexture(Texture* texture) {
    Record("CreateTexture", TextureArgs(texture), texture, texture ? texture->deviceHandle : nullptr);
    if (texture && replaceHandles) texture->deviceHandle = reinterpret_cast<void*>(nextHandle_++);
}

void RecordingRender::UpdateTexture(Texture* texture) {
    Record("UpdateTexture", TextureArgs(texture), texture, texture ? texture->deviceHandle : nullptr);
}

void RecordingRender::RestoreTexture(Texture* texture) {
    Record("RestoreTexture", TextureArgs(texture), texture, texture ? texture->deviceHandle : nullptr);
}

// The handle stays in the texture, so a later call on it logs the same one.
void RecordingRender::FreeTexture(Texture* texture) {
    Record("FreeTexture", TextureArgs(texture), texture, texture ? texture->deviceHandle : nullptr);
}

void RecordingRender::BeginOverlay() { Record("BeginOverlay"); }
void RecordingRender::EndOverlay() { Record("EndOverlay"); }
void RecordingRender::BeginText() { Record("BeginText"); }
void RecordingRender::EndText() { Record("EndText"); }

void RecordingRender::DrawText(int x, int y, uint32_t colour, const char* text) {
    Record("DrawText", Join({Int(x), Int(y), RecordColour(colour), text ? text : "null"}));
}

// fonts_ owns the font, and its growth moves only the owning pointers, so fonts returned earlier
// stay valid. The entry holds the handle passed in, while SelectFont logs the RenderFont.
RenderFont* RecordingRender::AddFont(FontHandle font) {
    fonts_.push_back(std::make_unique<RecordedFont>());
    Record("AddFont", {}, font);
    return fonts_.back().get();
}

void RecordingRender::SelectFont(RenderFont* font) { Record("SelectFont", {}, font); }

void RecordingRender::GetStats(int32_t* out) {
    Record("GetStats");
    if (out)
        for (int i = 0; i < 3; ++i) out[i] = stats[i];
}

// Shares sceneOpen with BeginScene, so a DrawPoly before End2D is counted too if a frame is open.
void RecordingRender::Begin2D() {
    Record("Begin2D");
    sceneOpen = true;
}

void RecordingRender::DrawTile(int x, int y, uint32_t colour, int tile, Art* art) {
    Record("DrawTile", Join({Int(x), Int(y), RecordColour(colour), Int(tile)}), art);
}

void RecordingRender::DrawTilePal(int x, int y, uint32_t colour, int palette, int tile, Art* art) {
    Record("DrawTilePal", Join({Int(x), Int(y), RecordColour(colour), Int(palette), Int(tile)}), art);
}

// Height comes before width, as in the scaled tile calls: an image 64 wide and 32 high ends its
// entry with "32 64".
void RecordingRender::DrawImage(int x, int y, uint32_t colour, int height, int width, Texture* texture) {
    Record("DrawImage", Join({Int(x), Int(y), RecordColour(colour), Int(height), Int(width)}), texture);
}

void RecordingRender::DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) {
    Record("DrawTileFlipped", Join({Int(x), Int(y), RecordColour(colour), Int(tile)}), art);
}

void RecordingRender::DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art, int height,
                                     int width) {
    Record("DrawTileScaled",
           Join({Int(x), Int(y), RecordColour(colour), Int(tile), Int(height), Int(width)}), art);
}

void RecordingRender::DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile, Art* art,
                                        int height, int width) {
    Record("DrawTileScaledPal",
           Join({Int(x), Int(y), RecordColour(colour), Int(palette), Int(tile), Int(height), Int(width)}),
           art);
}

void RecordingRender::End2D() {
    Record("End2D");
    sceneOpen = false;
}

// Any slot is logged, but only 0 to 15 are stored. The pointer is kept, not a copy of the colours,
// so they must outlive any use through palettes.
void RecordingRender::SetPalette(int slot, const uint16_t* colours) {
    Record("SetPalette", Int(slot), colours);
    if (slot >= 0 && slot < 16) palettes[slot] = colours;
}
